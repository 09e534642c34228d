#!/usr/bin/env bash
# The desktop build's message boxes as a user sees them: tester.exe runs
# under Wine on a virtual display (Xvfb) and read_box.exe reads each box's
# title and whole text, then closes it with OK.
# Usage: desktop_boxes_test.sh TESTER.exe READ_BOX.exe LAUNCH.exe VERSION
set -u
export LC_ALL=C
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
tester=$(absolute "$1")
read_box=$(absolute "$2")
launch=$(absolute "$3")
version=$4
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/../cmake/wine-run.sh"
work=$(mktemp -d)
. "$here/wine_cases.sh"

# A display of our own, gone at the end, and a Wine prefix of its own: a
# Wine session started headless by another test would show no boxes.
export WINEPREFIX=${XDG_CACHE_HOME:-$HOME/.cache}/torv9-harness/wine-boxes
exec 3>"$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
trap 'wineserver -k 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
# A new prefix is set up headless first (its set-up shows windows of its
# own), then its session ends so that the next one starts on the display.
"$wine_run" wineboot -u >/dev/null 2>&1
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
export HARNESS_WINE_DISPLAY=":$(cat "$work/display")"

# Runs tester.exe with $1 as its argument string, from $work/t, and reads the
# box it shows into $work/box (status: tester's exit status).
run_and_read_box() {
  rm -f "$work/box"
  (cd "$work/t" && "$wine_run" "$tester" "$1") >/dev/null 2>&1 &
  local running=$!
  "$wine_run" "$read_box" "$(windows_path "$work/box")" 30000 >/dev/null 2>&1 ||
    fail "no message box came"
  wait "$running"
  status=$?
  keep_box
}

# With KEEP_BOXES=FOLDER, every box read is kept there, for a person to see.
keep_box() {
  [ -n "${KEEP_BOXES:-}" ] && cp "$work/box" "$KEEP_BOXES/$case_name.txt"
  return 0
}

expect_box() {  # expected-file
  cmp -s "$1" "$work/box" || { fail "the box differs:"; diff "$1" "$work/box" | head -20; }
}

printf 'title: tester\ntester %s\n\n' "$version" >"$work/help"
cat >>"$work/help" <<'END'
Uso: tester.exe CARPETA!PATRON!LOG

CARPETA   la carpeta de las pruebas, p. ej. C:\pruebas
PATRON    que pruebas: * todas, add? add1, add2 ...
                 (los nombres sin .s)
LOG       el registro de la ejecucion,
                 p. ej. C:\pruebas\run.log

Acceso directo, campo Destino:
C:\tools\tester\tester.exe C:\pruebas!*!C:\pruebas\run.log

Rutas con espacios: tal cual, con o sin comillas.

Por cada NOMBRE.s compara NOMBRE.s.map con
NOMBRE.tst, escribe NOMBRE.dif si hay diferencias
y agrega una linea por prueba y los totales al LOG.

END
printf 'Manual: tester-manual.txt, junto a tester.exe.' >>"$work/help"
for asked in '/?' -h --help; do
  begin "help_box_for_$asked"
  run_and_read_box "$asked"
  [ "$status" = 0 ] || fail "exit status $status"
  expect_box "$work/help"
  [ -z "$(ls -A "$work/t")" ] || fail "created $(ls -A "$work/t")"
  end
done

begin version_box
run_and_read_box --version
[ "$status" = 0 ] || fail "exit status $status"
printf 'title: tester\ntester %s' "$version" >"$work/expected"
expect_box "$work/expected"
[ -z "$(ls -A "$work/t")" ] || fail "created $(ls -A "$work/t")"
end

# The log cannot be written: the box keeps its first line and the reason,
# then names the file that now holds the block.
begin log_failure_box_names_the_file_beside_the_log
passing a
mkdir "$work/t/logdir"
dir=$(windows_path "$work/t")
run_and_read_box "$dir!*!$dir\\logdir"
[ "$status" = 2 ] || fail "exit status $status"
first=$(sed -n 2p "$work/box")
[ "$first" = $'Ha ocurrido un error al tratar de escribir el LOG\r' ] || fail "first line: $first"
grep -qF "no se puede abrir '$dir\\logdir': " "$work/box" || fail "no reason: $(cat "$work/box")"
[ "$(tail -n 2 "$work/box")" = $'Los resultados de esta ejecucion se guardaron en:\r\n'"$dir\\logdir.recuperado" ] ||
  fail "the place: $(tail -n 2 "$work/box")"
grep -q $'^Archivo:a. TEST OK\r$' "$work/t/logdir.recuperado" || fail "the block is not there"
end

begin log_failure_box_names_the_file_in_the_temporary_folder
passing a
dir=$(windows_path "$work/t")
run_and_read_box "$dir!*!$dir\\nodir\\run.log"
[ "$status" = 2 ] || fail "exit status $status"
place=$(tail -n 1 "$work/box")
[[ $place == *'\tester-log.recuperado' ]] || fail "the place: $place"
unix_place=$("$wine_run" winepath -u "$place" 2>/dev/null | tr -d '\r')
[ -n "$unix_place" ] && [ "$(tail -n 12 "$unix_place" | head -n 1)" = $'Archivo:a. TEST OK\r' ] ||
  fail "the block is not at the end of $place ($unix_place)"
end

# A string quoted as Windows users quote paths with blanks, given exactly
# as a shortcut gives it: the batch runs.
begin quoted_string_runs_the_batch
mkdir "$work/t/my tests"
: >"$work/t/my tests/a.s"
printf 'VALO\x07' >"$work/t/my tests/a.s.map"
printf 'INT8,7' >"$work/t/my tests/a.tst"
folder="$(windows_path "$work/t")\\my tests"
printf '"%s" "%s!*!%s\\run.log"' "$(windows_path "$tester")" \
  "$folder" "$folder" >"$work/command-line"
"$wine_run" "$launch" "$(windows_path "$work/command-line")" >/dev/null 2>&1
status=$?
[ "$status" = 0 ] || fail "exit status $status"
grep -q $'^Archivo:a. TEST OK\r$' "$work/t/my tests/run.log" 2>/dev/null || fail "no log in the folder"
end

echo "desktop boxes: $passes passed, $failures failed"
[ "$failures" = 0 ]
