# tarrowby.exe from the Windows build (TARROWBY_WINDOWS_EXE), driven under wine in
# tmux like the Linux binary. Built on Linux: `cmake --preset wine`; see scripts/test-windows.
include(cmake/wine.cmake)
get_filename_component(TARROWBY_WINDOWS_BUILD ${TARROWBY_WINDOWS_EXE} DIRECTORY)
set(TARROWBY_WINEPREFIX ${TARROWBY_WINDOWS_BUILD}/wineprefix CACHE PATH "The wine prefix tarrowby.exe runs in")

# The sessions start this script as they would start the Linux binary.
set(TARROWBY_UNDER_WINE ${CMAKE_BINARY_DIR}/tarrowby-under-wine)
file(WRITE ${TARROWBY_UNDER_WINE}
  "#!/bin/sh\n"
  "WINEPREFIX='${TARROWBY_WINEPREFIX}' WINEDEBUG=-all exec '${TARROWBY_WINE}' '${TARROWBY_WINDOWS_EXE}' \"$@\"\n")
file(CHMOD ${TARROWBY_UNDER_WINE} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

add_executable(tarrowby_wine_tests
  tests/screen_fixture.cpp
  tests/terminal_session.cpp
  tests/wine_session_test.cpp)
target_link_libraries(tarrowby_wine_tests PRIVATE tarrowby_console GTest::gtest GTest::gtest_main)
# The Linux binary of this build, whose output tarrowby.exe's is compared with.
add_dependencies(tarrowby_wine_tests tarrowby)
target_compile_definitions(tarrowby_wine_tests PRIVATE
  TARROWBY_BINARY="${TARROWBY_UNDER_WINE}"
  TARROWBY_LINUX_BINARY="$<TARGET_FILE:tarrowby>"
  TARROWBY_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures"
  TARROWBY_EXAMPLES="${CMAKE_CURRENT_SOURCE_DIR}/doc/examples")
add_wine_prefix_fixture(${TARROWBY_WINEPREFIX})
gtest_discover_tests(tarrowby_wine_tests DISCOVERY_TIMEOUT 60
  PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine)
