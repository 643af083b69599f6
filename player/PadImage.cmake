# Pads the built player to the size of the player the launcher ships with,
# by appending zeros after the PE image: the loader ignores such an overlay.
#   cmake -DINPUT=<exe> -DOUTPUT=<padded exe> -DSIZE=<bytes> -P PadImage.cmake
file(SIZE "${INPUT}" built)
if(built GREATER SIZE)
  message(FATAL_ERROR "${INPUT} is ${built} bytes, larger than the ${SIZE} the projector image needs")
endif()
file(COPY_FILE "${INPUT}" "${OUTPUT}.tmp")
# truncate extends a file with zero bytes.
execute_process(COMMAND truncate --size=${SIZE} "${OUTPUT}.tmp" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot pad ${OUTPUT}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
