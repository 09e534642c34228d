#!/bin/sh
# Unquoted words here are step names and statuses: one word each.
# shellcheck disable=SC2086
# One test's job, run from a job list line as
#   sh -c 'eval "$1"' NAME SCRIPT LAB
# so that an engine's progress shows the test's name first and the shell's
# own messages start with it. The build joins this file into that one line:
# comment and blank lines go, each line loses its indentation and a trailing
# " \", and the lines are joined by one blank. So the text holds no ' (it goes
# between single quotes), no other backslash and no ! (csh's history reads it
# even between single quotes); every command ends its line with ; or an
# operator, as the one-line form needs.
# - The old dump goes before the first step: a line that does not finish,
#   whatever ends it (a failing step, a signal, the engine's timeout, KILL),
#   leaves no dump, never an older one.
# - The steps run in a private folder in $TMPDIR named after the host, the
#   shell's process id and the test (the dump's temporary too), so that a
#   later run of that test on that host removes what a KILL left once that
#   process is gone, and never what a live job holds.
# - The lab is read-only to the jobs in effect. Where a user and mount
#   namespace can be had, the steps see an overlay of the lab: whatever a
#   tool writes, a lab name included, lands in the job's own upper folder.
#   The kernel makes the overlay's work folder with mode 0, which only root
#   could remove: a user's line opens it to its owner. The last process to
#   leave a mount namespace waits while the kernel takes its mounts down
#   (milliseconds a line): a sleep left behind in it, its output closed,
#   takes that wait off the line's way. Elsewhere links to the lab's files
#   stand in the private folder, and a lab file whose size or change time
#   moved during the job fails the line instead of publishing.
#   TORV9_ISOLATION=overlay or links picks one.
#   Files the engine writes in the lab while lines run (parallel's
#   joblog, submit-job-list's output folder) are no tool's doing: the
#   names and globs of TORV9_LAB_SKIP (parted by :) are neither linked
#   nor checked, so they cannot fail a line and no tool reaches them.
# - Each step's messages come when it ends, every line prefixed with the
#   test's name and the step; the line's status is the first failing step's
#   (255, which makes xargs abandon the whole batch and is ssh's own
#   failure, becomes 1).
# - The dump is published by a rename within the shared folder: a reader
#   sees the new one or none, never half. The temporary is made new by a
#   plain cp, which sets no mode, so a share that refuses chmod takes it as
#   it takes the serial script's copy.
# - Every temporary is named before it is made, so a signal at any moment
#   finds the cleanup knowing it; from the moment the line decides to end,
#   signals are ignored. A removal of what another line left runs with them
#   ignored too, so that the engine's signal to the whole group does not cut
#   it in half; the line takes the signal right after. SIGPIPE is ignored by
#   the line's shell (not by the tools), so a closed output cannot cut its
#   cleanup short.
# The words between @ are the fixed paths, filled in by the build.

n=$0 lab=$2 shared=${TORV9_SHARED:-@SHARED_FOLDER@};
simu=${TORV9_SIMU:-@SIMULATOR@} tmp=${TMPDIR:-/tmp};
case $shared in /*) ;; *) shared=$PWD/$shared;; esac;
case $simu in /*) ;; */*) simu=$PWD/$simu;; esac;
case $tmp in /*) ;; *) tmp=$PWD/$tmp;; esac;
say() { { printf "%s: %s: " "$n" "$1"; shift; printf "%s" "$*"; echo; } >&2; };
show() { [ -s "$w/$1.err" ] || return 0;
  while IFS= read -r l || [ -n "$l" ]; do say "$1" "$l"; done <"$w/$1.err";
  : >"$w/$1.err"; };
step() { e=$1; shift; ( trap - PIPE; exec "$@" ) 2>"$w/$e.err"; r=$?; show $e; return $r; };
steps() { step assemble torv9-as "$n" -o temp.out &&
  step link torv9-ld temp.out -o t.map -Ttext 0x20 && step simulate "$simu" -miu.ma -o; };

# Inside the namespace: called again by the line itself with "in".
# The sleep's streams are closed so that it holds no output open.
# shellcheck disable=SC2217
if [ "$3" = in ]; then w=$4 simu=$5; exec 2>&4 4>&-;
  cd "$w" && mount -t overlay torv9 -o lowerdir=/proc/self/fd/3,upperdir=u,workdir=k m \
    3<"$lab" 2>/dev/null && cd m && [ -w . ] || exit 125;
  [ -O / ] || chmod 700 ../k/work || exit 125;
  for f in temp.out t.map memory.dmp; do if [ -e $f ] || [ -L $f ]; then
    rm -f temp.out t.map memory.dmp || exit 125; break; fi; done;
  : >"$w/ok"; steps; r=$?; sleep 1 </dev/null >/dev/null 2>&1 & exit $r; fi;

# shellcheck disable=SC2162
{ read h </proc/sys/kernel/hostname; } 2>/dev/null || h=$(uname -n);
s=$n; while [ ${#s} -gt 100 ]; do s=${s%?}; done;
# shellcheck disable=SC1007
dump=$shared/$n.map w= t=;
hold() { trap "" HUP INT TERM; };
quit() { hold; exit $1; };
release() { trap "quit 129" HUP; trap "quit 130" INT; trap "quit 143" TERM; };
# Called by the EXIT trap.
# shellcheck disable=SC2317
clean() { trap "" PIPE; [ -z "$t" ] || rm -f "$t"; [ -z "$w" ] ||
  { for e in assemble link simulate publish; do show $e; done; rm -rf "$w"; }; };
sure() { ( trap "" HUP INT TERM; exec "$@" ); };
sweep() { for f in "$1"*".$s"; do p=${f#"$1"}; p=${p%%.*};
  [ "$p" -gt 0 ] 2>/dev/null || continue;
  [ -d "/proc/$p" ] || kill -0 "$p" 2>/dev/null || sure rm -rf "$f"; done; };
trap "" PIPE; trap clean EXIT; release;
[ -d "$shared" ] || { say publish "no shared folder $shared"; quit 1; };
if [ -e "$dump" ] || [ -L "$dump" ]; then
  rm -f "$dump" || { say publish "cannot remove the old dump $dump"; quit 1; }; fi;
sweep "$tmp/torv9-job.$h."; sweep "$shared/.torv9-dump.$h.";
w=$tmp/torv9-job.$h.$$.$s;
mkdir "$w" "$w/u" "$w/k" "$w/m" 2>/dev/null ||
  { sure rm -rf "$w"; m=$(mkdir "$w" 2>&1 && mkdir "$w/u" "$w/k" "$w/m" 2>&1); } ||
  { say setup "no private folder in $tmp: ${m##*: }"; quit 1; };

# The overlay first, unless told otherwise; links where none can be had.
r=; out=$w/u; case ${TORV9_ISOLATION:-} in links) ;; *) if [ -O / ]; then o=-m; else o=-rm; fi;
  ( trap - PIPE; exec unshare $o sh -c "$1" "$n" "$1" "$lab" in "$w" "$simu" 4>&2 2>/dev/null );
  r=$?; [ -e "$w/ok" ] || r=;; esac;
if [ -z "$r" ]; then
  case ${TORV9_ISOLATION:-} in overlay) say setup "no overlay of the lab can be had here"; quit 1;; esac;
  out=$w/m; set -f; set --; IFS=:; for p in ${TORV9_LAB_SKIP:-}; do
    [ -z "$p" ] || set -- "$@" -name "$p" -o; done; unset IFS; set +f;
  b=$(find "$lab" -mindepth 1 -maxdepth 1 -name temp.out -o -name t.map -o -name memory.dmp \
    -o "$@" -printf "%s %C@ %P/" -exec ln -s -t "$w/m" {} +) || { say setup "cannot link the lab files"; quit 1; };
  cd "$w/m" && steps; r=$?; cd /;
  if [ $r = 0 ]; then
    a=$(find "$lab" -mindepth 1 -maxdepth 1 -name temp.out -o -name t.map -o -name memory.dmp \
      -o "$@" -printf "%s %C@ %P/");
    if [ "$a" = "$b" ]; then :; else c=; set -f; IFS=/; for f in $a; do case /$b/ in */"$f"/*) ;;
      *) f=${f#* }; c="$c ${f#* }";; esac; done; unset IFS; set +f;
      say publish "lab files changed during the job, through its links:$c"; quit 1; fi; fi; fi;

case $r in 0) ;; 255) quit 1;; *) quit $r;; esac;
[ -f "$out/memory.dmp" ] || { say simulate "no memory.dmp was left"; quit 1; };
[ -L "$out/memory.dmp" ] && { say publish "memory.dmp is a link into the lab"; quit 1; };
t=$shared/.torv9-dump.$h.$$.$s;
step publish cp --remove-destination "$out/memory.dmp" "$t" || quit $?;
step publish mv -f "$t" "$dump" || quit $?;
t=; quit 0
