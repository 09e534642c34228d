#!/usr/bin/env bash
# Each program carries its own front end and not the other's: the Linux
# command line has no desktop help box, the desktop no option parser.
# Usage: entries_test.sh PROGRAM linux|windows
set -euo pipefail
program=$1
desktop_text='Uso: tester.exe CARPETA!PATRON!LOG'
command_line_text="usage: tester [OPTION]... 'DIRECTORY!PATTERN!LOG'"
case $2 in
  linux) own=$command_line_text other=$desktop_text ;;
  windows) own=$desktop_text other=$command_line_text ;;
  *) echo "usage: entries_test.sh PROGRAM linux|windows" >&2; exit 2 ;;
esac
grep -qF -- "$own" "$program" || { echo "FAIL: '$program' lacks its own front end ($own)"; exit 1; }
if grep -qF -- "$other" "$program"; then
  echo "FAIL: '$program' carries the other front end ($other)"
  exit 1
fi
echo "PASS: '$program' carries only its own front end"
