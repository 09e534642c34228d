#!/usr/bin/env bash
# File-system faults, each in a folder of its own: the batch must finish,
# log every test (on standard output when the log cannot be written), leave
# the other tests' results alone and leave no temporary files behind.
# Usage: faults_test.sh TESTER
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
# Reports get the usual mode of new files where nothing narrows it.
umask 022
built_tester=$1
# Each case has a folder of its own under this one, which nobody may enter.
cases=$work
chmod 755 "$cases"

summary() {
  printf '\r\n\r\n\r\nTOTALES\r\n=======\r\nCon error: \t\t\t%d\r\nSin .s.map: \t\t\t%d\r\nSin .tst: \t\t\t%d\r\nCon diferencia: \t\t%d\r\nTEST OK: \t\t\t%d\r\nTotal: \t\t\t\t%d\r\n' "$@"
}
line() { printf 'Archivo:%s%s\r\n' "$1" "$2"; }
passing() { : >"$1/$2.s"; printf 'VALO\x07' >"$1/$2.s.map"; printf 'INT8,7' >"$1/$2.tst"; }
failing() { : >"$1/$2.s"; printf 'VALO\x01' >"$1/$2.s.map"; printf 'INT8,7' >"$1/$2.tst"; }

# Root reads and writes anything, so permission faults run as nobody.
as_user() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}

# check NAME STATUS EXPECTED-FILE ACTUAL-FILE [STDERR-TEXT]
check() {
  begin "$1"
  [ "$status" = "$2" ] || fail "exit status $status, expected $2; stderr: $(tail -c 300 "$work/err")"
  if ! cmp -s "$3" "$4"; then
    fail "log block differs"; diff <(od -c "$3") <(od -c "$4") | head >&2
  fi
  [ -z "${5:-}" ] || expect_contains "standard error" "$work/err" "$5"
  local left
  left=$(find "$dir" -name '*.dif.*' -o -name '.tester-*')
  [ -z "$left" ] || fail "temporary files left: $left"
  end
}

# A check that ends in one verdict: the status of its condition.
verdict() {  # NAME CONDITION-STATUS MESSAGE
  begin "$1"
  [ "$2" = 0 ] || fail "$3"
  end
}

new_case() {
  work=$(mktemp -d "$cases/case.XXXXXX")
  chmod 755 "$work"
  dir=$work/tests
  mkdir "$dir"
  # A copy nobody can run, wherever the build folder lies.
  cp "$built_tester" "$work/tester"
  chmod 755 "$work/tester"
  tester=$work/tester
}

run() {  # [as_user] argument-string
  status=0
  "$@" >"$work/out" 2>"$work/err" || status=$?
}

run_onto_a_full_disk() {  # as run, with standard output on /dev/full
  status=0
  "$@" >/dev/full 2>"$work/err" || status=$?
}

# The log's folder does not exist: the block goes to standard output.
new_case
passing "$dir" a
run "$tester" "$dir!*!$dir/nope/run.log"
{ line a '. TEST OK'; summary 0 0 0 0 1 1; } >"$work/expected"
check log_in_missing_folder 2 "$work/expected" "$work/out" \
  "cannot open '$dir/nope/run.log': No such file or directory"
rm -rf "$work"

# Unreadable dump and expectation: those tests end in error, the rest pass.
new_case
passing "$dir" a
passing "$dir" b
passing "$dir" c
chmod 777 "$dir"
chmod 000 "$dir/b.s.map" "$dir/c.tst"
run as_user "$tester" "$dir!*!$dir/run.log"
{ line a '. TEST OK'
  line b " con error. cannot open '$dir/b.s.map': Permission denied"
  line c " con error. cannot open '$dir/c.tst': Permission denied"
  summary 2 0 0 0 1 3; } >"$work/expected"
check unreadable_inputs 1 "$work/expected" "$dir/run.log"
rm -rf "$work"

# A folder nobody may write to: no dump can be created (the test is still
# one without dump), no report written, no log appended; everything is
# still told, nothing is lost.
new_case
passing "$dir" a
failing "$dir" f
: >"$dir/m.s"
chmod 555 "$dir"
run as_user "$tester" "$dir!*!$dir/run.log"
{ line a '. TEST OK'
  line f '. HUBO DIFERENCIAS (ver archivo f.dif)'
  line f " con error. cannot create a file beside '$dir/f.dif': Permission denied"
  line m ' con error. No se encontro .map'
  summary 1 1 0 1 1 3; } >"$work/expected"
check read_only_folder 2 "$work/expected" "$work/out" \
  "cannot open '$dir/run.log': Permission denied"
chmod 755 "$dir"
rm -rf "$work"

# A FIFO and an endless device where files should be: no hang, no flood.
new_case
passing "$dir" a
: >"$dir/p.s"
mkfifo "$dir/p.s.map"
: >"$dir/z.s"
printf 'VALO\x07' >"$dir/z.s.map"
ln -s /dev/zero "$dir/z.tst"
run timeout 60 "$tester" "$dir!*!$dir/run.log"
{ line a '. TEST OK'
  line p " con error. cannot open '$dir/p.s.map': not a regular file"
  line z " con error. cannot open '$dir/z.tst': not a regular file"
  summary 2 0 0 0 1 3; } >"$work/expected"
check fifo_and_device 1 "$work/expected" "$dir/run.log"
rm -rf "$work"

# A dump of 400 MB (sparse: cheap to make) with its marker at the very end.
new_case
: >"$dir/big.s"
truncate -s 400M "$dir/big.s.map"
printf 'VALO\x00\x2a' >>"$dir/big.s.map"
printf 'VALOR:INT16,42' >"$dir/big.tst"
passing "$dir" small
run "$tester" "$dir!*!$dir/run.log"
{ line big '. TEST OK'; line small '. TEST OK'; summary 0 0 0 0 2 2; } >"$work/expected"
check huge_dump 0 "$work/expected" "$dir/run.log"
rm -rf "$work"

# A dump that is a link to a private file of the user running tester (planted
# by someone who may write into the shared folder): the report shows its
# bytes, so it must be no more readable than that file. Ordinary tests keep
# the usual mode. As root and as an unprivileged user.
for who in root nobody; do
  new_case
  printf 'VALO secret key bytes' >"$work/private"
  chmod 600 "$work/private"
  : >"$dir/leak.s"
  ln -s "$work/private" "$dir/leak.s.map"
  printf 'ASCII[20],x' >"$dir/leak.tst"
  failing "$dir" plain
  chmod 777 "$dir"
  if [ "$who" = nobody ]; then
    chown nobody "$work/private"
    run as_user "$tester" "$dir!*!$dir/run.log"
  else
    run "$tester" "$dir!*!$dir/run.log"
  fi
  modes="$(stat -c %a "$dir/leak.dif" 2>&1) $(stat -c %a "$dir/plain.dif" 2>&1)"
  { line leak '. HUBO DIFERENCIAS (ver archivo leak.dif)'
    line plain '. HUBO DIFERENCIAS (ver archivo plain.dif)'
    summary 0 0 0 2 0 2; } >"$work/expected"
  begin "report_modes_as_$who"
  expect_equal "modes of leak.dif and plain.dif" "600 644" "$modes"
  end
  check "report_through_a_link_as_$who" 1 "$work/expected" "$dir/run.log"
  rm -rf "$work"
done

# A base name of 247 bytes: its report's name (251 bytes) is legal, and so
# must be writing it.
new_case
long=$(printf 'n%.0s' $(seq 247))
failing "$dir" "$long"
run "$tester" "$dir!*!$dir/run.log"
{ line "$long" ". HUBO DIFERENCIAS (ver archivo $long.dif)"; summary 0 0 0 1 0 1; } >"$work/expected"
check long_report_name 1 "$work/expected" "$dir/run.log"
[ -s "$dir/$long.dif" ]; verdict long_report_name_written $? "no report"
rm -rf "$work"

# A FIFO without a reader as the log: no hang; the block goes to standard
# output as for any log that cannot be written.
new_case
passing "$dir" a
mkfifo "$dir/run.log"
run timeout 30 "$tester" "$dir!*!$dir/run.log"
{ line a '. TEST OK'; summary 0 0 0 0 1 1; } >"$work/expected"
check fifo_log_without_reader 2 "$work/expected" "$work/out" \
  "cannot open '$dir/run.log': No such device or address"
rm -rf "$work"

# A memory limit under which one test's expectation (100 MiB, one line)
# fits with room to spare but four times it does not: no abort, both tests
# logged. AddressSanitizer reserves terabytes of address space for itself,
# so a sanitizer build cannot run under any such limit.
if grep -q __asan_init "$built_tester"; then
  echo "skip memory_limit: a sanitizer build cannot run under a memory limit"
else
new_case
passing "$dir" a
: >"$dir/b.s"
printf 'VALO\x05' >"$dir/b.s.map"
{ printf 'INT8,7'; head -c 104857600 /dev/zero | tr '\0' ' '; } >"$dir/b.tst"
run bash -c 'ulimit -v 400000 && exec "$@"' limited "$tester" "$dir!*!$dir/run.log"
{ line a '. TEST OK'; line b '. HUBO DIFERENCIAS (ver archivo b.dif)'; summary 0 0 0 1 1 2; } \
  >"$work/expected"
check memory_limit 1 "$work/expected" "$dir/run.log"
rm -rf "$work"

# Dumps of 3 GiB (sparse: no disk used) under a limit of a tenth of that:
# a dump is read a block at a time, so its size costs no memory. With the
# marker at the start, with none (fields from the fourth byte: the whole
# dump is searched), with the marker 1 GiB in, and a failing one, which is
# read again for its report.
new_case
for name in start none deep failing; do : >"$dir/$name.s"; printf 'INT8,7\nINT16,0' >"$dir/$name.tst"; done
printf 'VALO\x07' >"$dir/start.s.map"
printf 'abc\x07' >"$dir/none.s.map"
printf 'VALO\x01' >"$dir/failing.s.map"
truncate -s 1G "$dir/deep.s.map" && printf 'VALO\x07' >>"$dir/deep.s.map"
truncate -s 3G "$dir"/*.s.map
run bash -c 'ulimit -v 300000 && exec "$@"' limited "$tester" "$dir!*!$dir/run.log"
{ line deep '. TEST OK'; line failing '. HUBO DIFERENCIAS (ver archivo failing.dif)'
  line none '. TEST OK'; line start '. TEST OK'; summary 0 0 0 1 3 4; } >"$work/expected"
check huge_sparse_dumps 1 "$work/expected" "$dir/run.log"
printf '1\tINT8\t\t7\t\t\t1\t\t\t***\r\n2\tINT16\t\t0\t\t\t0\t\t\t \r\n' >"$work/rows"
[ "$(tail -n 2 "$dir/failing.dif")" = "$(cat "$work/rows")" ]
verdict huge_sparse_dump_report $? "failing.dif: $(cat -A "$dir/failing.dif")"
rm -rf "$work"
fi

# A file-size limit of 1 KiB: the log append fails whole (the old log as it
# was, the block on standard output); a report too big fails alone (the old
# report kept, no temporary left), and the run goes on to its end.
new_case
passing "$dir" a
head -c 1000 /dev/zero | tr '\0' 'o' >"$work/run.log"
cp "$work/run.log" "$work/old.log"
run bash -c 'ulimit -f 1 && exec "$@"' limited "$tester" "$dir!*!$work/run.log"
{ line a '. TEST OK'; summary 0 0 0 0 1 1; } >"$work/expected"
check file_size_limit_on_the_log 2 "$work/expected" "$work/out" "File too large"
cmp -s "$work/old.log" "$work/run.log"; verdict file_size_limit_log_kept $? "the log changed"
rm -rf "$work"
new_case
: >"$dir/a.s"
printf 'VALO' >"$dir/a.s.map"
for i in $(seq 60); do printf 'INT8,%d\r\n' "$i"; done >"$dir/a.tst"
printf 'old report' >"$dir/a.dif"
run bash -c 'ulimit -f 1 && exec "$@"' limited "$tester" "$dir!*!$dir/run.log"
{ line a '. HUBO DIFERENCIAS (ver archivo a.dif)'
  line a " con error. cannot write '$dir/a.dif': File too large"
  summary 1 0 0 1 0 1; } >"$work/expected"
check file_size_limit_on_a_report 1 "$work/expected" "$dir/run.log"
[ "$(cat "$dir/a.dif")" = "old report" ]; verdict file_size_limit_report_kept $? "a.dif: $(head -c 40 "$dir/a.dif")"
rm -rf "$work"

# A FIFO log whose reader leaves after 10 bytes of a block over 64 KiB: a
# log failure like any other, told, the block on standard output, the JUnit
# file written; never a silent death by SIGPIPE.
new_case
for i in $(seq -w 4000); do passing "$dir" "t$i"; done
mkfifo "$work/fifo"
for _ in $(seq 50); do
  (head -c 10 "$work/fifo" >/dev/null) &
  reader=$!
  sleep 0.1
  run "$tester" --junit "$work/j.xml" "$dir!*!$work/fifo"
  wait "$reader"
  grep -q 'No such device or address' "$work/err" || break  # the reader was not there yet
done
{ for i in $(seq -w 4000); do line "t$i" '. TEST OK'; done; summary 0 0 0 0 4000 4000; } \
  >"$work/expected"
check reader_leaving_a_fifo_log 2 "$work/expected" "$work/out" \
  "cannot write '$work/fifo': Broken pipe"
[ -s "$work/j.xml" ]; verdict reader_leaving_junit_written $? "no JUnit file"
rm -rf "$work"

# The log and standard output both fail: the block goes to LOG.recuperado,
# else to $TMPDIR; the message says where, or plainly that it is lost.
new_case
passing "$dir" a
mkdir "$work/tmp"
{ line a '. TEST OK'; summary 0 0 0 0 1 1; } >"$work/expected"
run_onto_a_full_disk env TMPDIR="$work/tmp" "$tester" -q "$dir!*!$dir/nodir/run.log"
check rescue_to_the_temporary_folder 2 "$work/expected" "$work/tmp/tester-log.recuperado" \
  "tester: the block meant for the log was saved to '$work/tmp/tester-log.recuperado'"
run_onto_a_full_disk env TMPDIR="$work/nowhere" "$tester" -q "$dir!*!$dir/nodir/run.log"
grep -qF "tester: the block meant for the log could not be saved anywhere: the results of this run are lost" "$work/err"
verdict rescue_lost_is_said $? "$(cat "$work/err")"
[ "$status" = 2 ]; verdict rescue_lost_status $? "status $status"
rm -rf "$work"

# The log, its rescue beside it and the one in $TMPDIR all fail to take
# the block (a file-size limit below it, standard output full): a file the
# run made for it is removed again, empty as it is, so no later run takes
# another's empty file for a block; one that was there keeps its bytes.
while IFS='|' read -r name existing; do
  new_case
  for i in $(seq -w 60); do passing "$dir" "t$i"; done  # a block over 1 KiB
  mkdir "$work/tmp"
  for file in $existing; do printf 'earlier\r\n' >"$work/$file"; done
  run_onto_a_full_disk env TMPDIR="$work/tmp" bash -c 'ulimit -f 1 && exec "$@"' limited \
    "$tester" -q "$dir!*!$work/run.log"
  problem=""
  [ "$status" = 2 ] || problem="status $status"
  grep -qF "could not be saved anywhere" "$work/err" || problem="$problem; $(cat "$work/err")"
  for file in run.log run.log.recuperado tmp/tester-log.recuperado; do
    if [[ " $existing " == *" $file "* ]]; then
      cmp -s "$work/$file" <(printf 'earlier\r\n') || problem="$problem; $file lost its bytes"
    elif [ -e "$work/$file" ]; then
      problem="$problem; $file left behind ($(stat -c %s "$work/$file") bytes)"
    fi
  done
  verdict "no_empty_file_$name" "$([ -z "$problem" ]; echo $?)" "$problem"
  rm -rf "$work"
done <<'END'
none_existed|
the_log_existed|run.log
the_rescue_existed|run.log.recuperado
all_existed|run.log run.log.recuperado tmp/tester-log.recuperado
END

# The same on a disk that is really full: a tmpfs of 64 KiB filled up
# (root only, where mounting is allowed).
new_case
mkdir "$work/full"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k tmpfs "$work/full" 2>/dev/null; then
  passing "$dir" a
  mkdir "$work/full/tmp"
  head -c 1M /dev/zero >"$work/full/filler" 2>/dev/null
  run_onto_a_full_disk env TMPDIR="$work/full/tmp" "$tester" -q "$dir!*!$work/full/run.log"
  left=$(cd "$work/full" && find . -type f ! -name filler)
  [ "$status" = 2 ] && [ -z "$left" ]
  verdict no_empty_file_on_a_full_disk $? "status $status; left: $left; $(cat "$work/err")"
  umount "$work/full"
else
  echo "skip no_empty_file_on_a_full_disk: cannot mount a tmpfs here"
fi
rm -rf "$work"

# --junit names what the user wants written: standard output through a link
# or as -, a link to a file (the file replaced, the link kept).
new_case
passing "$dir" a
ln -s /proc/self/fd/1 "$work/out.xml"
run "$tester" -q --junit "$work/out.xml" "$dir!*!$dir/run.log"
[ -L "$work/out.xml" ] && grep -q '<testsuites' "$work/out"
verdict junit_through_a_link_to_standard_output $? "status $status; out: $(head -c 80 "$work/out")"
run "$tester" -q --junit - "$dir!*!$dir/run.log"
grep -q '<testsuites' "$work/out"; verdict junit_dash_is_standard_output $? "$(head -c 80 "$work/out")"
printf 'old' >"$work/target.xml" && ln -s "$work/target.xml" "$work/link.xml"
run "$tester" -q --junit "$work/link.xml" "$dir!*!$dir/run.log"
[ -L "$work/link.xml" ] && grep -q '<testsuites' "$work/target.xml"
verdict junit_link_to_a_file $? "link or target wrong"
rm -rf "$work"

# The JUnit file carries a private dump's bytes: no wider than that dump.
new_case
: >"$dir/a.s"
printf 'VALOsecret' >"$dir/a.s.map"
printf 'ASCII[6],public' >"$dir/a.tst"
chmod 600 "$dir/a.s.map" "$dir/a.tst"
run "$tester" -q --junit "$work/j.xml" "$dir!*!$dir/run.log"
modes="$(stat -c %a "$dir/a.dif") $(stat -c %a "$work/j.xml")"
[ "$modes" = "600 600" ]; verdict junit_mode_narrowed $? "a.dif and j.xml modes: $modes"
rm -rf "$work"

# A folder the user may not write to, holding the user's own writable
# report: no temporary file can be made, so the report is written in place
# rather than left stale under a new failure.
new_case
failing "$dir" a
printf 'stale report' >"$dir/a.dif"
chown nobody "$dir/a.s.map" "$dir/a.tst" "$dir/a.dif"
chmod 755 "$dir"
mkdir "$work/logs" && chmod 777 "$work/logs"
run as_user "$tester" -q "$dir!*!$work/logs/run.log"
{ line a '. HUBO DIFERENCIAS (ver archivo a.dif)'; summary 0 0 0 1 0 1; } >"$work/expected"
check report_in_a_read_only_folder 1 "$work/expected" "$work/logs/run.log"
grep -q '^Campo' "$dir/a.dif"; verdict report_in_read_only_folder_new $? "a.dif: $(cat "$dir/a.dif")"
rm -rf "$work"

finish faults
