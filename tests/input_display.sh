#!/bin/sh
# The X display on which the real-input cases send keys and clicks: one that this script starts,
# never one that it finds, so that a run of the suite from a person's own desktop moves neither
# their pointer nor their keyboard layout.
#   input_display.sh start BUILD         starts an Xvfb (-noreset, so that a keyboard layout set
#                                        there lasts between programs) and records it in BUILD
#   input_display.sh run BUILD COMMAND   runs COMMAND on it, with HUECODE_STARTED_DISPLAY naming it
#   input_display.sh stop BUILD          stops it
set -eu
action=$1 build=$2
shift 2
record="$build/input-display"

stop() {
    if [ -s "$record" ]; then
        read -r _ xvfb <"$record"
        kill "$xvfb" 2>/dev/null || true
    fi
    rm -f "$record"
}

case $action in
start)
    stop
    # The clipboard of the cases' prefix is served on the display of its first desktop: a
    # wineserver left from an earlier run would keep it on that run's display.
    wineserver -k 2>/dev/null || true
    display_file=$(mktemp)
    # Room for the dialog at 192 DPI. Its own session, with no output to hold: it outlives this script.
    setsid Xvfb -screen 0 1280x1024x24 -nolisten tcp -noreset -displayfd 3 3>"$display_file" \
        </dev/null >/dev/null 2>&1 &
    xvfb=$!
    tries=0
    while [ ! -s "$display_file" ]; do
        tries=$((tries + 1))
        kill -0 "$xvfb" 2>/dev/null && [ "$tries" -lt 1000 ] ||
            { rm -f "$display_file"; echo "input-display: Xvfb did not start" >&2; exit 1; }
        sleep 0.01
    done
    echo ":$(cat "$display_file") $xvfb" >"$record"
    rm -f "$display_file"
    echo "input-display: started $(cut -d' ' -f1 "$record")"
    ;;
run)
    [ -s "$record" ] || { echo "input-display: no display started for $build (input_display.sh start)" >&2; exit 1; }
    read -r display xvfb <"$record"
    kill -0 "$xvfb" 2>/dev/null || { echo "input-display: the Xvfb of $display has ended" >&2; exit 1; }
    DISPLAY=$display HUECODE_STARTED_DISPLAY=$display "$@"
    ;;
stop)
    stop
    ;;
*)
    echo "input-display: usage: input_display.sh start|run|stop BUILD [COMMAND]" >&2
    exit 2
    ;;
esac
