#!/usr/bin/env bash
# The job list spread by GNU parallel over two ssh logins, as over two
# machines that see the lab and shared folders at the same paths: a real
# sshd started here on loopback addresses (its own host key, an authorized
# key and a free port in a temporary folder), stopped at the end. Every
# dump is the serial script's, and both logins ran jobs. Where sshd cannot
# start or take a login, the test is skipped with the reason.
# Usage: job_list_ssh_test.sh SCRIPTGEN TOOLCHAIN EXAMPLE
. "$(dirname "$0")/job_list_fixture.sh" "$@"
readonly kSkipped=77

skip() {
  echo "SKIPPED: $*"
  exit "$kSkipped"
}

for program in /usr/sbin/sshd ssh ssh-keygen parallel; do
  command -v "$program" >/dev/null || skip "$program is not installed"
done

ssh_dir=$work/ssh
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
EOF
  /usr/sbin/sshd -D -f "$ssh_dir/sshd_config" -E "$ssh_dir/sshd.log" &
  sshd_pid=$!
  local tries
  for tries in $(seq 50); do
    kill -0 "$sshd_pid" 2>/dev/null || { sshd_pid=; return 1; }
    grep -q "Server listening on 127.0.0.2" "$ssh_dir/sshd.log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# A free port: the first of a few random ones that sshd can listen on.
started=
for attempt in 1 2 3 4 5; do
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

case_name=two_logins
shared=$(new_shared ssh)
export TORV9_SHARED=$shared
# Each job goes through a login of its own; the remote side gets the
# variables the lines read: PATH for the stand-in tools, and TMPDIR so that
# the test sees what the jobs leave there (a plain one: GNU parallel's own
# remote wrapper writes there and fails on a path with quotes).
remote_tmp=$work/remote-tmp
mkdir "$remote_tmp"
(cd "$elsewhere" && TMPDIR=$remote_tmp parallel --ssh "$ssh_command" \
  -S "4/$user@127.0.0.1,4/$user@127.0.0.2" \
  --env TORV9_SIMU --env TORV9_SHARED --env PATH --env TMPDIR \
  --joblog "$work/ssh.log" <"$work/jobs") >"$work/ssh.out" 2>&1
[ "$(status_in_log "$work/ssh.log" div.s)" = 1 ] || fail "div.s: no status 1 in the job log"
[ "$(awk -F '\t' 'NR > 1 && $7 != 0' "$work/ssh.log" | wc -l)" = 1 ] ||
  fail "jobs other than div.s failed: $(grep -v div.s "$work/ssh.out" | head -n 5)"
expect_reference_dumps "$shared"
[ -z "$(ls -A "$remote_tmp")" ] || fail "left in the remote TMPDIR: $(ls -A "$remote_tmp")"
for host in 127.0.0.1 127.0.0.2; do
  ran=$(awk -F '\t' -v host="$user@$host" '$2 == host' "$work/ssh.log" | wc -l)
  [ "$ran" -gt 0 ] || fail "no job ran on $host: $(cut -f 2 "$work/ssh.log" | sort | uniq -c)"
done
if [ "$failures" = 0 ]; then echo "job list over ssh: 1 passed, 0 failed"; else
  echo "job list over ssh: 0 passed, 1 failed"; fi
[ "$failures" = 0 ]
