#!/usr/bin/env bash
# Runs the chain on this machine: source names -> scriptgen -> script -> the
# stand-in toolchain -> dumps in SHARED. The script is generated unchanged
# (LAB/run.sh); a copy with its fixed absolute paths pointed at this folder
# and at SHARED (LAB/run-here.sh) is what runs, inside LAB.
# Usage: run-chain.sh SCRIPTGEN LAB SHARED < names
set -euo pipefail
toolchain=$(cd "$(dirname "$0")" && pwd)
scriptgen=$1
lab=$(cd "$2" && pwd)
shared=$(cd "$3" && pwd)
"$scriptgen" >"$lab/run.sh"
# The fixed prefixes become quoted variables rather than pasted paths, so
# that folder names with blanks, & or | reach the commands as they are.
sed -e 's|/user/diro/torv9/source/|"$HARNESS_TOOLCHAIN"/|' \
    -e 's|/mnt/dos/temp/registros/beq/solve/|"$HARNESS_SHARED"/|' \
    "$lab/run.sh" >"$lab/run-here.sh"
# Like the real script, a failing step does not stop the ones after it.
(cd "$lab" && HARNESS_TOOLCHAIN=$toolchain HARNESS_SHARED=$shared \
  PATH="$toolchain:$PATH" sh run-here.sh) || true
