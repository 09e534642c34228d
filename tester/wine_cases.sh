# shellcheck shell=bash
# What the tests that run tester.exe under Wine share, sourced after
# tests/lib.sh: each case runs in a fresh $work/t.
# shellcheck disable=SC2154  # $work and $top are the library's, $tester the test's
# shellcheck disable=SC2034  # the library's begin reads it
case_folder=$work/t
wine_run=$top/cmake/wine-run.sh
run_tester() { "$wine_run" "$tester" "$1" >/dev/null 2>&1; }
windows_path() { local path=${1//\//\\}; printf 'Z:%s\n' "$path"; }  # Wine's Z: is /
passing() { : >"$work/t/$1.s"; printf 'VALO\x07' >"$work/t/$1.s.map"; printf 'INT8,7' >"$work/t/$1.tst"; }
