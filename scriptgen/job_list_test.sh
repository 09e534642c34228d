#!/usr/bin/env bash
# scriptgen --job-list run by the engines it is made for (GNU parallel,
# xargs -P, plain sh, dash and bash), from another folder, on the stand-in
# toolchain, with lab, shared and temporary folders whose paths hold a
# blank, &, $ and quotes: the same dumps as the serial script, a failing
# test without a dump, tests isolated from each other, interrupted jobs
# leaving only whole dumps.
# Usage: job_list_test.sh SCRIPTGEN TOOLCHAIN EXAMPLE
. "$(dirname "$0")/job_list_fixture.sh" "$@"

# Every line, its "sh -c" set aside, gives the same four words to sh, dash
# and bash: the call, the test's name as $0, the script, the lab folder as
# it is.
quoting_in_every_shell() {
  local shell line words
  for shell in sh dash bash; do
    while IFS= read -r line; do
      words=$("$shell" -c "printf '<%s>' ${line#sh -c }")
      case $words in
        '<eval "$1"><'*'.s><n=$0 '*"><$lab>") ;;
        *) fail "$shell read: ${words: -120}"; break ;;
      esac
    done <"$work/jobs"
  done
}

# GNU parallel under the user's shell (bash, dash), xargs -P with sh, and
# one line at a time under sh, dash and bash in turn; an old dump of the
# test that does not assemble is removed.
engines_give_the_scripts_dumps() {
  local engine shared shells=(sh dash bash) i=0 line
  for engine in parallel-bash parallel-dash xargs one-by-one; do
    shared=$(new_shared "$engine")
    echo "an old dump" >"$shared/div.s.map"
    export TORV9_SHARED=$shared
    case $engine in
      parallel-*)
        (cd "$elsewhere" && SHELL=/bin/${engine#parallel-} \
          parallel -j8 --joblog "$work/$engine.log" <"$work/jobs") >/dev/null 2>&1
        [ "$(status_in_log "$work/$engine.log" div.s)" != 0 ] ||
          fail "$engine: div.s has status 0 in the job log"
        [ "$(status_in_log "$work/$engine.log" add.s | tr '\n' ' ')" = "0 0 " ] ||
          fail "$engine: add.s, listed twice, not run twice with status 0"
        [ "$(awk -F '\t' 'NR > 1 && $7 != 0' "$work/$engine.log" | wc -l)" = 1 ] ||
          fail "$engine: more than div.s failed" ;;
      xargs)
        (cd "$elsewhere" && xargs -d '\n' -n 1 -P 8 sh -c <"$work/jobs") >/dev/null 2>&1 ;;
      one-by-one)
        while IFS= read -r line; do
          (cd "$elsewhere" && "${shells[i++ % 3]}" -c "$line") >/dev/null 2>&1
        done <"$work/jobs" ;;
    esac
    expect_reference_dumps "$shared"
  done
}

# Tools that leave their old output behind when they fail, a lab holding
# the serial script's stale outputs and a shared folder with old dumps: the
# test that does not assemble gets no dump and a failing status, the others
# theirs.
make_leaky_tools() {
  cat >"$work/tools/leaky" <<'EOF'
#!/bin/sh
tool=${0##*/}
case $tool in torv9-simu) out=memory.dmp ;; *) out=$3 ;; esac
{ [ -e "$out" ] || [ -L "$out" ]; } && mv "$out" "$out.kept"
"$REAL/$tool" "$@"
status=$?
if [ $status -ne 0 ] && { [ -e "$out.kept" ] || [ -L "$out.kept" ]; }; then
  mv "$out.kept" "$out"
else
  rm -f "$out.kept"
fi
exit $status
EOF
  chmod +x "$work/tools/leaky"
  mkdir -p "$work/leaky"
  for tool in torv9-as torv9-ld torv9-simu; do ln -sf ../tools/leaky "$work/leaky/$tool"; done
}

a_failing_step_leaves_no_dump() {
  make_leaky_tools
  local shared dump
  shared=$(new_shared leaky)
  for dump in "$reference"/*.map; do echo "old" >"$shared/${dump##*/}"; done
  echo "old" >"$shared/div.s.map"
  (cd "$elsewhere" && REAL=$toolchain PATH="$work/leaky:$PATH" TORV9_SHARED=$shared \
    TORV9_SIMU=$work/leaky/torv9-simu \
    parallel -j8 --joblog "$work/leaky.log" <"$work/jobs") >/dev/null 2>&1
  [ "$(status_in_log "$work/leaky.log" div.s)" = 1 ] ||
    fail "div.s: status '$(status_in_log "$work/leaky.log" div.s)' in the job log, expected 1"
  expect_reference_dumps "$shared"
}

# The line's status is the failing step's, but 255 (which makes xargs
# abandon the batch) becomes 1; the old dump goes in every case.
make_simulator() {  # name, body
  printf '#!/bin/sh\n%s\n' "$2" >"$work/tools/$1"
  chmod +x "$work/tools/$1"
}

a_failing_simulator_gives_its_status() {
  make_simulator exits3 'exit 3'
  make_simulator exits255 'exit 255'
  make_simulator no-dump 'exit 0'
  make_simulator killed 'kill -SEGV $$'
  local shared line status row
  shared=$(new_shared statuses)
  line=$(line_of add.s "$work/jobs")
  for row in "exits3 3" "exits255 1" "no-dump 1" "killed 139"; do
    set -- $row
    echo "old" >"$shared/add.s.map"
    status=0
    (cd "$elsewhere" && TORV9_SHARED=$shared TORV9_SIMU=$work/tools/$1 sh -c "$line") \
      >/dev/null 2>&1 || status=$?
    [ "$status" = "$2" ] || fail "simulator $1: status $status, expected $2"
    [ -z "$(ls -A "$shared")" ] || fail "simulator $1: left $(ls -A "$shared")"
  done
  expect_no_leftovers
}

# Tools that refuse to run where another job's outputs or a missing lab
# file would show, and sleep a random time so that jobs interleave.
make_probing_tools() {
  cat >"$work/tools/probe" <<'EOF'
#!/bin/sh
tool=${0##*/}
for output in temp.out t.map memory.dmp; do
  case $tool:$output in torv9-ld:temp.out|torv9-simu:temp.out|torv9-simu:t.map) continue ;; esac
  if [ -e $output ]; then echo "$tool: $output is visible" >&2; exit 5; fi
done
for file in miu.ma .hidden; do
  [ -r $file ] || { echo "$tool: $file is not visible" >&2; exit 6; }
done
sleep "0.0$(od -An -N1 -tu1 /dev/urandom | tr -d ' ')"
exec "$REAL/$tool" "$@"
EOF
  chmod +x "$work/tools/probe"
  mkdir -p "$work/probing"
  for tool in torv9-as torv9-ld torv9-simu; do ln -sf ../tools/probe "$work/probing/$tool"; done
}

many_at_once_each_dump_its_own() {
  make_probing_tools
  local shared
  shared=$(new_shared isolation)
  (cd "$elsewhere" && REAL=$toolchain PATH="$work/probing:$PATH" TORV9_SHARED=$shared \
    TORV9_SIMU=$work/probing/torv9-simu \
    parallel -j24 --joblog "$work/isolation.log" <"$work/jobs") >"$work/isolation.out" 2>&1
  [ "$(awk -F '\t' 'NR > 1 && $7 != 0' "$work/isolation.log" | wc -l)" = 1 ] ||
    fail "jobs other than div.s failed: $(grep -v 'div.s' "$work/isolation.out" | head -n 3)"
  expect_reference_dumps "$shared"
}

# Every dump is the reference's or the old one planted before: never half.
expect_whole_dumps() {  # shared folder
  local dump
  for dump in "$1"/*.map "$1"/.[!.]*; do
    [ -e "$dump" ] || continue
    cmp -s "$dump" "$work/old" || cmp -s "$dump" "$reference/${dump##*/}" ||
      fail "${dump##*/} is neither old nor whole"
  done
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

# Lines killed at random moments, TERM to several at once in the
# background, INT to one at a time in the foreground (a background job
# ignores INT): only whole dumps, no temporary; one more run completes all.
# Each line is timeout's own child ("exec"): a shell between them would die
# at once and let timeout return while the line still cleans up.
interrupted_lines_leave_whole_dumps() {
  make_probing_tools
  make_slow_copy
  local shared dump round line signal
  shared=$(new_shared interrupted)
  echo "old" >"$work/old"
  for dump in "$reference"/*.map; do cp "$work/old" "$shared/${dump##*/}"; done
  export REAL=$toolchain TORV9_SHARED=$shared TORV9_SIMU=$work/probing/torv9-simu
  for round in 1 2 3 4 5 6; do
    for signal in TERM TERM TERM TERM TERM TERM TERM INT; do
      line=$(shuf -n 1 "$work/jobs")
      if [ $signal = INT ]; then
        (cd "$elsewhere" && PATH="$work/probing:$work/slow:$PATH" \
          timeout -s INT "0.$((RANDOM % 6))$((RANDOM % 10))" sh -c "exec $line") >/dev/null 2>&1
      else
        (cd "$elsewhere" && PATH="$work/probing:$work/slow:$PATH" \
          timeout -s TERM "0.$((RANDOM % 6))$((RANDOM % 10))" sh -c "exec $line") >/dev/null 2>&1 &
      fi
    done
    wait
    expect_whole_dumps "$shared"
  done
  [ -z "$(ls -A "$shared" | grep '^\.')" ] || fail "temporaries left: $(ls -A "$shared" | grep '^\.')"
  expect_no_leftovers
  (cd "$elsewhere" && parallel -j8 <"$work/jobs") >/dev/null 2>&1
  unset REAL
  export TORV9_SIMU=$toolchain/torv9-simu
  expect_reference_dumps "$shared"
}

# A lab holding nothing but the one source; its dump has the mode of the
# serial script's.
a_lone_source() {
  local alone=$work/alone$odd shared
  mkdir "$alone"
  cp "$lab/add.s" "$alone/"
  shared=$(new_shared alone)
  (cd "$alone" && echo add.s | "$scriptgen" --job-list) >"$work/alone.jobs"
  (cd "$elsewhere" && TORV9_SHARED=$shared sh -c "$(cat "$work/alone.jobs")") ||
    fail "status $? for a lone source"
  cmp -s "$shared/add.s.map" "$reference/add.s.map" || fail "no dump or a wrong one"
  # Readable as the serial script's copy is, not only by its owner.
  [ "$(stat -c %a "$shared/add.s.map")" = "$(stat -c %a "$reference/add.s.map")" ] ||
    fail "mode $(stat -c %a "$shared/add.s.map"), the script's copy has $(stat -c %a "$reference/add.s.map")"
  [ "$(ls -A "$alone")" = add.s ] || fail "the lab holds: $(ls -A "$alone")"
}

# Relative TORV9_SHARED, TORV9_SIMU and TMPDIR are taken from the folder
# the line starts in (the line itself works in its private folder), and a
# name as long as the serial script allows is published as it publishes it.
relative_folders_and_long_names() {
  local there=$work/there$odd long
  long=$(printf 'a%.0s' $(seq 247))  # NAME.map of 253 bytes
  mkdir -p "$there/shared" "$there/tmp" && cp "$toolchain/torv9-simu" "$there/simu"
  cp "$lab/add.s" "$lab/$long.s"
  printf 'add.s\n%s.s\n' "$long" | (cd "$lab" && "$scriptgen" --job-list) >"$work/relative.jobs"
  (cd "$there" && TORV9_SHARED=shared TORV9_SIMU=./simu TMPDIR=tmp parallel -j2 <"$work/relative.jobs") \
    >/dev/null 2>&1 || fail "status $? with relative folders"
  cmp -s "$there/shared/add.s.map" "$reference/add.s.map" || fail "no dump in the relative shared folder"
  cmp -s "$there/shared/$long.s.map" "$reference/add.s.map" || fail "no dump for the long name"
  [ -z "$(ls -A "$there/tmp")" ] || fail "left in the relative TMPDIR: $(ls -A "$there/tmp")"
  rm "$lab/$long.s"
}

run_case quoting_in_every_shell
run_case engines_give_the_scripts_dumps
run_case a_failing_step_leaves_no_dump
run_case a_failing_simulator_gives_its_status
run_case many_at_once_each_dump_its_own
run_case interrupted_lines_leave_whole_dumps
run_case a_lone_source
run_case relative_folders_and_long_names
echo "job list: $passes passed, $((8 - passes)) failed"
[ "$failures" = 0 ]
