# Sourced by the scripts: a build and a test run that show their progress and
# what went wrong, not every line of their tools.
#   build_showing_progress WHAT DIR [cmake --build options...]
#   ctest_showing_progress [ctest options...]
# On a terminal the progress is one line rewritten in place; in a pipe or a
# file (CI's log) it is a line at each tenth of the way.

if [ -t 1 ]; then
  progress_on_terminal=yes
else
  progress_on_terminal=no
fi
progress_shown=no
progress_tenth=-1

# show_progress PERCENT TEXT
show_progress() {
  if [ "$progress_on_terminal" = yes ]; then
    printf '\r\033[K%s' "${2:0:$((${COLUMNS:-80} - 1))}"
    progress_shown=yes
  elif [ $(($1 / 10)) -gt "$progress_tenth" ]; then
    progress_tenth=$(($1 / 10))
    printf '%s\n' "${2:0:79}"
  fi
}

# Ends the progress line, so that what follows starts on a line of its own.
end_progress() {
  if [ "$progress_shown" = yes ]; then
    printf '\r\033[K'
    progress_shown=no
  fi
}

# The exit status of the command whose output is read, on a line of its own
# even when that output does not end in a newline. Where it never arrives the
# command counts as failed.
progress_status_line() {
  printf '\n::exit-status %d\n' "$1"
}

# The file or program a line of the build is about: "Building CXX object
# shell/CMakeFiles/tarrowby_shell.dir/entry.cpp.o" is shell/entry.cpp.
built_thing() {
  local thing=$1
  case $thing in
    *" object "*)
      thing=${thing##* object }
      thing=${thing/CMakeFiles\/*.dir\//}
      thing=${thing%.o*}
      ;;
    *) thing=${thing##* } ;;
  esac
  printf '%s' "$thing"
}

# Nothing is printed when there is nothing to build. Make says "[ 45%]",
# Ninja "[12/40]"; a failed build prints the whole of its output.
build_showing_progress() {
  local what=$1 dir=$2
  shift 2
  local log line percent announced=no status=1
  log=$(mktemp)
  progress_tenth=-1
  while IFS= read -r line; do
    if [[ $line =~ ^::exit-status\ ([0-9]+)$ ]]; then
      status=${BASH_REMATCH[1]}
      continue
    fi
    printf '%s\n' "$line" >>"$log"
    if [[ $line =~ ^\[\ *([0-9]+)%\]\ ((Building|Linking)\ .*)$ ]]; then
      percent=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ ((Building|Linking)\ .*)$ ]]; then
      percent=$((100 * BASH_REMATCH[1] / BASH_REMATCH[2]))
    else
      continue
    fi
    if [ "$announced" = no ]; then
      echo "Building $what in $dir/"
      announced=yes
    fi
    show_progress "$percent" "$(printf '[%3d%%] %s' "$percent" "$(built_thing "${BASH_REMATCH[-2]}")")"
  done < <(cmake --build "$dir" "$@" 2>&1; progress_status_line $?)
  end_progress
  if [ "$status" -ne 0 ]; then
    cat "$log"
    echo "The build in $dir/ failed." >&2
  fi
  rm -f "$log"
  return "$status"
}

# Runs ctest with its output on failure. Shows a count as the tests finish,
# the whole output of each test that fails as soon as it has, and ctest's own
# closing lines (N% tests passed, N tests failed out of N; the failed tests).
# Returns ctest's exit status.
ctest_showing_progress() {
  local line finished total failed=0 in_failure=no closing=no status=1
  # A test's name may hold spaces (a parameter's description); its outcome ends the line.
  local status_line='^ *([0-9]+)/([0-9]+) Test +#[0-9]+: '
  local passed='[ .*](Passed|Skipped|Not Run \(Disabled\)) +[0-9.]+ sec$'
  progress_tenth=-1
  while IFS= read -r line; do
    if [[ $line =~ ^::exit-status\ ([0-9]+)$ ]]; then
      status=${BASH_REMATCH[1]}
    elif [ "$closing" = yes ]; then
      printf '%s\n' "$line"
    elif [[ $line =~ ^[0-9]+%\ tests\ passed ]]; then
      end_progress
      closing=yes
      printf '\n%s\n' "$line"
    elif [[ $line =~ $status_line ]]; then
      finished=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
      if [[ $line =~ $passed ]]; then
        in_failure=no
        show_progress $((100 * finished / total)) "Tests: $finished of $total done, $failed failed"
      else
        in_failure=yes
        failed=$((failed + 1))
        end_progress
        printf '%s\n' "$line"
      fi
    elif [[ $line =~ ^\ *Start\ +[0-9]+: ]]; then
      continue
    elif [ "$in_failure" = yes ]; then
      printf '%s\n' "$line"
    elif [[ ! $line =~ ^(Test\ project\ |Internal\ ctest\ changing\ |$) ]]; then
      # Whatever ctest says beside its tests: a test not found, a discovery that failed.
      end_progress
      printf '%s\n' "$line"
    fi
  done < <(ctest --output-on-failure "$@" 2>&1; progress_status_line $?)
  end_progress
  return "$status"
}
