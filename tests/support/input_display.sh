#!/bin/sh
# The X displays on which the real-input cases send keys and clicks, one a group of cases: each one
# that this script starts, never one that it finds, so that a run of the suite from a person's own
# desktop moves neither their pointer nor their keyboard layout.
#   input_display.sh start BUILD GROUP         starts an Xvfb (-noreset, so that a keyboard layout
#                                              set there lasts between programs) and records it in
#                                              BUILD as the group's
#   input_display.sh run BUILD GROUP COMMAND   runs COMMAND on it, with HUECODE_STARTED_DISPLAY
#                                              naming it
#   input_display.sh stop BUILD GROUP          stops it
set -eu
. "$(dirname "$0")/xvfb.sh"
if [ $# -lt 3 ]; then
    echo "input-display: usage: input_display.sh start|run|stop BUILD GROUP [COMMAND]" >&2
    exit 2
fi
action=$1 build=$2 group=$3
shift 3
record="$build/input-display-$group"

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
    # The clipboard of the group's prefix is served on the display of its first desktop: a
    # wineserver left from an earlier run would keep it on that run's display.
    wineserver -k 2>/dev/null || true
    # Room for the dialog at 192 DPI; it outlives this script.
    start_xvfb 1280x1024x24 detached
    echo ":$display $xvfb" >"$record"
    echo "input-display: started $(cut -d' ' -f1 "$record") for $group"
    ;;
run)
    [ -s "$record" ] ||
        { echo "input-display: no display started for $group in $build (input_display.sh start)" >&2; exit 1; }
    read -r display xvfb <"$record"
    kill -0 "$xvfb" 2>/dev/null || { echo "input-display: the Xvfb of $display has ended" >&2; exit 1; }
    DISPLAY=$display HUECODE_STARTED_DISPLAY=$display "$@"
    ;;
stop)
    stop
    ;;
*)
    echo "input-display: usage: input_display.sh start|run|stop BUILD GROUP [COMMAND]" >&2
    exit 2
    ;;
esac
