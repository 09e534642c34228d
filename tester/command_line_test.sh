#!/usr/bin/env bash
# The Linux command line end to end: options, the summary on standard error,
# the JUnit file as xmllint and a CI reader (junitparser) read it, and the
# exit statuses. Every other output stays as the run without options has it.
# Usage: command_line_test.sh TESTER FIXTURES VERSION
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
tester=$1
fixtures=$2
version=$3
# Each case runs in a fresh $work/run.
case_folder=$work/run
run_err=$work/err

# run [ARG]...: tester in $work/run, standard error in $work/err.
run() {
  status=0
  (cd "$work/run" && "$tester" "$@") >"$work/out" 2>"$work/err" || status=$?
}

junit_reads_as() {  # xml-file report-folder expected-file
  # Well-formed, and valid against the common JUnit schema at both levels.
  xmllint --noout --schema "$fixtures/junit-common.xsd" "$1" 2>"$work/xmllint" ||
    fail "xmllint: $(cat "$work/xmllint")"
  "$here/read_junit.py" "$1" "$2" >"$work/read" 2>&1 ||
    fail "junitparser: $(cat "$work/read")"
  expect_same "what junitparser reads" "$3" "$work/read"
}

begin every_outcome_with_summary_and_junit
cp -R "$fixtures/every_outcome/input" "$work/plain"
run -- "$work/plain!*!$work/plain/run.log"  # as without options
expect_status 1
cp -R "$fixtures/every_outcome/input" "$work/run/t"
run -v --junit results.xml 't!*!t/run.log'
expect_status 1
# The log and the reports are those of the run without options.
sed "s|$work/plain/|t/|g" "$work/plain/run.log" >"$work/plain.log"
expect_same run.log "$work/plain.log" "$work/run/t/run.log"
for report in fail.dif badtype.dif pass.dif; do
  expect_same "$report" "$work/plain/$report" "$work/run/t/$report"
done
tab=$'\t'
cat >"$work/expected" <<END
t/badtype.tst:1: error: Tipo de campo incorrecto INT64
t/fail.tst:1: warning: INT8 value '-1' is negative, but fields are unsigned: the line can never pass
t/fail.tst:4: warning: the INT8 field runs past the end of the dump: it has 0 of its 1 byte
t/hex.tst:1: error: Numero hexadecimal invalido
badtype con error. Tipo de campo incorrecto INT64
dirdif. HUBO DIFERENCIAS (ver archivo dirdif.dif)
Campo${tab}Tipo${tab}${tab}Esperado${tab}${tab}Encontrado${tab}${tab}DIF
=====${tab}====${tab}${tab}========${tab}${tab}==========${tab}${tab}===
1${tab}INT8${tab}${tab}2${tab}${tab}${tab}1${tab}${tab}${tab}***
dirdif con error. cannot write 't/dirdif.dif': Is a directory
fail. HUBO DIFERENCIAS (ver archivo fail.dif)
Campo${tab}Tipo${tab}${tab}Esperado${tab}${tab}Encontrado${tab}${tab}DIF
=====${tab}====${tab}${tab}========${tab}${tab}==========${tab}${tab}===
1${tab}INT8${tab}${tab}-1${tab}${tab}${tab}255${tab}${tab}${tab}***
2${tab}INT16${tab}${tab}16${tab}${tab}${tab}16${tab}${tab}${tab} 
3${tab}ASCII[3]${tab}abd${tab}${tab}${tab}abc${tab}${tab}${tab}***
4${tab}INT8${tab}${tab}0${tab}${tab}${tab}0${tab}${tab}${tab} 
hex con error. Numero hexadecimal invalido
notst con error. No se encontro .tst
tstdir con error. cannot open 't/tstdir.tst': Is a directory
9 tests: 3 passed, 2 with differences, 1 without expectation, 4 with errors
END
expect_same "the summary" "$work/expected" "$work/err"
cat >"$work/expected" <<'END'
suite 't' tests=9 failures=2 errors=5 skipped=0
suite has timestamp=True hostname=True time=True
case 'badtype' classname='t'
  error type='error' message='Tipo de campo incorrecto INT64'
case 'dirdif' classname='t'
  error type='error' message="cannot write 't/dirdif.dif': Is a directory"
  failure type='differences' message='HUBO DIFERENCIAS (ver archivo dirdif.dif)'
  text 'Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\r\n=====\t====\t\t========\t\t==========\t\t===\r\n1\tINT8\t\t2\t\t\t1\t\t\t***\r\n'
case 'fail' classname='t'
  failure type='differences' message='HUBO DIFERENCIAS (ver archivo fail.dif)'
  text = fail.dif
  system-err "t/fail.tst:1: warning: INT8 value '-1' is negative, but fields are unsigned: the line can never pass\nt/fail.tst:4: warning: the INT8 field runs past the end of the dump: it has 0 of its 1 byte\n"
case 'hex' classname='t'
  error type='error' message='Numero hexadecimal invalido'
case 'notst' classname='t'
  error type='no-expectation' message='No se encontro .tst'
case 'pass' classname='t'
case 'trail' classname='t'
case 'tstdir' classname='t'
  error type='error' message="cannot open 't/tstdir.tst': Is a directory"
case 'x.y' classname='t'
END
junit_reads_as "$work/run/results.xml" "$work/run/t" "$work/expected"
end

begin quiet_and_missing_dump
mkdir "$work/run/t"
: >"$work/run/t/a.s"
run -q --junit=r.xml 't!*!run.log'
expect_status 1
[ ! -s "$work/err" ] || fail "standard error not empty: $(cat "$work/err")"
cat >"$work/expected" <<'END'
suite 't' tests=1 failures=0 errors=1 skipped=0
suite has timestamp=True hostname=True time=True
case 'a' classname='t'
  error type='no-dump' message='No se encontro .map'
END
junit_reads_as "$work/run/r.xml" "" "$work/expected"
end

begin any_bytes_in_names_and_fields
mkdir "$work/run/t"
name=$'ctl\x01\x1b[31m\xff\xc3\xa9'
: >"$work/run/t/$name.s"
printf 'VALO\x00\x07\x80\xfe\r\nZ' >"$work/run/t/$name.s.map"
printf 'ASCII[6],\x00<&>"\x7f\r\nINT8,0X5A' >"$work/run/t/$name.tst"
run --junit r.xml 't!*!run.log'
expect_status 1
if LC_ALL=C grep -q $'[\x01\x07\x1b\x80\xfe\r]' "$work/err"; then
  fail "raw control or non-UTF-8 bytes reached the terminal: $(od -c "$work/err" | head)"
fi
grep -qF 'ctl\x01\x1B[31m\xFFé. HUBO DIFERENCIAS (ver archivo ctl\x01\x1B[31m\xFFé.dif)' "$work/err" ||
  fail "the summary line: $(cat "$work/err")"
cat >"$work/expected" <<'END'
suite 't' tests=1 failures=1 errors=0 skipped=0
suite has timestamp=True hostname=True time=True
case 'ctl\\x01\\x1B[31m\\xFFé' classname='t'
  failure type='differences' message='HUBO DIFERENCIAS (ver archivo ctl\\x01\\x1B[31m\\xFFé.dif)'
  text 'Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\r\n=====\t====\t\t========\t\t==========\t\t===\r\n1\tASCII[6]\t\\x00<&>"\\x7F\t\t\t\\x00\\x07\\x80\\xFE\r\n\t\t\t***\r\n2\tINT8\t\t90\t\t\t90\t\t\t \r\n'
END
junit_reads_as "$work/run/r.xml" "" "$work/expected"
end

begin junit_that_cannot_be_written
mkdir "$work/run/t"
printf 'VALO\x01' >"$work/run/t/a.s.map"
printf 'INT8,2' >"$work/run/t/a.tst"
: >"$work/run/t/a.s"
run --junit nope/r.xml 't!*!run.log'
expect_status 2
grep -qF "tester: cannot create a file beside 'nope/r.xml': No such file or directory" "$work/err" ||
  fail "no reason given: $(cat "$work/err")"
[ -s "$work/run/run.log" ] && [ -s "$work/run/t/a.dif" ] || fail "log or report missing"
[ "$(ls -A "$work/run")" = "$(printf 'run.log\nt')" ] || fail "left behind: $(ls -A "$work/run")"
end

# A folder t with one failing test a and a log holding an earlier block.
failing_test_and_log() {
  mkdir "$work/run/t"
  printf 'VALO\x01' >"$work/run/t/a.s.map"
  printf 'INT8,2' >"$work/run/t/a.tst"
  : >"$work/run/t/a.s"
  printf 'old\r\n' >"$work/run/run.log"
}

begin junit_never_replaces_a_file_of_the_run
for target in run.log ./run.log t/../run.log t/a.s t/a.s.map t/a.tst t/a.dif link.xml; do
  rm -rf "$work/run" && mkdir "$work/run"
  failing_test_and_log
  ln -s t/a.tst "$work/run/link.xml"
  run --junit "$target" 't!*!run.log'
  expect_status 2
  grep -q "^tester: the JUnit file '$target' would replace '.*', a file of this run; nothing was checked$" \
    "$work/err" || fail "$target: $(cat "$work/err")"
  [ "$(cat "$work/run/run.log")" = $'old\r' ] || fail "$target: the log changed"
  [ "$(cat "$work/run/t/a.tst")" = "INT8,2" ] && [ "$(cat "$work/run/t/a.s.map")" = $'VALO\x01' ] ||
    fail "$target: a test's file changed"
  [ ! -e "$work/run/t/a.dif" ] && [ -L "$work/run/link.xml" ] || fail "$target: something was written"
done
# Links to a log or a report not made yet; "-" when the log is standard output.
for case in "to-log.xml|new.log|t!*!new.log" "to-dif.xml|t/a.dif|t!*!run.log" "-||t!*!/dev/stdout"; do
  IFS='|' read -r target leads_to arguments <<<"$case"
  rm -rf "$work/run" && mkdir "$work/run"
  failing_test_and_log
  rm "$work/run/run.log"
  [ -z "$leads_to" ] || ln -s "$leads_to" "$work/run/$target"
  run --junit "$target" "$arguments"
  expect_status 2
  grep -q "would replace" "$work/err" || fail "$target: $(cat "$work/err")"
  [ ! -e "$work/run/new.log" ] && [ ! -e "$work/run/t/a.dif" ] && [ ! -s "$work/out" ] ||
    fail "$target: something was written"
done
# The null device takes both the log and the XML: nothing is lost there.
rm -rf "$work/run" && mkdir "$work/run"
failing_test_and_log
status=0
(cd "$work/run" && "$tester" -q --junit - 't!*!/dev/null' >/dev/null 2>"$work/err") || status=$?
expect_status 1
status=0
(cd "$work/run" && "$tester" -q --junit /dev/null 't!*!/dev/null' 2>"$work/err") || status=$?
expect_status 1
# The places a log block is rescued to, and a variant's own files.
for target in run.log.recuperado "$work/tmp/tester-log.recuperado" t/a.v2.s.map t/a.v2.dif \
  t/a.v2.tst; do
  rm -rf "$work/run" "$work/tmp" && mkdir "$work/run" "$work/tmp"
  failing_test_and_log
  : >"$work/run/t/a.v2.s"
  rm "$work/run/run.log" && mkdir "$work/run/run.log"
  printf 'earlier\r\n' >"$work/run/run.log.recuperado"
  status=0
  (cd "$work/run" && TMPDIR="$work/tmp" "$tester" -q --junit "$target" 't!*!run.log' \
    >/dev/full 2>"$work/err") || status=$?
  expect_status 2
  grep -q "would replace" "$work/err" || fail "$target: $(cat "$work/err")"
  [ "$(cat "$work/run/run.log.recuperado")" = $'earlier\r' ] || fail "$target: the rescue file changed"
  [ -z "$(ls -A "$work/tmp")" ] && [ ! -e "$work/run/t/a.v2.s.map" ] || fail "$target: something was written"
done
rm -rf "$work/tmp"
# A log that is another name of a test's file: a link, a hard link.
for kind in link hard; do
  rm -rf "$work/run" && mkdir "$work/run"
  failing_test_and_log
  if [ "$kind" = link ]; then ln -s t/a.tst "$work/run/other.log"; else ln "$work/run/t/a.s.map" "$work/run/other.log"; fi
  run -q 't!*!other.log'
  expect_status 2
  grep -q "^tester: the log 'other.log' is a file of the tests" "$work/err" || fail "$kind: $(cat "$work/err")"
  [ "$(cat "$work/run/t/a.tst")" = "INT8,2" ] && [ "$(cat "$work/run/t/a.s.map")" = $'VALO\x01' ] ||
    fail "$kind: a test's file changed"
done
# A link that leads nowhere yet, and to no file of the run, stays a link.
rm -rf "$work/run" && mkdir "$work/run"
failing_test_and_log
ln -s results/r.xml "$work/run/lnk.xml" && mkdir "$work/run/results"
run -q --junit lnk.xml 't!*!run.log'
expect_status 1
[ -L "$work/run/lnk.xml" ] && grep -q '<testsuites' "$work/run/results/r.xml" || fail "the link was replaced"
end

begin junit_through_the_standard_streams
failing_test_and_log
for target in /dev/stderr /dev/fd/2 /proc/self/fd/2; do
  echo old >"$work/ci.log"
  (cd "$work/run" && "$tester" -q --junit "$target" 't!*!run.log' 2>>"$work/ci.log")
  [ "$(head -n 1 "$work/ci.log")" = old ] || fail "$target: ci.log lost its first line"
  grep -q '<testsuites tests="1" failures="1"' "$work/ci.log" || fail "$target: no XML in ci.log"
done
for target in - /dev/stdout /dev/fd/1 /proc/self/fd/1 out.xml; do
  rm -f "$work/run/out.xml"
  (cd "$work/run" && "$tester" -q --junit "$target" 't!*!run.log' >>out.xml 2>/dev/null)
  xmllint --noout "$work/run/out.xml" 2>/dev/null || fail "$target: standard output is not the XML"
done
end

begin junit_file_keeps_its_bits_and_refuses_folders
failing_test_and_log
printf 'old' >"$work/run/r.xml" && chmod 664 "$work/run/r.xml"
(umask 022 && cd "$work/run" && "$tester" -q --junit r.xml 't!*!run.log' 2>/dev/null)
[ "$(stat -c %a "$work/run/r.xml")" = 664 ] || fail "r.xml mode $(stat -c %a "$work/run/r.xml")"
chmod 600 "$work/run/t/a.tst"  # the report shows its bytes: no wider than it
(cd "$work/run" && "$tester" -q --junit r.xml 't!*!run.log' 2>/dev/null)
[ "$(stat -c %a "$work/run/r.xml")" = 620 ] || fail "narrowed r.xml mode $(stat -c %a "$work/run/r.xml")"
mkdir "$work/run/results" && ln -s results "$work/run/to-folder.xml"
run -q --junit to-folder.xml 't!*!run.log'
expect_status 2
grep -qF "tester: cannot write 'to-folder.xml': Is a directory" "$work/err" || fail "$(cat "$work/err")"
[ -L "$work/run/to-folder.xml" ] && [ -z "$(ls -A "$work/run/results")" ] || fail "the link was replaced"
end

begin rescued_log_block_stays_out_of_the_xml
failing_test_and_log
mkdir "$work/run/d.log"
run -q --junit - 't!*!d.log'
expect_status 2
xmllint --noout "$work/out" 2>/dev/null || fail "standard output is not the XML: $(head -c 200 "$work/out")"
grep -q '^TOTALES' "$work/run/d.log.recuperado" || fail "the block was not saved beside the log"
grep -qx "tester: the run log could not be written: cannot open 'd.log': Is a directory" "$work/err" ||
  fail "message: $(cat "$work/err")"
# A tab or a line feed in the log's path cannot break the message's lines.
mkdir "$work/run/d"$'\t'"x"$'\n'"y.log"
run -q $'t!*!d\tx\ny.log'
expect_status 2
[ "$(wc -l <"$work/err")" = 2 ] || fail "message lines: $(cat "$work/err")"
grep -qxF "tester: the run log could not be written: cannot open 'd\x09x\x0Ay.log': Is a directory" "$work/err" ||
  fail "message: $(cat "$work/err")"
end

begin a_directory_ending_in_a_separator
failing_test_and_log
printf 'VALO\x01' >"$work/run/t/b.s.map" && printf 'INT8,1x' >"$work/run/t/b.tst" && : >"$work/run/t/b.s"
run 't/!*!run.log'
grep -q "^t/b.tst:1: warning: " "$work/err" || fail "the separator doubled: $(cat "$work/err")"
run 't/!nosuch!run.log'
grep -qF "no test source matches 't/nosuch.s'" "$work/err" || fail "$(cat "$work/err")"
end

begin empty_batch_fails
mkdir "$work/run/t"
run 't!nosuch!run.log'
expect_status 2
grep -qF "tester: no test source matches 't/nosuch.s'" "$work/err" ||
  fail "no message: $(cat "$work/err")"
grep -q $'^Total: \t\t\t\t0\r$' "$work/run/run.log" || fail "no empty block in the log"
end

begin directory_starting_with_a_dash
mkdir "$work/run/-t"
printf 'VALO\x01' >"$work/run/-t/a.s.map"
printf 'INT8,1' >"$work/run/-t/a.tst"
: >"$work/run/-t/a.s"
run -q -- '-t!*!-t/run.log'
expect_status 0
grep -q $'^Archivo:a. TEST OK\r$' "$work/run/-t/run.log" || fail "not run"
end

begin wrong_options_touch_nothing
for words in "-x t!*!log" "--junit" "--verbose=1 t!*!log" "-q" "t!*!log -x" "a!b!c d!e!f"; do
  # shellcheck disable=SC2086
  run $words
  expect_status 2
  grep -q "^Try 'tester --help' for more information.$" "$work/err" ||
    fail "$words: no hint: $(cat "$work/err")"
  [ -z "$(ls -A "$work/run")" ] || fail "$words: created $(ls -A "$work/run")"
done
run -x 't!*!log'
grep -qx "tester: unknown option '-x'" "$work/err" || fail "message: $(cat "$work/err")"
end

begin options_after_the_argument_string
mkdir "$work/run/t"
printf 'VALO\x01' >"$work/run/t/a.s.map"
printf 'INT8,2' >"$work/run/t/a.tst"
: >"$work/run/t/a.s"
run 't!*!t/run.log' --junit r.xml -qv
expect_status 1
[ -s "$work/run/t/run.log" ] || fail "no log at t/run.log: $(ls -A "$work/run/t")"
xmllint --noout "$work/run/r.xml" 2>/dev/null || fail "no JUnit file"
grep -q '^Campo' "$work/err" || fail "-v not taken: $(cat "$work/err")"
run 't!*!t/run.log' 'second!*!x'
expect_status 2
grep -qx "tester: extra operand 'second!\*!x'" "$work/err" || fail "message: $(cat "$work/err")"
end

# The issue's own slips: a source named alone, a missing folder, two parts,
# an empty directory part; none may create or change a file.
begin argument_strings_that_cannot_name_a_batch
mkdir -p "$work/run/one"
printf '; add\r\n' >"$work/run/one/add.s"
for string in one/add.s nosuch 'one!*' '!*!x.log' 'one!!x.log' 'one!*!' 'one/add.s!*!one/add.s' 'nosuch!*!x.log'; do
  run "$string"
  expect_status 2
  [ "$(cd "$work/run" && find . | sort | tr '\n' ' ')" = ". ./one ./one/add.s " ] ||
    fail "$string: files now $(cd "$work/run" && find . | tr '\n' ' ')"
  [ "$(cat "$work/run/one/add.s")" = $'; add\r' ] || fail "$string: the source changed"
done
run one/add.s
grep -qx "tester: the argument string 'one/add.s' has 1 part; expected DIRECTORY!PATTERN!LOG" "$work/err" ||
  fail "message: $(cat "$work/err")"
run 'one/add.s!*!one/add.s'
grep -qx "tester: cannot list 'one/add.s': Not a directory" "$work/err" ||
  fail "message: $(cat "$work/err")"
end

# A Linux editor's expectation: every LF-ended line is checked, and the
# writer is told about lines that can never mean what they say.
begin lf_expectations_and_warnings
mkdir "$work/run/t"
printf 'VALO\x0c\x01\x2d\x00\x01\x11\x71' >"$work/run/t/a.s.map"
printf 'VALOR:INT8,12\nINT16,300\nINT32,70000\n' >"$work/run/t/a.tst"
printf 'VALO\x0c' >"$work/run/t/b.s.map"
printf 'VALOR:INT8,12\r\nINT8,300\r\nINT16,7abc\r\n' >"$work/run/t/b.tst"
: >"$work/run/t/a.s"
: >"$work/run/t/b.s"
run -q 't!*!run.log'
expect_status 1
grep -q $'^Archivo:a. HUBO DIFERENCIAS (ver archivo a.dif)\r$' "$work/run/run.log" ||
  fail "a's wrong fields passed: $(cat "$work/run/run.log")"
[ "$(grep -c '\*\*\*' "$work/run/t/a.dif")" = 2 ] || fail "a.dif: $(cat "$work/run/t/a.dif")"
cat >"$work/expected" <<'END'
t/b.tst:2: warning: INT8 value '300' is above 255, the largest INT8: the line can never pass
t/b.tst:2: warning: the INT8 field runs past the end of the dump: it has 0 of its 1 byte
t/b.tst:3: warning: INT16 value '7abc' has text after the number: it is read as 7
t/b.tst:3: warning: the INT16 field runs past the end of the dump: it has 0 of its 2 bytes
END
expect_same "the warnings" "$work/expected" "$work/err"
run --strict -q 't!a!run.log'
expect_status 1
printf 'VALOR:INT8,12\nINT16,301\nINT32,70001\n' >"$work/run/t/a.tst"
run --strict 't!a!run.log'
expect_status 0
end

# On a terminal (a pseudo-terminal made by script): a progress line redrawn
# at most ten times a second, not once per test; none with -q or TERM=dumb;
# colour on the terminal and never in the log.
begin terminal_progress_and_colour
mkdir "$work/run/t"
for i in $(seq -w 3000); do
  : >"$work/run/t/a$i.s"; printf 'VALO\x07' >"$work/run/t/a$i.s.map"; printf 'INT8,7' >"$work/run/t/a$i.tst"
done
on_terminal() {  # TERM, then tester's words
  local term=$1
  shift
  (cd "$work/run" && TERM=$term script -qfec "$(printf '%q ' "$tester" "$@")" /dev/null </dev/null) \
    >"$work/terminal" 2>&1
}
on_terminal xterm 't!*!run.log'
redraws=$(grep -o $'\r\033\\[K\\[' "$work/terminal" | wc -l)
[ "$redraws" -ge 1 ] && [ "$redraws" -le 30 ] || fail "$redraws progress redraws for 3,000 tests"
grep -q $'3000 tests: \033\\[32mall passed\033\\[0m' "$work/terminal" || fail "no colour: $(tail -c 80 "$work/terminal" | od -c)"
grep -q $'\033' "$work/run/run.log" && fail "colour in the log"
on_terminal xterm -q 't!*!run.log'
[ ! -s "$work/terminal" ] || fail "-q printed: $(od -c "$work/terminal" | head -3)"
on_terminal dumb 't!*!run.log'
grep -q $'\033' "$work/terminal" && fail "escape sequences with TERM=dumb: $(od -c "$work/terminal" | head -3)"
on_terminal xterm --color=never 't!*!run.log'
grep -q $'\033\\[3' "$work/terminal" && fail "colour with --color=never"
NO_COLOR=1 on_terminal xterm 't!*!run.log'
grep -q $'\033\\[3' "$work/terminal" && fail "colour with NO_COLOR"
end

begin help_and_version
run --version
expect_status 0
[ "$(cat "$work/out")" = "tester $version" ] || fail "version: $(cat "$work/out")"
run --help
expect_status 0
grep -q "^usage: tester \[OPTION\]... 'DIRECTORY!PATTERN!LOG'" "$work/out" ||
  fail "help: $(cat "$work/out")"
[ -z "$(ls -A "$work/run")" ] || fail "created $(ls -A "$work/run")"
for option in --help --version; do
  (cd "$work/run" && "$tester" "$option" >/dev/full 2>"$work/err") && fail "$option to a full disk: status 0"
  status=$?
  [ "$status" = 2 ] || fail "$option to a full disk: status $status"
  grep -qx "tester: cannot write 'standard output': No space left on device" "$work/err" ||
    fail "$option: $(cat "$work/err")"
done
end

finish "command line"
