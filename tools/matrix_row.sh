#!/bin/sh
# One row of the matrix: the end-to-end tests of one build under one configuration (locale, DPI,
# colour depth, fonts) in a Wine prefix of the row's own, on a virtual screen of that depth: the
# window-message tests, two with real clicks and keys, and a screenshot of the dialog. CTest runs
# each row as a test (tests/CMakeLists.txt lists them); this script holds what a row is: its code
# page, its environment and its prefix.
#   matrix_row.sh prefix BUILD ROW   makes the row's prefix, or keeps it while what it is made from
#                                    (the row, tools/prefix.sh, Wine's version and fonts, the
#                                    build's prefix) stays the same
#   matrix_row.sh run BUILD ROW      the same, then runs the row
# ROW is locale:dpi:depth:fonts, where fonts is wine (Wine's own) or system (no Wine fonts: the
# template's face is a system one). The row's prefix, its screenshot and its prefix's log are in
# BUILD/matrix/<locale>-<dpi>-<depth>-<fonts>/.
# shellcheck source-path=SCRIPTDIR # the sourced files' paths, as this script's directory sees them
set -eu
tools=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 3 ] || { [ "$1" != prefix ] && [ "$1" != run ]; }; then
    echo "matrix-row: usage: matrix_row.sh prefix|run BUILD locale:dpi:depth:fonts" >&2
    exit 2
fi
action=$1 build=$(cd "$2" && pwd) row=$3
IFS=: read -r locale dpi depth fonts <<EOF
$row
EOF
[ -n "$fonts" ] || { echo "matrix-row: $row is not locale:dpi:depth:fonts" >&2; exit 2; }
dir="$build/matrix/$locale-$dpi-$depth-$fonts"
# The exe under test: the build's, or the one that HUECODE_TESTED_EXE names; the test
# programs have it built in.
exe=${HUECODE_TESTED_EXE:-$build/huecode.exe}

# The ANSI code page that Wine must take from the locale.
case $locale in
    en_US) code_page=1252 ;;
    zh_TW) code_page=950 ;;
    ja_JP) code_page=932 ;;
    ru_RU) code_page=1251 ;;
    tr_TR) code_page=1254 ;;
    *) echo "matrix-row: no code page known for $locale" >&2; exit 1 ;;
esac

# The build's architecture, as its configuration decided it (tests/CMakeLists.txt hands it on).
arch=${WINEARCH:?WINEARCH, win32 or win64, as the build has it}
# Wine's settings of every test, its errors kept.
set -a
# shellcheck source=wine.env
. "$tools/wine.env"
set +a
export WINEARCH="$arch" WINEPREFIX="$dir/prefix" LANG="$locale.UTF-8" LC_ALL="$locale.UTF-8"
# What the tests check that Wine applied; Wine reports a 24-bit screen as 32 bits a pixel.
bpp=$depth
[ "$depth" != 24 ] || bpp=32
export HUECODE_EXPECT_ACP="$code_page" HUECODE_EXPECT_DPI="$dpi" HUECODE_EXPECT_BPP="$bpp" \
    HUECODE_EXPECT_FONTS="$fonts"

[ -f "$build/wineprefix/huecode-ready" ] || { echo "matrix-row: no prefix in $build: build it first (make build)" >&2; exit 1; }
if ! locale -a | LC_ALL=C grep -qix "$locale\.utf-\{0,1\}8"; then
    echo "matrix-row: no glibc locale $locale.UTF-8 (make deps makes it)" >&2
    exit 1
fi
mkdir -p "$dir"
# The build's prefix is named by when it was made.
key=$(printf '%s\n' "$row $arch $(wine --version)" "$(cat "$tools/prefix.sh" "$tools/prefix_copy.sh")" \
    "$(LC_ALL=C ls -l /usr/share/wine/fonts 2>/dev/null)" \
    "$(LC_ALL=C ls -l --time-style=full-iso "$build/wineprefix/huecode-ready")" | sha256sum | cut -c1-16)
if [ "$(cat "$WINEPREFIX/huecode-key" 2>/dev/null)" = "$key" ]; then
    echo "matrix-row: the prefix of key $key again"
else
    rm -rf "$WINEPREFIX"
    sh "$tools/prefix.sh" --from "$build/wineprefix" --dpi "$dpi" --fonts "$fonts" >"$dir/prefix.log" 2>&1 </dev/null ||
        { cat "$dir/prefix.log"; echo "matrix-row: no prefix for $row" >&2; exit 1; }
    echo "$key" >"$WINEPREFIX/huecode-key"
    echo "matrix-row: made the prefix of key $key"
fi
[ "$action" = run ] || exit 0

echo "matrix-row: $arch, $locale (code page $code_page), $dpi DPI, $depth bits, $fonts fonts, in $WINEPREFIX"
# Room for the dialog at 192 DPI; -noreset keeps the real input's keyboard layout.
# shellcheck source=../tests/support/xvfb.sh
. "$tools/../tests/support/xvfb.sh"
display="" xvfb=""
start_xvfb "1280x1024x$depth"
export DISPLAY=":$display"
rm -f "$dir/huecode.png"
# The row's wineserver and X server go with it, whatever ends it.
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
wineserver -p30 </dev/null >/dev/null 2>&1

# One after another on the row's one display: Wine's clipboard manager serves a window station's
# clipboard on the display of its first desktop, and the real input reads what it copies from this
# display's clipboard (tests run beside it on displays of their own took the clipboard away).
# On a desktop of its own, as under the rest of the suite: the tests check that they are on one.
status=0
HUECODE_DESKTOP_NAME=huecode-matrix wine "$build/tests/run_on_desktop.exe" "$build/tests/dialog_tests.exe" ||
    status=$?
HUECODE_STARTED_DISPLAY=$DISPLAY HUECODE_BUILD=$build bats --tap --print-output-on-failure \
    --filter '^(255 typed into Red after a click|a click in the spectrum)' "$tools/../tests/real_input.bats" ||
    status=$?
sh "$tools/screenshot.sh" "$exe" "$dir/huecode.png" || status=$?
[ ! -f "$dir/huecode.png" ] || echo "matrix-row: screenshot $dir/huecode.png"
exit "$status"
