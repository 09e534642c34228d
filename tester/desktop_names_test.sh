#!/usr/bin/env bash
# The desktop build under Wine with the names a Windows user gives: letters
# outside the ANSI code page (1252 here), and paths past the 260-character
# limit. Each test is read and written under its own name only.
# Usage: desktop_names_test.sh TESTER.exe
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
# Wine reads Unix names and arguments as UTF-8 only in a UTF-8 locale.
export LC_ALL=C.UTF-8
tester=$1
# shellcheck source=tester/wine_cases.sh
. "$here/wine_cases.sh"

# A test in folder $1 named $2 whose dump holds 7 and whose expectation
# asks for $3: it passes when $3 is 7.
test_in() { : >"$1/$2.s"; printf 'VALO\x07\x01' >"$1/$2.s.map"; printf 'INT8,%s\r\nINT8,1' "$3" >"$1/$2.tst"; }

# The names of the folder, sorted, one a line.
listing() { (cd "$1" && ls -A | sort); }

# name | value expected (7 passes) | the name as the log has it: bytes of
# code page 1252, or <U+XXXX> for a letter it has not.
names=(
  'add|7|add'
  'αdd|8|<U+03B1>dd'
  'Łukasz_ej1|7|<U+0141>ukasz_ej1'
  '测试|8|<U+6D4B><U+8BD5>'
  '😀|7|<U+1F600>'
  'Ștefan|8|<U+0218>tefan'
  'ñandú|8|\xf1and\xfa'
  'café|7|caf\xe9'
)

begin every_name_its_own_test
expected_files=run.log
for row in "${names[@]}"; do
  IFS='|' read -r name value _ <<<"$row"
  test_in "$work/t" "$name" "$value"
  expected_files+=$'\n'"$name.s"$'\n'"$name.s.map"$'\n'"$name.tst"
  [ "$value" = 7 ] || expected_files+=$'\n'"$name.dif"
done
dir=$(windows_path "$work/t")
run_tester "$dir!*!$dir\\run.log"
status=$?
expect_status 1
for row in "${names[@]}"; do
  IFS='|' read -r name value logged <<<"$row"
  logged=$(printf '%b' "$logged")
  if [ "$value" = 7 ]; then
    line="Archivo:$logged. TEST OK"$'\r'
    [ ! -e "$work/t/$name.dif" ] || fail "$name passed and has a report"
  else
    line="Archivo:$logged. HUBO DIFERENCIAS (ver archivo $logged.dif)"$'\r'
    grep -q $'^1\tINT8\t\t'"$value"$'\t\t\t7\t\t\t\\*\\*\\*\r$' "$work/t/$name.dif" 2>/dev/null ||
      fail "$name.dif is not its report"
  fi
  [ "$(grep -cxF -- "$line" "$work/t/run.log")" = 1 ] || fail "no line of its own for $name"
done
grep -q $'^Total: \t\t\t\t8\r$' "$work/t/run.log" || fail "not 8 tests in the totals"
# No look-alike's file made (Lukasz_ej1.s.map), no report under another name.
[ "$(listing "$work/t")" = "$(sort <<<"$expected_files")" ] ||
  fail "files: $(diff <(listing "$work/t") <(sort <<<"$expected_files") | tr '\n' ' ')"
end

# Names the code page holds give the log and the reports byte for byte as
# the desktop wrote them before it spoke UTF-16 to Windows (the texts below
# are what that build wrote), paths in messages included.
begin names_in_the_code_page_as_before
test_in "$work/t" add 7
test_in "$work/t" café 8
test_in "$work/t" ñandú 7
test_in "$work/t" Größe 6
: >"$work/t/m.s"
: >"$work/t/d.s"
mkdir "$work/t/d.s.map"
printf 'INT8,1' >"$work/t/d.tst"
dir=$(windows_path "$work/t")
run_tester "$dir!*!$dir\\run.log"
expected=$(printf '%b' 'Archivo:add. TEST OK\r
Archivo:caf\xe9. HUBO DIFERENCIAS (ver archivo caf\xe9.dif)\r
Archivo:Gr\xf6\xdfe. HUBO DIFERENCIAS (ver archivo Gr\xf6\xdfe.dif)\r
Archivo:m con error. No se encontro .map\r
Archivo:\xf1and\xfa. TEST OK\r
\r
\r
\r
TOTALES\r
=======\r
Con error: \t\t\t1\r
Sin .s.map: \t\t\t1\r
Sin .tst: \t\t\t0\r
Con diferencia: \t\t2\r
TEST OK: \t\t\t2\r
Total: \t\t\t\t6\r')
expected+=$'\n'"Archivo:d con error. no se puede abrir '$dir\\d.s.map': Access denied."$'\r'
[ "$(sort "$work/t/run.log")" = "$(sort <<<"$expected")" ] ||
  fail "log: $(diff <(sort "$work/t/run.log") <(sort <<<"$expected") | cat -A | tr '\n' ' ')"
report=$'Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\r\n=====\t====\t\t========\t\t==========\t\t===\r\n1\tINT8\t\t8\t\t\t7\t\t\t***\r\n2\tINT8\t\t1\t\t\t1\t\t\t \r\n'
cmp -s "$work/t/café.dif" <(printf '%s' "$report") || fail "café.dif: $(cat -A "$work/t/café.dif")"
end

# The folder typed as the user's own letters reaches that folder, not
# clase-a; a path in a message keeps the letter as <U+03B1>.
begin folder_outside_the_code_page
mkdir "$work/t/clase-α"
test_in "$work/t/clase-α" a 7
test_in "$work/t/clase-α" b 8
: >"$work/t/clase-α/d.s"
mkdir "$work/t/clase-α/d.s.map"
dir=$(windows_path "$work/t")
run_tester "$dir\\clase-α!*!$dir\\clase-α\\run.log"
status=$?
expect_status 1
[ "$(listing "$work/t")" = clase-α ] || fail "another folder written: $(listing "$work/t")"
log="$work/t/clase-α/run.log"
grep -qx $'Archivo:a. TEST OK\r' "$log" 2>/dev/null || fail "a did not pass"
grep -qx $'Archivo:b. HUBO DIFERENCIAS (ver archivo b.dif)\r' "$log" 2>/dev/null || fail "b did not fail"
[ -s "$work/t/clase-α/b.dif" ] || fail "no report for b"
grep -qF "Archivo:d con error. no se puede abrir '$dir\\clase-<U+03B1>\\d.s.map': " "$log" 2>/dev/null ||
  fail "d's line: $(grep -a 'Archivo:d' "$log" 2>/dev/null)"
end

# Makes a folder under $work/t whose Windows path is $1 characters long, in
# parts of at most 200; sets folder (the Unix path) and long_dir (Windows).
long_folder() {
  folder="$work/t"
  long_dir=$(windows_path "$folder")
  local rest=$(($1 - ${#long_dir})) part
  while [ "$rest" -gt 1 ]; do
    part=$((rest > 201 ? 200 : rest - 1))
    [ $((rest - part - 1)) = 1 ] && part=$((part - 1))  # no part left of 0 characters
    folder+=/$(printf 'p%.0s' $(seq "$part"))
    long_dir+=\\$(printf 'p%.0s' $(seq "$part"))
    rest=$((rest - part - 1))
  done
  mkdir -p "$folder"
}

# Folder length | how it is given: plain, or with the \\?\ prefix. From 248
# on a folder's path needs the prefix inside; at 254 every dump's path is
# past 260.
for row in '254|plain' '256|plain' '259|plain' '300|plain' '1000|plain' '300|prefix' \
           '1000|prefix'; do
  IFS='|' read -r length form <<<"$row"
  begin "folder_of_${length}_characters_${form}"
  long_folder "$length"
  [ "${#long_dir}" = "$length" ] || fail "the folder is ${#long_dir} characters, not $length"
  [ "$form" = prefix ] && long_dir="\\\\?\\$long_dir"
  test_in "$folder" a 7
  test_in "$folder" b 8
  run_tester "$long_dir!*!$long_dir\\run.log"
  status=$?
  expect_status 1
  expected=$'Archivo:a. TEST OK\r\nArchivo:b. HUBO DIFERENCIAS (ver archivo b.dif)\r'
  [ "$(sort "$folder/run.log" 2>/dev/null | grep Archivo)" = "$expected" ] ||
    fail "log: $(head -3 "$folder/run.log" 2>/dev/null)"
  grep -q $'^1\tINT8\t\t8' "$folder/b.dif" 2>/dev/null || fail "no report for b"
  expect_no_temporaries "$folder" '\.tmp$'
  end
done

finish "desktop names"
