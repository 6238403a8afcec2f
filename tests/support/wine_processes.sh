#!/bin/sh
# After the suite: no program that the tests started is still running in the build's Wine prefixes,
# and once their wineservers are stopped, none of Wine's own is left either.
# Arguments: the prefixes.
set -eu

# Wine's processes, the programs it runs among them, whose environment names the prefix.
in_prefix() {
    for exe in /proc/[0-9]*/exe; do
        case $(readlink "$exe" 2>/dev/null) in
            */wine | */wine64 | */wine-preloader | */wine64-preloader | */wineserver*) ;;
            *) continue ;;
        esac
        proc=${exe%/exe}
        tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" || continue
        echo "${proc#/proc/} $(tr '\0' ' ' <"$proc/cmdline" 2>/dev/null)"
    done
}

# Of the lines "PID COMMAND LINE" read, those of programs that are not Wine's own: every program
# that a test starts (huecode.exe, the test programs, run_on_desktop.exe, control_rects.exe) lives
# outside C:\windows, and Wine's own services and desktops inside it.
started_by_tests() {
    LC_ALL=C grep -v -i -E '^[0-9]+ ("?[a-z]:\\windows\\|[^ ]*/wineserver)' || true
}

# wine_processes.sh --started-by-tests: the filter alone, on standard input.
if [ "${1:-}" = --started-by-tests ]; then
    started_by_tests
    exit 0
fi

# First what the tests left, in every prefix; then every wineserver is told to stop at once, and
# their processes are waited for together.
status=0
for prefix in "$@"; do
    left=$(in_prefix | started_by_tests)
    if [ -n "$left" ]; then
        echo "wine-processes: tests left these running:" >&2
        printf '%s\n' "$left" >&2
        status=1
    fi
done
for prefix in "$@"; do
    # Each wineserver serves the prefix named here.
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
done
tries=0
for prefix in "$@"; do
    while left=$(in_prefix) && [ -n "$left" ]; do
        tries=$((tries + 1))
        if [ "$tries" -ge 100 ]; then
            echo "wine-processes: still running 10 s after the wineservers were stopped:" >&2
            printf '%s\n' "$left" >&2
            exit 1
        fi
        sleep 0.1
    done
done
exit "$status"
