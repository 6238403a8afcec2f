#!/bin/sh
# Opens huecode.exe on the current X display, saves a picture of its dialog once the readout is up,
# and closes it again. Arguments: the exe and the picture; Wine's settings come from the caller.
set -eu
exe=$1 shot=$2

support=$(dirname "$0")/../tests/support
# shellcheck source=../tests/support/dialog_window.sh
. "$support/dialog_window.sh"

wine "$exe" </dev/null >/dev/null 2>&1 &
wine_pid=$!
why=$(wait_for_dialog "$wine_pid" "$(basename "$exe")") || { echo "screenshot: $why" >&2; exit 1; }
geometry=$(xwininfo -name "$DIALOG_CAPTION")
# The readout follows 200 ms after the dialog's first change; give it ample time.
sleep 2
x=$(echo "$geometry" | sed -n 's/.*Absolute upper-left X: *//p')
y=$(echo "$geometry" | sed -n 's/.*Absolute upper-left Y: *//p')
w=$(echo "$geometry" | sed -n 's/.*Width: *//p')
h=$(echo "$geometry" | sed -n 's/.*Height: *//p')
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shot"
# Wine 8's 64-bit taskkill does not find the process, and fails: then the prefix's programs are
# ended at once, as they are when the dialog outlasts its ten seconds to close.
wine taskkill /im "$(basename "$exe")" >/dev/null 2>&1 || wineserver -k 2>/dev/null || true
tries=0
while kill -0 "$wine_pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { wineserver -k 2>/dev/null || true; break; }
    sleep 0.1
done
wait "$wine_pid" || true
