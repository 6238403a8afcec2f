#!/bin/sh
# Runs a command on an X display and a Wine desktop of its own: a virtual display (Xvfb) of its
# own for its X keyboard focus, and HUECODE_DESKTOP_NAME naming a desktop of its own for
# run_on_desktop.exe, since one wineserver serves every test of a build and a desktop has one
# foreground window. Arguments: the command. Wine's failures to start are wine_retry.sh's, which
# runs this again, on a new display.
set -eu
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1024x768x24
# A name that no earlier test had, though display numbers come again: a desktop can outlive its
# last program for a moment in the wineserver, and its explorer ends with its display.
status=0
DISPLAY=:$display HUECODE_DESKTOP_NAME=huecode-$display-$$ "$@" || status=$?
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true
exit "$status"
