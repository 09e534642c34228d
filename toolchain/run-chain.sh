#!/usr/bin/env bash
# Runs the chain on this machine: source names -> scriptgen -> the stand-in
# toolchain -> dumps in SHARED. Both ways take the simulator from
# TORV9_SIMU and the shared folder from TORV9_SHARED, set here to this
# folder's stand-in and to SHARED.
# - Serial (the default): the script is generated unchanged (LAB/run.sh); a
#   copy with its fixed absolute paths turned into those two variables
#   (LAB/run-here.sh) is what runs, inside LAB.
# - --parallel[=JOBS]: the job list (LAB/jobs.txt) runs JOBS at once
#   (default: one a core) under GNU parallel, whose log is LAB/jobs.log, or
#   under xargs -P where GNU parallel is not installed.
# Usage: run-chain.sh [--parallel[=JOBS]] SCRIPTGEN LAB SHARED < names
set -euo pipefail
jobs=
case ${1-} in
  --parallel) jobs=$(nproc); shift ;;
  --parallel=*) jobs=${1#--parallel=}; shift ;;
esac
if [ $# -ne 3 ]; then
  echo "usage: run-chain.sh [--parallel[=JOBS]] SCRIPTGEN LAB SHARED < names" >&2
  exit 2
fi
toolchain=$(cd "$(dirname "$0")" && pwd)
scriptgen=$1
# The job list is made inside LAB: a relative path must still find it.
case $scriptgen in */*) scriptgen=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") ;; esac
lab=$(cd "$2" && pwd)
export TORV9_SIMU=$toolchain/torv9-simu
TORV9_SHARED=$(cd "$3" && pwd)
export TORV9_SHARED
export PATH="$toolchain:$PATH"

run_serial() {
  "$scriptgen" >"$lab/run.sh"
  # Quoted variables rather than pasted paths, so that folder names with
  # blanks, & or | reach the commands as they are.
  sed -e 's|/user/diro/torv9/source/torv9-simu|"$TORV9_SIMU"|' \
      -e 's|/mnt/dos/temp/registros/beq/solve/|"$TORV9_SHARED"/|' \
      "$lab/run.sh" >"$lab/run-here.sh"
  # Like the real script, a failing step does not stop the ones after it.
  (cd "$lab" && sh run-here.sh) || true
}

# A failing test fails only its own job; the log says which.
run_parallel() {
  (cd "$lab" && "$scriptgen" --job-list) >"$lab/jobs.txt"
  if command -v parallel >/dev/null; then
    # The engine's own log is no tool's doing: under links, lines skip it.
    TORV9_LAB_SKIP=${TORV9_LAB_SKIP:+$TORV9_LAB_SKIP:}jobs.log \
      parallel -j"$jobs" --joblog "$lab/jobs.log" <"$lab/jobs.txt" || true
  else
    xargs -d '\n' -n 1 -P "$jobs" sh -c <"$lab/jobs.txt" || true
  fi
}

if [ -n "$jobs" ]; then run_parallel; else run_serial; fi
