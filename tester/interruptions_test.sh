#!/usr/bin/env bash
# What the caller ignored stays ignored: a run started under nohup, or as a
# background job that ignores SIGINT or SIGTERM, goes on to write its log
# when that signal comes; a signal at its default action still ends the run
# without a log block. Real processes, real signals.
# Usage: interruptions_test.sh TESTER
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
tester=$1

# 4000 passing tests: a log block of over 64 KiB, more than a pipe holds, so
# a run writing it to a FIFO nobody reads yet is still running.
mkdir "$work/big"
for i in $(seq -w 4000); do
  : >"$work/big/t$i.s"
  printf 'VALO\x07' >"$work/big/t$i.s.map"
  printf 'INT8,7' >"$work/big/t$i.tst"
done
"$tester" -q "$work/big!*!$work/block" 2>/dev/null
mkfifo "$work/fifo"

# Whether the process is tester and has set its handlers (catches SIGHUP,
# SIGINT or SIGTERM), or has ended.
handlers_set() {  # pid
  local key value name="" state=Z caught=0
  while read -r key value _; do
    case $key in Name:) name=$value ;; State:) state=$value ;; SigCgt:) caught=$value ;; esac
  done <"/proc/$1/status" 2>/dev/null
  [ "$state" = Z ] || { [ "$name" = tester ] && (((16#$caught & 0x4003) != 0)); }
}

ignoring() {  # SIGNAL COMMAND...: runs COMMAND with SIGNAL ignored
  trap '' "$1"
  shift
  exec "$@"
}

while IFS='|' read -r name start signal outcome; do
  begin "$name"
  # The FIFO held open both ways until the run has ended: its write waits
  # for the reader started after the signal.
  exec 8<>"$work/fifo"
  # shellcheck disable=SC2086  # start is a command and its words
  $start "$tester" -q "$work/big!*!$work/fifo" </dev/null >/dev/null 2>"$work/err" 8<&- &
  pid=$!
  until handlers_set "$pid"; do sleep 0.01; done
  kill -"$signal" "$pid"
  exec 7<"$work/fifo"
  cat <&7 >"$work/got" 7<&- 8<&- &
  reader=$!
  exec 7<&-
  wait "$pid"
  status=$?
  exec 8<&-
  wait "$reader"
  problem=""
  if [ "$outcome" = ignored ]; then
    [ "$status" = 0 ] || problem="exit status $status: $(cat "$work/err")"
    cmp -s "$work/got" "$work/block" || problem="$problem; the log block is not whole"
  else
    expected=$((128 + $(kill -l "$signal")))
    [ "$status" = "$expected" ] || problem="exit status $status, expected $expected"
    ! cmp -s "$work/got" "$work/block" || problem="$problem; the block was written anyway"
  fi
  [ -z "$problem" ] || fail "$problem"
  end
done <<'END'
hup_under_nohup|nohup|HUP|ignored
int_in_a_background_job||INT|ignored
int_ignored_by_trap|ignoring INT|INT|ignored
term_ignored_by_trap|ignoring TERM|TERM|ignored
hup_at_its_default|env --default-signal|HUP|ends
int_at_its_default|env --default-signal|INT|ends
term_at_its_default|env --default-signal|TERM|ends
END

finish interruptions
