#!/usr/bin/env bash
# What scripts/test and scripts/test-windows print of a build and a test run
# (scripts/lib/progress.bash), in a pipe as CI reads it: each failure in full,
# ctest's closing line, and the exit status of the tool.
set -uo pipefail
source "$(dirname "$0")/../scripts/lib/progress.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=0
expect() { # DESCRIPTION COMMAND...
  if ! "${@:2}"; then
    echo "FAILED: $1"
    faults=$((faults + 1))
  fi
}
has() { grep -qF -- "$2" <<<"$1"; }
lacks() { ! grep -qF -- "$2" <<<"$1"; }

# A project of 30 passing tests, one of them named with spaces, and the
# failure passed in as FAILURE (a test's outcome as ctest prints it).
make_project() {
  mkdir -p "$work/$1"
  cat >"$work/$1/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(progress_$1 NONE)
enable_testing()
foreach(i RANGE 1 29)
  add_test(NAME Passes\${i} COMMAND sh -c "echo output of a passing test")
endforeach()
add_test(NAME "Passes30  # GetParam() = a name with spaces" COMMAND true)
add_test(NAME Skips COMMAND sh -c "echo '[  SKIPPED ]'")
set_tests_properties(Skips PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED")
$2
CMAKE
  cmake -S "$work/$1" -B "$work/$1/build" >/dev/null
}

make_project passing ""
out=$(ctest_showing_progress --test-dir "$work/passing/build" -j 4)
expect "all passing: status 0" test $? -eq 0
expect "all passing: ctest's closing line" has "$out" "100% tests passed, 0 tests failed out of 31"
expect "all passing: no line of a passing test" lacks "$out" "Passes"
expect "all passing: no output of a passing test" lacks "$out" "output of a passing test"
expect "all passing: progress in tenths" test "$(grep -c '^Tests: ' <<<"$out")" -le 11

make_project failing '
add_test(NAME Fails COMMAND sh -c "echo first line of the failure; echo last line >&2; exit 3")
add_test(NAME EndsWithoutNewline COMMAND sh -c "printf no-newline-at-the-end; exit 1")
add_test(NAME TimesOut COMMAND sleep 10)
set_tests_properties(TimesOut PROPERTIES TIMEOUT 1)'
out=$(ctest_showing_progress --test-dir "$work/failing/build" -j 4)
expect "failing: status not 0" test $? -ne 0
expect "failing: ctest's closing line" has "$out" "91% tests passed, 3 tests failed out of 34"
expect "failing: the failed test's line" has "$out" "Test #32: Fails ."
expect "failing: the failed test's output" has "$out" "first line of the failure"
expect "failing: the failed test's errors" has "$out" "last line"
expect "failing: the timeout" has "$out" "***Timeout"
expect "failing: output without a newline" has "$out" "no-newline-at-the-end"
expect "failing: the failed tests listed" has "$out" "32 - Fails (Failed)"
expect "failing: no output of a passing test" lacks "$out" "output of a passing test"

# A build that fails shows the compiler's message; one with nothing to do shows nothing.
mkdir -p "$work/build"
echo 'int main() { return 0; }' >"$work/build/good.cpp"
echo 'int main() { return undeclared_name; }' >"$work/build/bad.cpp"
printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(progress_build CXX)' \
  'add_executable(good good.cpp)' 'option(BAD "" OFF)' 'if(BAD)' 'add_executable(bad bad.cpp)' 'endif()' \
  >"$work/build/CMakeLists.txt"
cmake -S "$work/build" -B "$work/build/out" >/dev/null
out=$(build_showing_progress "the example" "$work/build/out" 2>&1)
expect "build: status 0" test $? -eq 0
expect "build: says what it builds" has "$out" "Building the example in $work/build/out/"
expect "build: the progress" has "$out" "[100%] good"
out=$(build_showing_progress "the example" "$work/build/out" 2>&1)
expect "nothing to build: silent" test -z "$out"
cmake -S "$work/build" -B "$work/build/out" -DBAD=ON >/dev/null
out=$(build_showing_progress "the example" "$work/build/out" 2>&1)
expect "failed build: status not 0" test $? -ne 0
expect "failed build: the compiler's message" has "$out" "undeclared_name"
expect "failed build: said so" has "$out" "The build in $work/build/out/ failed."

# A test runner whose last output has no newline still fails with its status.
mkdir -p "$work/bin"
printf '%s\n' '#!/bin/sh' 'printf "1/1 Test #1: Cut ...***Failed  0.01 sec\nthe output stops here"' 'exit 8' \
  >"$work/bin/ctest"
chmod +x "$work/bin/ctest"
out=$(PATH="$work/bin:$PATH" ctest_showing_progress)
expect "output cut short: the runner's status" test $? -eq 8
expect "output cut short: its last words" has "$out" "the output stops here"

[ "$faults" -eq 0 ] && echo "The scripts' progress shows what CI and a user need."
exit $((faults > 0))
