# Every file the configure must refuse, each in the configure of a real tree:
# the configure stops, and its message names the option and the file.
#   cmake -DSOURCE=<source tree> -DTOOLCHAIN=<64-bit toolchain file> -DWORK=<folder>
#         -P Refusals.cmake
# WORK/tree is configured once for every case (kept between runs: only the
# first configure pays for the compiler checks).
cmake_minimum_required(VERSION 3.20)
include(${TOOLCHAIN})
set(cc64 ${CMAKE_C_COMPILER})
include(${SOURCE}/cmake/mingw-i686.cmake)
set(cc32 ${CMAKE_C_COMPILER})

set(files ${WORK}/files)
file(REMOVE_RECURSE ${files})
file(MAKE_DIRECTORY ${files})

# Players that are not a 64-bit GUI program, made by the compilers themselves.
file(WRITE ${files}/main.c "#include <windows.h>\nint WINAPI WinMain(HINSTANCE i, HINSTANCE p, LPSTR c, int s) { return 0; }\n")
foreach(player "gui32.exe;${cc32};-mwindows" "console64.exe;${cc64};-mconsole" "library64.dll;${cc64};-shared")
  list(POP_FRONT player name compiler flag)
  execute_process(COMMAND ${compiler} ${flag} -o ${files}/${name} ${files}/main.c RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compile ${name} with ${compiler}")
  endif()
endforeach()
file(WRITE ${files}/notes.exe "a text, not a program\n")

# Folders with one bad file each, and good ones to go with a bad player.
function(folder name file content_from)
  file(MAKE_DIRECTORY ${files}/${name})
  if(content_from MATCHES "^text:(.*)")
    file(WRITE ${files}/${name}/${file} "${CMAKE_MATCH_1}")
  elseif(content_from)
    file(COPY_FILE ${content_from} ${files}/${name}/${file})
  endif()
endfunction()
folder(movies Mumu.swf ${SOURCE}/assets/movies/Mumu.swf)
folder(pictures Mumu.jpg ${SOURCE}/assets/pictures/Mumu.jpg)
folder(picture-as-movie Mumu.swf ${SOURCE}/assets/pictures/Mumu.jpg)
folder(lzma-movie Mumu.swf "text:ZWS\tlzma-compressed body")
folder(cut-movie Mumu.swf "text:FWS")
folder(two-movies Mumu.swf ${SOURCE}/assets/movies/Mumu.swf)
folder(two-movies MUMU.swf ${SOURCE}/assets/movies/Mumu.swf)
folder(movie-as-picture Mumu.jpg ${SOURCE}/assets/movies/Mumu.swf)

set(good_player "")
set(good_movies ${files}/movies)
set(good_pictures ${files}/pictures)
# name | player | movies | pictures | what the message must say (a regular
# expression; "." in place of a ";", which would split the row)
set(cases
    "not a program|${files}/notes.exe|||JATEKOK_PLAYER: ${files}/notes.exe is not a Windows program"
    "no such player|${files}/absent.exe|||JATEKOK_PLAYER: ${files}/absent.exe is not a file"
    "32-bit player|${files}/gui32.exe|||JATEKOK_PLAYER: ${files}/gui32.exe is a program for 32-bit x86 .i386.. this tree builds the launcher for 64-bit x86 .x86-64."
    "console player|${files}/console64.exe|||JATEKOK_PLAYER: ${files}/console64.exe is a console program. the player must be a Windows GUI program"
    "library as player|${files}/library64.dll|||JATEKOK_PLAYER: ${files}/library64.dll is a library .DLL., not a program"
    "picture as movie||${files}/picture-as-movie||JATEKOK_MOVIES: ${files}/picture-as-movie/Mumu.swf is not an SWF movie"
    "header cut short||${files}/cut-movie||JATEKOK_MOVIES: ${files}/cut-movie/Mumu.swf is not an SWF movie"
    "LZMA movie||${files}/lzma-movie||JATEKOK_MOVIES: ${files}/lzma-movie/Mumu.swf is an LZMA-compressed SWF"
    "two files for a game||${files}/two-movies||JATEKOK_MOVIES: ${files}/two-movies holds more than one file for Mumu"
    "no such folder||${files}/absent||JATEKOK_MOVIES: ${files}/absent is not a folder"
    "movie as picture|||${files}/movie-as-picture|JATEKOK_PICTURES: ${files}/movie-as-picture/Mumu.jpg is not a JPEG picture")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 player)
  list(GET case 2 movies)
  list(GET case 3 pictures)
  list(GET case 4 expected)
  # The good folders ride along, so that the bad file is the only fault.
  if(NOT movies)
    set(movies ${good_movies})
  endif()
  if(NOT pictures)
    set(pictures ${good_pictures})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/tree -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
            -DJATEKOK_TESTS=OFF -DJATEKOK_PLAYER=${player} -DJATEKOK_MOVIES=${movies}
            -DJATEKOK_PICTURES=${pictures}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  string(REGEX REPLACE "[ \n]+" " " said "${err}")
  if(result EQUAL 0)
    string(APPEND failures "${name}: the configure went on\n")
  elseif(NOT said MATCHES "CMake Error at [^ ]*OwnAssets.cmake:[0-9]+ .message.: ${expected}")
    string(APPEND failures "${name}: expected \"${expected}\", got:\n${err}\n")
  else()
    message(STATUS "refused, ${name}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
