# Programs for Windows run here under wine, in a wine prefix of their own. The first
# start of wine in an empty prefix takes a while to create it; the test fixture
# `wine_prefix` does that once, before the tests that need it run side by side.
find_program(TARROWBY_WINE wine)
if(NOT TARROWBY_WINE)
  message(FATAL_ERROR "wine was not found: run scripts/setup --windows, or configure with -DTARROWBY_TESTS=OFF.")
endif()

find_program(TARROWBY_WINESERVER wineserver)
if(NOT TARROWBY_WINESERVER)
  message(FATAL_ERROR "wineserver was not found: run scripts/setup --windows, or configure with -DTARROWBY_TESTS=OFF.")
endif()

# Wine tells of a new prefix on standard error, even with WINEDEBUG=-all, from processes that go on after
# wineboot has returned: they are waited for (wineserver -w), so that no test's output carries their lines.
function(add_wine_prefix_fixture prefix)
  add_test(NAME wine_prefix COMMAND sh -c
    "test -f '${prefix}/system.reg' || { WINEPREFIX='${prefix}' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' \
     '${TARROWBY_WINE}' wineboot --init >/dev/null 2>&1 && WINEPREFIX='${prefix}' '${TARROWBY_WINESERVER}' -w; }")
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix LABELS wine)
endfunction()
