#!/bin/sh
# Unquoted words here are step names and statuses: one word each.
# shellcheck disable=SC2086
# -ef, -nt and -ot: dash, bash and busybox have them (POSIX since 2024).
# shellcheck disable=SC3013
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
#   process is gone, and never what a live job holds. Under links they run
#   in a slot (below).
# - The lab is read-only to the jobs in effect. Where a user and mount
#   namespace can be had, the steps see an overlay of the lab: whatever a
#   tool writes, a lab name included, lands in the job's own upper folder.
#   The kernel makes the overlay's work folder with mode 0, which only root
#   could remove: a user's line opens it to its owner. The last process to
#   leave a mount namespace waits while the kernel takes its mounts down
#   (milliseconds a line): a sleep left behind in it, its output closed,
#   takes that wait off the line's way. Elsewhere links to the lab's files
#   stand in, and a lab file whose size or change time moved during the
#   job fails the line instead of publishing.
#   TORV9_ISOLATION=overlay or links picks one.
#   Files the engine writes in the lab while lines run (parallel's
#   joblog, submit-job-list's output folder) are no tool's doing: the
#   names and globs of TORV9_LAB_SKIP (parted by :) are neither linked
#   nor checked, so they cannot fail a line and no tool reaches them.
# - The links are kept for later lines in slots, $TMPDIR/torv9-slot.HOST.PID
#   (the maker's PID), each of one lab and one user: a link made and
#   removed again for every lab file cost more than the job in a big lab.
#   They point through the slot's own link to the lab (../lab/NAME). A
#   line holds its slot by a lock on fd 9, which its tools inherit, so no
#   two live lines share one and the kernel frees it once the last of
#   them is gone, after a KILL too. A slot is in step with the lab while
#   the lab folder keeps the mtime copied to "seen" by the last sync and
#   "state" holds the count of links, the way to check the lab and the
#   skips; a sync drops the links to names gone or skipped and adds the
#   missing ones (the line called again with "ln"), never all of them.
#   A line that takes a slot writes its own pid in "state"; the count comes
#   back only once the tools' traces are gone: what is no link is removed
#   when the line ends, and so is what was changed after "stamp" (written
#   after each sync; the tools start on a later clock tick), by the line
#   that synced or by the next sync; a slot whose line is gone without
#   that (a KILL) is taken first and synced, which removes what was left.
#   A stat of every link cost more than the rest of the check, so where
#   the lab's names are plain (letters, digits, . _ - :) the sync keeps
#   the links' inode numbers and names in "links", which find reads from
#   the folder itself; a later line whose links are still exactly those
#   (a link replaced or renamed is not) needs no stat of them, and one
#   whose are not leaves the slot to the next line's sync. A second name
#   for each link in "keep" holds its inode, so that a link a tool removes
#   and makes again cannot get the old one's number; keep also names the
#   lab files of the last sync. A lab changed less than 3 s before a sync is
#   synced again by the next line: a change within the same tick of the
#   lab's clock (2 s on FAT) cannot hide. A slot whose lab is gone goes
#   with the next line that finds it free; a line that makes a slot also
#   removes the free ones unused for a day; one that cannot be emptied
#   becomes a private folder of the line, swept as those are. Without
#   flock(1) the links stand in the private folder.
# - The lab is checked by a listing of sizes and change times before the
#   steps and after. A slot in step on a local file system, whose lab is
#   on one too (their times both from this kernel's clock, not an NFS
#   server's, and none in the future at the sync), walks it once: changed
#   are the files whose change time is past "begin", written before the
#   steps start on a later tick. After good steps in a slot the dump is
#   copied first, so that one walk checks the lab and empties the slot;
#   the messages keep their order, the lab's first.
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

# In a link folder: called again by the line with "ln" and lab paths. ln
# refuses those there already; the first one still missing is tried again
# for its message.
if [ "$3" = ln ]; then shift 3; ln -s -t . "$@" 2>/dev/null;
  for f do [ -L "${f##*/}" ] || exec ln -s -t . "$f"; done; exit 0; fi;

# shellcheck disable=SC2162
{ read h </proc/sys/kernel/hostname; } 2>/dev/null || h=$(uname -n);
s=$n; while [ ${#s} -gt 100 ]; do s=${s%?}; done;
# shellcheck disable=SC1007
dump=$shared/$n.map w= t= g=;
hold() { trap "" HUP INT TERM; };
quit() { hold; exit $1; };
release() { trap "quit 129" HUP; trap "quit 130" INT; trap "quit 143" TERM; };
# Called by the EXIT trap.
# shellcheck disable=SC2317
clean() { trap "" PIPE; [ -z "$t" ] || rm -f "$t"; [ -z "$w" ] ||
  { for e in assemble link simulate publish; do show $e; done;
    if [ -z "$g" ]; then rm -rf "$v"; elif [ -z "$d" ]; then tidy || { mv -T "$w" "$v"; rm -rf "$v"; }; fi; }; };
sure() { ( trap "" HUP INT TERM; exec "$@" ); };
sweep() { for f in "$1"*".$s"; do p=${f#"$1"}; p=${p%%.*};
  [ "$p" -gt 0 ] 2>/dev/null || continue;
  [ -d "/proc/$p" ] || kill -0 "$p" 2>/dev/null || sure rm -rf "$f"; done; };
trap "" PIPE; trap clean EXIT; release;
[ -d "$shared" ] || { say publish "no shared folder $shared"; quit 1; };
if [ -e "$dump" ] || [ -L "$dump" ]; then
  rm -f "$dump" || { say publish "cannot remove the old dump $dump"; quit 1; }; fi;
sweep "$tmp/torv9-job.$h."; sweep "$shared/.torv9-dump.$h.";
v=$tmp/torv9-job.$h.$$.$s;
private() { w=$v; mkdir "$v" "$@" 2>/dev/null ||
  { sure rm -rf "$v"; m=$(mkdir "$v" 2>&1 && mkdir "$@" 2>&1); } ||
  { say setup "no private folder in $tmp: ${m##*: }"; quit 1; }; };

# Slots: the line's lock on fd 9, taken only if no one holds it and the
# folder is still the one opened; fd 8 for one to remove.
take() { { command exec 9<"$1"; } 2>/dev/null && flock -n 9 && [ "$1" -ef /dev/fd/9 ] && return;
  exec 9<&-; return 1; };
drop() { { command exec 8<"$1"; } 2>/dev/null && flock -n 8 && [ "$1" -ef /dev/fd/8 ] &&
  sure rm -rf "$1/lab" "$1"; exec 8<&-; };
# A slot a line left unsynced: its state names no count but a line gone
# (KILLed, its leftovers there maybe), taken first so that they go.
left() { read -r q u <"$1/state" 2>/dev/null; case $q in [0-9]*) return 1;;
  pid) [ -d "/proc/$u" ] || kill -0 "$u" 2>/dev/null || return 0; return 1;; esac; };
pool() { set -- "$tmp/torv9-slot.$h".*; for x do [ -O "$x" ] || continue;
  if [ "$x/lab" -ef "$lab" ]; then [ -n "$g" ] || { left "$x" && take "$x" && w=$x g=1; };
  else [ -e "$x/lab" ] || drop "$x"; fi; done;
  [ -n "$g" ] || for x do [ -O "$x" ] && [ "$x/lab" -ef "$lab" ] && take "$x" && w=$x g=1 && return; done; };
old() { touch -d "1 day ago" "$w/probe" && for x in "$tmp/torv9-slot.$h".*; do
  [ -O "$x" ] && [ "$x/state" -ot "$w/probe" ] && drop "$x"; done; };
# The lab's entries but the outputs, as find expressions after "$@" take
# them; run only in a subshell, which becomes the find.
walk() { x=$1; shift; exec find -H "$x" -mindepth 1 -maxdepth 1 -name temp.out -o -name t.map \
  -o -name memory.dmp -o "$@"; };
count() { set -f; IFS=/; set -- $b; k=$#; unset IFS; set +f; };
# Local file systems take their times from this kernel's clock: where the
# lab and the slot are on such, a lab file changed during the line is one
# whose change time is past the line's start (an NFS lab's are the server's).
# Times in whole seconds (ext4 of 128-byte inodes, FAT) cannot tell a change
# within the start's second: a lab or slot whose times have no fraction
# compares listings.
# shellcheck disable=SC2046
clock() { set -- $(stat -f -c %T "$w/lab/." "$w" 2>/dev/null) && [ $# = 2 ] || return 1;
  for x do case $x in ext2/ext3|xfs|btrfs|tmpfs|zfs|f2fs) ;; *) return 1;; esac; done;
  for x in "$w/lab/." "$w/stamp"; do case $(stat -c %z "$x") in *.000000000" "*) return 1;; esac; done; };
# The slot in step again, once its links are the sync's.
kept() { { printf "%s %s %s" "$k" "$u" "${TORV9_LAB_SKIP:-}"; echo; } >"$w/state"; };
# After a sync: the links as a later line's check will list them, kept
# only where no name needs quoting (else "links" is left empty).
# Given "walked", the listing must be the one the end walk saw.
listed() { : >"$w/links"; [ -n "$K" ] || return 0;
  L=$(LC_ALL=C find "$w/m" -mindepth 1 -maxdepth 1 -regextype posix-extended \
    -regex ".*/[^/]*[^A-Za-z0-9._:/-][^/]*" -printf // -quit -o -printf "%i:%P/") || return 0;
  case $L in *//*) return 0;; esac; [ -z "$1" ] || [ "$x" = "$a//$L" ] || return 1;
  echo "L=$L" >"$w/links"; };
# The lab folder changed during the steps: the files of the last sync
# (keep's names; the links', in a slot an older release synced) that are
# no longer in the lab, as a link or anything else, were removed.
gone() { if [ -d "$w/keep" ]; then y=$w/keep; else y=.; fi;
  y=$(find "$y" -mindepth 1 -maxdepth 1 -printf "%P/") || return; set -f; IFS=/;
  for f in $y; do [ -L "../lab/$f" ] || [ -e "../lab/$f" ] || told "$f"; done; unset IFS; set +f; };
# A name added to the changed ones, once.
told() { case "$c " in *" $1 "*) ;; *) c="$c $1";; esac; };
# Called by clean when the line did not get to empty the slot itself.
# shellcheck disable=SC2317
tidy() { x=$(find "$w/m" -mindepth 1 -maxdepth 1 "(" -name temp.out -o -name t.map \
  -o -name memory.dmp -o -not -type l -o -cnewer "$w/stamp" ")" \
  "(" -type d -exec rm -rf {} + -o -delete ")" -o -printf .) || return;
  [ "${#x}" = "$k" ] && { [ -z "$z" ] || listed; } && kept; return 0; };

# The overlay first, unless told otherwise; links where none can be had.
r=; out=$v/u; case ${TORV9_ISOLATION:-} in links) ;; *) private "$v/u" "$v/k" "$v/m";
  if [ -O / ]; then o=-m; else o=-rm; fi;
  ( trap - PIPE; exec unshare $o sh -c "$1" "$n" "$1" "$lab" in "$w" "$simu" 4>&2 2>/dev/null );
  r=$?; [ -e "$w/ok" ] || r=;; esac;
if [ -z "$r" ]; then
  case ${TORV9_ISOLATION:-} in overlay) say setup "no overlay of the lab can be had here"; quit 1;; esac;
  [ -z "$w" ] || { sure rm -rf "$w"; w=; };
  j=$1; set -f; set --; IFS=:; for p in ${TORV9_LAB_SKIP:-}; do
    [ -z "$p" ] || set -- "$@" -name "$p" -o; done; unset IFS; set +f;
  # The end walk matches names byte by byte (a locale's wide matching was a
  # fifth of its time), the same unless a skip holds a ? or a [.
  case ${TORV9_LAB_SKIP:-} in *[?[]*) C=${LC_ALL:-};; *) C=C;; esac;
  # A free slot of this lab, synced unless in step; else a new folder.
  # shellcheck disable=SC1007
  d= g= i= u= y= z=1 k= K= slow=1; command -v flock >/dev/null && pool;
  # shellcheck disable=SC1007
  if [ -n "$g" ]; then read -r k u x <"$w/state" 2>/dev/null; case $k in [0-9]*)
    [ "$x" = "${TORV9_LAB_SKIP:-}" ] && { [ "$w/seen" -nt "$w/lab" ] || [ "$w/seen" -ot "$w/lab" ] || z=; };; esac;
    echo "pid $$" >"$w/state"; [ -z "$z" ] && [ "$u" = clock ] && i=1;
    # The listing holds only if written after the last sync (a sync whose
    # line failed, or an older release's, leaves one from before).
    [ -z "$z" ] && [ -s "$w/links" ] && [ "$w/links" -nt "$w/stamp" ] && command . "$w/links" && slow=;
    [ -z "$z" ] || { k=; for e in assemble link simulate publish; do : >"$w/$e.err"; done;
      find "$w/m" -mindepth 1 -maxdepth 1 "(" -name temp.out -o -name t.map -o -name memory.dmp \
        -o "$@" -not -type l -o -cnewer "$w/stamp" -o -xtype l ")" \
        "(" -type d -exec rm -rf {} + -o -delete ")"; } || { mv -T "$w" "$v" && sure rm -rf "$v"; w= g=; }; fi;
  [ -n "$w" ] || { private "$v/m"; y=1; { ln -s "$lab" "$w/lab" && : >"$w/stamp" && echo "pid $$" >"$w/state"; } ||
    { say setup "cannot link the lab files"; quit 1; }; command -v flock >/dev/null && { old; take "$w"; } && g=1; };
  cd "$w/m" || { say setup "no link folder $w/m"; quit 1; };
  [ -z "$g" ] || [ -z "$z" ] || touch -r "$w/lab" "$w/seen";
  [ -z "$z" ] || walk ../lab "$@" -print0 | xargs -0 -r sh -c "$j" "$n" "$j" "$lab" ln ||
    { say setup "cannot link the lab files"; quit 1; };
  # Each link held by a second name, before the stamp (a link counts as
  # changed after it); the names of files gone from the lab go.
  [ -z "$g" ] || [ -z "$z" ] || { { [ -d "$w/keep" ] || mkdir "$w/keep"; } &&
    find "$w/keep" -mindepth 1 -maxdepth 1 -xtype l -delete &&
    find . -mindepth 1 -maxdepth 1 -type l -links 1 -exec ln -P -f -t "$w/keep" -- {} + && K=1; };
  if [ -n "$i" ]; then : >"$w/begin"; until [ "$w/probe" -nt "$w/begin" ]; do : >"$w/probe" || break; done;
  else b=$(walk ../lab "$@" -printf "%s %C@ %P/") || { say setup "cannot link the lab files"; quit 1; }; fi;
  [ -z "$g" ] || [ -z "$z" ] || { : >"$w/stamp"; until [ "$w/probe" -nt "$w/stamp" ]; do : >"$w/probe" || break; done;
    u=walk; clock && [ -z "$(find -H ../lab -maxdepth 1 -cnewer "$w/stamp" -print -quit)" ] && u=clock;
    touch -d "3 seconds ago" "$w/probe" && [ "$w/probe" -nt "$w/seen" ] && count; };
  [ -z "$y" ] || [ -z "$g" ] ||
    { mv -T "$w" "$tmp/torv9-slot.$h.$$" 2>/dev/null && w=$tmp/torv9-slot.$h.$$ || g=; };
  out=$w/m; steps; r=$?;
  # After good steps in a slot the dump is copied first, so that one walk
  # checks the lab and empties the slot: the lab's part, "//" (after it:
  # -delete walks depth first), then the links it keeps.
  if [ $r = 0 ]; then
    if [ -n "$g" ]; then t=$shared/.torv9-dump.$h.$$.$s; p=;
      if [ -f memory.dmp ]; then if [ -L memory.dmp ]; then p=linked;
        else step publish cp --remove-destination "$out/memory.dmp" "$t"; p=$?; fi; fi;
      if [ -n "$i" ]; then b=; set -- "$@" -cnewer "$w/begin" -printf " %P/";
      else set -- "$@" -printf "%s %C@ %P/"; fi;
      # In the clock's way a lab folder changed during the steps (a file
      # removed or renamed) shows as an entry " ".
      x=$(LC_ALL=$C find -H ../lab . -maxdepth 1 -path ../lab ${i:+-cnewer} ${i:+"$w/begin"} ${i:+-printf} \
        ${i:+" /"} -printf // -o -path ../lab -printf // -o -path . -o -path "./*" "(" "(" \
        -name temp.out -o -name t.map -o -name memory.dmp -o -not -type l ${slow:+-o} ${slow:+-cnewer} \
        ${slow:+"$w/stamp"} ")" "(" -type d -exec rm -rf {} + -o -delete ")" -o -printf "%i:%P/" ")" \
        -o -name temp.out -o -name t.map -o -name memory.dmp -o "$@") && d=1;
      case $x in *//*) ;; *) say publish "the lab files could not be checked"; quit 1;; esac;
      a=${x%%//*}; a=${a:+$a/};
      if [ -z "$d" ]; then :; elif [ -z "$slow" ]; then [ "$x" = "$a//$L" ] && kept;
      else set -f; IFS=/; set -- $x; c=$#; set -- $a; unset IFS; set +f;
        [ $((c - $# - 2)) = "$k" ] && { [ -z "$z" ] || listed walked; } && kept; fi;
    else a=$(walk "$w/lab" "$@" -printf "%s %C@ %P/"); fi;
    # Named: files new or changed, then files gone (in the clock's way,
    # when the lab folder changed, the last sync's names it no longer holds).
    if [ "$a" = "$b" ]; then :; else c=; E=; set -f; IFS=/; for f in $a; do if [ "$f" = " " ]; then E=1;
      else case /$b/ in */"$f"/*) ;; *) [ -n "$i" ] || f=${f#* }; c="$c ${f#* }";; esac; fi; done;
      for f in $b; do case /$a/ in */"$f"/*) ;; *) f=${f#* }; told "${f#* }";; esac; done;
      unset IFS; set +f;
      [ -z "$E" ] || gone;
      [ -z "$c" ] || { say publish "lab files changed during the job, through its links:$c"; quit 1; }; fi;
    [ -z "$g" ] || case $p in linked) say publish "memory.dmp is a link into the lab"; quit 1;;
      "") say simulate "no memory.dmp was left"; quit 1;; 0) step publish mv -f "$t" "$dump" || quit $?;
      t=; quit 0;; *) quit $p;; esac; fi; cd /; fi;

case $r in 0) ;; 255) quit 1;; *) quit $r;; esac;
[ -f "$out/memory.dmp" ] || { say simulate "no memory.dmp was left"; quit 1; };
[ -L "$out/memory.dmp" ] && { say publish "memory.dmp is a link into the lab"; quit 1; };
t=$shared/.torv9-dump.$h.$$.$s;
step publish cp --remove-destination "$out/memory.dmp" "$t" || quit $?;
step publish mv -f "$t" "$dump" || quit $?;
t=; quit 0
