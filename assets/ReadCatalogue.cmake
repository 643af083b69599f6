# jatekok_read_catalogue(<Catalogue.h>)
# Reads the game table from the launcher's own source, so that the resource
# script names the same movies and pictures as the code that asks for them.
# Sets, in game-number order:
#   JATEKOK_GAME_MOVIES    movie resource names ("GBall" ...), also the file
#                          names of the game's movie and picture
#   JATEKOK_GAME_PICTURES  the picture control showing that game ("Image6" ...),
#                          which is also its picture's resource name
function(jatekok_read_catalogue header)
  file(READ "${header}" source)
  if(NOT source MATCHES "std::array<GameEntry,[ \t\r\n]*([0-9]+)>")
    message(FATAL_ERROR "${header}: no std::array<GameEntry, N> table of games")
  endif()
  set(count ${CMAKE_MATCH_1})
  # A row: {number, "picture", "caption", "movie"}.
  set(s "[ \t\r\n]*")
  set(text "\"([^\"]*)\"")
  string(REGEX MATCHALL "{${s}[0-9]+${s},${s}${text}${s},${s}${text}${s},${s}${text}${s}}" rows "${source}")
  set(movies)
  set(pictures)
  set(expected 1)
  foreach(row IN LISTS rows)
    string(REGEX MATCH "{${s}([0-9]+)${s},${s}${text}${s},${s}${text}${s},${s}${text}" _ "${row}")
    if(NOT CMAKE_MATCH_1 EQUAL expected)
      message(FATAL_ERROR "${header}: game ${CMAKE_MATCH_1} where game ${expected} should be")
    endif()
    list(APPEND pictures "${CMAKE_MATCH_2}")
    list(APPEND movies "${CMAKE_MATCH_4}")
    math(EXPR expected "${expected} + 1")
  endforeach()
  list(LENGTH movies found)
  if(NOT found EQUAL count)
    message(FATAL_ERROR "${header}: read ${found} games from a table of ${count}")
  endif()
  set(JATEKOK_GAME_MOVIES "${movies}" PARENT_SCOPE)
  set(JATEKOK_GAME_PICTURES "${pictures}" PARENT_SCOPE)
endfunction()
