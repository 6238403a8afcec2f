#!/bin/sh
# Makes the Wine prefix named by WINEPREFIX for the tests, under the caller's locale, and marks it
# ready. Under Xvfb there is no window manager, so Wine is told to draw the dialog's frame itself.
# Argument: the DPI, when it is not Wine's default of 96.
set -eu
wineboot -i
wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f
if [ -n "${1:-}" ]; then
    # Wine 8 takes the DPI from here, not from HKCU\Control Panel\Desktop.
    wine reg add "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts" \
        /v LogPixels /t REG_DWORD /d "$1" /f
fi
wineserver -w
touch "$WINEPREFIX/huecode-ready"
