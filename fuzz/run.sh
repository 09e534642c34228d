#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 15) from the seed corpus in fuzz/corpus. New inputs go to a scratch copy;
# with --merge, those that reach new code are merged into fuzz/corpus so the
# next run starts from them. A crashing input is saved in fuzz/crashes/
# (ignored by git) and the run fails.
# Usage: bash fuzz/run.sh [SECONDS] [--merge]
#   a longer run that keeps what it found: bash fuzz/run.sh 600 --merge
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=15
merge=no
for argument in "$@"; do
  case $argument in
    --merge) merge=yes ;;
    *[!0-9]* | "") echo "usage: bash fuzz/run.sh [SECONDS] [--merge]" >&2; exit 2 ;;
    *) seconds=$argument ;;
  esac
done
bash scripts/install-deps.sh clang libclang-rt-14-dev libxml2-dev
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DHARNESS_FUZZ=ON \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"
crashes=$PWD/fuzz/crashes
mkdir -p "$crashes"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for name in compare_file usual_lines fields valor junit accept scanner; do
  mkdir "$scratch/$name"
  ./build-fuzz/fuzz/${name}_fuzzer -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$crashes/$name-" "$scratch/$name" "fuzz/corpus/$name" \
    2>"$scratch/$name.log" ||
    { tail -n 40 "$scratch/$name.log"; echo "fuzz $name: crashed; the input is in $crashes"; exit 1; }
  echo "fuzz $name: $(grep -o 'number_of_executed_units: [0-9]*' "$scratch/$name.log" |
    grep -o '[0-9]*') runs in $seconds s, no crash"
  if [ "$merge" = yes ]; then
    before=$(ls "fuzz/corpus/$name" | wc -l)
    ./build-fuzz/fuzz/${name}_fuzzer -merge=1 "fuzz/corpus/$name" "$scratch/$name" \
      2>"$scratch/$name.merge.log" ||
      { tail -n 20 "$scratch/$name.merge.log"; exit 1; }
    echo "fuzz $name: $(($(ls "fuzz/corpus/$name" | wc -l) - before)) new inputs merged into fuzz/corpus/$name"
  fi
done
