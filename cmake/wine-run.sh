#!/usr/bin/env bash
# Runs a Windows program under Wine, headless and quiet, in a prefix of the
# project's own in the user's cache folder, so that tests never touch the
# user's ~/.wine and leave nothing in /tmp.
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/torv9-harness/wine}
mkdir -p "$(dirname "$WINEPREFIX")"
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@"
