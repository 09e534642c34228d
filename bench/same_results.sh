#!/usr/bin/env bash
# Before a change that makes the check faster is trusted: this tree's tester
# and the one of an earlier commit must write the same log and the same
# reports, byte for byte, on a generated corpus of usual and odd expectations
# and on the mixed 2,100-line tests.
# Usage: bash bench/same_results.sh REVISION [COUNT]
set -euo pipefail
cd "$(dirname "$0")/.."
revision=$1
count=${2:-20000}
work=$(mktemp -d)
trap 'git worktree remove --force "$work/old" 2>/dev/null; rm -rf "$work"' EXIT
git worktree add -q --detach "$work/old" "$revision"
for tree in old new; do
  source=$PWD
  [ "$tree" = old ] && source=$work/old
  cmake -S "$source" -B "$work/build-$tree" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF -DHARNESS_BENCH=ON >/dev/null
  cmake --build "$work/build-$tree" -j"$(nproc)" --target tester make_data >/dev/null
done
make_data=$work/build-new/bench/make_data
for set in corpus mixed; do
  mkdir -p "$work/$set"
  "$make_data" "$set" "$work/$set" "$([ "$set" = corpus ] && echo "$count" || echo 200)"
  for tree in old new; do
    cp -R "$work/$set" "$work/$set-$tree"
    "$work/build-$tree/tester/tester" "$work/$set-$tree!*!$work/$set-$tree/run.log" \
      >/dev/null 2>&1 || true
  done
  if diff -r "$work/$set-old" "$work/$set-new" >"$work/differences"; then
    echo "$set: the same log and reports; $(tail -n 7 "$work/$set-new/run.log" |
      tr -d '\r\t' | tr '\n' ' ')"
  else
    head -n 20 "$work/differences"
    echo "$set: the builds differ"
    exit 1
  fi
done
