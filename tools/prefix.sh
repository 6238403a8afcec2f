#!/bin/sh
# Makes the Wine prefix named by WINEPREFIX and marks it ready: made anew under the caller's
# locale, or with --from SOURCE as a copy of the prefix SOURCE, made here with Wine's fonts, the
# default DPI and no desktop, which shares SOURCE's unchanging files (tools/prefix_copy.sh).
# Options: --dpi N, when it is not Wine's default of 96; --fonts wine (Wine's own, the default) or
# system (none of Wine's fonts: the template's face is a system one, wider than MS Sans Serif);
# --desktop for a prefix shown on a desktop that has a window manager (not with --from). Without
# it, as under Xvfb, Wine is told to draw the dialog's frame itself. What Wine says meanwhile goes
# to WINEPREFIX.log.
set -eu
# Wine, making a prefix, reports errors of its own services (RpcSs, OLE) that concern nothing of
# huecode's: everything said here goes to a log beside the prefix, shown only when the making fails.
log="$WINEPREFIX.log"
exec 3>&2 >"$log" 2>&1
show_log_on_failure() {
    status=$?
    [ "$status" -eq 0 ] || { cat "$log" >&3; echo "prefix: $WINEPREFIX was not made (above; kept in $log)" >&3; }
}
trap show_log_on_failure EXIT
source="" dpi="" fonts=wine desktop=""
while [ $# -gt 0 ]; do
    case $1 in
        --from) source=$2; shift ;;
        --dpi) dpi=$2; shift ;;
        --fonts) fonts=$2; shift ;;
        --desktop) desktop=1 ;;
        *) echo "prefix: no option $1 (options: --from SOURCE, --dpi N, --fonts wine|system, --desktop)" >&2; exit 2 ;;
    esac
    shift
done
case $fonts in
    wine | system) ;;
    *) echo "prefix: fonts must be wine or system, not $fonts" >&2; exit 2 ;;
esac
# Debian's Wine 8 looks for its own fonts in /usr/share/wine/../fonts, one folder above where
# fonts-wine puts them, and so finds none: "Helv" then falls back to a wider system face and the
# caption's close box, drawn with Marlett, shows a letter. Wine loads what C:\windows\Fonts holds.
fonts_dir=/usr/share/wine/fonts
if [ -n "$source" ]; then
    [ -f "$source/huecode-ready" ] || { echo "prefix: $source is not a prefix made here" >&2; exit 1; }
    sh "$(dirname "$0")/prefix_copy.sh" "$source" "$WINEPREFIX"
    if [ "$fonts" = system ]; then
        # Unlinked from the copy alone.
        for font in "$fonts_dir"/*; do
            rm -f "$WINEPREFIX/drive_c/windows/Fonts/$(basename "$font")"
        done
    fi
else
    wineboot -i
fi
if [ "$fonts" = wine ] && [ -z "$source" ]; then
    [ -d "$fonts_dir" ] || { echo "prefix: no $fonts_dir: install the Debian package fonts-wine" >&2; exit 1; }
    cp "$fonts_dir"/* "$WINEPREFIX/drive_c/windows/Fonts/"
elif [ "$fonts" = system ]; then
    # What a prefix as Debian 12 makes it shows: Wine 8 finds none of its own fonts, and "Helv",
    # which Wine's registry turns into MS Sans Serif, falls back to DejaVu Sans (measured). Debian
    # 13's Wine 10 finds its own fonts, so the face is named here for both.
    wine reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes" \
        /v Helv /d "DejaVu Sans" /f
fi
[ -n "$source" ] || [ -n "$desktop" ] || wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f
if [ -n "$dpi" ]; then
    # Wine 8 takes the DPI from here, not from HKCU\Control Panel\Desktop.
    wine reg add "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts" \
        /v LogPixels /t REG_DWORD /d "$dpi" /f
fi
wineserver -w
touch "$WINEPREFIX/huecode-ready"
