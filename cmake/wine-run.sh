#!/usr/bin/env bash
# Runs a Windows program under Wine, headless and quiet, in a prefix of the
# project's own in the user's cache folder, so that tests never touch the
# user's ~/.wine and leave nothing in /tmp. Headless, a message box returns
# at once; a test that reads boxes names its virtual display in
# HARNESS_WINE_DISPLAY.
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/torv9-harness/wine}
mkdir -p "$(dirname "$WINEPREFIX")"
unset DISPLAY WAYLAND_DISPLAY
if [ -n "${HARNESS_WINE_DISPLAY:-}" ]; then
  export DISPLAY=$HARNESS_WINE_DISPLAY
  # No installer dialogs for .NET or the HTML engine in front of the boxes.
  export WINEDLLOVERRIDES="mscoree,mshtml="
fi
exec wine "$@"
