#!/usr/bin/env bash
# Runs the whole chain on the example sources: scriptgen writes the script,
# the stand-in toolchain assembles, links and simulates each source and drops
# its dump in a shared folder, and tester checks the dumps there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tester scriptgen >/dev/null
work=$(mktemp -d)
mkdir "$work/lab" "$work/shared"
cp example/*.s "$work/lab/"
cp example/*.s example/*.tst "$work/shared/"
echo "== the script scriptgen writes for: $(cd example && echo *.s)"
(cd example && ls *.s) |
  bash toolchain/run-chain.sh build/scriptgen/scriptgen "$work/lab" "$work/shared" \
    2>"$work/lab/complaints.txt"
head -n 5 "$work/lab/run.sh"
echo "..."
echo "== what the toolchain said"
cat "$work/lab/complaints.txt"
status=0
./build/tester/tester "$work/shared!*!$work/shared/run.log" || status=$?
echo "== $work/shared/run.log"
cat "$work/shared/run.log"
echo "== $work/shared/mul.dif"
cat "$work/shared/mul.dif"
echo "== tester's exit status: $status (1: some test did not pass)"
