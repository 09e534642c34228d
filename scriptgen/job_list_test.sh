#!/usr/bin/env bash
# scriptgen --job-list run by the engines it is made for (GNU parallel,
# xargs -P, plain sh, dash and bash), from another folder, on the stand-in
# toolchain, with lab, shared and temporary folders whose paths hold a
# blank, &, $ and quotes: the same dumps as the serial script, a failing
# test without a dump, tests isolated from each other, interrupted jobs
# leaving only whole dumps.
# Usage: job_list_test.sh SCRIPTGEN TOOLCHAIN EXAMPLE
# shellcheck source=scriptgen/job_list_fixture.sh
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
  make_simulator says 'echo "out of memory" >&2; echo "at 0x20" >&2; exit 3'
  local shared line status row
  shared=$(new_shared statuses)
  line=$(line_of add.s "$work/jobs")
  # simulator, status, what standard error holds
  for row in "exits3 3 " "exits255 1 " "no-dump 1 add.s: simulate: no memory.dmp was left" \
    "killed 139 " "missing 127 add.s: simulate: add.s: 1: exec: $work/tools/missing: not found" \
    "says 3 add.s: simulate: out of memory|add.s: simulate: at 0x20"; do
    set -- $row
    echo "old" >"$shared/add.s.map"
    status=0
    (cd "$elsewhere" && TORV9_SHARED=$shared TORV9_SIMU=$work/tools/$1 sh -c "$line") \
      >/dev/null 2>"$work/said" || status=$?
    [ "$status" = "$2" ] || fail "simulator $1: status $status, expected $2"
    [ -z "$(ls -A "$shared")" ] || fail "simulator $1: left $(ls -A "$shared")"
    [ -z "${*:3}" ] || [ "$(paste -s -d '|' "$work/said")" = "${*:3}" ] ||
      fail "simulator $1 said: $(cat "$work/said")"
  done
  # A shared folder that does not exist fails the line before any tool.
  printf '#!/bin/sh\n: >"%s/ran"\nexit 1\n' "$work" >"$work/tools/torv9-as"
  chmod +x "$work/tools/torv9-as"
  status=0
  (cd "$elsewhere" && PATH="$work/tools:$PATH" TORV9_SHARED=$work/missing sh -c "$line") \
    >/dev/null 2>"$work/said" || status=$?
  [ "$status" = 1 ] || fail "no shared folder: status $status, expected 1"
  [ "$(cat "$work/said")" = "add.s: publish: no shared folder $work/missing" ] ||
    fail "no shared folder: said $(cat "$work/said")"
  [ ! -e "$work/ran" ] || fail "no shared folder: the assembler ran"
  rm -f "$work/tools/torv9-as"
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
  local shared mode
  for mode in $(isolation_modes); do
    shared=$(new_shared "isolation-$mode")
    (cd "$elsewhere" && REAL=$toolchain PATH="$work/probing:$PATH" TORV9_SHARED=$shared \
      TORV9_SIMU=$work/probing/torv9-simu TORV9_ISOLATION=$mode \
      parallel -j24 --joblog "$work/isolation.log" <"$work/jobs") >"$work/isolation.out" 2>&1
    [ "$(awk -F '\t' 'NR > 1 && $7 != 0' "$work/isolation.log" | wc -l)" = 1 ] ||
      fail "$mode: jobs other than div.s failed: $(grep -v 'div.s' "$work/isolation.out" | head -n 3)"
    expect_reference_dumps "$shared"
  done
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

# Lines killed at random moments, TERM to several at once in the
# background, INT to one at a time in the foreground (a background job
# ignores INT): only whole dumps, no temporary; one more run completes all.
# Each line is timeout's own child ("exec"): a shell between them would die
# at once and let timeout return while the line still cleans up.
interrupted_lines_leave_whole_dumps() {
  make_probing_tools
  make_slow_copy
  local shared dump line signal mode
  for mode in $(isolation_modes); do
    shared=$(new_shared "interrupted-$mode")
    echo "old" >"$work/old"
    for dump in "$reference"/*.map; do cp "$work/old" "$shared/${dump##*/}"; done
    export REAL=$toolchain TORV9_SHARED=$shared TORV9_SIMU=$work/probing/torv9-simu TORV9_ISOLATION=$mode
    for _ in 1 2 3 4 5 6; do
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
    [ -z "$(find "$shared" -name '.*' -type f)" ] || fail "temporaries left: $(find "$shared" -name '.*' -type f)"
    expect_no_leftovers
    (cd "$elsewhere" && parallel -j8 <"$work/jobs") >/dev/null 2>&1
    unset REAL TORV9_ISOLATION
    export TORV9_SIMU=$toolchain/torv9-simu
    expect_reference_dumps "$shared"
  done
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
  expect_only_slots "$there/tmp"
  rm "$lab/$long.s"
}

# A tool that takes a few seconds, and one that ignores SIGTERM besides.
make_slow_tools() {
  make_simulator slow 'sleep 3; exec "$REAL/torv9-simu" "$@"'
  make_simulator stubborn 'trap "" TERM; sleep 3; exec "$REAL/torv9-simu" "$@"'
}

# The isolation modes this machine offers: the overlay where a user and
# mount namespace can be had (said when skipped), links everywhere.
isolation_modes() {
  local try=$work/overlay-probe option=-rm
  mkdir -p "$try/lower" "$try/upper" "$try/work" "$try/merged"
  [ "$(id -u)" != 0 ] || option=-m
  if unshare $option mount -t overlay probe \
    -o "lowerdir=$try/lower,upperdir=$try/upper,workdir=$try/work" "$try/merged" 2>/dev/null; then
    echo overlay links
  else
    echo "SKIPPED $case_name, overlay: no overlay in a user and mount namespace here" >&2
    echo links
  fi
  rm -rf "$try"
}

# The engine's timeout ends a line (TERM, then KILL for a simulator that
# ignores it): after a good run, the stopped test has no dump, never last
# run's. What KILL leaves in TMPDIR carries the host, the process id and
# the test's name; the next run of that test removes it, but not one of a
# live process or of another host.
timeouts_leave_no_old_dump() {
  make_slow_tools
  local shared mode simu host live stale other leftover slot
  read -r host </proc/sys/kernel/hostname
  for mode in $(isolation_modes); do
    for simu in slow stubborn; do
      shared=$(new_shared "timeout-$mode-$simu")
      (cd "$elsewhere" && TORV9_SHARED=$shared parallel -j8 <"$work/jobs") >/dev/null 2>&1
      (cd "$elsewhere" && head -n 3 "$work/jobs" | REAL=$toolchain TORV9_SHARED=$shared \
        TORV9_SIMU=$work/tools/$simu TORV9_ISOLATION=$mode \
        parallel -j3 --timeout 1 --joblog "$work/timeout.log") >/dev/null 2>&1
      [ "$(awk -F '\t' 'NR > 1 && $7 != 0' "$work/timeout.log" | wc -l)" = 3 ] ||
        fail "$mode, $simu: not every line stopped: $(cut -f 7 "$work/timeout.log" | tr '\n' ' ')"
      for name in $(head -n 3 "$work/jobs" | awk '{ print $5 }'); do
        [ ! -e "$shared/$name.map" ] || fail "$mode, $simu: $name keeps a dump after its timeout"
      done
      [ "$(find "$shared" -name '.*' -type f | wc -l)" = 0 ] || fail "$mode, $simu: temporaries left"
      # Under links the line's shell waits for the stubborn simulator and
      # dies of KILL with it, its tools' outputs left in its slot, which
      # the next line there removes; under the overlay it cleans up at once.
      leftover=$(find "$TMPDIR" -path "*/torv9-slot.$host.*/m/*" -not -type l | head -n 1)
      if [ $simu = stubborn ] && [ $mode = links ]; then
        [ -n "$leftover" ] || fail "links: KILL left nothing in a slot (the case proves nothing)"
        while IFS= read -r slot; do flock "$slot" true; done < <(slots)
        (cd "$elsewhere" && head -n 3 "$work/jobs" | awk '$5 != "div.s"' |
          TORV9_SHARED=$shared TORV9_ISOLATION=$mode parallel -j3) >/dev/null 2>&1 ||
          fail "links: the lines after the KILL failed"
      fi
      expect_only_slots "$TMPDIR"
      rm -rf "$shared"
    done
  done
  # The next run of a test removes its leftovers of processes gone, here.
  find "$TMPDIR" -mindepth 1 -delete
  shared=$(new_shared sweep)
  sleep 30 & live=$!
  stale=$(sh -c 'echo $$')
  for other in "torv9-job.$host.$stale.add.s" "torv9-job.$host.$live.add.s" \
    "torv9-job.elsewhere.$stale.add.s" "torv9-job.$host.$stale.mul.s"; do
    mkdir "$TMPDIR/$other"
  done
  : >"$shared/.torv9-dump.$host.$stale.add.s"
  : >"$shared/.torv9-dump.$host.$live.add.s"
  (cd "$elsewhere" && TORV9_SHARED=$shared sh -c "$(line_of add.s "$work/jobs")") ||
    fail "the sweeping line failed"
  [ "$(find "$TMPDIR" -mindepth 1 -maxdepth 1 ! -name 'torv9-slot.*' -printf '%f\n' | sort |
    tr '\n' ' ')" = \
    "$(printf '%s\n' "torv9-job.$host.$live.add.s" "torv9-job.elsewhere.$stale.add.s" \
      "torv9-job.$host.$stale.mul.s" | sort | tr '\n' ' ')" ] ||
    fail "TMPDIR after the sweep: $(ls -A "$TMPDIR" | tr '\n' ' ')"
  [ "$(ls -A "$shared" | tr '\n' ' ')" = ".torv9-dump.$host.$live.add.s add.s.map " ] ||
    fail "shared folder after the sweep: $(ls -A "$shared" | tr '\n' ' ')"
  kill "$live"
  wait "$live" 2>/dev/null
  rm -rf "$TMPDIR"/torv9-job.* "$shared"
  find "$TMPDIR" -mindepth 1 -delete
}

# A lab holding memory.dmp.partial (which the stand-in simulator writes
# through before renaming it) and simu.log (which a wrapper appends to):
# under the overlay every dump is the serial script's and the lab stays
# byte for byte as it was; under links a line whose lab file changed fails
# naming it and publishes nothing, and every dump published is right.
make_appending_simulator() {
  make_simulator appending 'echo "ran $PWD" >>simu.log; exec "$REAL/torv9-simu" "$@"'
}

jobs_cannot_touch_the_lab() {
  make_appending_simulator
  local mode shared sums failed
  echo "a stopped run" >"$lab/memory.dmp.partial"
  echo "log" >"$lab/simu.log"
  sums=$(cd "$lab" && md5sum -- * .hidden)
  ls -A "$lab" >"$work/lab.before"
  for mode in $(isolation_modes); do
    shared=$(new_shared "lab-$mode")
    (cd "$elsewhere" && REAL=$toolchain TORV9_SHARED=$shared TORV9_SIMU=$work/tools/appending \
      TORV9_ISOLATION=$mode parallel -j8 --joblog "$work/lab-$mode.log" <"$work/jobs") \
      >/dev/null 2>"$work/lab-$mode.err"
    failed=$(awk -F '\t' 'NR > 1 && $7 != 0' "$work/lab-$mode.log" | wc -l)
    if [ "$mode" = overlay ]; then
      [ "$failed" = 1 ] || fail "overlay: $failed lines failed: $(grep -v div.s "$work/lab-$mode.err" | head -n 2)"
      [ "$(cd "$lab" && md5sum -- * .hidden)" = "$sums" ] || fail "overlay: the lab changed"
      expect_reference_dumps "$shared"
    else
      [ "$failed" -gt 1 ] || fail "links: no line saw its lab file change"
      grep -q "publish: lab files changed during the job, through its links:.* memory.dmp.partial" \
        "$work/lab-$mode.err" || fail "links: no line named memory.dmp.partial: $(head -n 3 "$work/lab-$mode.err")"
      for dump in "$shared"/*; do
        [ -e "$dump" ] || continue
        cmp -s "$dump" "$reference/${dump##*/}" || fail "links: ${dump##*/} was published wrong"
      done
      (cd "$lab" && printf '%s\n' "$sums" | md5sum -c --quiet) >/dev/null 2>&1 &&
        fail "links: the tools' writes did not reach the lab (the case proves nothing)"
      # A line whose slot was in step, and so checks the lab by change
      # times, names the file too (memory.dmp.partial, which every
      # simulator here writes, skipped).
      find "$TMPDIR" -mindepth 1 -delete
      touch -d "1 minute ago" "$lab"
      export TORV9_LAB_SKIP=memory.dmp.partial
      run_links add.s "$shared" || fail "links: a line that writes no lab file failed"
      in_step "$(slots)" || fail "links: the slot is not in step (the case proves nothing)"
      REAL=$toolchain TORV9_SIMU=$work/tools/appending run_links add.s "$shared" &&
        fail "links, a slot in step: the line passed"
      unset TORV9_LAB_SKIP
      grep -q "add.s: publish: lab files changed during the job, through its links: simu.log" \
        "$work/links.err" || fail "links, a slot in step: $(head -n 3 "$work/links.err")"
    fi
  done
  rm "$lab/memory.dmp.partial" "$lab/simu.log"
  ls -A "$lab" >"$work/lab.before"
}

# Under links, what the engine writes in the lab while lines run (GNU
# parallel's joblog, submit-job-list's output folder beside the list) must
# not fail a line: the names of TORV9_LAB_SKIP are neither linked nor
# checked. A simulator stands in for the engine's writes, so the row does
# not hang on timing; README's parallel command then runs from the lab.
engine_files_in_the_lab_under_links() {
  local shared line status
  cat >"$work/tools/engine-writes" <<'EOF2'
#!/bin/sh
echo "$PWD" >>"$LAB/jobs.log"
mkdir -p "$LAB/jobs.txt.77" && echo "$PWD" >>"$LAB/jobs.txt.77/add.s.log"
[ -z "${EXTRA:-}" ] || echo "$PWD" >>"$LAB/$EXTRA"
if [ -e jobs.log ] || [ -e jobs.txt.77 ]; then echo linked >>"$SEEN"; fi
exec "$REAL/torv9-simu" "$@"
EOF2
  chmod +x "$work/tools/engine-writes"
  line=$(line_of add.s "$work/jobs")
  shared=$(new_shared skip)
  (cd "$elsewhere" && LAB=$lab REAL=$toolchain SEEN=$work/seen TORV9_SHARED=$shared \
    TORV9_SIMU=$work/tools/engine-writes TORV9_ISOLATION=links \
    TORV9_LAB_SKIP='jobs.log:jobs.txt.[0-9]*' sh -c "$line") >/dev/null 2>"$work/skip.err"
  status=$?
  [ "$status" = 0 ] || fail "skipped names failed the line ($status): $(head -n 2 "$work/skip.err")"
  cmp -s "$shared/add.s.map" "$reference/add.s.map" || fail "skipped names: add.s.map is not the serial script's"
  [ ! -e "$work/seen" ] || fail "a skipped name was linked into the private folder"
  # A ? stands for one character of the user's locale, as in the shell.
  rm -f "$shared/add.s.map"
  (cd "$elsewhere" && LC_ALL=C.UTF-8 EXTRA=registro-ñ.log LAB=$lab REAL=$toolchain SEEN=$work/seen \
    TORV9_SHARED=$shared TORV9_SIMU=$work/tools/engine-writes TORV9_ISOLATION=links \
    TORV9_LAB_SKIP='jobs.log:registro-?.log' sh -c "$line") >/dev/null 2>"$work/skip.err" ||
    fail "a skip with a ? in C.UTF-8 failed the line: $(head -n 2 "$work/skip.err")"
  rm -f "$lab/registro-ñ.log"
  # Without them the check still catches the same writes.
  rm -f "$shared/add.s.map"
  (cd "$elsewhere" && LAB=$lab REAL=$toolchain SEEN=$work/seen TORV9_SHARED=$shared \
    TORV9_SIMU=$work/tools/engine-writes TORV9_ISOLATION=links sh -c "$line") >/dev/null 2>"$work/skip.err"
  status=$?
  [ "$status" != 0 ] && grep -q "add.s: publish: lab files changed during the job, through its links:.* jobs.log" \
    "$work/skip.err" || fail "unskipped: the joblog's change passed ($status): $(head -n 2 "$work/skip.err")"
  [ ! -e "$shared/add.s.map" ] || fail "unskipped: a dump was published"
  rm -rf "$lab/jobs.log" "$lab/jobs.txt.77" "$work/seen"
  # README's command, its joblog in the lab, every line under links.
  shared=$(new_shared joblog)
  (cd "$lab" && TORV9_SHARED=$shared TORV9_ISOLATION=links TORV9_LAB_SKIP=jobs.log \
    parallel -j2 --joblog jobs.log <"$work/jobs") >/dev/null 2>"$work/joblog.err"
  [ "$(awk -F '\t' 'NR > 1 && $7 != 0' "$lab/jobs.log" | wc -l)" = 1 ] ||
    fail "joblog in the lab: more than div.s failed: $(grep -v div.s "$work/joblog.err" | head -n 2)"
  rm -f "$lab/jobs.log" "$shared/div.s.map"
  expect_reference_dumps "$shared"
}

# A TMPDIR that does not exist: one message, naming the test, the step
# and the reason, and nothing raw from mkdir.
a_missing_tmpdir_is_named() {
  local shared line mode
  line=$(line_of add.s "$work/jobs")
  shared=$(new_shared notmp)
  for mode in $(isolation_modes); do
    (cd "$elsewhere" && TMPDIR=$work/no-such TORV9_SHARED=$shared TORV9_ISOLATION=$mode sh -c "$line") \
      >/dev/null 2>"$work/notmp.err"
    [ "$(cat "$work/notmp.err")" = "add.s: setup: no private folder in $work/no-such: No such file or directory" ] ||
      fail "$mode: missing TMPDIR said: $(head -n 5 "$work/notmp.err" | tr '\n' '|')"
  done
}

# TERM or HUP to a line's whole group after its output is gone (a reader
# that left, sshd closed): its shell must not die of SIGPIPE before the
# cleanup, the line run by dash or bash, in each isolation mode.
cleanup_survives_a_closed_output() {
  make_slow_tools
  local mode shell signal shared line pid waiter
  shared=$(new_shared closed)
  line=$(line_of add.s "$work/jobs")
  for mode in $(isolation_modes); do
    for shell in dash bash; do
      for signal in TERM HUP; do
        : >"$work/pid"
        { REAL=$toolchain TORV9_SHARED=$shared TORV9_SIMU=$work/tools/slow TORV9_ISOLATION=$mode \
          setsid "$shell" -c "$line" 2>&1 & echo $! >"$work/pid"; wait; } 2>/dev/null | true &
        waiter=$!
        while [ ! -s "$work/pid" ]; do sleep 0.05; done
        pid=$(cat "$work/pid")
        sleep 1
        kill -"$signal" -- "-$pid" 2>/dev/null || fail "$mode, $shell, $signal: the line had ended"
        # The whole group: dash, unlike bash, waits for the line's sh
        # instead of becoming it, and dies of the signal at once.
        while kill -0 -- "-$pid" 2>/dev/null; do sleep 0.05; done
        wait "$waiter"
        expect_only_slots "$TMPDIR"
        [ -z "$(ls -A "$shared")" ] || fail "$mode, $shell, $signal: left $(ls -A "$shared")"
      done
    done
  done
}

# A share that refuses chmod, as FAT, CIFS or a bindfs mount with one
# forced owner do (here bindfs --force-user=nobody --chmod-deny, written by
# root, which is not its owner): every dump is published, as the serial
# script's plain cp publishes it. Skipped, said so, without FUSE.
a_share_that_refuses_chmod() {
  local real=$work/share-real mount=$work/share$odd mode
  if [ "$(id -u)" != 0 ] || [ ! -c /dev/fuse ] || ! command -v bindfs >/dev/null; then
    echo "SKIPPED $case_name: needs root, /dev/fuse and bindfs"
    return
  fi
  mkdir "$real" "$mount"
  if ! bindfs --force-user=nobody --force-group=nogroup --perms=a+rw --chmod-deny \
    "$real" "$mount" 2>"$work/bindfs.err"; then
    echo "SKIPPED $case_name: bindfs could not mount: $(cat "$work/bindfs.err")"
    return
  fi
  echo probe >"$mount/probe"
  chmod 600 "$mount/probe" 2>/dev/null && fail "the share took a chmod (the case proves nothing)"
  rm -f "$mount/probe"
  for mode in $(isolation_modes); do
    (cd "$elsewhere" && TORV9_SHARED=$mount TORV9_ISOLATION=$mode parallel -j8 <"$work/jobs") \
      >/dev/null 2>"$work/share.err"
    expect_reference_dumps "$mount"
    find "$real" -mindepth 1 -delete
  done
  fusermount3 -u "$mount" 2>/dev/null || umount "$mount"
}

# Under links a line works in a slot kept for later lines of its lab: the
# slots of this test's TMPDIR, and a line run there.
slots() { find "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'torv9-slot.*' | sort; }
run_links() {  # name, shared folder, job list (default the lab's); status
  (cd "$elsewhere" && TORV9_SHARED=$2 TORV9_ISOLATION=links sh -c "$(line_of "$1" "${3:-$work/jobs}")") \
    >/dev/null 2>"$work/links.err"
}

# The next line takes the same slot and makes no link again; the slot
# holds a link for every lab file but the serial script's outputs, and
# only those, between lines. (Rows that need a slot in step with its lab
# after one line set the lab's mtime back: a lab changed in the last
# seconds is synced again by every line.)
a_slot_is_kept_for_later_lines() {
  local shared slot inode name
  find "$TMPDIR" -mindepth 1 -delete
  touch -d "1 minute ago" "$lab"
  shared=$(new_shared kept)
  run_links add.s "$shared" || fail "add.s: status $?: $(head -n 2 "$work/links.err")"
  slot=$(slots)
  [ "$(echo "$slot" | wc -l)" = 1 ] && [ -d "$slot/m" ] || { fail "slots after one line: $slot"; return; }
  in_step "$slot" || fail "the slot is not in step with the lab after a line"
  inode=$(stat -c %i "$slot/m/miu.ma")
  run_links str.s "$shared" || fail "str.s: status $?: $(head -n 2 "$work/links.err")"
  [ "$(slots)" = "$slot" ] || fail "slots after two lines: $(slots | tr '\n' ' ')"
  [ "$(stat -c %i "$slot/m/miu.ma")" = "$inode" ] || fail "the second line made the links again"
  for name in add.s str.s; do
    cmp -s "$shared/$name.map" "$reference/$name.map" || fail "$name.map is not the serial script's"
  done
  [ "$(ls -A "$slot/m")" = "$(find "$lab" -mindepth 1 -maxdepth 1 ! -name temp.out ! -name t.map \
    ! -name memory.dmp -printf '%f\n' | sort)" ] ||
    fail "the slot's links: $(ls -A "$slot/m" | diff <(ls -A "$lab") - | tr '\n' ' ')"
  expect_no_leftovers
}

# Two lines at once where one slot is free, each one's tools looking for
# the other's outputs: two slots, each line's dump right; a line later
# takes one of them.
two_lines_at_once_get_two_slots() {
  make_probing_tools
  make_slow_tools
  local shared first second
  find "$TMPDIR" -mindepth 1 -delete
  shared=$(new_shared two)
  run_links mul.s "$shared" || fail "mul.s: status $?"
  export REAL=$toolchain
  PATH="$work/probing:$PATH" TORV9_SIMU=$work/tools/slow run_links add.s "$shared" &
  first=$!
  PATH="$work/probing:$PATH" TORV9_SIMU=$work/tools/slow run_links str.s "$shared" &
  second=$!
  wait "$first" || fail "add.s: status $?"
  wait "$second" || fail "str.s: status $?"
  unset REAL
  [ "$(slots | wc -l)" = 2 ] || fail "two lines at once had $(slots | wc -l) slots"
  run_links hex.s "$shared" || fail "hex.s: status $?: $(head -n 2 "$work/links.err")"
  [ "$(slots | wc -l)" = 2 ] || fail "a third line made a slot of its own"
  for name in mul.s add.s str.s hex.s; do
    cmp -s "$shared/$name.map" "$reference/$name.map" || fail "$name.map is not the serial script's"
  done
  expect_no_leftovers
}

# A simulator that checks what a line's tools see: the lab's miu.ma, and
# nothing another line's tools left.
make_checking_simulator() {
  make_simulator checking '[ "$(cat miu.ma)" = "memory image" ] || { echo "miu.ma: $(cat miu.ma)" >&2; exit 7; }
for f in junk junkdir other.ma memory.dmp; do
  if [ -e $f ] || [ -L $f ]; then echo "$f is visible" >&2; exit 8; fi
done
exec "$REAL/torv9-simu" "$@"'
}

# A line KILLed with its tools after they littered its slot (outputs, a
# file, a folder, the link to miu.ma replaced): the next line there sees
# none of it, and leaves the slot holding only its links.
a_killed_line_is_cleaned_by_the_next() {
  make_checking_simulator
  make_simulator littering 'echo out >memory.dmp; echo junk >junk; mkdir junkdir; echo f >junkdir/f
rm miu.ma; echo "a tool'"'"'s own" >miu.ma; : >"$LITTERED"; exec sleep 30'
  local shared pid slot
  find "$TMPDIR" -mindepth 1 -delete
  shared=$(new_shared killed)
  run_links add.s "$shared" || fail "the first line: status $?"
  slot=$(slots)
  (cd "$elsewhere" && LITTERED=$work/littered TORV9_SHARED=$shared TORV9_ISOLATION=links \
    TORV9_SIMU=$work/tools/littering setsid sh -c "$(line_of str.s "$work/jobs")") >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 100); do [ -e "$work/littered" ] && break; sleep 0.1; done
  [ -e "$work/littered" ] || fail "the littering simulator never ran"
  kill -KILL -- "-$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -f "$work/littered"
  [ -e "$slot/m/junk" ] && [ -f "$slot/m/miu.ma" ] && [ ! -L "$slot/m/miu.ma" ] ||
    fail "the KILLed line left no litter in its slot (the case proves nothing)"
  REAL=$toolchain TORV9_SIMU=$work/tools/checking run_links str.s "$shared" ||
    fail "the next line: status $?: $(head -n 2 "$work/links.err")"
  [ "$(slots)" = "$slot" ] || fail "the next line did not take the slot: $(slots | tr '\n' ' ')"
  cmp -s "$shared/str.s.map" "$reference/str.s.map" || fail "str.s.map is not the serial script's"
  expect_no_leftovers
}

# Tools that replace the link to miu.ma in their folder (by a file, by a
# link elsewhere, by renaming it, by removing it, by removing it and making
# a link of that name elsewhere) leave the lab as it was,
# so the line publishes; the next line sees the lab's miu.ma again.
replaced_links_are_restored() {
  make_checking_simulator
  local shared how
  # A link removed and made again elsewhere, given the old inode number
  # where the file system hands it out again (ext4 does at once).
  local same_inode='i=$(stat -c %i miu.ma); rm miu.ma
for k in $(seq 40); do ln -s /etc/hostname x$k
  if [ "$(stat -c %i x$k)" = "$i" ]; then mv x$k miu.ma; break; fi; done
rm -f x[0-9]*; [ -L miu.ma ] || ln -s /etc/hostname miu.ma'
  touch -d "1 minute ago" "$lab"
  shared=$(new_shared replaced)
  for how in 'rm miu.ma; echo own >miu.ma' 'ln -sf /etc/hostname miu.ma' 'mv miu.ma other.ma' 'rm miu.ma' \
    "$same_inode"; do
    make_simulator replacing "$how"'; exec "$REAL/torv9-simu" "$@"'
    # In step with its links listed, the slot's check takes no stat of them.
    run_links mul.s "$shared" || fail "before $how: status $?: $(head -n 2 "$work/links.err")"
    in_step "$(slots)" && [ -s "$(slots)/links" ] ||
      fail "before $how: the slot's links are not listed (the case proves nothing)"
    REAL=$toolchain TORV9_SIMU=$work/tools/replacing run_links add.s "$shared" ||
      fail "$how: status $?: $(head -n 2 "$work/links.err")"
    REAL=$toolchain TORV9_SIMU=$work/tools/checking run_links str.s "$shared" ||
      fail "after $how: status $?: $(head -n 2 "$work/links.err")"
    expect_no_leftovers
  done
  for name in add.s str.s mul.s; do
    cmp -s "$shared/$name.map" "$reference/$name.map" || fail "$name.map is not the serial script's"
  done
}

# Files added to the lab between lines (a test, names with a blank, a
# quote, a line feed) are linked for the next line, and files removed are
# no longer; a slot stays marked in step only when its lab changed more
# than a few seconds before its sync (the lab's mtime is set back here).
lab_changes_between_lines_are_seen() {
  local shared odd_names=("notes 1.txt" "it's" $'two\nlines') name slot
  find "$TMPDIR" -mindepth 1 -delete
  touch -d "1 minute ago" "$lab"
  shared=$(new_shared changes)
  run_links add.s "$shared" || fail "add.s: status $?"
  in_step "$(slots)" || fail "the slot is not in step with the lab after a line"
  cp "$lab/add.s" "$lab/new.s"
  for name in "${odd_names[@]}"; do echo "$name" >"$lab/$name"; done
  echo new.s | (cd "$lab" && "$scriptgen" --job-list) >"$work/new.jobs"
  run_links new.s "$shared" "$work/new.jobs" || fail "new.s: status $?: $(head -n 2 "$work/links.err")"
  cmp -s "$shared/new.s.map" "$reference/add.s.map" || fail "new.s.map is not add.s.map"
  slot=$(slots | head -n 1)
  for name in "${odd_names[@]}"; do
    [ "$(cat "$slot/m/$name")" = "$name" ] || fail "no link for '$name'"
  done
  ! in_step "$slot" || fail "a slot synced right after its lab changed is in step"
  for name in new.s "${odd_names[@]}"; do rm "$lab/$name"; done
  touch -d "1 minute ago" "$lab"
  run_links add.s "$shared" || fail "add.s after the removal: status $?"
  for name in new.s "${odd_names[@]}"; do
    [ ! -L "$slot/m/$name" ] || fail "'$name' is still linked"
  done
  in_step "$slot" || fail "a slot synced long after its lab changed is not in step"
  run_links new.s "$shared" "$work/new.jobs" && fail "new.s ran after its removal"
  rm -f "$shared/new.s.map"
  expect_no_leftovers
}

# A slot keeps its links' names for a check without a stat only where no
# name needs quoting; a name that does is checked the slower way, and is
# never run as a command.
names_that_need_quoting_are_not_listed() {
  local shared slot odd='$(touch pwned)'
  find "$TMPDIR" -mindepth 1 -delete
  shared=$(new_shared quoting)
  echo odd >"$lab/$odd"
  touch -d "1 minute ago" "$lab"
  run_links add.s "$shared" || fail "add.s: status $?: $(head -n 2 "$work/links.err")"
  slot=$(slots)
  in_step "$slot" && [ -e "$slot/links" ] && [ ! -s "$slot/links" ] ||
    fail "a lab with '$odd': the slot's links: $(head -c 80 "$slot/links")"
  run_links str.s "$shared" || fail "str.s: status $?: $(head -n 2 "$work/links.err")"
  in_step "$slot" || fail "a lab with '$odd': the slot is not in step after a second line"
  [ ! -e "$elsewhere/pwned" ] || fail "a lab file's name ran as a command"
  rm "$lab/$odd"
  touch -d "1 minute ago" "$lab"
  run_links add.s "$shared" || fail "add.s again: status $?: $(head -n 2 "$work/links.err")"
  grep -q "^L=.*:miu.ma/" "$slot/links" || fail "plain names: not listed: $(head -c 80 "$slot/links")"
  for name in add.s str.s; do
    cmp -s "$shared/$name.map" "$reference/$name.map" || fail "$name.map is not the serial script's"
  done
  expect_no_leftovers
}

# A line that syncs its slot and then fails leaves the slot listed anew
# (or not at all): a later tool that removes the link the sync added is
# seen, and the next line finds the lab's file again.
a_failed_sync_leaves_no_old_listing() {
  make_simulator removing 'rm -f extra.inc; exec "$REAL/torv9-simu" "$@"'
  make_simulator seeing '[ -L extra.inc ] || { echo "no extra.inc" >&2; exit 9; }
exec "$REAL/torv9-simu" "$@"'
  local shared slot
  find "$TMPDIR" -mindepth 1 -delete
  shared=$(new_shared failed-sync)
  touch -d "1 minute ago" "$lab"
  run_links add.s "$shared" || fail "add.s: status $?: $(head -n 2 "$work/links.err")"
  slot=$(slots)
  echo extra >"$lab/extra.inc"
  touch -d "1 minute ago" "$lab"
  run_links div.s "$shared" && fail "div.s passed (the case proves nothing)"
  in_step "$slot" || fail "the slot is not in step after a failed line that synced it"
  REAL=$toolchain TORV9_SIMU=$work/tools/removing run_links add.s "$shared" ||
    fail "a tool removing extra.inc: status $?: $(head -n 2 "$work/links.err")"
  REAL=$toolchain TORV9_SIMU=$work/tools/seeing run_links str.s "$shared" ||
    fail "the next line: status $?: $(head -n 2 "$work/links.err")"
  rm "$lab/extra.inc"
  touch -d "1 minute ago" "$lab"
  run_links add.s "$shared" || fail "add.s after the removal: status $?"
  [ ! -L "$slot/keep/extra.inc" ] || fail "the slot still keeps a name gone from the lab"
  for name in add.s str.s; do
    cmp -s "$shared/$name.map" "$reference/$name.map" || fail "$name.map is not the serial script's"
  done
  rm -f "$shared/div.s.map"
  expect_no_leftovers
}

# A tool that removes a lab file through the slot's link to the lab fails
# its line, naming the file, whichever way the line checks the lab: by
# change times (a slot in step) or by listings (a line that syncs), and
# also when it removes the file's link too. A lab folder changed only by
# a skipped name (the engine's joblog) fails nothing, a dangling link in
# the lab (an editor's lock) included.
removed_lab_files_are_named() {
  local shared row way how
  shared=$(new_shared removed)
  for row in 'clock rm "$LAB/gone.inc"' 'clock rm "$LAB/gone.inc" gone.inc' 'walk rm "$LAB/gone.inc"'; do
    way=${row%% *} how=${row#* }
    make_simulator removing-lab "$how"'; exec "$REAL/torv9-simu" "$@"'
    echo gone >"$lab/gone.inc"
    touch -d "1 minute ago" "$lab"
    [ $way = walk ] || in_clock_step add.s "$shared" || continue
    LAB=$lab REAL=$toolchain TORV9_SIMU=$work/tools/removing-lab run_links add.s "$shared" &&
      fail "$row: a line whose tool removed a lab file passed"
    grep -q "add.s: publish: lab files changed during the job, through its links:.* gone.inc" \
      "$work/links.err" || fail "$row: the removed file is not named: $(head -n 2 "$work/links.err")"
  done
  # A tool that takes away what the check compares with fails the line.
  make_simulator unmarking 'rm -f ../begin; exec "$REAL/torv9-simu" "$@"'
  touch -d "1 minute ago" "$lab"
  in_clock_step add.s "$shared" &&
    { REAL=$toolchain TORV9_SIMU=$work/tools/unmarking run_links add.s "$shared" &&
      fail "a line whose tool removed the check's mark passed"
      grep -q "add.s: publish: the lab files could not be checked" "$work/links.err" ||
        fail "no mark: $(head -n 2 "$work/links.err")"; }
  make_simulator logging 'echo "$PWD" >>"$LAB/jobs.log"; exec "$REAL/torv9-simu" "$@"'
  ln -s 'ana@host.1234:1' "$lab/.#add.s"
  touch -d "1 minute ago" "$lab"
  TORV9_LAB_SKIP=jobs.log in_clock_step add.s "$shared" &&
    { LAB=$lab REAL=$toolchain TORV9_SIMU=$work/tools/logging TORV9_LAB_SKIP=jobs.log run_links add.s \
      "$shared" || fail "a joblog made during a line failed it: $(head -n 2 "$work/links.err")"; }
  rm -f "$lab/.#add.s" "$lab/jobs.log"
  touch -d "1 minute ago" "$lab"
  run_links add.s "$shared" || fail "add.s after: status $?: $(head -n 2 "$work/links.err")"
  cmp -s "$shared/add.s.map" "$reference/add.s.map" || fail "add.s.map is not the serial script's"
  expect_no_leftovers
}

# A line that leaves its slot in step, checking the lab by change times.
in_clock_step() {  # name, shared folder
  run_links "$1" "$2" || { fail "$1: status $?: $(head -n 2 "$work/links.err")"; return 1; }
  grep -q "^[0-9]* clock" "$(slots | head -n 1)/state" ||
    { fail "the slot does not check by change times (the case proves nothing)"; return 1; }
}

# A lab reached through a symbolic link ($PWD there): its files are linked.
a_lab_through_a_link() {
  local shared mode
  ln -s "$lab" "$work/lab-link"
  (cd "$work/lab-link" && echo add.s | "$scriptgen" --job-list) >"$work/through.jobs"
  grep -q "lab-link" "$work/through.jobs" || fail "the line does not name the link"
  for mode in $(isolation_modes); do
    shared=$(new_shared "through-$mode")
    (cd "$elsewhere" && TORV9_SHARED=$shared TORV9_ISOLATION=$mode sh -c "$(cat "$work/through.jobs")") \
      >/dev/null 2>"$work/through.err" || fail "$mode: status $?: $(head -n 2 "$work/through.err")"
    cmp -s "$shared/add.s.map" "$reference/add.s.map" || fail "$mode: add.s.map is not the serial script's"
  done
  rm "$work/lab-link"
  expect_no_leftovers
}

# A slot in step with its lab keeps the count of its links.
in_step() { [[ $(head -c 1 "$1/state") == [0-9] ]]; }

# A lab whose file system keeps whole seconds (an ext4 of 128-byte inodes)
# cannot tell a change within its line's first second by change times: a
# slot in step there still compares listings, so a tool's write through a
# link fails the line.
whole_second_times_compare_listings() {
  local image=$work/seconds.img mount=$work/seconds$odd slab shared
  if [ "$(id -u)" != 0 ] || ! command -v mkfs.ext4 >/dev/null; then
    echo "SKIPPED $case_name: needs root and mkfs.ext4"
    return
  fi
  mkdir "$mount" && truncate -s 32M "$image" && mkfs.ext4 -q -F -I 128 "$image" 2>/dev/null &&
    mount -o loop "$image" "$mount" 2>/dev/null || {
    echo "SKIPPED $case_name: no loop mount here"
    return
  }
  slab=$mount/lab
  mkdir "$slab" && cp "$example"/* "$slab"/ && echo log >"$slab/simu.log"
  (cd "$slab" && ls add.s | "$scriptgen" --job-list) >"$work/seconds.jobs"
  shared=$(new_shared seconds)
  make_appending_simulator
  run_links add.s "$shared" "$work/seconds.jobs" || fail "the first line: $(head -n 2 "$work/links.err")"
  touch -d "1 minute ago" "$slab"
  run_links add.s "$shared" "$work/seconds.jobs" || fail "the second line: $(head -n 2 "$work/links.err")"
  REAL=$toolchain TORV9_SIMU=$work/tools/appending run_links add.s "$shared" "$work/seconds.jobs" &&
    fail "a write through a link passed on whole-second times"
  grep -q "publish: lab files changed during the job, through its links:.* simu.log" "$work/links.err" ||
    fail "the line did not name simu.log: $(head -n 2 "$work/links.err")"
  umount "$mount"
}

# The slots of a lab folder.
slots_of() {  # lab
  local slot
  while IFS= read -r slot; do
    [ "$(readlink "$slot/lab")" != "$1" ] || echo "$slot"
  done < <(slots)
}

# A slot whose lab is gone goes with the next line that finds it free; one
# unused for a day goes when a line makes a slot, unless a line holds it.
gone_and_unused_slots_are_removed() {
  local shared other holder
  find "$TMPDIR" -mindepth 1 -delete
  shared=$(new_shared gone)
  for other in gone old held new; do
    mkdir "$work/lab-$other"
    cp "$lab/add.s" "$lab/miu.ma" "$work/lab-$other/"
    (cd "$work/lab-$other" && echo add.s | "$scriptgen" --job-list) >"$work/$other.jobs"
  done
  for other in gone old held; do
    run_links add.s "$shared" "$work/$other.jobs" || fail "$other: status $?"
  done
  run_links add.s "$shared" || fail "the lab: status $?"
  [ "$(slots | wc -l)" = 4 ] || fail "$(slots | wc -l) slots for four labs"
  rm -r "$work/lab-gone"
  touch -d "2 days ago" "$(slots_of "$work/lab-old")/state" "$(slots_of "$work/lab-held")/state"
  (exec 9<"$(slots_of "$work/lab-held")" && flock -n 9 && exec sleep 60) &
  holder=$!
  run_links add.s "$shared" || fail "the lab again: status $?"
  [ -z "$(slots_of "$work/lab-gone")" ] || fail "the slot of a lab gone stays"
  [ -n "$(slots_of "$work/lab-old")" ] || fail "a line that made no slot removed one unused for a day"
  run_links add.s "$shared" "$work/new.jobs" || fail "new: status $?"
  [ -z "$(slots_of "$work/lab-old")" ] || fail "a line made a slot and one unused for a day stays"
  [ -n "$(slots_of "$work/lab-held")" ] || fail "a held slot was removed"
  kill "$holder"
  wait "$holder" 2>/dev/null
  rm -r "$work/lab-old" "$work/lab-held" "$work/lab-new"
  run_links add.s "$shared" || fail "the lab at last: status $?"
  [ "$(slots)" = "$(slots_of "$lab")" ] || fail "slots of labs gone stay: $(slots | tr '\n' ' ')"
  expect_no_leftovers
}

# Where flock is missing, every line links the lab in a private folder of
# its own, removed when it ends, as before slots.
without_flock_a_folder_a_line() {
  local dir=$work/no-flock shared tool
  mkdir "$dir"
  for tool in /usr/local/bin/* /usr/bin/* /bin/* /usr/sbin/* /sbin/*; do
    [ "${tool##*/}" = flock ] || [ -e "$dir/${tool##*/}" ] || ln -s "$tool" "$dir/"
  done
  if (PATH=$toolchain:$dir command -v flock) >/dev/null; then fail "flock is still found"; return; fi
  find "$TMPDIR" -mindepth 1 -delete
  shared=$(new_shared no-flock)
  (cd "$elsewhere" && TORV9_SHARED=$shared TORV9_ISOLATION=links PATH=$toolchain:$dir \
    xargs -d '\n' -n 1 -P 4 sh -c <"$work/jobs") >/dev/null 2>&1
  [ -z "$(slots)" ] || fail "a slot was made: $(slots | tr '\n' ' ')"
  expect_reference_dumps "$shared"
}

run_case quoting_in_every_shell
run_case engines_give_the_scripts_dumps
run_case a_failing_step_leaves_no_dump
run_case a_failing_simulator_gives_its_status
run_case many_at_once_each_dump_its_own
run_case interrupted_lines_leave_whole_dumps
run_case a_lone_source
run_case relative_folders_and_long_names
run_case timeouts_leave_no_old_dump
run_case jobs_cannot_touch_the_lab
run_case cleanup_survives_a_closed_output
run_case a_share_that_refuses_chmod
run_case engine_files_in_the_lab_under_links
run_case a_missing_tmpdir_is_named
run_case a_slot_is_kept_for_later_lines
run_case two_lines_at_once_get_two_slots
run_case a_killed_line_is_cleaned_by_the_next
run_case replaced_links_are_restored
run_case lab_changes_between_lines_are_seen
run_case names_that_need_quoting_are_not_listed
run_case a_failed_sync_leaves_no_old_listing
run_case removed_lab_files_are_named
run_case a_lab_through_a_link
run_case gone_and_unused_slots_are_removed
run_case without_flock_a_folder_a_line
run_case whole_second_times_compare_listings
finish "job list"
