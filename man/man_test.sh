#!/usr/bin/env bash
# Each man page formats without a single groff warning, and man renders it
# with the usual sections in the usual order.
# Usage: man_test.sh PAGE.1.gz...
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
export LC_ALL=C.UTF-8
for page in "$@"; do
  begin "$(basename "$page")"
  warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
  if [ -n "$warnings" ]; then
    fail "groff warns: $warnings"
  else
    sections=$(MANWIDTH=80 man -l "$page" 2>&1 | grep -E '^[A-Z][A-Z ]+$' | tr '\n' '|')
    expect_equal sections 'NAME|SYNOPSIS|DESCRIPTION|OPTIONS|EXIT STATUS|FILES|EXAMPLES|SEE ALSO|' \
      "$sections"
  fi
  end
done
finish "man pages"
