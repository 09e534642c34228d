#!/usr/bin/env bash
# Each program carries its own front end and not the other's: the Linux
# command line has no desktop help box, the desktop no option parser.
# Usage: entries_test.sh PROGRAM linux|windows
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
program=$1
desktop_text='Uso: tester.exe CARPETA!PATRON!LOG'
command_line_text="usage: tester [OPTION]... 'DIRECTORY!PATTERN!LOG'"
case $2 in
  linux) own=$command_line_text other=$desktop_text ;;
  windows) own=$desktop_text other=$command_line_text ;;
  *) echo "usage: entries_test.sh PROGRAM linux|windows" >&2; exit 2 ;;
esac
begin carries_its_own_front_end
grep -qF -- "$own" "$program" || fail "'$program' lacks its own front end ($own)"
end
begin lacks_the_other_front_end
! grep -qF -- "$other" "$program" || fail "'$program' carries the other front end ($other)"
end
finish entries
