# The in-process suite built for Windows and run by CTest under wine. GoogleTest
# is built here with the cross compiler from its sources (Debian's libgtest-dev).
set(TARROWBY_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for Windows")
if(NOT EXISTS ${TARROWBY_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR
    "GoogleTest's sources were not found in ${TARROWBY_GOOGLETEST_SOURCE}. Install them "
    "(Debian: apt-get install libgtest-dev) or configure with -DTARROWBY_TESTS=OFF.")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TARROWBY_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL)

include(cmake/wine.cmake)
set(TARROWBY_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${TARROWBY_WINEPREFIX} WINEDEBUG=-all ${TARROWBY_WINE})

enable_testing()
add_executable(tarrowby_tests ${TARROWBY_IN_PROCESS_TESTS} tests/win32_keys_test.cpp)
target_link_libraries(tarrowby_tests PRIVATE tarrowby_shell tarrowby_analysis tarrowby_fit tarrowby_output tarrowby_win32 gtest gtest_main)
# Wine shows the root of the Linux file system as drive Z:.
target_compile_definitions(tarrowby_tests PRIVATE TARROWBY_FIXTURES="Z:${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
add_wine_prefix_fixture(${TARROWBY_WINEPREFIX})
include(GoogleTest)
gtest_discover_tests(tarrowby_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
  PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine)
