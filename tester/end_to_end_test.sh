#!/usr/bin/env bash
# Runs the built tester on every case under the fixture folder and compares,
# byte for byte, what it leaves behind with the case's expected/ files.
#
# A case folder holds:
#   input/        copied into a fresh directory D before the run
#   args          the argument string; @DIR@ stands for D
#   status        the expected exit status
#   expected/     files (and subfolders) that must be in D afterwards with
#                 exactly this content
#                 (@DIR@ again stands for D); expected/stdout is standard output
#   absent        optional: names that must not exist in D afterwards
#   stderr        optional: a text standard error must contain (@DIR@ for D)
set -u
export LC_ALL=C
tester=$1
fixtures=$2
failures=0
passes=0

fail() {
  echo "FAIL $case_name: $*"
  case_ok=0
}

expand() { sed "s|@DIR@|$work|g" "$1"; }

check_case() {
  local case_dir=$1
  case_name=$(basename "$case_dir")
  case_ok=1
  work=$(mktemp -d)
  [ -d "$case_dir/input" ] && cp -R "$case_dir/input/." "$work/"
  local args status
  args=$(expand "$case_dir/args")
  "$tester" "$args" >"$work.stdout" 2>"$work.stderr"
  status=$?
  [ "$status" = "$(cat "$case_dir/status")" ] ||
    fail "exit status $status, expected $(cat "$case_dir/status")"
  local expected name
  while read -r name; do
    expected=$case_dir/expected/$name
    if [ "$name" = stdout ]; then
      cmp -s <(expand "$expected") "$work.stdout" || fail "standard output differs"
    elif [ ! -f "$work/$name" ]; then
      fail "$name was not written"
    elif ! cmp -s <(expand "$expected") "$work/$name"; then
      fail "$name differs:"
      diff <(expand "$expected" | od -c) <(od -c "$work/$name") | head -20
    fi
  done < <(cd "$case_dir/expected" && find . -type f | sed 's|^\./||' | sort)
  if [ -f "$case_dir/absent" ]; then
    while read -r name; do
      [ ! -e "$work/$name" ] || fail "$name should not exist"
    done <"$case_dir/absent"
  fi
  if [ -f "$case_dir/stderr" ]; then
    grep -qF -- "$(expand "$case_dir/stderr")" "$work.stderr" ||
      fail "standard error lacks '$(expand "$case_dir/stderr")': $(cat "$work.stderr")"
  fi
  if ls -A "$work" | grep -q '\.XXXXXX$\|\.dif\.'; then
    fail "temporary files left behind: $(ls -A "$work")"
  fi
  if [ "$case_ok" = 1 ]; then passes=$((passes + 1)); else failures=$((failures + 1)); fi
  rm -rf "$work" "$work.stdout" "$work.stderr"
}

for case_dir in "$fixtures"/*/; do
  check_case "${case_dir%/}"
done
echo "end-to-end: $passes passed, $failures failed"
[ "$failures" = 0 ]
