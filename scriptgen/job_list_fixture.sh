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
  expect_only_slots "$TMPDIR"
}

# A temporary folder holds nothing but what lines under links keep there.
expect_only_slots() {  # temporary folder
  local entry
  for entry in "$1"/* "$1"/.[!.]*; do
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    case ${entry##*/} in
      torv9-slot.*) ;;
      *) fail "left in ${1##*/}: ${entry##*/}" ;;
    esac
  done
  expect_slots_hold_links "$1"
}

# What the job list left in folders, slots aside.
leftovers() {  # folder...
  find "$@" -name 'torv9-slot.*' -prune -o -name '*torv9-*' -print
}

# What lines under links keep in a temporary folder: slots, each holding
# its own files and, in m, only links to its lab's files, each by its own
# name (never a tool's output, a lab file replaced or another line's file;
# a link to a file gone from the lab goes at the slot's next sync).
expect_slots_hold_links() {  # temporary folder
  local entry slot lab_of file
  for entry in "$1"/torv9-slot.*; do
    [ -e "$entry" ] || continue
    slot=${entry##*/}
    lab_of=$(readlink "$entry/lab")
    [ -d "$lab_of" ] || fail "$slot: its lab link is '$lab_of'"
    for file in "$entry"/* "$entry"/m/* "$entry"/m/.[!.]*; do
      [ -e "$file" ] || [ -L "$file" ] || continue
      case ${file#"$entry/"} in
        lab | m | state | seen | stamp | begin | probe | links | keep) ;;
        assemble.err | link.err | simulate.err | publish.err)
          [ ! -s "$file" ] || fail "$slot: ${file##*/} keeps messages: $(head -c 80 "$file")" ;;
        m/temp.out | m/t.map | m/memory.dmp) fail "$slot: m/${file##*/} left" ;;
        m/*)
          [ -L "$file" ] && [ "$(readlink "$file")" = "../lab/${file##*/}" ] ||
            fail "$slot: m/${file##*/} is no link to its lab file" ;;
        *) fail "$slot: ${file##*/} left" ;;
      esac
    done
  done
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

