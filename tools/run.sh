#!/bin/sh
# Opens huecode.exe under Wine on this desktop; with no display, on a virtual one, where it saves a
# screenshot of the dialog and closes it again.
set -eu

build=$(cd "${1:-build/i686}" && pwd)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ "${2:-}" = --screenshot ]; then
    # Runs under xvfb-run, in the build's test prefix, where Wine draws the dialog's frame itself.
    export WINEPREFIX="$build/wineprefix"
    shot="$build/huecode.png"
    wine "$build/huecode.exe" &
    wine_pid=$!
    tries=0
    until geometry=$(xwininfo -name Color 2>/dev/null); do
        tries=$((tries + 1))
        [ "$tries" -lt 300 ] || { echo "run: the dialog did not appear" >&2; exit 1; }
        sleep 0.1
    done
    # The readout follows 200 ms after the dialog's first change; give it ample time.
    sleep 2
    x=$(echo "$geometry" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(echo "$geometry" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(echo "$geometry" | sed -n 's/.*Width: *//p')
    h=$(echo "$geometry" | sed -n 's/.*Height: *//p')
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shot"
    wine taskkill /im huecode.exe >/dev/null 2>&1 || true
    wait "$wine_pid" || true
    # Wine's own processes must be gone before the virtual display closes under them.
    wineserver -w
    echo "run: no display, so the dialog ran on a virtual one; screenshot saved to $shot"
    exit 0
fi

if [ -n "${DISPLAY:-}" ]; then
    # A prefix of its own, so that the dialog gets this desktop's window frame.
    export WINEPREFIX="$build/desktop-prefix" WINEARCH=win32
    exec wine "$build/huecode.exe"
fi
exec xvfb-run -a -s "-screen 0 640x480x24" "$0" "$build" --screenshot
