#!/usr/bin/env bash
# The job list spread by GNU parallel over two ssh logins, as over two
# machines that see the lab and shared folders at the same paths: a real
# sshd started here on loopback addresses (its own host key, an authorized
# key and a free port in a temporary folder), stopped at the end, whose
# logins' PATH lacks the toolchain (sshd's own, as where only ~/.profile
# sets it). README's ssh command, run as written from the lab, gives the
# serial script's dumps on both logins; so does a list run from another
# folder; lines interrupted by SIGINT to GNU parallel leave no private
# folder and no hidden temporary. Where sshd cannot start or take a
# login, the test is skipped with the reason.
# Usage: job_list_ssh_test.sh SCRIPTGEN TOOLCHAIN EXAMPLE README
# shellcheck source=scriptgen/job_list_fixture.sh
. "$(dirname "$0")/job_list_fixture.sh" "$@"
readme=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")

for program in /usr/sbin/sshd ssh ssh-keygen parallel; do
  command -v "$program" >/dev/null || skip "$program is not installed"
done

ssh_dir=$work/ssh
# The logins' own TMPDIR, so that what README's command leaves there is
# told apart from what other tests running at the same time make in /tmp.
login_tmp=$work/login-tmp
mkdir -p "$login_tmp"
mkdir -m 700 "$ssh_dir"
ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/host_key" || skip "no host key could be made"
ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/id" || skip "no client key could be made"
cp "$ssh_dir/id.pub" "$ssh_dir/authorized_keys"
user=$(id -un)
sshd_pid=
stop_started() { [ -z "$sshd_pid" ] || kill "$sshd_pid" 2>/dev/null; }

# sshd as root needs its privilege separation folder.
[ "$(id -u)" != 0 ] || mkdir -p /run/sshd

start_sshd() {  # port -> 0 once it takes connections
  cat >"$ssh_dir/sshd_config" <<EOF
Port $1
ListenAddress 127.0.0.1
ListenAddress 127.0.0.2
HostKey $ssh_dir/host_key
AuthorizedKeysFile $ssh_dir/authorized_keys
PidFile $ssh_dir/sshd.pid
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PermitRootLogin prohibit-password
MaxStartups 64
MaxSessions 64
SetEnv TMPDIR=$login_tmp
EOF
  /usr/sbin/sshd -D -f "$ssh_dir/sshd_config" -E "$ssh_dir/sshd.log" &
  sshd_pid=$!
  for _ in $(seq 50); do
    kill -0 "$sshd_pid" 2>/dev/null || { sshd_pid=; return 1; }
    grep -q "Server listening on 127.0.0.2" "$ssh_dir/sshd.log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# A free port: the first of a few random ones that sshd can listen on.
started=
for _ in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 30000))
  if start_sshd "$port"; then started=yes; break; fi
done
[ -n "$started" ] || skip "sshd did not start: $(tail -n 3 "$ssh_dir/sshd.log" 2>/dev/null)"

ssh_command="ssh -p $port -i $ssh_dir/id -o BatchMode=yes -o StrictHostKeyChecking=no"
ssh_command+=" -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR -o ConnectTimeout=10"
for host in 127.0.0.1 127.0.0.2; do
  $ssh_command "$user@$host" true ||
    skip "no login as $user on $host: $(tail -n 3 "$ssh_dir/sshd.log")"
done
# README's host1 and host2, for GNU parallel's ssh through PARALLEL_SSH.
cat >"$ssh_dir/config" <<EOF
Host host1
  HostName 127.0.0.1
Host host2
  HostName 127.0.0.2
Host *
  Port $port
  User $user
  IdentityFile $ssh_dir/id
  BatchMode yes
  StrictHostKeyChecking no
  UserKnownHostsFile /dev/null
  LogLevel ERROR
  ConnectTimeout 10
EOF

# div.s failed with status 1 and nothing else did; both logins ran jobs.
expect_both_logins() {  # job log, its Host column's two values
  [ "$(status_in_log "$1" div.s)" = 1 ] || fail "div.s: no status 1 in the job log"
  [ "$(awk -F '\t' 'NR > 1 && $7 != 0' "$1" | wc -l)" = 1 ] ||
    fail "jobs other than div.s failed: $(awk -F '\t' 'NR > 1 && $7 != 0 { print $7 }' "$1" | head -n 3)"
  local host ran
  for host in "$2" "$3"; do
    ran=$(awk -F '\t' -v host="$host" '$2 == host' "$1" | wc -l)
    [ "$ran" -gt 0 ] || fail "no job ran on $host: $(cut -f 2 "$1" | sort | uniq -c)"
  done
}

# README's command, taken from README.md and run as written in the lab,
# over logins on which torv9-as is not found.
readme_command_as_written() {
  local command shared
  command=$(awk '/^ +ls \*\.s \| scriptgen --job-list \|$/ { first = $0; next }
    first != "" && /parallel -S host1,host2/ { print first; print; exit } { first = "" }' "$readme")
  [ -n "$command" ] || { fail "README.md shows no ssh command"; return; }
  ssh -F "$ssh_dir/config" host1 'command -v torv9-as' >/dev/null &&
    fail "the login finds torv9-as (the case proves nothing)"
  [ "$(ssh -F "$ssh_dir/config" host1 'echo "$TMPDIR"')" = "$login_tmp" ] ||
    fail "the logins do not get their own TMPDIR (what is left would go unseen)"
  shared=$(new_shared readme)
  (cd "$lab" && PATH=$(dirname "$scriptgen"):$PATH TORV9_SHARED=$shared \
    PARALLEL_SSH="ssh -F $ssh_dir/config" bash -c "$command") >"$work/readme.out" 2>&1
  expect_both_logins "$lab/jobs.log" host1 host2
  rm -f "$lab/jobs.log"
  expect_reference_dumps "$shared"
  [ -z "$(leftovers "$login_tmp")" ] ||
    fail "left in the logins' TMPDIR: $(leftovers "$login_tmp" | head -n 3)"
  expect_slots_hold_links "$login_tmp"
}

# Each job through a login of its own, from another folder; the remote
# side gets PATH for the stand-in tools, and a TMPDIR of the test's so
# that it sees what the jobs leave there (a plain one: GNU parallel's own
# remote wrapper writes there and fails on a path with quotes).
from_another_folder() {
  local shared
  shared=$(new_shared ssh)
  (cd "$elsewhere" && TMPDIR=$remote_tmp TORV9_SHARED=$shared parallel --ssh "$ssh_command" \
    -S "4/$user@127.0.0.1,4/$user@127.0.0.2" \
    --env TORV9_SIMU --env TORV9_SHARED --env PATH --env TMPDIR \
    --joblog "$work/ssh.log" <"$work/jobs") >"$work/ssh.out" 2>&1
  expect_both_logins "$work/ssh.log" "$user@127.0.0.1" "$user@127.0.0.2"
  expect_reference_dumps "$shared"
  expect_only_slots "$remote_tmp"
}

# A slow simulator and a slow shared disk, and SIGINT to GNU parallel in
# the middle of three batches: its remote wrapper stops the lines after
# sshd has closed their output (1.3.0's lines then died of SIGPIPE before
# their cleanup, every one). Only whole dumps; a private folder or hidden
# temporary is left only by a line whose process is gone, and the next
# run of the list sweeps them all. (On this loaded machine a line caught
# while its namespace is being made can wait in the kernel past the
# wrapper's KILL, its folder still bare: such are the few seen here.)
interrupted_over_ssh() {
  local shared round dump left pid
  printf '#!/bin/sh\nsleep 1\nexec "%s/torv9-simu" "$@"\n' "$toolchain" >"$work/tools/slow-simu"
  chmod +x "$work/tools/slow-simu"
  make_slow_copy
  shared=$(new_shared ssh-interrupted)
  for round in 1 2 3; do
    (cd "$elsewhere" && TMPDIR=$remote_tmp PATH="$work/slow:$PATH" TORV9_SHARED=$shared \
      TORV9_SIMU=$work/tools/slow-simu timeout -s INT "1.$((RANDOM % 10))" \
      parallel --ssh "$ssh_command" -S "4/$user@127.0.0.1,4/$user@127.0.0.2" \
      --termseq TERM,2000,KILL,25 \
      --env TORV9_SIMU --env TORV9_SHARED --env PATH --env TMPDIR <"$work/jobs") >/dev/null 2>&1
    # The remote lines end a moment after their connections.
    for _ in $(seq 100); do
      [ -z "$(leftovers "$remote_tmp" "$shared")" ] && break
      sleep 0.1
    done
    left=$(leftovers "$remote_tmp" "$shared")
    [ -z "$left" ] || echo "round $round: left by lines gone: $(echo "$left" | wc -l)"
    for dump in $left; do
      pid=${dump##*torv9-*.vm.}
      pid=${pid%%.*}
      [ ! -d "/proc/$pid" ] || fail "round $round: a live line $pid still holds ${dump##*/}"
    done
    for dump in "$shared"/*.map; do
      [ -e "$dump" ] || continue
      cmp -s "$dump" "$reference/${dump##*/}" || fail "round $round: ${dump##*/} is not whole"
    done
  done
  lines_of_run_gone "$shared"
  (cd "$elsewhere" && TMPDIR=$remote_tmp TORV9_SHARED=$shared parallel --ssh "$ssh_command" \
    -S "4/$user@127.0.0.1,4/$user@127.0.0.2" --joblog "$work/resumed.log" \
    --env TORV9_SIMU --env TORV9_SHARED --env PATH --env TMPDIR <"$work/jobs") >"$work/resumed.out" 2>&1
  [ "$(awk -F '\t' 'NR > 1 && $7 != 0' "$work/resumed.log" | wc -l)" = 1 ] ||
    fail "the next run: lines other than div.s failed: $(grep -v '^div.s:' "$work/resumed.out" | head -c 600)"
  expect_reference_dumps "$shared"
  # GNU parallel's own interrupted wrappers may leave their par-job files.
  [ -z "$(leftovers "$remote_tmp")" ] ||
    fail "the next run left in the remote TMPDIR: $(leftovers "$remote_tmp" | head -n 3)"
  expect_slots_hold_links "$remote_tmp"
}

# The lines of an interrupted run, each under its own sshd session, end
# once their wrappers see the connection gone; on a loaded machine one
# may start only then. They are told by the shared folder in their
# environment.
lines_of_run_gone() {  # shared folder
  local alive tenths
  for tenths in $(seq 0 300); do
    alive=$(grep -lsxzF "TORV9_SHARED=$1" /proc/[0-9]*/environ | cut -d / -f 3)
    [ -z "$alive" ] && break
    sleep 0.1
  done
  [ "$tenths" = 0 ] || echo "lines of the interrupted run ended $tenths tenths of a second after it"
  [ -n "$alive" ] || return
  fail "lines of the interrupted run still live after 30 s: $(echo "$alive" | head -n 3 |
    xargs -r -I{} cat /proc/{}/cmdline | tr '\0' ' ' | head -c 300)"
}

remote_tmp=$work/remote-tmp
mkdir "$remote_tmp"
run_case readme_command_as_written
run_case from_another_folder
run_case interrupted_over_ssh
finish "job list over ssh"
