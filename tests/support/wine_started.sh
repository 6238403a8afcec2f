#!/bin/sh
# Runs a command that starts a Wine program, and ends with its status. A Wine process can fail to
# start when its fixed shared page collides with a mapping already made (seen under load: "failed
# to map the shared user data"): that is Wine's start, not the program, which is started once more.
# The failed start's output goes to standard error, so that a listing of the tests read from
# standard output holds only the program's own. Arguments: the command.
set -eu
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
"$@" >"$output" 2>&1 || status=$?
if [ "$status" -ne 0 ] && grep -q 'failed to map the shared user data' "$output"; then
    { cat "$output"; echo "wine-started: Wine failed to start the program; starting it once more"; } >&2
    status=0
    "$@" >"$output" 2>&1 || status=$?
fi
cat "$output"
exit "$status"
