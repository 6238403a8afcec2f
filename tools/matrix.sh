#!/bin/sh
# Runs the end-to-end tests of one build once per configuration (locale, DPI, colour depth), each in
# a Wine prefix of its own made under that locale and on a virtual screen of that depth, and prints
# a table row per configuration with its result and a screenshot of the dialog.
# Arguments: the build folder, then configurations as locale:dpi:depth (all of them when none).
set -eu

tools=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shift
[ $# -gt 0 ] || set -- en_US:96:24 zh_TW:96:24 ja_JP:96:24 ru_RU:96:24 tr_TR:96:24 \
    en_US:120:24 en_US:144:24 en_US:192:24 en_US:96:16 zh_TW:144:24

# The ANSI code page that Wine must take from each locale.
code_page() {
    case $1 in
        en_US) echo 1252 ;;
        zh_TW) echo 950 ;;
        ja_JP) echo 932 ;;
        ru_RU) echo 1251 ;;
        tr_TR) echo 1254 ;;
        *) echo "matrix: no code page known for $1" >&2; return 1 ;;
    esac
}

# Inside the virtual screen: the tests, then the screenshot, with one wineserver for both.
if [ "${MATRIX_INSIDE:-}" ]; then
    dir=$1
    wineserver -p30 </dev/null >/dev/null 2>&1
    status=0
    wine "$build/tests/dialog_tests.exe" >"$dir/tests.log" 2>&1 || status=$?
    sh "$tools/screenshot.sh" "$build/huecode.exe" "$dir/huecode.png" >>"$dir/tests.log" 2>&1 || status=$?
    wineserver -k 2>/dev/null || true
    exit "$status"
fi

# Each configuration looks for a free X display from a number of its own, so that configurations
# started together do not race for the same one.
case $(file -b "$build/huecode.exe") in
    PE32+*) arch=win64 display=300 ;;
    *) arch=win32 display=200 ;;
esac
export WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# One configuration, in the background; its result goes to $dir/result.
run_configuration() {
    locale=$1 dpi=$2 depth=$3 dir=$4 display=$5
    # Wine reports a 24-bit screen as 32 bits a pixel.
    bpp=$depth
    [ "$depth" != 24 ] || bpp=32
    export LANG="$locale.UTF-8" LC_ALL="$locale.UTF-8" WINEPREFIX="$dir/prefix"
    export HUECODE_EXPECT_ACP="$(code_page "$locale")" HUECODE_EXPECT_DPI="$dpi" HUECODE_EXPECT_BPP="$bpp"
    if ! locale -a | grep -qix "$locale\.utf-\{0,1\}8"; then
        echo "no glibc locale $locale.UTF-8 (make deps makes it)" >"$dir/result"
        return
    fi
    if [ ! -f "$WINEPREFIX/huecode-ready" ]; then
        rm -rf "$WINEPREFIX"
        sh "$tools/prefix.sh" "$dpi" >"$dir/prefix.log" 2>&1 </dev/null || true
    fi
    if MATRIX_INSIDE=1 xvfb-run -a -n "$display" -s "-screen 0 1024x768x$depth" sh "$0" "$build" "$dir" </dev/null; then
        echo "passed" >"$dir/result"
    else
        echo "FAILED: see $dir/tests.log" >"$dir/result"
    fi
}

# Sets locale, dpi, depth and dir from one locale:dpi:depth.
parse_configuration() {
    IFS=: read -r locale dpi depth <<EOF
$1
EOF
    dir="$build/matrix/$locale-$dpi-$depth"
}

for configuration in "$@"; do
    parse_configuration "$configuration"
    mkdir -p "$dir"
    rm -f "$dir/result" "$dir/huecode.png"
    run_configuration "$locale" "$dpi" "$depth" "$dir" "$display" &
    display=$((display + 10))
done
wait

failed=0
echo "| build | locale | code page | DPI | colour depth | result | screenshot |"
echo "|---|---|---|---|---|---|---|"
for configuration in "$@"; do
    parse_configuration "$configuration"
    result=$(cat "$dir/result" 2>/dev/null || echo "FAILED: no result")
    [ "$result" = passed ] || failed=1
    echo "| $arch | $locale | $(code_page "$locale") | $dpi | $depth | $result | $dir/huecode.png |"
done
exit "$failed"
