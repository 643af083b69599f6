# Builds the launcher as a person with their own games would: a folder of
# substitutes (another GUI program as the player, two stand-in movies under
# other games' names in odd letter cases, one picture), given through the
# three options. The end-to-end suite OwnGames runs the result.
#   cmake -DSOURCE=<source tree> -DTOOLCHAIN=<toolchain file> -DPLAYER=<a GUI .exe>
#         -DWORK=<folder> -P OwnGamesTree.cmake
# WORK/own holds the substitutes, WORK/tree the build (kept between runs).
cmake_minimum_required(VERSION 3.20)
set(own ${WORK}/own)
file(REMOVE_RECURSE ${own})
file(MAKE_DIRECTORY ${own}/movies ${own}/pictures)
file(COPY_FILE ${PLAYER} ${own}/OwnPlayer.exe)
file(COPY_FILE ${SOURCE}/assets/movies/Cannon.swf ${own}/movies/mumu.SWF)
file(COPY_FILE ${SOURCE}/assets/movies/Word.swf ${own}/movies/GBALL.swf)
file(COPY_FILE ${SOURCE}/assets/pictures/Twins.jpg ${own}/pictures/Mumu.JPG)

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/tree -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
          -DCMAKE_BUILD_TYPE=Release -DJATEKOK_TESTS=OFF -DJATEKOK_PLAYER=${own}/OwnPlayer.exe
          -DJATEKOK_MOVIES=${own}/movies -DJATEKOK_PICTURES=${own}/pictures
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the configure with the substitutes failed:\n${out}\n${err}")
endif()
string(REGEX REPLACE "[ \n]+" " " said "${out} ${err}")

# What a person reads: per game which file it took, and each size that differs.
set(expected
    "-- Jatekok player: ${own}/OwnPlayer.exe"
    "-- Jatekok Mumu: movie: ${own}/movies/mumu.SWF, picture: ${own}/pictures/Mumu.JPG"
    "-- Jatekok GBall: movie: ${own}/movies/GBALL.swf, picture: the stand-in"
    "-- Jatekok Cannon: movie: the stand-in, picture: the stand-in"
    "JATEKOK_MOVIES: ${own}/movies/mumu.SWF is 173,768 bytes; the catalogue's Mumu is 12,012 bytes"
    "JATEKOK_MOVIES: ${own}/movies/GBALL.swf is 29,014 bytes; the catalogue's GBall is 1,041,345 bytes"
    "JATEKOK_PLAYER: ${own}/OwnPlayer.exe is [0-9,]+ bytes; the catalogue's standalone player is 1,581,056 bytes")
foreach(line IN LISTS expected)
  string(REGEX REPLACE "([.()])" "\\\\\\1" pattern "${line}")
  if(NOT said MATCHES "${pattern}")
    message(FATAL_ERROR "the configure did not say: ${line}\n${out}\n${err}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/tree --target Jatekok -j2 RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the build with the substitutes failed")
endif()
