#!/usr/bin/env bash
# Before a change that makes the check faster is trusted: this tree's tester
# and the one of an earlier commit must write the same log and the same
# reports, the same summary and warnings on standard error and the same JUnit
# file (its time, timestamp and hostname attributes blanked first), byte for
# byte, on a generated corpus of usual and odd expectations and on the mixed
# 2,100-line tests.
# Usage: bash bench/same_results.sh REVISION [COUNT]
# SAME_RESULTS_SED=SCRIPT (sed -E) is applied to both builds' standard
# output, standard error and JUnit file first, for what a change alters on
# purpose (e.g. '/: error: /d' for the places of expectation errors, new in
# 1.4.0); the comparison then says so.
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
    "$work/build-$tree/tester/tester" --junit "$work/$set-$tree.xml" \
      "$work/$set-$tree!*!$work/$set-$tree/run.log" \
      >"$work/$set-$tree.out" 2>"$work/$set-$tree.err" || true
    sed -E -i 's/ (time|timestamp|hostname)="[^"]*"/ \1=""/g' "$work/$set-$tree.xml"
    # Paths differ by the folder's name only.
    sed -i "s|$set-$tree|$set|g" "$work/$set-$tree.err" "$work/$set-$tree.out" "$work/$set-$tree.xml"
    if [ -n "${SAME_RESULTS_SED:-}" ]; then
      sed -E -i -e "$SAME_RESULTS_SED" "$work/$set-$tree.err" "$work/$set-$tree.out" \
        "$work/$set-$tree.xml"
    fi
  done
  same=yes
  diff -r "$work/$set-old" "$work/$set-new" >"$work/differences" || same=no
  for stream in out err xml; do
    diff "$work/$set-old.$stream" "$work/$set-new.$stream" >>"$work/differences" || same=no
  done
  if [ "$same" = yes ]; then
    echo "$set: the same log, reports, summary and JUnit file${SAME_RESULTS_SED:+ (after sed -E '$SAME_RESULTS_SED')}; $(tail -n 7 "$work/$set-new/run.log" |
      tr -d '\r\t' | tr '\n' ' ')"
  else
    head -n 20 "$work/differences"
    echo "$set: the builds differ"
    exit 1
  fi
done
