#!/usr/bin/env bash
# The whole chain on a small fixture: names -> scriptgen -> script -> stand-in
# toolchain -> dumps in the shared folder -> tester -> log and reports.
# Usage: chain_test.sh SCRIPTGEN TESTER FIXTURE
set -u
export LC_ALL=C
scriptgen=$1
tester=$2
fixture=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$fixture/lab" "$fixture/shared" "$work/"
# The desktop sees the lab's sources too; ghost.s lies on the desktop only.
cp "$fixture"/lab/*.s "$work/shared/"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

bash "$here/run-chain.sh" "$scriptgen" "$work/lab" "$work/shared" \
  <"$fixture/names" 2>"$work/complaints"
[ "$(grep -c '^torv9-as ' "$work/lab/run.sh")" = 4 ] || fail "not one block per name"
grep -q "torv9-as: cannot read ghost.s" "$work/complaints" ||
  fail "the assembler did not complain about ghost.s: $(cat "$work/complaints")"
for name in pass fail; do
  [ -s "$work/shared/$name.s.map" ] || fail "no dump for $name"
done

status=0
"$tester" "$work/shared!*!$work/shared/run.log" || status=$?
[ "$status" = 1 ] || fail "tester exit status $status, expected 1"
for name in run.log fail.dif; do
  cmp "$fixture/expected/$name" "$work/shared/$name" || fail "$name differs"
done
[ ! -e "$work/shared/pass.dif" ] || fail "a passing test got a report"

if [ "$failures" = 0 ]; then echo "chain: 1 passed, 0 failed"; else echo "chain: 0 passed, 1 failed"; fi
[ "$failures" = 0 ]
