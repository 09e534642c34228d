# shellcheck shell=bash
# What the job list's end-to-end tests share, sourced by them: a lab (the
# example, a generated batch, a file the simulator reads and a hidden one)
# and its job list made there, the serial script's dumps as the reference,
# and the checks. Lab, shared and temporary folders have paths holding a
# blank, &, $ and quotes.
# Usage: . job_list_fixture.sh SCRIPTGEN TOOLCHAIN EXAMPLE
# shellcheck source=tests/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../tests/lib.sh"
scriptgen=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
toolchain=$(cd "$2" && pwd)
example=$(cd "$3" && pwd)
odd=" d&\$x'q\""
lab=$work/lab$odd
export TMPDIR=$work/tmp$odd
elsewhere=$work/elsewhere
mkdir -p "$lab" "$TMPDIR" "$elsewhere" "$work/tools"
export PATH="$toolchain:$PATH"
export TORV9_SIMU=$toolchain/torv9-simu

# The lab: the example, a generated batch, and files a tool may read.
cp "$example"/*.s "$lab/"
for i in $(seq -w 1 40); do
  printf '.data\nresult: .ascii "VALO"\n.byte %d\n.word %d\n.half %d\n' \
    "$((10#$i))" "$RANDOM$RANDOM" "$RANDOM" >"$lab/gen$i.s"
done
echo "memory image" >"$lab/miu.ma"
echo "hidden" >"$lab/.hidden"
(cd "$lab" && ls *.s && echo add.s) >"$work/names"  # add.s twice
(cd "$lab" && "$scriptgen" --job-list) <"$work/names" >"$work/jobs" ||
  { echo "scriptgen --job-list failed"; exit 1; }

# The serial script's dumps are the reference; it leaves its temp.out,
# t.map and memory.dmp in the lab, which no job may see.
reference=$work/reference$odd
mkdir "$reference"
bash "$toolchain/run-chain.sh" "$scriptgen" "$lab" "$reference" <"$work/names" 2>/dev/null
for output in temp.out t.map memory.dmp; do
  [ -e "$lab/$output" ] || { echo "the serial run left no $output in the lab"; exit 1; }
done
[ "$(ls "$reference" | wc -l)" = 44 ] || { echo "the serial run made $(ls "$reference" | wc -l) dumps"; exit 1; }
ls -A "$lab" >"$work/lab.before"

new_shared() {  # name -> a fresh shared folder
  local dir=$work/shared-$1$odd
  mkdir "$dir"
  echo "$dir"
}

# Each dump is the reference's, byte for byte, and nothing else lies in the
# shared folder; the lab and the temporary folder are as they were.
expect_reference_dumps() {  # shared folder
  local dump differing=()
  [ "$(ls -A "$1")" = "$(ls -A "$reference")" ] ||
    fail "shared folder holds: $(ls -A "$1" | diff <(ls -A "$reference") - | tr '\n' ' ')"
  for dump in "$reference"/*.map; do
    cmp -s "$dump" "$1/${dump##*/}" || differing+=("${dump##*/}")
  done
  [ ${#differing[@]} = 0 ] ||
    fail "${#differing[@]} dumps differ from the serial script's: ${differing[*]:0:5}"
  expect_no_leftovers
}

expect_no_leftovers() {
  [ "$(ls -A "$lab")" = "$(cat "$work/lab.before")" ] ||
    fail "the lab changed: $(ls -A "$lab" | diff "$work/lab.before" - | tr '\n' ' ')"
  [ -z "$(ls -A "$TMPDIR")" ] || fail "left in TMPDIR: $(ls -A "$TMPDIR")"
}

# The first line of a job list that runs the test of that name.
line_of() {  # name, job list
  awk -v name="$1" '{ split($0, w, " ") } w[5] == name { print; exit }' "$2"
}

# A shared disk so slow that a copy is often caught half done.
make_slow_copy() {
  mkdir -p "$work/slow"
  cat >"$work/slow/cp" <<'EOF'
#!/bin/sh
half=$(($(wc -c <"$1") / 2))
head -c $half "$1" >"$2"
sleep 0.3
tail -c +$((half + 1)) "$1" >>"$2"
EOF
  chmod +x "$work/slow/cp"
}

# Exit status a job of GNU parallel's log had, by its test's name (the
# word after sh -c 'eval "$1"').
status_in_log() {  # log, name
  awk -F '\t' -v name="$2" '{ split($9, w, " ") } w[5] == name { print $7 }' "$1"
}

