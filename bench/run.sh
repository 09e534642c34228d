#!/usr/bin/env bash
# The performance benchmark: builds a Release tree in build-bench/, makes its
# own data (in $BENCH_DATA, default /tmp/harness-bench, about 2.5 GB, kept
# for the next run) and measures tester against cat reading the same bytes
# and against the floor (bench/floor.cc: list, open, read, close, nothing
# else), in one hyperfine call per batch, as ratios of medians; scriptgen
# against cat writing as many bytes; time per test at four batch sizes, peak
# memory and the microbenchmarks. With BENCH_BEFORE=REVISION, the tester of
# that commit joins the same hyperfine calls, for rows of before and after
# side by side.
# Usage: [BENCH_BEFORE=REVISION] bash bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh hyperfine libbenchmark-dev time bc
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DHARNESS_BENCH=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" >/dev/null
bin=$root/build-bench
data=${BENCH_DATA:-/tmp/harness-bench}
mkdir -p "$data"
results=$(mktemp -d)
trap 'git worktree remove --force "$results/before" 2>/dev/null; rm -rf "$results"' EXIT
before=
if [ -n "${BENCH_BEFORE:-}" ]; then
  git worktree add -q --detach "$results/before" "$BENCH_BEFORE"
  cmake -S "$results/before" -B "$results/build-before" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$results/build-before" -j"$(nproc)" --target tester >/dev/null
  before=$results/build-before/tester/tester
fi

make_once() {  # folder, then make_data's arguments after the folder
  local dir=$data/$1 kind=$2
  shift 2
  if [ ! -f "$dir/.complete" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    "$bin/bench/make_data" "$kind" "$dir" "$@"
    touch "$dir/.complete"
  fi
}

echo "making data in $data (once)"
make_once dumps64k dumps 10000 65536 32768
make_once dumps1m dumps 1000 1048576 1048000
make_once lines lines 1000
make_once scale2500 dumps 2500 4096 2048
make_once scale5000 dumps 5000 4096 2048
make_once scale10000 dumps 10000 4096 2048
make_once small dumps 10000 2048 1024
make_once scale100000 dumps 100000 4096 2048
make_once mixed mixed 1000
make_once big dumps 10 65536 32768
if [ ! -f "$data/big/huge.s.map" ]; then
  # Made under another name first: an interrupted run leaves no half dump.
  head -c 268435456 /dev/zero >"$data/big/huge.partial"
  printf 'VALO\x07' | dd of="$data/big/huge.partial" bs=1 seek=268435000 conv=notrunc status=none
  printf 'INT8,7' >"$data/big/huge.tst"
  : >"$data/big/huge.s"
  mv "$data/big/huge.partial" "$data/big/huge.s.map"
fi
make_once big1000 dumps 1000 65536 32768
ln -sf "$data/big/huge.s" "$data/big/huge.s.map" "$data/big/huge.tst" "$data/big1000/"
if [ ! -f "$data/names" ]; then
  "$bin/bench/make_data" names "$data/names.partial" 1000000
  mv "$data/names.partial" "$data/names"
fi
"$bin/scriptgen/scriptgen" <"$data/names" >"$data/script"

# A command line for hyperfine with every word quoted, so that folder names
# with blanks or & reach the program as they are.
command_line() { printf '%q ' "$@"; }

# hyperfine's own message and a failed script when a measurement fails.
measure() {  # hyperfine options and commands
  hyperfine -N --style none "$@" >/dev/null
}

median() {  # hyperfine CSV -> median of row $2 (1-based)
  awk -F, -v row="$2" 'NR == row + 1 { print $4 }' "$1"
}

ratio() { echo "$1 / $2" | bc -l; }

# cat of every dump and expectation of the folder $0; through xargs, as
# 100,000 tests' names are more than one command line holds.
cat_all='cd "$0" && printf "%s\0" *.s.map *.tst | xargs -0 cat >/dev/null'


# tester, cat and the floor on one folder, in one hyperfine call; with
# BENCH_BEFORE, the earlier tester too.
compare() {  # label, folder, runs
  local label=$1 dir=$data/$2 runs=$3
  local commands=(
    "$(command_line "$bin/tester/tester" "$dir!*!/dev/null")"
    "$(command_line bash -c "$cat_all" "$dir")"
    "$(command_line "$bin/bench/floor" "$dir")"
  )
  [ -n "$before" ] && commands+=("$(command_line "$before" "$dir!*!/dev/null")")
  measure --warmup 1 --runs "$runs" --export-csv "$results/$2.csv" "${commands[@]}"
  local t c f
  t=$(median "$results/$2.csv" 1)
  c=$(median "$results/$2.csv" 2)
  f=$(median "$results/$2.csv" 3)
  printf '%-40s tester %7.3f s  cat %7.3f s  floor %7.3f s  /cat %5.2f  /floor %5.2f' \
    "$label" "$t" "$c" "$f" "$(ratio "$t" "$c")" "$(ratio "$t" "$f")"
  if [ -n "$before" ]; then
    local b
    b=$(median "$results/$2.csv" 4)
    printf '  before %7.3f s  /before %5.2f' "$b" "$(ratio "$t" "$b")"
  fi
  printf '\n'
}

echo
echo "== tester against cat and the floor reading the same files"
echo "   (targets: /cat <= 1.5, long expectations, INT8 or mixed lines, <= 1.3;"
echo "   small tests /floor <= 1.3, 2 KiB ones <= 1.1)"
compare "10,000 tests, 64 KiB dumps" dumps64k 5
compare "1,000 tests, 1 MiB dumps, marker at end" dumps1m 5
compare "1,000 tests, 32 KB INT8 expectations" lines 5
compare "1,000 tests, 2,100 mixed lines" mixed 5
compare "10,000 small tests" scale10000 20
compare "10,000 small tests, 2 KiB dumps" small 20
compare "100,000 small tests" scale100000 5

echo
echo "== time per test as the batch grows (target: flat within 10%; many runs:"
echo "   the small batches take tens of milliseconds, so single runs are noisy)"
for n in 2500 5000 10000 100000; do
  runs=$((n >= 100000 ? 10 : 40))
  measure --warmup 3 --runs "$runs" --export-csv "$results/s$n.csv" \
    "$(command_line "$bin/tester/tester" "$data/scale$n!*!/dev/null")"
  t=$(median "$results/s$n.csv" 1)
  fastest=$(awk -F, 'NR == 2 { print $7 }' "$results/s$n.csv")
  printf '%6d tests: median %6.2f us per test, fastest run %6.2f us per test\n' "$n" \
    "$(echo "$t * 1000000 / $n" | bc -l)" "$(echo "$fastest * 1000000 / $n" | bc -l)"
done

peak_mib() {  # command... -> peak resident memory in MiB
  local kb
  kb=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1)
  echo "$kb / 1024" | bc -l
}

echo
echo "== peak memory with a 256 MiB dump (target: <= 16 MiB, whatever the count)"
for dir in big big1000; do
  printf '%5d tests: %6.1f MiB\n' "$(ls "$data/$dir"/*.s | wc -l)" \
    "$(peak_mib "$bin/tester/tester" "$data/$dir!*!/dev/null")"
done

# One test whose dump is a 3 GiB sparse file (no disk used): tester against
# cat of the dump, in time and peak memory.
huge_dump() {  # label, folder, bytes before the field
  local label=$1 dir=$data/$2
  if [ ! -f "$dir/a.s.map" ]; then
    mkdir -p "$dir"
    printf '%s\x07' "$3" >"$dir/a.partial"
    truncate -s 3G "$dir/a.partial"
    printf 'INT8,7' >"$dir/a.tst"
    : >"$dir/a.s"
    mv "$dir/a.partial" "$dir/a.s.map"
  fi
  measure --warmup 1 --runs 5 --export-csv "$results/$2.csv" \
    "$(command_line "$bin/tester/tester" "$dir!*!/dev/null")" \
    "$(command_line cat "$dir/a.s.map")"
  local t c
  t=$(median "$results/$2.csv" 1)
  c=$(median "$results/$2.csv" 2)
  printf '%-34s tester %7.3f s %6.1f MiB  cat %7.3f s %6.1f MiB  /cat %5.2f\n' "$label" \
    "$t" "$(peak_mib "$bin/tester/tester" "$dir!*!/dev/null")" \
    "$c" "$(peak_mib cat "$dir/a.s.map")" "$(ratio "$t" "$c")"
}

echo
echo "== one 3 GiB dump (target: <= 16 MiB; with the marker at its start, a"
echo "   fraction of cat; without a marker the whole dump is searched: ~1 cat)"
huge_dump "marker at the start" huge3g_start VALO
huge_dump "no marker (fields from byte 4)" huge3g_none abc

echo
echo "== scriptgen: 1,000,000 names against cat writing as many bytes (target: <= 2.0)"
measure --warmup 1 --runs 5 --export-csv "$results/scriptgen.csv" \
  "$(command_line sh -c '"$0" <"$1" >/dev/null' "$bin/scriptgen/scriptgen" "$data/names")" \
  "$(command_line sh -c 'cat "$0" >/dev/null' "$data/script")"
t=$(median "$results/scriptgen.csv" 1)
c=$(median "$results/scriptgen.csv" 2)
printf '%-44s scriptgen %6.3f s   cat %6.3f s   ratio %5.2f\n' \
  "$(wc -c <"$data/names") bytes in, $(wc -c <"$data/script") out" "$t" "$c" \
  "$(echo "$t / $c" | bc -l)"

echo
echo "== microbenchmarks"
"$bin/bench/check_perftest" | grep '^BM_'
