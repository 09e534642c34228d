#!/usr/bin/env bash
# Runs the built tester on every case under the fixture folder and compares,
# byte for byte, what it leaves behind with the case's expected files.
# Usage: end_to_end_test.sh TESTER FIXTURES [linux|windows]
#
# A case folder holds:
#   input/     copied into a fresh directory D before the run
#   args       the argument string
#   status     the expected exit status
#   expected/  files (and subfolders) that must be in D afterwards with
#              exactly this content
#   rescued    optional: the log block that must be saved when the log
#              cannot be written
#   absent     optional: names that must not exist in D afterwards
#   stderr     optional: a text standard error must contain
#   only-on    optional: the one platform the case applies to
# In all of these, @DIR@ stands for D, @IS_A_DIRECTORY@ for the system's
# reason when a directory stands where a file should, and @CANNOT_OPEN@ and
# @CANNOT_WRITE@ for the build's own words before a file's name.
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
tester=$1
fixtures=$2
platform=${3:-linux}
# Each case runs in a folder of its own, D, under this one.
cases=$work

# Where the two builds legitimately differ, and nowhere else:
# - the directory separator and the form of D (Z:\tmp\... under Wine);
# - the system's wording of an error, and our own (English on Linux,
#   Spanish on the desktop);
# - where the block goes when the log cannot be written: standard output on
#   Linux, LOG.recuperado on the desktop;
# - standard error: the desktop build has none (it shows message boxes);
# - listing order: byte order on Linux, the file system's on Windows (NTFS
#   and Wine: case-insensitive name order); the fixtures use lowercase names
#   only, so the two agree.
if [ "$platform" = windows ]; then
  run_tester() { "$top/cmake/wine-run.sh" "$tester" "$1"; }
  native_dir() { local path=${1//\//\\}; printf 'Z:%s\n' "$path"; }  # Wine's Z: is /
  separator='\'
  is_a_directory='Access denied.'
  cannot_open='no se puede abrir'
  cannot_write='no se puede escribir'
  rescued_at() { echo "$1.recuperado"; }
else
  run_tester() { "$tester" "$1"; }
  native_dir() { echo "$1"; }
  separator=/
  is_a_directory='Is a directory'
  cannot_open='cannot open'
  cannot_write='cannot write'
  rescued_at() { echo "$work.stdout"; }
fi

# Fills in the placeholders; $1 is the form D takes in the text.
expand() {
  DIR=$1 SEP=$separator ISDIR=$is_a_directory OPEN=$cannot_open WRITE=$cannot_write \
    perl -pe 's/\@DIR\@\//$ENV{DIR}$ENV{SEP}/g; s/\@DIR\@/$ENV{DIR}/g;
     s/\@IS_A_DIRECTORY\@/$ENV{ISDIR}/g; s/\@CANNOT_OPEN\@/$ENV{OPEN}/g;
     s/\@CANNOT_WRITE\@/$ENV{WRITE}/g' "$2"
}

# The log path of the argument string, as this machine names it.
log_path_of() {
  DIR=$work SEP=/ perl -pe 's/\@DIR\@/$ENV{DIR}/g' "$1" |
    awk -F'!' '{ print (NF >= 3) ? $3 : $NF }'
}

compare() {  # expected-file actual-file what
  if [ ! -f "$2" ]; then
    fail "$3 was not written"
  elif ! cmp -s <(expand "$native" "$1") "$2"; then
    fail "$3 differs:"
    diff <(expand "$native" "$1" | od -c) <(od -c "$2") | head -20 >&2
  fi
}

check_case() {
  local case_dir=$1 name
  name=$(basename "$case_dir")
  if [ -f "$case_dir/only-on" ] && [ "$(cat "$case_dir/only-on")" != "$platform" ]; then
    echo "skip $name: $(cat "$case_dir/only-on") only"
    return
  fi
  begin "$name"
  work=$cases/$name
  mkdir "$work"
  native=$(native_dir "$work")
  [ -d "$case_dir/input" ] && cp -R "$case_dir/input/." "$work/"
  local status
  run_tester "$(expand "$native" "$case_dir/args")" >"$work.stdout" 2>"$work.stderr"
  status=$?
  [ "$status" = "$(cat "$case_dir/status")" ] ||
    fail "exit status $status, expected $(cat "$case_dir/status")"
  while read -r name; do
    compare "$case_dir/expected/$name" "$work/$name" "$name"
  done < <(cd "$case_dir/expected" 2>/dev/null && find . -type f | sed 's|^\./||' | sort)
  local rescued
  rescued=$(rescued_at "$(log_path_of "$case_dir/args")")
  if [ -f "$case_dir/rescued" ]; then
    compare "$case_dir/rescued" "$rescued" "the rescued log block"
  fi
  if [ -f "$case_dir/absent" ]; then
    while read -r name; do
      [ ! -e "$work/$name" ] || fail "$name should not exist"
    done <"$case_dir/absent"
  fi
  if [ -f "$case_dir/stderr" ] && [ "$platform" = linux ]; then
    grep -qF -- "$(expand "$work" "$case_dir/stderr")" "$work.stderr" ||
      fail "standard error lacks '$(expand "$work" "$case_dir/stderr")': $(cat "$work.stderr")"
  fi
  expect_no_temporaries "$work" '\.dif\.|^\.tester-|\.tmp$'
  end
  rm -rf "$work" "$work.stdout" "$work.stderr" "$work.recuperado"
}

for case_dir in "$fixtures"/*/; do
  check_case "${case_dir%/}"
done
finish "end-to-end ($platform)"
