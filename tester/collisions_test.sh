#!/usr/bin/env bash
# Runs that collide and runs that are interrupted lose nothing: parallel runs
# on one log each add one whole block; a run ended by SIGINT, SIGTERM or
# SIGHUP leaves the log as it was (or, when the signal comes after the block
# is written, with that whole block), every report either the old one or a
# whole new one, and no temporary file.
# Usage: collisions_test.sh TESTER
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
tester=$1

# A batch of tests whose reports are large: 1400 ASCII fields each (the
# expectation just under the 32767-byte limit), all different from the dump.
make_batch() {  # DIR COUNT
  mkdir -p "$1"
  perl -e '
    my ($dir, $count) = @ARGV;
    for my $i (1 .. $count) {
      my $name = sprintf("t%03d", $i);
      open(my $s, ">", "$dir/$name.s"); close($s);
      open(my $map, ">", "$dir/$name.s.map"); print $map "VALO", "x" x (8 * 1400); close($map);
      open(my $tst, ">", "$dir/$name.tst");
      print $tst join("\r\n", map { "ASCII[8],field$_" } 1 .. 1400); close($tst);
      open(my $dif, ">", "$dir/$name.dif"); print $dif "old report"; close($dif);
    }' "$1" "$2"
}

# Parallel runs on one log: 8 runs at once, 10 times each.
begin parallel_runs_on_one_log
make_batch "$work/parallel" 5
"$tester" -q "$work/parallel!*!$work/one.log"
cp "$work/one.log" "$work/block"
rm "$work/one.log"
for _ in 1 2 3 4 5 6 7 8; do
  (for _ in 1 2 3 4 5 6 7 8 9 10; do
     "$tester" -q "$work/parallel!*!$work/parallel.log"
   done) &
done
wait
for _ in $(seq 80); do cat "$work/block"; done >"$work/expected"
cmp -s "$work/expected" "$work/parallel.log" ||
  fail "8 x 10 parallel runs: the log is not 80 whole blocks ($(grep -c TOTALES "$work/parallel.log") TOTALES)"
end

# Interruptions at many points of a run.
begin a_whole_run_fails_every_test
make_batch "$work/template" 600
cp -R "$work/template" "$work/finished"
printf 'older block\r\n' >"$work/finished/run.log"
start=$(date +%s%N)
"$tester" -q "$work/finished!*!$work/finished/run.log"
run_us=$((($(date +%s%N) - start) / 1000))
(cd "$work/finished" && md5sum -- *.dif) >"$work/new_sums"
grep -q $'^Con diferencia: \t\t600\r$' "$work/finished/run.log" ||
  fail "the batch does not fail every test with a report: $(tail -8 "$work/finished/run.log")"
end
old_sum=$(printf 'old report' | md5sum | cut -d' ' -f1)
# Pauses without starting a process, which would blur short delays: a read
# that times out on a FIFO nobody writes to.
mkfifo "$work/never"
exec 9<>"$work/never"
interrupted=0
midway=0
rounds=40
dir=$work/template
for round in $(seq $rounds); do
  begin "interrupted_run_$round"
  signal=$(( (round % 3 == 0) ? 1 : (round % 3 == 1) ? 2 : 15 ))  # HUP INT TERM
  # The dumps and expectations stay as they are; reports and log go back.
  for report in "$dir"/*.dif; do printf 'old report' >"$report"; done
  printf 'older block\r\n' >"$dir/run.log"
  # A background job of a script ignores SIGINT, and tester keeps what it
  # ignored: SIGINT is given back its default action here.
  env --default-signal=INT "$tester" -q "$dir!*!$dir/run.log" &
  pid=$!
  delay_us=$(( (RANDOM * 32768 + RANDOM) % (run_us * 8 / 10 + 1) ))
  printf -v delay '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000))
  read -r -t "$delay" -u 9 || true
  kill -"$signal" "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null  # bash would announce a run killed before it started
  status=$?
  problem=""
  if cmp -s "$dir/run.log" <(printf 'older block\r\n'); then
    [ "$status" = $((128 + signal)) ] || problem="log untouched but exit status $status"
    interrupted=$((interrupted + 1))
    grep -q . <(cd "$dir" && grep -L '^old report$' -- *.dif) && midway=$((midway + 1))
  elif ! cmp -s "$dir/run.log" "$work/finished/run.log"; then
    problem="the log is neither the old one nor the old one with one whole block"
  elif [ "$status" != 1 ] && [ "$status" != $((128 + signal)) ]; then
    problem="exit status $status"
  fi
  left=$(names_in "$dir" '^\.tester-|\.dif\.')
  [ -z "$left" ] || problem="$problem; temporary files left: $left"
  # Each report's checksum is that of the old one or of the whole new one.
  bad=$(cd "$dir" && md5sum -- *.dif | awk -v old="$old_sum" '
    NR == FNR { new[$2] = $1; next }
    $1 != old && $1 != new[$2] { print $2 }' "$work/new_sums" -)
  [ -z "$bad" ] || problem="$problem; neither the old report nor a whole new one: $bad"
  [ -z "$problem" ] || fail "interrupted with signal $signal: $problem"
  end
done
# Many rounds must really have been interrupted, or nothing was tested.
begin enough_runs_interrupted
[ "$interrupted" -ge $((rounds / 4)) ] ||
  fail "only $interrupted of $rounds rounds were interrupted before the end"
end
echo "$interrupted of $rounds runs interrupted, $midway of them after some reports;" \
  "a run takes $((run_us / 1000)) ms"
finish collisions
