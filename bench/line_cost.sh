#!/usr/bin/env bash
# What a passing expectation line costs, in figures that do not depend on
# how busy the machine is: instructions and mispredicted branches a line,
# as callgrind counts them (its branch predictor is a model, not this
# processor's), for mixed lines and for INT8 lines. First for the check
# alone, with the fastest of 300 rounds in ns a line (that one does depend
# on the machine); then for the whole program: tester on 50 tests, less
# the same tests with each expectation cut to its first line, which leaves
# the lines' own cost, reading the expectation included.
# Usage: bash bench/line_cost.sh   (after bash bench/run.sh built build-bench/)
# BENCH_BUILD=FOLDER counts another Release build of the project instead,
# an earlier commit's for instance.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh valgrind
build=${BENCH_BUILD:-build-bench}
binary=$build/bench/line_cost
cmake --build "$build" --target line_cost tester make_data >/dev/null
lines=$((64 * 2100))
echo "== the check alone (64 tests of 2,100 lines)"
for kind in mixed int8; do
  out=$(mktemp)
  valgrind --tool=callgrind --branch-sim=yes --toggle-collect='*CheckAll*' \
    --callgrind-out-file="$out" "$binary" "$kind" 2>&1 | grep 'Collected' |
    awk -v kind="$kind" -v lines="$lines" \
      '{ printf "%-6s %6.1f instructions, %5.3f mispredicted branches a line; ", kind, $4 / lines, $6 / lines }'
  rm -f "$out"
  ROUNDS=300 "$binary" "$kind"
done

# Instructions and mispredicted branches (conditional and indirect) of
# tester checking the folder.
count() {  # folder
  valgrind --tool=callgrind --branch-sim=yes --callgrind-out-file="$1.out" \
    "$build/tester/tester" "$1!*!$1.log" 2>&1 | awk '/Collected/ { print $4, $6 + $8 }'
}

echo "== the whole program (tester on 50 tests, less the same cut to their first line)"
tests=50
for kind in mixed int8; do
  data=$(mktemp -d)
  mkdir "$data/whole"
  maker=$([ "$kind" = int8 ] && echo lines || echo mixed)
  "$build/bench/make_data" "$maker" "$data/whole" "$tests"
  cp -R "$data/whole" "$data/first"
  for expectation in "$data"/first/*.tst; do
    head -n 1 "$expectation" | tr -d '\r\n' >"$expectation.cut"
    mv "$expectation.cut" "$expectation"
  done
  per_test=$(($(tr -cd '\n' <"$data/whole/test000000.tst" | wc -c) + 1))
  echo "$(count "$data/whole") $(count "$data/first")" |
    awk -v kind="$kind" -v lines="$((tests * (per_test - 1)))" -v per_test="$per_test" \
      '{ printf "%-6s %6.1f instructions, %5.3f mispredicted branches a line (%d lines a test)\n",
         kind, ($1 - $3) / lines, ($2 - $4) / lines, per_test }'
  rm -rf "$data"
done
