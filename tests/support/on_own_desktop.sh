#!/bin/sh
# Runs a command on an X display and a Wine desktop of its own: a virtual display (Xvfb) of its
# own for its X keyboard focus, and HUECODE_DESKTOP_NAME naming a desktop of its own for run_on_desktop.exe,
# since one wineserver serves every test of a build and a desktop has one foreground window.
# Arguments: the command.
set -eu
. "$(dirname "$0")/xvfb.sh"
output=$(mktemp)
trap 'rm -f "$output"' EXIT

# Runs the command once, on a new display and desktop; its output goes to $output.
run_once() {
    attempt=$1
    shift
    start_xvfb 1024x768x24
    # A name that no earlier test had, though display numbers come again: a desktop can outlive its
    # last program for a moment in the wineserver, and its explorer ends with its display.
    status=0
    DISPLAY=:$display HUECODE_DESKTOP_NAME=huecode-$display-$$-$attempt "$@" >"$output" 2>&1 || status=$?
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
}

run_once 1 "$@"
# A Wine process can fail to start when its fixed shared page collides with a mapping already made
# (seen under load: "failed to map the shared user data", and then no window at all): that is
# Wine's start, not the test, which is run once more on a new display.
if [ "$status" -ne 0 ] && grep -q 'failed to map the shared user data' "$output"; then
    cat "$output"
    echo "own-desktop: Wine failed to start the test's process; running it once more"
    run_once 2 "$@"
fi
cat "$output"
exit "$status"
