#!/bin/sh
# Runs a command that starts a Wine program, and ends with its status; where Wine, not the program,
# failed, the command is run once more. The one rule for every test program that the suite starts
# under Wine:
# - its start: a Wine process can fail to start when its fixed shared page collides with a mapping
#   already made (seen under load: "failed to map the shared user data");
# - with --or-crashed-at-its-end, its end too: Wine 8 now and then crashes a process that is ending,
#   once every test has passed (seen about once in a few hundred runs, "Segmentation fault" from
#   CMake's env after "[  PASSED  ]"). Only for programs that read the exe as data and run none of
#   its code, so that such a crash cannot be the program's.
# The failed run's output goes to standard error, so that a listing of the tests read from standard
# output holds only the program's own. Arguments: the option, then the command.
set -eu
at_its_end=""
[ "${1:-}" != --or-crashed-at-its-end ] || { at_its_end=1; shift; }
output=$(mktemp)
trap 'rm -f "$output"' EXIT

# Whether the run in $output failed in Wine's start or end, and not in the program's own doing.
wine_failed() {
    grep -q 'failed to map the shared user data' "$output" && return 0
    [ -n "$at_its_end" ] && grep -q '^\[  PASSED  \] ' "$output" && ! grep -q '^\[  FAILED  \] ' "$output" &&
        [ "$(tail -n 1 "$output")" = "Segmentation fault" ]
}

status=0
"$@" >"$output" 2>&1 || status=$?
if [ "$status" -ne 0 ] && wine_failed; then
    { cat "$output"; echo "wine-retry: Wine failed to start or to end the program; starting it once more"; } >&2
    status=0
    "$@" >"$output" 2>&1 || status=$?
fi
cat "$output"
exit "$status"
