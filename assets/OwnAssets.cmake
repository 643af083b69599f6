# Checks on the files a builder gives in place of the stand-ins
# (JATEKOK_PLAYER, JATEKOK_MOVIES, JATEKOK_PICTURES). Each refusal stops the
# configure with the option and the file it is about; a size other than the
# catalogue's is only a warning, since other games or other versions differ.

# The <count> bytes at <offset> as a little-endian number, or "" past the end.
function(_jatekok_read_le file offset count out)
  file(READ "${file}" hex OFFSET ${offset} LIMIT ${count} HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR wanted "${count} * 2")
  if(NOT digits EQUAL wanted)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  set(reversed "")
  foreach(from RANGE 0 ${wanted} 2)
    if(from LESS wanted)
      string(SUBSTRING "${hex}" ${from} 2 byte)
      string(PREPEND reversed "${byte}")
    endif()
  endforeach()
  math(EXPR value "0x${reversed}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# 1581056 -> 1,581,056
function(_jatekok_group_digits number out)
  set(grouped "${number}")
  while(grouped MATCHES "^([0-9]+)([0-9][0-9][0-9])(.*)$")
    set(grouped "${CMAKE_MATCH_1},${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
  endwhile()
  set(${out} "${grouped}" PARENT_SCOPE)
endfunction()

function(_jatekok_machine_name machine out)
  if(machine EQUAL 332) # 0x014C
    set(name "32-bit x86 (i386)")
  elseif(machine EQUAL 34404) # 0x8664
    set(name "64-bit x86 (x86-64)")
  elseif(machine EQUAL 43620) # 0xAA64
    set(name "64-bit ARM (ARM64)")
  else()
    math(EXPR hex "${machine}" OUTPUT_FORMAT HEXADECIMAL)
    set(name "machine ${hex}")
  endif()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# Warns when <file> is not <expected> bytes, the size the catalogue gives <what>.
function(jatekok_compare_size option file what expected)
  file(SIZE "${file}" actual)
  if(NOT actual EQUAL expected)
    _jatekok_group_digits(${actual} actual)
    _jatekok_group_digits(${expected} expected)
    message(WARNING "${option}: ${file} is ${actual} bytes; the catalogue's ${what} is ${expected} bytes. "
                    "Embedded as it is.")
  endif()
endfunction()

# A Windows GUI program (PE image, subsystem 2, not a DLL) for the machine
# this tree builds for: the launcher starts it as the projector image.
function(jatekok_check_player file)
  set(option JATEKOK_PLAYER)
  if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
    message(FATAL_ERROR "${option}: ${file} is not a file.")
  endif()
  _jatekok_read_le("${file}" 0 2 mz)
  _jatekok_read_le("${file}" 60 4 pe_at)
  if(NOT mz EQUAL 23117 OR pe_at STREQUAL "") # "MZ"
    message(FATAL_ERROR "${option}: ${file} is not a Windows program (it does not begin with \"MZ\").")
  endif()
  _jatekok_read_le("${file}" ${pe_at} 4 signature)
  if(NOT signature EQUAL 17744) # "PE\0\0"
    message(FATAL_ERROR "${option}: ${file} is not a Windows program (no PE header, an MS-DOS program?).")
  endif()
  math(EXPR machine_at "${pe_at} + 4")
  math(EXPR characteristics_at "${pe_at} + 22")
  # The subsystem lies at the same place in the 32-bit and the 64-bit optional header.
  math(EXPR subsystem_at "${pe_at} + 24 + 68")
  _jatekok_read_le("${file}" ${machine_at} 2 machine)
  _jatekok_read_le("${file}" ${characteristics_at} 2 characteristics)
  _jatekok_read_le("${file}" ${subsystem_at} 2 subsystem)
  if(subsystem STREQUAL "")
    message(FATAL_ERROR "${option}: ${file} is not a Windows program (its PE header is cut short).")
  endif()

  math(EXPR dll "${characteristics} & 0x2000")
  math(EXPR executable "${characteristics} & 0x0002")
  if(dll OR NOT executable)
    message(FATAL_ERROR "${option}: ${file} is a library (DLL), not a program.")
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(wanted 34404) # IMAGE_FILE_MACHINE_AMD64
    set(other_tree win32)
  else()
    set(wanted 332) # IMAGE_FILE_MACHINE_I386
    set(other_tree win64)
  endif()
  if(NOT machine EQUAL wanted)
    _jatekok_machine_name(${machine} has)
    _jatekok_machine_name(${wanted} needs)
    message(FATAL_ERROR "${option}: ${file} is a program for ${has}; this tree builds the launcher for "
                        "${needs}, and the player must be for the same. Build the tree that fits your player, "
                        "e.g. bash scripts/build.sh --tree ${other_tree} -D${option}=...")
  endif()
  if(NOT subsystem EQUAL 2) # IMAGE_SUBSYSTEM_WINDOWS_GUI
    if(subsystem EQUAL 3)
      set(kind "a console program")
    else()
      set(kind "a program of subsystem ${subsystem}")
    endif()
    message(FATAL_ERROR "${option}: ${file} is ${kind}; the player must be a Windows GUI program (subsystem 2).")
  endif()
endfunction()

# An SWF that a version 8 player can read: "FWS" (uncompressed) or "CWS"
# (zlib). "ZWS" (LZMA) came with Flash Player 11 and is refused.
function(jatekok_check_movie file)
  set(option JATEKOK_MOVIES)
  file(READ "${file}" head LIMIT 8 HEX)
  string(SUBSTRING "${head}" 0 6 signature)
  string(LENGTH "${head}" digits)
  if(signature STREQUAL "5a5753" AND digits EQUAL 16)
    message(FATAL_ERROR "${option}: ${file} is an LZMA-compressed SWF (\"ZWS\"), which a version 8 player "
                        "cannot read; save it uncompressed (\"FWS\") or zlib-compressed (\"CWS\").")
  endif()
  if(NOT (signature STREQUAL "465753" OR signature STREQUAL "435753") OR NOT digits EQUAL 16)
    message(FATAL_ERROR "${option}: ${file} is not an SWF movie (it does not begin with \"FWS\" or \"CWS\" "
                        "and a complete 8-byte header).")
  endif()
endfunction()

# A JPEG file: it begins with the start-of-image marker and a segment's marker.
function(jatekok_check_picture file)
  file(READ "${file}" head LIMIT 3 HEX)
  if(NOT head STREQUAL "ffd8ff")
    message(FATAL_ERROR "JATEKOK_PICTURES: ${file} is not a JPEG picture (it does not begin with the JPEG "
                        "start-of-image marker FF D8).")
  endif()
endfunction()

# jatekok_own_files(<option> <folder> <extension> <prefix> <names...>)
# Finds, for each name, "<name>.<extension>" in <folder> in any letter case.
# Sets <prefix><name> to the file, or "" where the folder has none.
function(jatekok_own_files option folder extension prefix)
  if(NOT IS_DIRECTORY "${folder}")
    message(FATAL_ERROR "${option}: ${folder} is not a folder.")
  endif()
  # Re-run the configure when a file comes or goes.
  file(GLOB files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${folder}/*")
  set(used)
  foreach(name IN LISTS ARGN)
    string(TOLOWER "${name}.${extension}" wanted)
    set(found)
    foreach(file IN LISTS files)
      get_filename_component(file_name "${file}" NAME)
      string(TOLOWER "${file_name}" file_name)
      if(file_name STREQUAL wanted)
        list(APPEND found "${file}")
      endif()
    endforeach()
    list(LENGTH found count)
    if(count GREATER 1)
      list(JOIN found ", " found)
      message(FATAL_ERROR "${option}: ${folder} holds more than one file for ${name}: ${found}. Keep one.")
    endif()
    set(${prefix}${name} "${found}" PARENT_SCOPE)
    list(APPEND used ${found})
  endforeach()
  # Most likely a game named by its caption ("Numbles" for "Numbers"): say so.
  foreach(file IN LISTS files)
    get_filename_component(file_extension "${file}" LAST_EXT)
    string(TOLOWER "${file_extension}" file_extension)
    if(file_extension STREQUAL ".${extension}" AND NOT file IN_LIST used)
      message(WARNING "${option}: ${file} is not named after any game's resource name, so it is left out "
                      "(the names: ${ARGN}).")
    endif()
  endforeach()
endfunction()
