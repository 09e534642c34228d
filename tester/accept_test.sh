#!/usr/bin/env bash
# tester --accept on real files: what it rewrites (only the value bytes of
# the lines that failed or wait with "?"), what it refuses and leaves alone,
# the permission bits kept, --dry-run changing nothing, and interruptions
# leaving every expectation old or whole new.
# Usage: accept_test.sh TESTER
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
tester=$1

make_fixture() {  # folder
  local d=$1
  mkdir -p "$d"
  for base in a b c d e f g h; do : >"$d/$base.s"; done
  # CR LF, text before VALOR:, decimal and 0X failing, NOCHECK and a
  # passing line beside them, a final line end.
  printf 'VALO\x28\x01\x00\x09\x07' >"$d/a.s.map"
  printf 'Suma VALOR:INT8,42\r\nINT16,0X00FF\r\nINT8,NOCHECK\r\nINT8,7\r\n' >"$d/a.tst"
  # LF, no final line end, placeholders on INT and ASCII, a third field.
  printf 'VALO\x00\x00\x00\x07hello!' >"$d/b.s.map"
  printf 'INT32,?\nASCII[6],?,greeting' >"$d/b.tst"
  # Refused: a text found with a comma; a field past the dump's end.
  printf 'VALOa,b' >"$d/c.s.map"
  printf 'ASCII[3],abc' >"$d/c.tst"
  printf 'VALO\x01' >"$d/d.s.map"
  printf 'INT8,1\nINT16,5\n' >"$d/d.tst"
  # Refused: a link.
  printf 'VALO\x06' >"$d/e.s.map"
  printf 'INT8,5' >"$d/e.real"
  ln -s e.real "$d/e.tst"
  # Accepted, its mode kept.
  printf 'VALO\x06' >"$d/f.s.map"
  printf 'INT8,5\r\n' >"$d/f.tst"
  chmod 640 "$d/f.tst"
  # Refused: a second hard link; marked read-only (refused even for root).
  printf 'VALO\x06' >"$d/g.s.map"
  printf 'INT8,5' >"$d/g.tst"
  ln "$d/g.tst" "$d/g.other"
  printf 'VALO\x06' >"$d/h.s.map"
  printf 'INT8,5' >"$d/h.tst"
  chmod 444 "$d/h.tst"
}

sums() { (cd "$1" && md5sum -- *.tst *.real *.other *.s.map *.s | sort); }

begin dry_run_changes_nothing
make_fixture "$work/dry"
: >"$work/dry/nodump.s"
: >"$work/dry/notst.s" && printf 'VALO\x01' >"$work/dry/notst.s.map"
(cd "$work/dry" && find . | sort) >"$work/before.names"
sums "$work/dry" >"$work/before"
"$tester" -q --accept --dry-run --junit "$work/dry.xml" "$work/dry!*!$work/dry.log" \
  2>"$work/dry.all"
status=$?
grep -v ': warning: \|^would write ' "$work/dry.all" >"$work/dry.err"
expect_status 1
sums "$work/dry" | cmp -s - "$work/before" || fail "files changed"
(cd "$work/dry" && find . | sort) | cmp -s - "$work/before.names" ||
  fail "files made: $(cd "$work/dry" && find . | sort | diff "$work/before.names" -)"
[ ! -e "$work/dry.log" ] && [ ! -e "$work/dry.xml" ] || fail "a log or JUnit file was written"
cat >"$work/expected.would" <<END
would write the report '$work/dry/a.dif'
would write the report '$work/dry/b.dif'
would write the report '$work/dry/c.dif'
would write the report '$work/dry/d.dif'
would write the report '$work/dry/e.dif'
would write the report '$work/dry/f.dif'
would write the report '$work/dry/g.dif'
would write the report '$work/dry/h.dif'
would write the run's block to the log '$work/dry.log'
would write the JUnit file '$work/dry.xml'
END
grep '^would write ' "$work/dry.all" | cmp -s - "$work/expected.would" ||
  fail "what it would write: $(grep '^would write ' "$work/dry.all")"
grep -q '^would accept: 5 values in 3 expectation files$' "$work/dry.err" || fail "$(cat "$work/dry.err")"
! grep -q '^accepted' "$work/dry.err" || fail "a dry run says 'accepted'"
# A log or JUnit file the real run could not write fails the dry run too.
for target in "--junit $work/nowhere/r.xml $work/dry1!*!$work/dry1.log" "$work/dry1!*!$work/nowhere/run.log" \
  "$work/dry1!*!$work/dry1"; do
  mkdir -p "$work/dry1" && : >"$work/dry1/a.s"
  printf 'VALO\x28' >"$work/dry1/a.s.map" && printf 'INT8,40' >"$work/dry1/a.tst"
  # shellcheck disable=SC2086 # the options are words of their own
  "$tester" -q --accept --dry-run $target 2>"$work/dry1.err"
  status=$?
  [ "$status" = 2 ] || fail "$target: status $status"
  grep -q 'No such file or directory\|Is a directory' "$work/dry1.err" || fail "$target: $(cat "$work/dry1.err")"
  ! grep -q "^would write .* '\\($work/nowhere/.*\\|$work/dry1\\)'\$" "$work/dry1.err" ||
    fail "$target: it says it would write: $(cat "$work/dry1.err")"
  rm -rf "$work/dry1" "$work/dry1.log"
done
# Whose tests all would pass: still the status of the run as it stands.
mkdir "$work/dry1" && : >"$work/dry1/a.s"
printf 'VALO\x28' >"$work/dry1/a.s.map" && printf 'INT8,42' >"$work/dry1/a.tst"
"$tester" -q --accept --dry-run "$work/dry1!*!$work/dry1.log" 2>/dev/null
status=$?
[ "$status" = 1 ] || fail "a dry run over a failing test: status $status"
end

begin accept_rewrites_only_the_values
make_fixture "$work/t"
"$tester" -q "$work/t!*!$work/plain.log" 2>/dev/null
cp "$work/plain.log" "$work/plain.kept"
"$tester" -q --accept "$work/t!*!$work/t.log" 2>"$work/t.all"
status=$?
grep -v ': warning: ' "$work/t.all" >"$work/t.err"  # warnings come with -q too
[ "$status" = 1 ] || fail "exit status $status (refusals leave tests failing)"
cmp -s <(sed "s|$work/t/|X/|g" "$work/t.log") <(sed "s|$work/t/|X/|g" "$work/plain.kept") ||
  fail "the log differs from a run without --accept"
cat >"$work/expected.err" <<END
$work/t/a.tst:1: INT8 42 -> 40
$work/t/a.tst:2: INT16 0X00FF -> 0X0100
$work/t/b.tst:1: INT32 ? -> 7
$work/t/b.tst:2: ASCII[6] ? -> hello!
$work/t/c.tst:1: not accepted: the text found holds a CR, a LF or a comma, which cannot stand in a line
$work/t/d.tst:2: not accepted: the field runs past the end of the dump: nothing is taken from a cut-off dump
$work/t/e.tst: not accepted: '$work/t/e.tst' is a symbolic link
$work/t/f.tst:1: INT8 5 -> 6
$work/t/g.tst: not accepted: '$work/t/g.tst' has 2 hard links: a new file would part them
$work/t/h.tst: not accepted: '$work/t/h.tst' is marked read-only
accepted: 5 values in 3 expectation files
END
expect_same output "$work/expected.err" "$work/t.err"
sed -e "s|$work/dry/|$work/t/|g" -e 's/^would accept: /accepted: /' "$work/dry.err" |
  cmp -s "$work/t.err" - || fail "--dry-run said something else"
# Byte for byte: only the values changed.
cmp -s "$work/t/a.tst" <(printf 'Suma VALOR:INT8,40\r\nINT16,0X0100\r\nINT8,NOCHECK\r\nINT8,7\r\n') ||
  fail "a.tst: $(od -c "$work/t/a.tst" | head -3)"
cmp -s "$work/t/b.tst" <(printf 'INT32,7\nASCII[6],hello!,greeting') || fail "b.tst: $(cat "$work/t/b.tst")"
cmp -s "$work/t/f.tst" <(printf 'INT8,6\r\n') || fail "f.tst: $(cat "$work/t/f.tst")"
[ "$(stat -c %a "$work/t/f.tst")" = 640 ] || fail "f.tst mode $(stat -c %a "$work/t/f.tst")"
make_fixture "$work/orig"
for base in c d g h; do cmp -s "$work/orig/$base.tst" "$work/t/$base.tst" || fail "$base.tst changed"; done
[ "$(stat -c %h "$work/t/g.tst")" = 2 ] || fail "g.tst and g.other parted"
[ "$(stat -c %a "$work/t/h.tst")" = 444 ] || fail "h.tst mode $(stat -c %a "$work/t/h.tst")"
[ -L "$work/t/e.tst" ] && cmp -s "$work/orig/e.real" "$work/t/e.real" || fail "the link or its file changed"
for kept in a.s.map b.s.map a.s; do cmp -s "$work/orig/$kept" "$work/t/$kept" || fail "$kept touched"; done
expect_no_temporaries "$work/t" '^\.tester-'
# A plain run now passes every accepted test.
"$tester" -q "$work/t!*!$work/again.log" 2>/dev/null
for base in a b f; do
  grep -q "^Archivo:$base. TEST OK"$'\r$' "$work/again.log" || fail "$base does not pass now"
done
end

# Each file either stays byte for byte as it was (refused, status 1) or is
# rewritten so that the next plain run passes it.
begin accepted_or_untouched
three_thousand=$(for i in $(seq 3000); do printf 'INT32,?\n'; done)
rows=(
  "cr_only|VALO\7\10\11|VALOR:INT8,5\rINT8,6\rINT8,7\r|kept"
  "hex_32_digits|VALO\x2a|INT8,0X000000000000000000000000000000001F|passes"
  "hex_40_digits|VALO\x2a|INT8,0X00000000000000000000000000000000000000001F|passes"
  "valor_in_a_text|VALOVALOR:\x05|ASCII[6],?\nINT8,5|kept"
  "cut_off_dump|VALO\7\1|INT8,5\nINT32,1|kept"
  "blanks_kept|VALO\7|INT8, 5 \r\n|passes"
  "bom|\xef\xbb\xbfVALO\7|\xef\xbb\xbfINT8,5|passes"
  "line_ends_past_the_limit|VALO$(head -c 12000 /dev/zero | tr '\0' '\377' | od -An -v -tx1 | tr -d ' \n' | sed 's/../\\x&/g')|$three_thousand|kept"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name dump tst outcome <<<"$row"
  d=$work/rows/$name
  mkdir -p "$d" && : >"$d/m.s"
  printf "$dump" >"$d/m.s.map"
  printf "$tst" >"$d/m.tst"
  cp "$d/m.tst" "$work/rows/$name.before"
  "$tester" -q --accept "$d!*!$d/run.log" 2>"$d/err"
  status=$?
  if [ "$outcome" = kept ]; then
    [ "$status" = 1 ] || fail "$name: status $status"
    cmp -s "$d/m.tst" "$work/rows/$name.before" || fail "$name: the file changed: $(head -c 80 "$d/m.tst")"
    grep -q "m.tst:[0-9]*: not accepted: " "$d/err" || fail "$name: no refusal naming a line: $(cat "$d/err")"
    ! grep -q -- ' -> ' "$d/err" || fail "$name: a change line for a refused file"
  else
    [ "$status" = 0 ] || fail "$name: status $status: $(cat "$d/err")"
    "$tester" -q "$d!*!$d/again.log" 2>/dev/null || fail "$name: the accepted file does not pass: $(cat "$d/m.tst")"
  fi
done
cmp -s "$work/rows/blanks_kept/m.tst" <(printf 'INT8, 7 \r\n') || fail "blanks moved: $(cat "$work/rows/blanks_kept/m.tst")"
end

# Two sources of one base share its expectation: it is accepted once, and a
# dry run counts what a real run does.
begin one_expectation_for_two_sources
mkdir "$work/du" && : >"$work/du/a.s" && : >"$work/du/a.v2.s"
printf 'VALO\7\10' >"$work/du/a.s.map" && printf 'INT8,5\nINT8,?' >"$work/du/a.tst"
"$tester" -q --accept --dry-run "$work/du!*!$work/du/log" 2>"$work/du.dry"
"$tester" -q --accept "$work/du!*!$work/du/log" 2>"$work/du.real"
grep -qx 'would accept: 2 values in 1 expectation file' "$work/du.dry" || fail "dry: $(cat "$work/du.dry")"
grep -qx 'accepted: 2 values in 1 expectation file' "$work/du.real" || fail "real: $(cat "$work/du.real")"
[ "$(grep -c -- ' -> ' "$work/du.dry")" = 2 ] || fail "change lines: $(cat "$work/du.dry")"
end

# A shared lab folder (mode 777): the acceptance run by nobody rewrites
# only what nobody owns, and a rewritten file keeps its owner, group and
# mode; a file of another user is refused, even where nobody's group may
# write it, and stays as it was. Root gives a student's file back.
begin shared_folder_ownership
if ! command -v setpriv >/dev/null; then
  echo "skip shared_folder_ownership: setpriv is missing"
elif [ "$(id -u)" != 0 ]; then
  echo "skip shared_folder_ownership: making files of other users needs root"
else
  chmod 755 "$work"
  cp "$tester" "$work/tester-copy" && chmod 755 "$work/tester-copy"
  lab=$work/lab
  while IFS='|' read -r name runner owner mode outcome; do
    d=$lab/$name
    mkdir -p "$d" && chmod 777 "$lab" "$d"
    : >"$d/a.s" && printf 'VALO\x06' >"$d/a.s.map" && printf 'INT8,5\r\n' >"$d/a.tst"
    chown "$owner" "$d/a.tst" && chmod "$mode" "$d/a.tst"
    before=$(stat -c '%U:%G %a' "$d/a.tst")
    if [ "$runner" = nobody ]; then
      (cd "$d" && setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
        "$work/tester-copy" -q --accept "$d!*!n.log") 2>"$d/err"
    else
      (cd "$d" && "$work/tester-copy" -q --accept "$d!*!n.log") 2>"$d/err"
    fi
    status=$?
    after=$(stat -c '%U:%G %a' "$d/a.tst")
    [ "$after" = "$before" ] || fail "$name: a.tst was $before, now $after"
    expect_no_temporaries "$d" '^\.tester-' "$name"
    if [ "$outcome" = accepted ]; then
      [ "$status" = 0 ] || fail "$name: status $status: $(cat "$d/err")"
      cmp -s "$d/a.tst" <(printf 'INT8,6\r\n') || fail "$name: a.tst not rewritten: $(cat "$d/a.tst")"
    else
      [ "$status" = 1 ] || fail "$name: status $status"
      cmp -s "$d/a.tst" <(printf 'INT8,5\r\n') || fail "$name: a.tst changed: $(cat "$d/a.tst")"
      grep -qxF "$d/a.tst: not accepted: '$d/a.tst' $outcome" "$d/err" ||
        fail "$name: no refusal naming the reason: $(cat "$d/err")"
    fi
  done <<'END'
teachers_file|nobody|root:root|644|belongs to another user (uid 0): a new file would be yours
group_writable_of_another|nobody|root:nogroup|664|belongs to another user (uid 0): a new file would be yours
own_file|nobody|nobody:nogroup|640|accepted
own_file_of_a_group_not_joined|nobody|nobody:root|664|would not keep its owner and group (uid 65534, gid 0) in a new file
students_file_as_root|root|nobody:nogroup|640|accepted
END
fi
end

# Interrupted while rewriting 300 expectations: each one old or whole new.
begin interrupted_acceptance
mkdir "$work/many"
for i in $(seq 400); do printf 'INT8,9\r\n'; done >"$work/old.tst"
for i in $(seq 400); do printf 'INT8,1\r\n'; done >"$work/new.tst"
{ printf 'VALO'; head -c 400 /dev/zero | tr '\0' '\1'; } >"$work/dump"
for i in $(seq -w 300); do
  : >"$work/many/t$i.s"
  cp "$work/dump" "$work/many/t$i.s.map"
  cp "$work/old.tst" "$work/many/t$i.tst"
done
old_sum=$(md5sum <"$work/old.tst")
new_sum=$(md5sum <"$work/new.tst")
interrupted=0
for run in $(seq 20); do
  cp -R "$work/many" "$work/run"
  "$tester" -q --accept "$work/run!*!$work/run.log" 2>"$work/run.err" &
  pid=$!
  sleep "0.$((RANDOM % 40))"
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  old=0 new=0
  for f in "$work/run"/*.tst; do
    case $(md5sum <"$f") in
      "$old_sum") old=$((old + 1)) ;;
      "$new_sum") new=$((new + 1)) ;;
      *) fail "run $run: $(basename "$f") is neither old nor new"; break ;;
    esac
  done
  expect_no_temporaries "$work/run" '^\.tester-' "run $run"
  # What standard error says was changed is exactly what was.
  told=$(grep -c ':1: INT8 9 -> 1$' "$work/run.err")
  [ "$told" = "$new" ] || fail "run $run: $new files changed, $told told"
  [ "$old" -gt 0 ] && [ "$new" -gt 0 ] && interrupted=$((interrupted + 1))
  rm -rf "$work/run" "$work/run.log"
done
echo "interrupted_acceptance: $interrupted of 20 runs stopped halfway through the rewriting"
end

finish accept
