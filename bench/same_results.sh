#!/usr/bin/env bash
# Before a change that makes the check faster is trusted: this tree's tester
# and the one of an earlier commit must write the same log and the same
# reports, the same summary and warnings on standard error and the same JUnit
# file (its time, timestamp and hostname attributes blanked first), byte for
# byte, on a generated corpus of usual and odd expectations, on the mixed
# 2,100-line tests and on tests of usual lines with odd ones among them
# (many, and few: where most tests pass, one line judged wrongly turns a
# verdict);
# and the same scriptgen output, the serial script and the job list, on a
# generated list of usual and odd names.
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
  cmake --build "$work/build-$tree" -j"$(nproc)" --target tester make_data scriptgen >/dev/null
done
make_data=$work/build-new/bench/make_data
for set in corpus mixed usual passing; do
  mkdir -p "$work/$set"
  "$make_data" "$set" "$work/$set" "$([ "$set" = mixed ] && echo 200 || echo "$count")"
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

# scriptgen: names of every length, runs of / and t, blanks, control and
# non-ASCII bytes, words a job list refuses.
names=$work/names
{
  for i in $(seq 1 300); do printf 'test_%d.s\n' "$i"; done
  printf '%s\n' t ttt /t/ at.s /lab/tt/x.s a..b.s _.s .s 'two words.s' 'dash-ed.s'
  printf 'tab\there.s\r\n\001ctl.s \177del.s back\\slash.s quo\047te.s caf\303\251.s \377.s\n'
  head -c 3000 /dev/zero | tr '\0' n; printf '.s\n'
} >"$names"
for options in "" --job-list; do
  for tree in old new; do
    # The job list names the current folder: both run from the same one.
    status=0
    (cd "$work" && exec "$work/build-$tree/scriptgen/scriptgen" ${options:+"$options"}) \
      <"$names" >"$work/scriptgen-$tree.out" 2>"$work/scriptgen-$tree.err" || status=$?
    echo "status $status" >>"$work/scriptgen-$tree.err"
  done
  if cmp -s "$work/scriptgen-old.out" "$work/scriptgen-new.out" &&
    cmp -s "$work/scriptgen-old.err" "$work/scriptgen-new.err"; then
    echo "scriptgen${options:+ $options}: the same output, messages and status;" \
      "$(wc -l <"$work/scriptgen-new.out") lines from $(wc -l <"$names") names"
  else
    diff "$work/scriptgen-old.out" "$work/scriptgen-new.out" | head -n 10
    diff "$work/scriptgen-old.err" "$work/scriptgen-new.err" | head -n 10
    echo "scriptgen${options:+ $options}: the builds differ"
    exit 1
  fi
done
