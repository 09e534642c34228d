#!/usr/bin/env bash
# Each man page formats without a single groff warning, and man renders it
# with the usual sections in the usual order.
# Usage: man_test.sh PAGE.1.gz...
set -u
export LC_ALL=C.UTF-8
failures=0
for page in "$@"; do
  name=$(basename "$page")
  warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
  if [ -n "$warnings" ]; then
    echo "FAIL $name: groff warns: $warnings"; failures=$((failures + 1)); continue
  fi
  sections=$(MANWIDTH=80 man -l "$page" 2>&1 | grep -E '^[A-Z][A-Z ]+$' | tr '\n' '|')
  expected='NAME|SYNOPSIS|DESCRIPTION|OPTIONS|EXIT STATUS|FILES|EXAMPLES|SEE ALSO|'
  if [ "$sections" != "$expected" ]; then
    echo "FAIL $name: sections '$sections', expected '$expected'"; failures=$((failures + 1))
  fi
done
echo "man pages: $(($# - failures)) passed, $failures failed"
[ "$failures" = 0 ]
