# Pads the built player to the size of the player the launcher ships with,
# by appending zeros after the PE image: the loader ignores such an overlay.
#   cmake -DINPUT=<exe> -DOUTPUT=<padded exe> -DSIZE=<bytes> -P PadImage.cmake
# A player larger than SIZE stops the build: the size is part of what the
# launcher writes, so it cannot simply grow.
file(SIZE "${INPUT}" built)
if(built GREATER SIZE)
  math(EXPR over "${built} - ${SIZE}")
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR
          "The player is too large: ${INPUT} is ${built} bytes, ${over} bytes over the "
          "${SIZE} bytes it must fit in (the launcher embeds it padded to exactly that size). "
          "Make the player smaller.")
endif()
file(COPY_FILE "${INPUT}" "${OUTPUT}.tmp")
# truncate extends a file with zero bytes.
execute_process(COMMAND truncate --size=${SIZE} "${OUTPUT}.tmp" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot pad ${OUTPUT}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
