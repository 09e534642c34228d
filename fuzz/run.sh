#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 15) from the seed corpus in fuzz/corpus. New inputs stay in a scratch copy;
# a crashing input is saved in the current folder and the run fails.
# A longer run: bash fuzz/run.sh 600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
bash scripts/install-deps.sh clang libclang-rt-14-dev libxml2-dev
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DHARNESS_FUZZ=ON \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for name in compare_file fields valor junit scanner; do
  mkdir "$scratch/$name"
  ./build-fuzz/fuzz/${name}_fuzzer -max_total_time="$seconds" -print_final_stats=1 \
    "$scratch/$name" "fuzz/corpus/$name" 2>"$scratch/$name.log" ||
    { tail -n 40 "$scratch/$name.log"; echo "fuzz $name: crashed"; exit 1; }
  echo "fuzz $name: $(grep -o 'number_of_executed_units: [0-9]*' "$scratch/$name.log" |
    grep -o '[0-9]*') runs in $seconds s, no crash"
done
