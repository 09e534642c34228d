#!/usr/bin/env bash
# The desktop build's message boxes as a user sees them: tester.exe runs
# under Wine on a virtual display (Xvfb) and read_box.exe reads each box's
# title and whole text, then closes it with OK.
# Usage: desktop_boxes_test.sh TESTER.exe READ_BOX.exe LAUNCH.exe VERSION READ_NOTICE.exe
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
# UTF-8, so that Wine finds files with real names (C would hide them).
export LC_ALL=C.UTF-8
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
tester=$(absolute "$1")
read_box=$(absolute "$2")
launch=$(absolute "$3")
version=$4
read_notice=$(absolute "$5")
# shellcheck source=tester/wine_cases.sh
. "$here/wine_cases.sh"

# A display of our own, gone at the end, and a Wine prefix of its own: a
# Wine session started headless by another test would show no boxes.
export WINEPREFIX=${XDG_CACHE_HOME:-$HOME/.cache}/torv9-harness/wine-boxes
xvfb=
stop_started() { wineserver -k 2>/dev/null; [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; }
exec 3>"$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
# A new prefix is set up headless first (its set-up shows windows of its
# own), then its session ends so that the next one starts on the display.
"$wine_run" wineboot -u >/dev/null 2>&1
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
HARNESS_WINE_DISPLAY=":$(cat "$work/display")"
export HARNESS_WINE_DISPLAY

# Starts "$@" in the background and reads the box it shows into $work/box
# (status: the command's exit status).
read_box_of() {
  rm -f "$work/box"
  "$@" >/dev/null 2>&1 &
  local running=$!
  "$wine_run" "$read_box" "$(windows_path "$work/box")" 30000 >/dev/null 2>&1 ||
    fail "no message box came"
  wait "$running"
  status=$?
  keep_box
}

in_test_folder() { (cd "$work/t" && "$@"); }

# Runs tester.exe with $1 as its argument string, from $work/t.
run_and_read_box() { read_box_of in_test_folder "$wine_run" "$tester" "$1"; }

# With KEEP_BOXES=FOLDER, every box read is kept there, for a person to see.
keep_box() {
  [ -n "${KEEP_BOXES:-}" ] && cp "$work/box" "$KEEP_BOXES/$case_name.txt"
  return 0
}

expect_box() { expect_same "the box" "$1" "$work/box"; }  # expected-file

printf 'title: tester\ntester %s\n\n' "$version" >"$work/help"
cat >>"$work/help" <<'END'
Uso: tester.exe CARPETA!PATRON!LOG

CARPETA: la carpeta de las pruebas
PATRON: que pruebas, sin .s: * todas, add? add1, add2...
LOG: el registro de la ejecucion

Ejemplo, en el campo Destino de un acceso directo:
C:\tools\tester.exe C:\pruebas!*!C:\pruebas\run.log

Rutas con espacios: tal cual, con o sin comillas.

O suelte sobre tester.exe una carpeta (todas sus pruebas)
o una prueba (NOMBRE.s, NOMBRE.tst o NOMBRE.s.map):
el LOG es run.log, en la carpeta de las pruebas.

Por cada NOMBRE.s compara NOMBRE.s.map con
NOMBRE.tst, escribe NOMBRE.dif si hay diferencias
y agrega una linea por prueba y los totales al LOG.

END
printf 'Manual: tester-manual.txt, junto a tester.exe.' >>"$work/help"
for asked in '/?' -h --help; do
  begin "help_box_for_$asked"
  run_and_read_box "$asked"
  expect_status 0
  expect_box "$work/help"
  [ -z "$(ls -A "$work/t")" ] || fail "created $(ls -A "$work/t")"
  end
done

# A double click with nothing given asks how: the usage, as information.
begin usage_box_for_nothing_given
printf '"%s"' "$(windows_path "$tester")" >"$work/command-line"
rm -f "$work/box"
"$wine_run" "$launch" "$(windows_path "$work/command-line")" >/dev/null 2>&1 &
running=$!
"$wine_run" "$read_box" "$(windows_path "$work/box")" 30000 >/dev/null 2>&1 || fail "no message box came"
wait "$running"
status=$?
keep_box
expect_status 2
expect_box "$work/help"
end

begin version_box
run_and_read_box --version
expect_status 0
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
expect_status 2
first=$(sed -n 2p "$work/box")
[ "$first" = $'Ha ocurrido un error al tratar de escribir el LOG\r' ] || fail "first line: $first"
grep -qF "no se puede abrir '$dir\\logdir': " "$work/box" || fail "no reason: $(cat "$work/box")"
[ "$(tail -n 5 "$work/box")" = $'Los resultados de esta ejecucion se guardaron en:\r\n'"$dir\\logdir.recuperado"$'\r\n\r\nCorrija el problema del LOG y copie el contenido de ese archivo\r\nal final del LOG; despues puede borrar ese archivo.' ] ||
  fail "the place and what to do: $(tail -n 5 "$work/box")"
grep -q $'^Archivo:a. TEST OK\r$' "$work/t/logdir.recuperado" || fail "the block is not there"
end

begin log_failure_box_names_the_file_in_the_temporary_folder
passing a
# Neither the log nor LOG.recuperado beside it can take the block.
mkdir "$work/t/run.log" "$work/t/run.log.recuperado"
dir=$(windows_path "$work/t")
run_and_read_box "$dir!*!$dir\\run.log"
expect_status 2
place=$(tail -n 4 "$work/box" | head -n 1 | tr -d '\r')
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
expect_status 0
grep -q $'^Archivo:a. TEST OK\r$' "$work/t/my tests/run.log" 2>/dev/null || fail "no log in the folder"
end

# Runs the command line in $work/command-line (UTF-8) as a shortcut or a
# drop would.
launch_and_read_box() {
  read_box_of "$wine_run" "$launch" "$(windows_path "$work/command-line")"
}

form=$'La forma es CARPETA!PATRON!LOG, por ejemplo:\r\nC:\\pruebas!*!C:\\pruebas\\run.log\r\n\r\nO suelte sobre tester.exe una carpeta o una prueba\r\n(NOMBRE.s, NOMBRE.tst o NOMBRE.s.map).\r\n\r\nNo se comprobo nada.'

# Strings that cannot be read, real names in them: the whole box, and
# nothing written anywhere.
refused_cases=(
  'CASE!add|Falta el LOG.'
  'CASE!*|Falta el LOG.'
  'CASE!!CASE\run.log|Falta el PATRON.'
  'CASE\nada-α!*!CASE\run.log|No existe la CARPETA '\''CASE\nada-α'\''.'
  'CASE\clase-α|No existe ninguna carpeta ni prueba con ese nombre, y faltan el PATRON y el LOG.'
)
for entry in "${refused_cases[@]}"; do
  begin "refused_string_${entry%%|*}"
  passing a
  dir=$(windows_path "$work/t")
  arguments=${entry%%|*}
  arguments=${arguments//CASE/$dir}
  printf '"%s" %s' "$(windows_path "$tester")" "$arguments" >"$work/command-line"
  launch_and_read_box
  expect_status 2
  problem=${entry#*|}
  printf 'title: tester\nNo se puede leer el argumento:\r\n%s\r\n\r\n%s\r\n\r\n%s' \
    "$arguments" "${problem//CASE/$dir}" "$form" >"$work/expected"
  expect_box "$work/expected"
  [ "$(ls -A "$work/t" | tr '\n' ' ')" = 'a.s a.s.map a.tst ' ] || fail "written: $(ls -A "$work/t")"
  end
done

begin empty_batch_is_an_error_with_no_block
passing a
dir=$(windows_path "$work/t")
printf '"%s" %s' "$(windows_path "$tester")" "$dir!*.s!$dir\\run.log" >"$work/command-line"
launch_and_read_box
expect_status 2
printf 'title: tester\nNinguna prueba coincide con el PATRON.\r\nCARPETA: %s\r\nPATRON: *.s (tester busca *.s.s)\r\ntester agrega el .s: escriba el PATRON sin .s.\r\n\r\nNo se escribio nada en el LOG.' \
  "$dir" >"$work/expected"
expect_box "$work/expected"
[ ! -e "$work/t/run.log" ] || fail "a log was written"
end

# Explorer's drop: each item quoted where it holds a blank. Names of the
# ANSI code page; the others need the file layer's wide names.
begin dropped_folder_and_test_file_run
mkdir "$work/t/ñandú tests" "$work/t/café"
for test in a b; do
  : >"$work/t/ñandú tests/$test.s"; printf 'VALO\x07' >"$work/t/ñandú tests/$test.s.map"
  printf 'INT8,7' >"$work/t/ñandú tests/$test.tst"
done
: >"$work/t/café/x.s"; printf 'VALO\x07' >"$work/t/café/x.s.map"; printf 'INT8,8' >"$work/t/café/x.tst"
: >"$work/t/café/y.s"; printf 'VALO\x07' >"$work/t/café/y.s.map"; printf 'INT8,7' >"$work/t/café/y.tst"
printf '"%s" "%s" %s' "$(windows_path "$tester")" "$(windows_path "$work/t/ñandú tests")" \
  "$(windows_path "$work/t/café/x.tst")" >"$work/command-line"
"$wine_run" "$read_notice" "$(windows_path "$work/notice")" 60000 >/dev/null 2>&1 &
reading=$!
"$wine_run" "$launch" "$(windows_path "$work/command-line")" >/dev/null 2>&1
status=$?
expect_status 1
grep -c '^Archivo:.*TEST OK' "$work/t/ñandú tests/run.log" 2>/dev/null | grep -qx 2 || fail "folder's log: $(cat "$work/t/ñandú tests/run.log" 2>&1)"
[ "$(head -n 1 "$work/t/café/run.log" 2>/dev/null)" = $'Archivo:x. HUBO DIFERENCIAS (ver archivo x.dif)\r' ] &&
  ! grep -q 'Archivo:y' "$work/t/café/run.log" || fail "file's log: $(cat "$work/t/café/run.log" 2>&1)"
wait "$reading" || fail "no notice, or one that did not end by itself"
end

begin dropped_file_of_no_test_is_refused
passing a
printf 'old' >"$work/t/a.dif"
printf '"%s" "%s" "%s"' "$(windows_path "$tester")" "$(windows_path "$work/t")" \
  "$(windows_path "$work/t/a.dif")" >"$work/command-line"
launch_and_read_box
expect_status 2
printf 'title: tester\nSolo se comprueban carpetas y pruebas; no se puede comprobar:\r\n%s\r\n\r\n%s' \
  "$(windows_path "$work/t/a.dif")" "$form" >"$work/expected"
expect_box "$work/expected"
[ ! -e "$work/t/run.log" ] || fail "a log was written"
end

# The end notice: a helper of its own, with the counts and the log's path,
# that owns its icon and ends by itself; the batch does not wait for it.
begin end_notice_tells_the_counts_and_ends_by_itself
passing a
: >"$work/t/b.s"
dir=$(windows_path "$work/t")
screen=()
[ -n "${KEEP_BOXES:-}" ] && screen=("$(windows_path "$KEEP_BOXES/notice.bmp")")
"$wine_run" "$read_notice" "$(windows_path "$work/notice")" 60000 "${screen[@]}" >/dev/null 2>&1 &
reading=$!
printf '"%s" %s' "$(windows_path "$tester")" "$dir!*!$dir\\run.log" >"$work/command-line"
"$wine_run" "$launch" "$(windows_path "$work/command-line")" >/dev/null 2>&1
status=$?
expect_status 1
[ -s "$work/t/run.log" ] || fail "no log"
wait "$reading"
reading_status=$?
[ "$reading_status" = 0 ] || fail "the notice: read_notice status $reading_status"
printf 'tester: pruebas terminadas\nTEST OK: 1 de 2\nsin .s.map: 1\nLOG: %s\nInformes .dif: %s' \
  "$dir\\run.log" "$dir" >"$work/expected"
expect_same "the notice" "$work/expected" "$work/notice"
end

finish "desktop boxes"
