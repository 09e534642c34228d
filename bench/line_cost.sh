#!/usr/bin/env bash
# What a passing expectation line costs the check, in figures that do not
# depend on how busy the machine is: instructions and mispredicted branches
# a line, as callgrind counts them (its branch predictor is a model, not
# this processor's), for mixed lines and for INT8 lines; then the fastest of
# 300 rounds, in ns a line (that one does depend on the machine).
# Usage: bash bench/line_cost.sh   (after bash bench/run.sh built build-bench/)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh valgrind
binary=build-bench/bench/line_cost
cmake --build build-bench --target line_cost >/dev/null
lines=$((64 * 2100))
for kind in mixed int8; do
  out=$(mktemp)
  valgrind --tool=callgrind --branch-sim=yes --toggle-collect='*CheckAll*' \
    --callgrind-out-file="$out" "$binary" "$kind" 2>&1 | grep 'Collected' |
    awk -v kind="$kind" -v lines="$lines" \
      '{ printf "%-6s %6.1f instructions, %5.3f mispredicted branches a line; ", kind, $4 / lines, $6 / lines }'
  rm -f "$out"
  ROUNDS=300 "$binary" "$kind"
done
