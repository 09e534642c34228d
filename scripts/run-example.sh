#!/usr/bin/env bash
# Runs the whole chain on the example sources: scriptgen writes the script,
# the stand-in toolchain assembles, links and simulates each source and drops
# its dump in a shared folder, and tester checks the dumps there. Everything
# the run makes goes to build/example-run/, emptied first.
# With --parallel, scriptgen writes the job list instead and GNU parallel
# runs one test a core, each in a private folder.
# Usage: run-example.sh [--parallel]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=()
case ${1-} in
  "") ;;
  --parallel) mode=(--parallel) ;;
  *) echo "usage: run-example.sh [--parallel]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh ${mode[@]+parallel}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tester scriptgen >/dev/null
out=$PWD/build/example-run
rm -rf "$out"
mkdir -p "$out/lab" "$out/shared"
cp example/*.s "$out/lab/"
cp example/*.s example/*.tst "$out/shared/"
(cd example && ls *.s) |
  bash toolchain/run-chain.sh ${mode[@]+"${mode[@]}"} build/scriptgen/scriptgen \
    "$out/lab" "$out/shared" 2>"$out/complaints.txt"
if [ ${#mode[@]} -eq 0 ]; then
  echo "== the script scriptgen writes for: $(cd example && echo *.s)"
  head -n 5 "$out/lab/run.sh"
  echo "..."
else
  echo "== the job list scriptgen --job-list writes (one line a test; the first, cut):"
  head -n 1 "$out/lab/jobs.txt" | cut -c 1-160
  echo "... $(wc -l <"$out/lab/jobs.txt") lines, each ending in its lab folder and test name"
  echo "== GNU parallel's job log (lab/jobs.log), its command column cut to the test's name"
  awk -F '\t' -v OFS='\t' '{ n = split($9, words, " "); print $1, $4, $7, words[n] }' \
    "$out/lab/jobs.log"
fi
echo "== what the toolchain said"
cat "$out/complaints.txt"
echo "== tester's summary"
status=0
./build/tester/tester "$out/shared!*!$out/shared/run.log" || status=$?
echo "== shared/run.log"
cat "$out/shared/run.log"
echo "== shared/mul.dif"
cat "$out/shared/mul.dif" || true
echo "== tester's exit status: $status (1: some test did not pass)"
echo "== the run's files are in $out (lab: the script or the job list and its log; shared: dumps, log and reports)"
