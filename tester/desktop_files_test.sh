#!/usr/bin/env bash
# The desktop build under Wine where Windows itself gets in the way: runs
# that collide on one log, files another program holds for a moment or for
# too long, and a report path near the 260-character limit.
# Usage: desktop_files_test.sh TESTER.exe HOLD_FILE.exe
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
tester=$1
hold_file=$2
# shellcheck source=tester/wine_cases.sh
. "$here/wine_cases.sh"

# Starts hold_file on $1 for $2 ms in the background and waits until it holds.
hold() {
  rm -f "$work/ready"
  "$wine_run" "$hold_file" "$(windows_path "$1")" "$2" "$(windows_path "$work/ready")" &
  holder=$!
  for _ in $(seq 600); do [ -e "$work/ready" ] && return 0; sleep 0.05; done
  fail "hold_file never held $1"
}

# Runs tester on $work/t while hold_file holds $1 for $2 ms; sets status.
run_while_held() {
  local dir
  dir=$(windows_path "$work/t")
  hold "$1" "$2"
  run_tester "$dir!*!$dir\\run.log"
  status=$?
  wait "$holder"
}

blocks_in() {
  if [ -e "$1" ]; then grep -c $'^Total: \t\t\t\t' "$1"; else echo 0; fi
}

begin four_runs_at_once_on_one_log
for i in $(seq -w 40); do passing "a$i"; done
dir=$(windows_path "$work/t")
for _ in 1 2 3 4; do
  (for _ in 1 2 3; do run_tester "$dir!*!$dir\\run.log"; done) &
done
wait
[ "$(blocks_in "$work/t/run.log")" = 12 ] ||
  fail "$(blocks_in "$work/t/run.log") blocks in the log, expected 12"
[ ! -e "$work/t/run.log.recuperado" ] || fail "a block went to run.log.recuperado"
# Whole blocks: 12 times 40 test lines and the totals, nothing torn.
[ "$(grep -c $'^Archivo:a[0-9]*\\. TEST OK\r$' "$work/t/run.log")" = 480 ] ||
  fail "not 480 whole test lines"
end

# Two runs of failing tests on one folder: each replaces every report while
# the other may be replacing it, which Windows answers "access denied".
begin two_runs_of_failing_tests_at_once
for i in $(seq -w 1000); do
  : >"$work/t/m$i.s"; printf 'VALO\x07' >"$work/t/m$i.s.map"; printf 'INT8,8' >"$work/t/m$i.tst"
done
dir=$(windows_path "$work/t")
for _ in 1 2; do run_tester "$dir!*!$dir\\run.log" & done
wait
grep -a -m3 "con error" "$work/t/run.log" && fail "tests ended in errors"
[ "$(blocks_in "$work/t/run.log")" = 2 ] || fail "$(blocks_in "$work/t/run.log") blocks in the log"
[ "$(grep -c $'^Con diferencia: \t\t1000\r$' "$work/t/run.log")" = 2 ] ||
  fail "the blocks do not count 1000 differences each"
[ "$(grep -c $'^Archivo:m[0-9]*\\. HUBO DIFERENCIAS (ver archivo m[0-9]*\\.dif)\r$' "$work/t/run.log")" = 2000 ] ||
  fail "not 2000 whole test lines"
[ "$(names_in "$work/t" '\.dif$' | wc -l)" = 1000 ] || fail "not 1000 reports"
[ "$(md5sum "$work/t"/*.dif | cut -c1-32 | sort -u | wc -l)" = 1 ] || fail "the reports are not all the one report"
expect_no_temporaries "$work/t" '\.tmp$'
end

begin log_held_for_a_moment
passing a
run_while_held "$work/t/run.log" 1500
expect_status 0
[ "$(blocks_in "$work/t/run.log")" = 1 ] || fail "the block did not land in the log"
[ ! -e "$work/t/run.log.recuperado" ] || fail "the block went to run.log.recuperado"
end

begin log_held_past_the_limit
passing a
run_while_held "$work/t/run.log" 12000
expect_status 2
[ "$(blocks_in "$work/t/run.log")" = 0 ] || fail "the log got a block"
[ "$(blocks_in "$work/t/run.log.recuperado")" = 1 ] || fail "no block in run.log.recuperado"
end

begin dump_held_past_the_limit
passing a
passing b
run_while_held "$work/t/a.s.map" 12000
expect_status 1
dir=$(windows_path "$work/t")
first=$(sed -n 1p "$work/t/run.log")
[[ $first == "Archivo:a con error. no se puede abrir '$dir\\a.s.map': "?* ]] ||
  fail "first line: $first"
[ "$(sed -n 2p "$work/t/run.log")" = $'Archivo:b. TEST OK\r' ] || fail "b was not checked"
end

# Dumps larger than the reading block (256 KiB), read with ReadFile a block
# at a time: the marker across the first block's end, an INT16 field across
# it (after a long text field, which fails), and no marker at all (searched
# to the end, then read again from the fourth byte).
begin dumps_read_in_blocks
for name in across field none; do : >"$work/t/$name.s"; done
{ head -c 262142 /dev/zero; printf 'VALO\x07'; } >"$work/t/across.s.map"
printf 'INT8,7' >"$work/t/across.tst"
{ printf 'VALO'; head -c 262142 /dev/zero; printf '\x01\x02\x03'; } >"$work/t/field.s.map"
printf 'ASCII[262142],x\r\nINT16,258' >"$work/t/field.tst"
{ printf 'abc\x09'; head -c 600000 /dev/zero; } >"$work/t/none.s.map"
printf 'INT8,9' >"$work/t/none.tst"
dir=$(windows_path "$work/t")
run_tester "$dir!*!$dir\\run.log"
status=$?
expect_status 1
expected=$'Archivo:across. TEST OK\r\nArchivo:field. HUBO DIFERENCIAS (ver archivo field.dif)\r\nArchivo:none. TEST OK\r'
[ "$(head -n 3 "$work/t/run.log")" = "$expected" ] || fail "log: $(head -n 3 "$work/t/run.log")"
grep -q $'^2\tINT16\t\t258\t\t\t258\t\t\t \r$' "$work/t/field.dif" ||
  fail "field.dif: $(cat -A "$work/t/field.dif")"
end

begin report_path_of_257_characters
dir=$(windows_path "$work/t")
base=$(printf 'r%.0s' $(seq $((257 - ${#dir} - 5))))
: >"$work/t/$base.s"
printf 'VALO\x01' >"$work/t/$base.s.map"
printf 'INT8,2' >"$work/t/$base.tst"
[ $((${#dir} + 1 + ${#base} + 4)) = 257 ] || fail "the path is not 257 characters"
run_tester "$dir!*!$dir\\run.log"
[ -s "$work/t/$base.dif" ] || fail "no report written"
grep -q "con error" "$work/t/run.log" && fail "$(grep "con error" "$work/t/run.log")"
expect_no_temporaries "$work/t" '\.tmp$'
end

# The desktop's own words are Spanish, as the log's fixed texts are.
begin dump_that_is_a_folder_in_spanish_words
: >"$work/t/a.s"
mkdir "$work/t/a.s.map"
printf 'INT8,7' >"$work/t/a.tst"
dir=$(windows_path "$work/t")
run_tester "$dir!*!$dir\\run.log"
first=$(sed -n 1p "$work/t/run.log")
[[ $first == "Archivo:a con error. no se puede abrir '$dir\\a.s.map': "?*$'\r' ]] ||
  fail "first line: $first"
end

# A short name in a folder near the limit: the temporary name beside the
# report would be the longer one, so the report is written in place. 257 is
# the longest report path there can be, as the dump's is two longer.
for total in 251 257; do
  begin "short_report_name_at_${total}_characters"
  dir=$(windows_path "$work/t")
  sub=$(printf 'f%.0s' $(seq $((total - ${#dir} - 1 - 6))))
  mkdir "$work/t/$sub"
  : >"$work/t/$sub/a.s"
  printf 'VALO\x01' >"$work/t/$sub/a.s.map"
  printf 'INT8,2' >"$work/t/$sub/a.tst"
  [ "$total" = 257 ] && printf 'old report' >"$work/t/$sub/a.dif"
  [ $((${#dir} + 1 + ${#sub} + 6)) = "$total" ] || fail "the path is not $total characters"
  run_tester "$dir\\$sub!*!$dir\\run.log"
  grep -q '^Campo' "$work/t/$sub/a.dif" 2>/dev/null || fail "no new report written"
  grep -q "con error" "$work/t/run.log" && fail "$(grep "con error" "$work/t/run.log")"
  expect_no_temporaries "$work/t/$sub" '\.tmp$'
  end
done

# A shared folder mounted read-only: a missing dump is still a missing dump
# (no empty one can be left behind), and the log goes elsewhere. Root may
# write anywhere, so for root the folder is a read-only bind mount; Wine's
# server opens the files, so one is started inside the mount namespace and
# ended there.
begin missing_dump_in_a_read_only_folder
mkdir "$work/t/ro"
passing a && mv "$work/t/a".* "$work/t/ro/"
: >"$work/t/ro/m.s"
dir=$(windows_path "$work/t")
if [ "$(id -u)" = 0 ]; then
  export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/torv9-harness/wine}
  unshare -m sh -c 'mount --bind -o ro "$1" "$1" && shift && wineserver -k; "$@"; wineserver -k' \
    sh "$work/t/ro" "$wine_run" "$tester" "$dir\ro!*!$dir\run.log" >/dev/null 2>&1
else
  chmod 555 "$work/t/ro"
  run_tester "$dir\ro!*!$dir\run.log"
  chmod 755 "$work/t/ro"
fi
[ "$(sed -n 2p "$work/t/run.log")" = $'Archivo:m con error. No se encontro .map\r' ] ||
  fail "$(cat "$work/t/run.log")"
grep -q $'^Sin .s.map: \t\t\t1\r$' "$work/t/run.log" || fail "not counted without dump"
[ ! -e "$work/t/ro/m.s.map" ] || fail "an empty dump was made"
end

# Expectations Notepad saved as "Unicode": read as the text they hold, in
# the ANSI code page (1252 here: e-acute is one byte); a character it has
# not ends the test with the reason, and no UTF-16 byte reaches the log.
begin utf16_expectations
for name in le be alpha; do : >"$work/t/$name.s"; done
printf 'VALO\x0c\xe9' >"$work/t/le.s.map"
printf '\xff\xfeI\0N\0T\0008\0,\0001\0002\0\r\0\n\0A\0S\0C\0I\0I\0[\0001\0]\0,\0\xe9\0' >"$work/t/le.tst"
printf 'VALO\x0c' >"$work/t/be.s.map"
printf '\xfe\xff\0I\0N\0T\0008\0,\0001\0002' >"$work/t/be.tst"
printf 'VALOa' >"$work/t/alpha.s.map"
printf '\xff\xfeA\0S\0C\0I\0I\0[\0001\0]\0,\0\xb1\x03' >"$work/t/alpha.tst"
dir=$(windows_path "$work/t")
run_tester "$dir!*!$dir\run.log"
[ "$(head -3 "$work/t/run.log")" = "Archivo:alpha con error. no se puede leer '$dir\alpha.tst': su texto UTF-16 esta cortado o tiene un caracter que la pagina de codigos ANSI no admite"$'\r\nArchivo:be. TEST OK\r\nArchivo:le. TEST OK\r' ] ||
  fail "$(head -3 "$work/t/run.log")"
! grep -qaP '\x00|\xff\xfe' "$work/t/run.log" || fail "UTF-16 bytes in the log"
end

# A log that is a test's file under any spelling Windows takes for it is
# refused before any test: letter case, / for \, a trailing dot or blank,
# . and .., a hard link.
begin log_naming_a_test_file_in_any_spelling
printf 'VALO\x05' >"$work/t/a.s.map" && printf 'INT8,5' >"$work/t/a.tst" && : >"$work/t/a.s"
ln "$work/t/a.tst" "$work/t/hard.log"
dir=$(windows_path "$work/t")
for log in "$dir\\A.TST" "${dir//\\//}/a.tst" "$dir\\a.tst." "$dir\\a.tst " "$dir\\.\\a.tst" \
  "$dir\\..\\t\\a.tst" "$dir\\A.S.MAP" "$dir\\a.S" "$dir\\hard.log"; do
  run_tester "$dir!*!$log"
  status=$?
  [ "$status" = 2 ] || fail "$log: status $status"
  [ "$(cat "$work/t/a.tst")" = INT8,5 ] && [ "$(cat "$work/t/a.s.map")" = $'VALO\x05' ] &&
    [ ! -s "$work/t/a.s" ] || fail "$log: a test's file changed"
done
end

finish "desktop files"
