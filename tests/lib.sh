# shellcheck shell=bash
# What every end-to-end shell test starts with, sourced first:
#   . "$(dirname "$0")/../tests/lib.sh"
# the shell's options, the C locale, a temporary folder $work removed at the
# end, and the bookkeeping of cases: begin NAME, then fail MESSAGE for each
# fault found (the case fails and the script goes on, so that one run shows
# every fault), end, and finish SUITE last, which prints "SUITE: N passed,
# N failed" and exits with the verdict. skip REASON ends a test this machine
# cannot run (ctest counts status 77 as skipped).
#
# No set -e: a case goes on past a failing command to report what follows.
# No pipefail: in "... | grep -q", the writer's SIGPIPE would fail a match.
set -u
export LC_ALL=C

# The test script's own folder and the project's top folder.
# shellcheck disable=SC2034  # for the tests that source this
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck disable=SC2034
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

work=$(mktemp -d) || exit 1
lib_work=$work
# A test that starts processes (servers, a display) ends them in its own.
stop_started() { :; }
trap 'stop_started; rm -rf "$lib_work"' EXIT

passes=0
failures=0
case_name=
case_open=
case_ok=1
# A test whose every case starts in an empty folder names it here.
case_folder=
# A test that keeps the standard error of its runs names the file here, for
# expect_status to show.
run_err=

begin() {  # NAME
  end
  case_name=$1
  case_open=yes
  case_ok=1
  if [ -n "$case_folder" ]; then rm -rf "$case_folder" && mkdir -p "$case_folder"; fi
}

fail() {  # MESSAGE...
  echo "FAIL${case_name:+ $case_name}: $*" >&2
  if [ -n "$case_open" ]; then case_ok=0; else failures=$((failures + 1)); fi
}

end() {
  [ -n "$case_open" ] || return 0
  if [ "$case_ok" = 1 ]; then passes=$((passes + 1)); else failures=$((failures + 1)); fi
  case_open=
  case_name=
}

run_case() {  # FUNCTION [ARGUMENT]...: one case, named after the function
  begin "$1"
  "$@"
  end
}

finish() {  # SUITE
  end
  echo "$1: $passes passed, $failures failed"
  [ "$failures" = 0 ] && exit 0
  exit 1
}

skip() {  # REASON
  echo "SKIPPED: $*"
  exit 77
}

# shellcheck disable=SC2154  # the test keeps each run's status there
expect_status() {  # EXPECTED: the exit status kept in $status
  [ "$status" = "$1" ] ||
    fail "exit status $status, expected $1${run_err:+; stderr: $(cat "$run_err" 2>&1)}"
}

expect_equal() {  # WHAT EXPECTED ACTUAL
  [ "$2" = "$3" ] || fail "$1: '$3', expected '$2'"
}

expect_same() {  # WHAT EXPECTED-FILE ACTUAL-FILE: byte for byte
  cmp -s "$2" "$3" || { fail "$1 differs:"; diff "$2" "$3" | head -20 >&2; }
}

expect_contains() {  # WHAT FILE TEXT: the file holds the text
  grep -qF -- "$3" "$2" || fail "$1 lacks '$3': $(cat "$2" 2>&1)"
}

# The names in a folder, hidden ones too, that match an extended regular
# expression (all of them without one), sorted.
names_in() {  # FOLDER [REGEX]
  find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | grep -E -- "${2:-}" | sort
}

expect_no_temporaries() {  # FOLDER REGEX [CONTEXT]: no name in the folder matches
  local left
  left=$(names_in "$1" "$2")
  [ -z "$left" ] || fail "${3:+$3: }temporary files left: $left"
}
