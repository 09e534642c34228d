#!/usr/bin/env bash
# The chain's benchmark: the serial script against the job list under GNU
# parallel at -j2, -j4 and -j8, on a few hundred generated tests, with a
# simulator that sleeps 0.5 s and one that burns CPU for about as long as a
# short real simulation; then what the job list adds to each test (its
# private folder, its links) with tools that take no time. The assembler
# and linker here take no time either, as real ones nearly do: the bash
# stand-ins spend tens of milliseconds of CPU a test, which one more row
# shows. Each run goes through toolchain/run-chain.sh, pointed at a kit of
# its own: links to run-chain.sh and the stand-ins, with the tools of the
# row in their place.
# Usage: bash bench/chain.sh [TESTS [LAB_FILES]]
#   TESTS tests (default 200) in a lab that holds LAB_FILES other files
#   besides (default 0), as a course's lab holds every student's work.
#   BENCH_KITS="cpu" bash bench/chain.sh: only those rows (sleep, cpu,
#   stand-ins), without the cost a line adds
#   BENCH_KITS=none: only the cost a line adds
#   BENCH_BEFORE=REVISION: that revision's scriptgen is measured too
#   BENCH_ROUNDS=N: rounds of the cost a line adds (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tests=${1:-200}
lab_files=${2:-0}
bash scripts/install-deps.sh parallel bc
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target scriptgen >/dev/null
scriptgen=$root/build-bench/scriptgen/scriptgen
work=$(mktemp -d)
shm=
trap 'rm -rf "$work" ${shm:+"$shm"}' EXIT
lab=$work/lab
shared=$work/shared
mkdir "$lab" "$shared"
for ((i = 1; i <= tests; i++)); do
  printf '.data\nresult: .ascii "VALO"\n.word %d\n.half %d\n' "$i" "$RANDOM" >"$lab/t$i.s"
done
(cd "$lab" && ls *.s) >"$work/names"
for ((i = 1; i <= lab_files; i++)); do echo "work $i" >"$lab/student$i.txt"; done

# A kit: run-chain.sh and the stand-ins, with the simulator (or all three
# tools) replaced by scripts whose bodies are given.
make_kit() {  # kit name, then tool=body pairs
  local kit=$work/$1 pair
  shift
  mkdir "$kit"
  ln -s "$root"/toolchain/{run-chain.sh,torv9-as,torv9-ld,torv9-simu} "$kit/"
  for pair in "$@"; do
    rm "$kit/${pair%%=*}"
    printf '#!/bin/sh\n%s\n' "${pair#*=}" >"$kit/${pair%%=*}"
    chmod +x "$kit/${pair%%=*}"
  done
}
instant_tools=('torv9-as=: >"$3"' 'torv9-ld=: >"$3"')
make_kit sleep "${instant_tools[@]}" 'torv9-simu=sleep 0.5; : >memory.dmp'
make_kit cpu "${instant_tools[@]}" \
  "torv9-simu=awk 'BEGIN { for (i = 0; i < 8000000; i++) s += i }'; : >memory.dmp"
make_kit instant "${instant_tools[@]}" 'torv9-simu=: >memory.dmp'
make_kit stand-ins 'torv9-simu=sleep 0.5; exec "'"$root"'/toolchain/torv9-simu" "$@"'

seconds() {  # command... -> wall-clock seconds it took
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 <"$work/names"
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

chain() {  # kit, then run-chain.sh's mode option or nothing
  local kit=$work/$1
  shift
  seconds bash "$kit/run-chain.sh" "$@" "$scriptgen" "$lab" "$shared"
}

kit_name() {
  case $1 in
    sleep) echo "sleeps 0.5 s" ;;
    cpu) echo "burns CPU (awk loop)" ;;
    stand-ins) echo "sleeps 0.5 s, bash stand-ins" ;;
  esac
}

median3() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

echo "== the chain, $tests tests: serial script against the job list under GNU parallel"
echo "   on $(nproc) cores (targets: sleeping simulator -j8 <= 0.30 of serial,"
echo "   CPU-bound simulator -j2 <= 0.60 of serial on 2 cores)"
printf '%-28s %9s %16s %16s %16s\n' simulator serial -j2 -j4 -j8
for kit in ${BENCH_KITS:-sleep cpu stand-ins}; do
  [ "$kit" != none ] || continue
  serial=$(chain "$kit")
  row=$(printf '%-28s %7.1f s' "$(kit_name "$kit")" "$serial")
  for jobs in 2 4 8; do
    took=$(chain "$kit" --parallel=$jobs)
    row+=$(printf ' %7.1f s %5.2fx' "$took" "$(echo "$took / $serial" | bc -l)")
  done
  echo "$row"
done

case ${BENCH_KITS:-} in ""|none) ;; *) exit 0 ;; esac
rounds=${BENCH_ROUNDS:-7}
echo
echo "== what the job list adds to a test: tools that take no time, the fastest of"
echo "   $rounds rounds in which every row runs once, in turn (the machine's speed drifts)"
per_test() { echo "$1 * 1000 / $tests" | bc -l; }
# The serial script as run-chain.sh writes it, run by sh in the lab; the
# lines run one after another by sh, as xargs runs them, so that no
# engine's own work between jobs is counted.
chain instant >/dev/null
(cd "$lab" && "$scriptgen" --job-list) <"$work/names" >"$work/jobs.txt"
cat >"$work/one-by-one.sh" <<'END'
while IFS= read -r line; do sh -c "$line"; done <"$1"
END
export PATH="$work/instant:$PATH" TORV9_SIMU=$work/instant/torv9-simu TORV9_SHARED=$shared
rm -f "$lab"/{temp.out,t.map,memory.dmp}
lab_size=$(find "$lab" -mindepth 1 -maxdepth 1 | wc -l)
# A line isolates its test by an overlay of the lab where a user and mount
# namespace can be had, else by links to every lab file, checked for
# changes before publishing: the links' cost follows the lab's size and
# the private folder's file system. Rows: label, TMPDIR, mode, job list.
labels=() tmpdirs=() modes=() lists=()
row() { labels+=("$1") tmpdirs+=("$2") modes+=("$3") lists+=("$4"); mkdir -p "$2"; }
# The lines' temporary folders (under links, the slots they keep for later
# lines) in folders of the benchmark's own, removed with it, one a row:
# a revision's lines must not find the slots another one left.
mkdir "$work/tmp"
tmp_fs=$(df --output=fstype "$work/tmp" | tail -n 1)
if [ -n "${BENCH_BEFORE:-}" ]; then
  before=$work/before
  mkdir "$before"
  git archive "$BENCH_BEFORE" | tar -x -C "$before"
  cmake -S "$before" -B "$before/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$before/build" -j"$(nproc)" --target scriptgen >/dev/null
  (cd "$lab" && "$before/build/scriptgen/scriptgen" --job-list) <"$work/names" >"$work/before.txt"
  # Its links, as the label says: since 1.4.0 a line takes the overlay
  # where it can, unless told otherwise (1.3.0 ignores the variable).
  row "$BENCH_BEFORE, TMPDIR $tmp_fs, links" "$work/tmp/before" links "$work/before.txt"
fi
for mode in overlay links; do row "TMPDIR $tmp_fs, $mode" "$work/tmp/$mode" $mode "$work/jobs.txt"; done
if [ -d /dev/shm ]; then
  shm=$(mktemp -d /dev/shm/chain.XXXXXX)
  for mode in overlay links; do
    row "TMPDIR /dev/shm (tmpfs), $mode" "$shm/$mode" $mode "$work/jobs.txt"
  done
fi
serial=""
fastest=()
for ((round = 1; round <= rounds; round++)); do
  took=$(cd "$lab" && seconds sh run-here.sh)
  if [ -z "$serial" ] || (($(echo "$took < $serial" | bc -l))); then serial=$took; fi
  for i in "${!labels[@]}"; do
    took=$(TMPDIR=${tmpdirs[i]} TORV9_ISOLATION=${modes[i]} seconds bash "$work/one-by-one.sh" "${lists[i]}")
    if [ -z "${fastest[i]:-}" ] || (($(echo "$took < ${fastest[i]}" | bc -l))); then fastest[i]=$took; fi
  done
done
rm -f "$lab"/{temp.out,t.map,memory.dmp}
echo "(a lab of $lab_size files; the serial script: $(per_test "$serial" | xargs printf '%.1f') ms a test)"
for i in "${!labels[@]}"; do
  printf '%-44s %6.1f ms a test, %6.1f ms above the script\n' \
    "${labels[i]}" "$(per_test "${fastest[i]}")" "$(per_test "(${fastest[i]} - $serial)")"
done
