#!/usr/bin/env bash
# shellcheck disable=SC2016,SC2012  # the tools' bodies are meant literally; names are plain
# submit-job-list on a real one-node Slurm cluster started here: Debian's
# munged, slurmctld and slurmd, as root, each with its own key, socket,
# ports, state and logs in a temporary folder, stopped at the end. A list
# of 1,200 lines, one of them a test that does not assemble, goes through
# it with --wait: the dumps are the serial script's, the failing test is
# named, the status is 1, each line's output lies in the array job's
# folder beside the list and nothing in the lab; a task past the end of
# the list fails loudly. Skipped, with the reason, where it cannot start.
# Usage: submit_job_list_test.sh SCRIPTGEN SUBMIT-JOB-LIST TOOLCHAIN
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../../tests/lib.sh"
scriptgen=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
submit=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
toolchain=$(cd "$3" && pwd)
[ "$(id -u)" = 0 ] || skip "slurmd and munged are started as root"
for program in munged slurmctld slurmd sbatch scontrol sinfo; do
  command -v "$program" >/dev/null || PATH=$PATH:/usr/sbin
  command -v "$program" >/dev/null || skip "$program is not installed"
done

pids=()
stop_started() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
}

# munged with a key, socket and seed of its own.
mkdir -m 700 "$work/munge"
head -c 1024 /dev/urandom >"$work/munge/key"
chmod 400 "$work/munge/key"
munged --force --foreground --key-file="$work/munge/key" --socket="$work/munge/socket" \
  --pid-file="$work/munge/pid" --seed-file="$work/munge/seed" \
  --log-file="$work/munge/log" 2>>"$work/munge/err" &
pids+=($!)

host=$(hostname -s)
port=$((20000 + RANDOM % 30000))
mkdir "$work/state" "$work/spool"
export SLURM_CONF=$work/slurm.conf
cat >"$SLURM_CONF" <<EOF
ClusterName=torv9test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
SwitchType=switch/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
ReturnToService=2
SlurmdParameters=config_overrides
MaxArraySize=1001
NodeName=$host NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=lab Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
for _ in $(seq 50); do [ -S "$work/munge/socket" ] && break; sleep 0.1; done
[ -S "$work/munge/socket" ] || skip "munged did not start: $(tail -n 3 "$work/munge/log")"
slurmctld -D -i -f "$SLURM_CONF" 2>>"$work/slurmctld.err" &
pids+=($!)
slurmd -D -f "$SLURM_CONF" -N "$host" 2>>"$work/slurmd.err" &
pids+=($!)
for _ in $(seq 100); do
  [ "$(sinfo -h -o %T 2>/dev/null)" = idle ] && break
  sleep 0.2
done
[ "$(sinfo -h -o %T 2>/dev/null)" = idle ] ||
  skip "the cluster did not come up: $(tail -n 3 "$work/slurmctld.log" "$work/slurmd.log" 2>&1)"

begin submit_job_list_on_slurm
# A lab of 1,200 tests with tools as cheap as can be (a copy each), one
# test that does not assemble; the serial script's dumps are the reference.
lab="$work/lab d&\$x'q"
tools=$work/tools
reference=$work/reference
shared=$work/shared
mkdir "$lab" "$tools" "$reference" "$shared"
printf '#!/bin/sh\ncase $1 in bad.s) echo "cannot assemble" >&2; exit 1;; esac\ncp "$1" "$3"\n' \
  >"$tools/torv9-as"
printf '#!/bin/sh\n{ echo "at $5"; cat "$1"; } >"$3"\n' >"$tools/torv9-ld"
printf '#!/bin/sh\ncp t.map memory.dmp\n' >"$tools/torv9-simu"
chmod +x "$tools"/*
for i in $(seq -w 1 1199); do echo "test $i" >"$lab/t$i.s"; done
echo "bad" >"$lab/bad.s"
(cd "$lab" && ls ./*.s | sed 's|^\./||') >"$work/names"
ln -s "$toolchain/run-chain.sh" "$tools/run-chain.sh"
bash "$tools/run-chain.sh" "$scriptgen" "$lab" "$reference" <"$work/names" >/dev/null 2>&1
rm -f "$reference/bad.s.map" "$lab"/{run.sh,run-here.sh,temp.out,t.map,memory.dmp}
[ "$(find "$reference" -name '*.map' | wc -l)" = 1199 ] || fail "the serial run made $(ls "$reference" | wc -l) dumps"
ls -A "$lab" >"$work/lab.before"

# Our options in any order before the list; a blank line is refused.
"$submit" --block=4 --help >"$work/help.out" 2>&1 && grep -q "^Usage: submit-job-list" "$work/help.out" ||
  fail "--block=4 --help: $(head -n 2 "$work/help.out")"
printf 'true\n\ntrue\n' >"$work/blank.txt"
status=0
"$submit" "$work/blank.txt" >"$work/blank.out" 2>&1 || status=$?
[ "$status" = 2 ] && grep -q "line 2 is blank" "$work/blank.out" ||
  fail "a blank line ($status): $(cat "$work/blank.out")"

mkdir "$work/lists"
(cd "$lab" && "$scriptgen" --job-list) <"$work/names" >"$work/lists/jobs.txt"
[ "$(wc -l <"$work/lists/jobs.txt")" = 1200 ] || fail "the list has $(wc -l <"$work/lists/jobs.txt") lines"
status=0
(cd "$lab" && PATH=$tools:$PATH TORV9_SIMU=$tools/torv9-simu TORV9_SHARED=$shared \
  timeout 900 "$submit" "$work/lists/jobs.txt" --wait --time=10) >"$work/submit.out" 2>&1 ||
  status=$?
[ "$status" = 1 ] || fail "status $status, expected 1: $(tail -n 5 "$work/submit.out")"
grep -q "failing tests: bad.s $" "$work/submit.out" || fail "bad.s not named: $(cat "$work/submit.out")"
grep -q "1200 lines in 75 tasks of up to 16" "$work/submit.out" || fail "not blocks of 16: $(head -n 1 "$work/submit.out")"
id=$(sed -n 's/.*array job \([0-9]*\):.*/\1/p' "$work/submit.out")
out=$work/lists/jobs.txt.$id
[ "$(find "$out" -name '*.log' | wc -l)" = 1200 ] || fail "$(find "$out" -name '*.log' | wc -l) line logs in $out"
grep -q "bad.s: assemble: cannot assemble" "$out/bad.s.log" || fail "bad.s's log: $(cat "$out/bad.s.log")"
differing=0
for dump in "$reference"/*.map; do cmp -s "$dump" "$shared/${dump##*/}" || differing=$((differing + 1)); done
[ "$differing" = 0 ] || fail "$differing dumps differ from the serial script's"
[ "$(ls -A "$shared" | wc -l)" = 1199 ] || fail "the shared folder holds $(ls -A "$shared" | wc -l) files"
[ "$(ls -A "$lab")" = "$(cat "$work/lab.before")" ] || fail "the lab changed: $(ls -A "$lab" | diff "$work/lab.before" - | head -n 3)"

# A block size of one's own; a list that lost lines after submission: the
# tasks past its end fail loudly, and the status says the lines did not run.
head -n 40 "$work/lists/jobs.txt" >"$work/lists/short.txt"
(cd "$lab" && PATH=$tools:$PATH TORV9_SIMU=$tools/torv9-simu TORV9_SHARED=$shared \
  "$submit" --block=20 "$work/lists/short.txt" --hold) >"$work/held.out" 2>&1 || fail "no held submission: $(cat "$work/held.out")"
grep -q "40 lines in 2 tasks of up to 20" "$work/held.out" || fail "not blocks of 20: $(cat "$work/held.out")"
id=$(sed -n 's/.*array job \([0-9]*\):.*/\1/p' "$work/held.out")
head -n 10 "$work/lists/jobs.txt" >"$work/lists/short.txt"
scontrol release "$id"
for _ in $(seq 150); do [ -z "$(squeue -h -j "$id" 2>/dev/null)" ] && break; sleep 0.2; done
grep -q "past the end: line 21 of a list of" "$work/lists/short.txt.$id/task-1.out" 2>/dev/null ||
  grep -q "changed since it was submitted" "$work/lists/short.txt.$id/task-1.out" 2>/dev/null ||
  fail "task 1 did not fail loudly: $(cat "$work/lists/short.txt.$id/task-1.out" 2>&1)"

# README's rerun recipe picks every line without a 0 status: the failing
# one, and one whose status a time limit would have kept from being written.
grep -v " 5 t0004.s$" "$out/status" >"$work/status.cut"
awk 'NR == FNR { if ($1 == 0) ok[$2]; next } !(FNR in ok)' "$work/status.cut" \
  "$work/lists/jobs.txt" >"$work/again.txt"
[ "$(awk '{ print $5 }' "$work/again.txt" | tr '\n' ' ')" = "bad.s t0004.s " ] ||
  fail "the rerun recipe picked: $(awk '{ print $5 }' "$work/again.txt" | head -n 5 | tr '\n' ' ')"

# Under links, with the list (and so the array job's output folder) in the
# lab, whose change time moves as lines write logs: every line passes. Its
# last line has no line feed and runs all the same.
sed -n '2,41p' "$work/lists/jobs.txt" | head -c -1 >"$lab/links.txt"
(cd "$lab" && PATH=$tools:$PATH TORV9_SIMU=$tools/torv9-simu TORV9_SHARED=$shared TORV9_ISOLATION=links \
  timeout 600 "$submit" links.txt --wait --time=10 --cpus-per-task=2) >"$work/links.out" 2>&1 ||
  fail "links, the list in the lab: $(tail -n 3 "$work/links.out")"
grep -q "40 lines in 3 tasks of up to 16" "$work/links.out" || fail "links: $(head -n 1 "$work/links.out")"
id=$(sed -n 's/.*array job \([0-9]*\):.*/\1/p' "$work/links.out")
[ "$(find "$lab/links.txt.$id" -name '*.log' | wc -l)" = 40 ] || fail "links: not 40 line logs"
end
finish "submit-job-list on Slurm"
