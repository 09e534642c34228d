#!/usr/bin/env bash
# Runs the whole chain on the example sources: scriptgen writes the script,
# the stand-in toolchain assembles, links and simulates each source and drops
# its dump in a shared folder, and tester checks the dumps there. Everything
# the run makes goes to build/example-run/, emptied first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tester scriptgen >/dev/null
out=$PWD/build/example-run
rm -rf "$out"
mkdir -p "$out/lab" "$out/shared"
cp example/*.s "$out/lab/"
cp example/*.s example/*.tst "$out/shared/"
echo "== the script scriptgen writes for: $(cd example && echo *.s)"
(cd example && ls *.s) |
  bash toolchain/run-chain.sh build/scriptgen/scriptgen "$out/lab" "$out/shared" \
    2>"$out/lab/complaints.txt"
head -n 5 "$out/lab/run.sh"
echo "..."
echo "== what the toolchain said"
cat "$out/lab/complaints.txt"
echo "== tester's summary"
status=0
./build/tester/tester "$out/shared!*!$out/shared/run.log" || status=$?
echo "== shared/run.log"
cat "$out/shared/run.log"
echo "== shared/mul.dif"
cat "$out/shared/mul.dif" || true
echo "== tester's exit status: $status (1: some test did not pass)"
echo "== the run's files are in $out (lab: the script and what the toolchain made; shared: dumps, log and reports)"
