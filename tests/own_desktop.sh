#!/bin/sh
# Runs a command on an X display and a Wine desktop of its own: a virtual display (Xvfb) of its
# own for its X keyboard focus, and HUECODE_DESKTOP naming a desktop of its own for on_desktop.exe,
# since one wineserver serves every test of a build and a desktop has one foreground window.
# Arguments: the command.
set -eu
display_file=$(mktemp)
# -displayfd takes the first free display and tells which; -noreset, as the build's display has
# it, so that the display does not reset between the programs of one test.
Xvfb -screen 0 1024x768x24 -nolisten tcp -noreset -displayfd 3 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
tries=0
while [ ! -s "$display_file" ]; do
    tries=$((tries + 1))
    kill -0 "$xvfb" 2>/dev/null && [ "$tries" -lt 1000 ] ||
        { rm -f "$display_file"; echo "own-desktop: Xvfb did not start" >&2; exit 1; }
    sleep 0.01
done
display=$(cat "$display_file")
rm -f "$display_file"
# A name that no earlier test had, though display numbers come again: a desktop can outlive its
# last program for a moment in the wineserver, and its explorer ends with its display.
status=0
DISPLAY=:$display HUECODE_DESKTOP=huecode-$display-$$ "$@" || status=$?
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true
exit "$status"
