#!/usr/bin/env bash
# The whole chain on a small fixture: names -> scriptgen -> script (or job
# list) -> stand-in toolchain -> dumps in the shared folder -> tester -> log
# and reports.
# Usage: chain_test.sh SCRIPTGEN TESTER FIXTURE
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
scriptgen=$1
tester=$2
fixture=$3

# One run of the chain from a fresh copy of the fixture, serial or from the
# job list; both give the same dumps, log and reports.
check_chain() {  # run-chain.sh's mode option, or nothing
  local run=$work/${1:-serial} listing
  mkdir -p "$run"
  cp -R "$fixture/lab" "$fixture/shared" "$run/"
  # The desktop sees the lab's sources too; ghost.s lies on the desktop only.
  cp "$fixture"/lab/*.s "$run/shared/"
  bash "$here/run-chain.sh" "$@" "$scriptgen" "$run/lab" "$run/shared" \
    <"$fixture/names" 2>"$run/complaints"
  listing=$run/lab/run.sh
  [ -z "${1-}" ] || listing=$run/lab/jobs.txt
  [ "$(grep -c 'torv9-as ' "$listing")" = 4 ] || fail "not one block or job per name"
  grep -q "torv9-as: cannot read ghost.s" "$run/complaints" ||
    fail "the assembler did not complain about ghost.s: $(cat "$run/complaints")"
  for name in pass fail; do
    [ -s "$run/shared/$name.s.map" ] || fail "no dump for $name"
  done

  local status=0
  "$tester" "$run/shared!*!$run/shared/run.log" || status=$?
  [ "$status" = 1 ] || fail "tester exit status $status, expected 1"
  for name in run.log fail.dif; do
    cmp "$fixture/expected/$name" "$run/shared/$name" || fail "$name differs"
  done
  [ ! -e "$run/shared/pass.dif" ] || fail "a passing test got a report"
}

begin serial
check_chain
end
begin parallel
check_chain --parallel=4
end
finish chain
