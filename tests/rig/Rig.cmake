# The test rig: an X server with the dummy driver, a private Wine prefix and
# an input/screen agent, set up once per ctest run (fixture "rig"), and a
# C++ library with which the end-to-end tests drive programs through them.
set(JATEKOK_RIG_DIR ${CMAKE_CURRENT_LIST_DIR})

file(GLOB RIG_SOURCES CONFIGURE_DEPENDS ${JATEKOK_RIG_DIR}/*.cpp)
add_library(rig STATIC ${RIG_SOURCES})
target_include_directories(rig PUBLIC ${JATEKOK_RIG_DIR}/..)
# zlib as a static library: the tests must run without DLLs of their own.
target_link_libraries(rig PUBLIC winkit_base ws2_32 user32 gdi32 z)

add_test(NAME rig_start COMMAND bash ${JATEKOK_RIG_DIR}/rig-start.sh ${CMAKE_BINARY_DIR})
set_tests_properties(rig_start PROPERTIES FIXTURES_SETUP rig TIMEOUT 180)
add_test(NAME rig_stop COMMAND bash ${JATEKOK_RIG_DIR}/rig-stop.sh ${CMAKE_BINARY_DIR})
set_tests_properties(rig_stop PROPERTIES FIXTURES_CLEANUP rig TIMEOUT 120)

# jatekok_add_wine_test(<test-name> <target> [ARGS ...] [AS_UNPRIVILEGED]
#                       [SMALL_TMPFS <size>] [TIMEOUT <seconds>] [ENV VAR=value ...])
# Runs the target's .exe under wine64 on the rig's screen, in a fresh working
# folder. AS_UNPRIVILEGED: as an unprivileged Linux user with its own Wine
# prefix (root's Wine writes over read-only files), on a copy of the build's
# programs. SMALL_TMPFS: the working folder is a tmpfs of that size ("3m"),
# for tests of a full disk. ENV: Unix environment for Wine, e.g.
# LANG=hu_HU.UTF-8 (Wine takes a program's locale from its Unix environment,
# and a child started from a test inherits that, not the test's Windows
# environment block). The program finds the build through JATEKOK_BUILD.
function(jatekok_add_wine_test name target)
  cmake_parse_arguments(PARSE_ARGV 2 WINE_TEST "AS_UNPRIVILEGED" "SMALL_TMPFS;TIMEOUT" "ARGS;ENV")
  if(NOT WINE_TEST_TIMEOUT)
    set(WINE_TEST_TIMEOUT 300)
  endif()
  set(options --timeout ${WINE_TEST_TIMEOUT})
  if(WINE_TEST_AS_UNPRIVILEGED)
    list(APPEND options --unprivileged)
  endif()
  if(WINE_TEST_SMALL_TMPFS)
    list(APPEND options --tmpfs ${WINE_TEST_SMALL_TMPFS})
  endif()
  foreach(variable ${WINE_TEST_ENV})
    list(APPEND options --env ${variable})
  endforeach()
  add_test(NAME ${name}
           COMMAND bash ${JATEKOK_RIG_DIR}/run-test.sh --build ${CMAKE_BINARY_DIR} --name ${name}
                   ${options} -- $<TARGET_FILE:${target}> ${WINE_TEST_ARGS})
  # The wrapper stops the program itself at TIMEOUT; the margin lets it clean up.
  math(EXPR ctest_timeout "${WINE_TEST_TIMEOUT} + 30")
  # One screen, one pointer, one keyboard: the tests take turns.
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED rig RESOURCE_LOCK rig_screen
                                          TIMEOUT ${ctest_timeout})
endfunction()

# The rig's own tests start this to see what a started program receives.
add_executable(rig_probe ${JATEKOK_RIG_DIR}/probe/Probe.cpp)
set_target_properties(rig_probe PROPERTIES WIN32_EXECUTABLE OFF)
