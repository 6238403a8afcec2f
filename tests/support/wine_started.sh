#!/bin/sh
# Runs a command that starts a Wine program, and ends with its status. The programs started here
# read the exe as data and run none of its code, so two failures are Wine's, not theirs, and the
# program is started once more on either:
# - its start: a Wine process can fail to start when its fixed shared page collides with a mapping
#   already made (seen under load: "failed to map the shared user data");
# - its end: Wine 8 now and then crashes a process that is ending, once every test has passed (seen
#   about once in a few hundred runs, "Segmentation fault" from CMake's env after "[  PASSED  ]").
# The failed run's output goes to standard error, so that a listing of the tests read from standard
# output holds only the program's own. Arguments: the command.
set -eu
output=$(mktemp)
trap 'rm -f "$output"' EXIT

# Whether the run in $output failed in Wine's start or end, and not in the program's own doing.
wine_failed() {
    grep -q 'failed to map the shared user data' "$output" && return 0
    grep -q '^\[  PASSED  \] ' "$output" && ! grep -q '^\[  FAILED  \] ' "$output" &&
        [ "$(tail -n 1 "$output")" = "Segmentation fault" ]
}

status=0
"$@" >"$output" 2>&1 || status=$?
if [ "$status" -ne 0 ] && wine_failed; then
    { cat "$output"; echo "wine-started: Wine failed to start or to end the program; starting it once more"; } >&2
    status=0
    "$@" >"$output" 2>&1 || status=$?
fi
cat "$output"
exit "$status"
