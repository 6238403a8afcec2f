# Sourced: start_xvfb SCREEN [detached] starts an Xvfb of that screen (1024x768x24) on the first
# free display, with -noreset so that the display does not reset between the programs of a test
# (nor lose a keyboard layout set on it), and sets display (its number) and xvfb (its process). With
# "detached" it runs in a session of its own with no output to hold, to outlive the caller.
# shellcheck shell=sh
start_xvfb() {
    display_file=$(mktemp)
    if [ "${2:-}" = detached ]; then
        setsid Xvfb -screen 0 "$1" -nolisten tcp -noreset -displayfd 3 3>"$display_file" </dev/null >/dev/null 2>&1 &
    else
        Xvfb -screen 0 "$1" -nolisten tcp -noreset -displayfd 3 3>"$display_file" >/dev/null 2>&1 &
    fi
    xvfb=$!
    tries=0
    while [ ! -s "$display_file" ]; do
        tries=$((tries + 1))
        { kill -0 "$xvfb" 2>/dev/null && [ "$tries" -lt 1000 ]; } ||
            { rm -f "$display_file"; echo "xvfb: Xvfb did not start" >&2; return 1; }
        sleep 0.01
    done
    # shellcheck disable=SC2034 # for the script that sources this, with xvfb
    display=$(cat "$display_file")
    rm -f "$display_file"
}
