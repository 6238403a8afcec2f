#!/bin/sh
# Opens huecode.exe under Wine on this desktop; with no display, on a virtual one, where it saves a
# screenshot of the dialog and closes it again.
set -eu

build=$(cd "${1:-build/i686}" && pwd)
set -a
. "$(dirname "$0")/wine.env"
set +a
# The build's architecture, as its configuration decided it.
arch=$(sed -n 's/^HUECODE_ARCH:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
case $arch in
    win64) wine_package=wine64 ;;
    win32) wine_package=wine32:i386 ;;
    *) echo "run: $build is not a configured build: run make run from the source folder" >&2; exit 1 ;;
esac
if ! command -v wine >/dev/null 2>&1; then
    echo "run: wine not found: install the Debian packages wine and $wine_package (make deps)" >&2
    exit 1
fi

if [ "${2:-}" = --screenshot ]; then
    # Runs under xvfb-run, in the build's test prefix, where Wine draws the dialog's frame itself.
    export WINEPREFIX="$build/wineprefix"
    sh "$(dirname "$0")/screenshot.sh" "$build/huecode.exe" "$build/huecode.png"
    # Wine's own processes must be gone before the virtual display closes under them.
    wineserver -w
    echo "run: no display, so the dialog ran on a virtual one; screenshot saved to $build/huecode.png"
    exit 0
fi

if [ -n "${DISPLAY:-}" ]; then
    if ! xdpyinfo >/dev/null 2>&1; then
        echo "run: cannot open display \"$DISPLAY\"." >&2
        echo "run: to run without one, on a virtual display that saves a screenshot: DISPLAY= make run" >&2
        exit 1
    fi
    # A prefix of its own, so that the dialog gets this desktop's window frame.
    export WINEPREFIX="$build/desktop-prefix" WINEARCH="$arch"
    if [ ! -f "$WINEPREFIX/huecode-ready" ]; then
        echo "run: making a Wine prefix for this desktop, once; what Wine says meanwhile: $WINEPREFIX.log"
        sh "$(dirname "$0")/prefix.sh" --desktop
    fi
    exec wine "$build/huecode.exe"
fi
exec xvfb-run -a -s "-screen 0 640x480x24" sh "$0" "$build" --screenshot
