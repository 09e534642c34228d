#!/usr/bin/env bash
# Builds tester and runs it on a copy of example/, then shows what it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tester >/dev/null
work=$(mktemp -d)
cp -R example/. "$work/"
status=0
./build/tester/tester "$work!*!$work/run.log" || status=$?
echo "== $work/run.log"
cat "$work/run.log"
echo "== $work/mul.dif"
cat "$work/mul.dif"
echo "== exit status $status (1: some test did not pass)"
