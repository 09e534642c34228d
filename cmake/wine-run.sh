#!/usr/bin/env bash
# Runs a Windows program under Wine, headless and quiet, in a prefix of the
# build's own so that tests never touch the user's ~/.wine.
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/harness-wine-$(id -u)}
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@"
