#!/bin/sh
# Runs the end-to-end tests of one build once per configuration (locale, DPI, colour depth, fonts),
# the window-message ones and two with real clicks and keys, each configuration in a Wine prefix of
# its own, run under that locale and on a virtual screen of that depth, and prints a table row per
# configuration with its result and a screenshot of the dialog. A configuration's prefix is a copy
# of the build's that shares its unchanging files, with the configuration's DPI and fonts set.
# Arguments: the build folder, then configurations as locale:dpi:depth[:fonts], where fonts is wine
# (Wine's own, the default) or system (no Wine fonts: the template's face is a system one); all of
# them when none.
# MATRIX_DISK_MB bounds the disk that the rows' prefixes take at once (default 7000). With
# MATRIX_KEEP_PREFIXES set, each row keeps its prefix and uses it again while what it is made from
# (the configuration, tools/prefix.sh, Wine's version and fonts) stays the same.
# matrix.sh --prefixes BUILD CONFIGURATION...: only makes the rows' prefixes that are to be kept,
# or keeps them, so that a build can make them beside its compiling.
set -eu

tools=$(cd "$(dirname "$0")" && pwd)
prefixes_only=""
[ "${1:-}" != --prefixes ] || { prefixes_only=1; shift; }
build=$(cd "$1" && pwd)
shift
# The exe under test: the build's, or the one that HUECODE_EXE_UNDER_TEST names; the test
# programs have it built in.
exe=${HUECODE_EXE_UNDER_TEST:-$build/huecode.exe}
[ $# -gt 0 ] || set -- en_US:96:24 zh_TW:96:24 ja_JP:96:24 ru_RU:96:24 tr_TR:96:24 \
    en_US:120:24 en_US:144:24 en_US:192:24 en_US:96:16 zh_TW:144:24 \
    en_US:96:24:system en_US:144:24:system zh_TW:96:24:system zh_TW:144:24:system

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

# Inside the virtual screen: the tests, real clicks and keys where the controls are on the screen
# (scaled there, under Wine 10, at a DPI above 96), then the screenshot, with one wineserver for all.
# One after another on this one display: Wine's clipboard manager serves a window station's
# clipboard on the display of its first desktop, and the real input reads what it copies from
# this display's clipboard (tests run beside it on displays of their own took the clipboard away).
if [ "${MATRIX_INSIDE:-}" ]; then
    dir=$1
    wineserver -p30 </dev/null >/dev/null 2>&1
    status=0
    # On a desktop of its own, as under CTest: the tests check that they are on one.
    HUECODE_DESKTOP=huecode-matrix wine "$build/tests/run_on_desktop.exe" "$build/tests/dialog_tests.exe" \
        >"$dir/tests.log" 2>&1 || status=$?
    HUECODE_STARTED_DISPLAY=$DISPLAY HUECODE_BUILD=$build bats --tap --print-output-on-failure \
        --filter '^(255 typed into Red after a click|a click in the spectrum)' "$tools/../tests/real_input.bats" \
        >>"$dir/tests.log" 2>&1 || status=$?
    sh "$tools/screenshot.sh" "$exe" "$dir/huecode.png" >>"$dir/tests.log" 2>&1 || status=$?
    wineserver -k 2>/dev/null || true
    exit "$status"
fi

# Each configuration looks for a free X display from a number of its own, so that configurations
# started together do not race for the same one.
case $(file -b "$exe") in
    PE32+*) arch=win64 display=300 ;;
    *) arch=win32 display=200 ;;
esac
export WINEARCH=$arch
# Wine's settings of every test, its errors kept.
set -a
. "$tools/wine.env"
set +a

# Sets locale, dpi, depth, fonts and dir from one locale:dpi:depth[:fonts].
parse_configuration() {
    IFS=: read -r locale dpi depth fonts <<EOF
$1
EOF
    fonts=${fonts:-wine}
    dir="$build/matrix/$locale-$dpi-$depth-$fonts"
}

# Sets the environment of one configuration (locale, dpi, depth, fonts, dir), as both its prefix
# and its tests need it.
configuration_environment() {
    export LANG="$locale.UTF-8" LC_ALL="$locale.UTF-8" WINEPREFIX="$dir/prefix"
    # Apart from the export, so that an unknown locale stops here.
    HUECODE_EXPECT_ACP=$(code_page "$locale")
    export HUECODE_EXPECT_ACP HUECODE_EXPECT_DPI="$dpi" HUECODE_EXPECT_FONTS="$fonts"
    # Wine reports a 24-bit screen as 32 bits a pixel.
    HUECODE_EXPECT_BPP=$depth
    [ "$depth" != 24 ] || HUECODE_EXPECT_BPP=32
    export HUECODE_EXPECT_BPP
}

# Makes the configuration's prefix, or with MATRIX_KEEP_PREFIXES keeps one made from the same
# things (its key); the log goes to $dir/prefix.log. Fails, with the reason in $dir/result, when
# there is no prefix.
prepare_prefix() {
    if ! locale -a | LC_ALL=C grep -qix "$locale\.utf-\{0,1\}8"; then
        echo "no glibc locale $locale.UTF-8 (make deps makes it)" >"$dir/result"
        return 1
    fi
    # Made from the build's prefix, which its key names by when it was made.
    key=$(printf '%s\n' "$locale:$dpi:$depth:$fonts $WINEARCH $(wine --version)" \
        "$(cat "$tools/prefix.sh" "$tools/prefix_copy.sh")" "$(LC_ALL=C ls -l /usr/share/wine/fonts 2>/dev/null)" \
        "$(LC_ALL=C ls -l --time-style=full-iso "$build/wineprefix/huecode-ready" 2>/dev/null)" | sha256sum | cut -c1-16)
    if [ -n "${MATRIX_KEEP_PREFIXES:-}" ] && [ "$(cat "$WINEPREFIX/huecode-key" 2>/dev/null)" = "$key" ]; then
        echo "matrix: the prefix of key $key again" >"$dir/prefix.log"
        return 0
    fi
    rm -rf "$WINEPREFIX"
    if sh "$tools/prefix.sh" --from "$build/wineprefix" "$dpi" "$fonts" >"$dir/prefix.log" 2>&1 </dev/null; then
        echo "$key" >"$WINEPREFIX/huecode-key"
        return 0
    fi
    echo "FAILED: no prefix, see $dir/prefix.log" >"$dir/result"
    return 1
}

# One configuration, in the background; its result goes to $dir/result. Its prefix goes when it is
# done; its logs and screenshot stay.
run_configuration() {
    locale=$1 dpi=$2 depth=$3 fonts=$4 dir=$5 display=$6
    configuration_environment
    if prepare_prefix; then
        # Room for the dialog at 192 DPI, and -noreset for the real input's keyboard layout.
        if MATRIX_INSIDE=1 xvfb-run -a -n "$display" -s "-screen 0 1280x1024x$depth -noreset" \
            sh "$0" "$build" "$dir" </dev/null; then
            echo "passed" >"$dir/result"
        else
            echo "FAILED: see $dir/tests.log" >"$dir/result"
        fi
    fi
    [ -n "${MATRIX_KEEP_PREFIXES:-}" ] || rm -rf "$WINEPREFIX"
}

if [ -n "$prefixes_only" ]; then
    export MATRIX_KEEP_PREFIXES=1
    for configuration in "$@"; do
        parse_configuration "$configuration"
        mkdir -p "$dir"
        configuration_environment
        prepare_prefix || { cat "$dir/result" >&2; exit 1; }
    done
    exit 0
fi

# As many rows at once as their prefixes fit in the disk bound and in what is free, and no more
# than half the cores: a row is a wineserver, its test programs and an X server, and its timed
# tests want room. A row's prefix shares the build's unchanging files; its own are its
# registry and what its tests write (measured: 2 MB after a row's run), so each is taken as 64 MB.
[ -f "$build/wineprefix/huecode-ready" ] || { echo "matrix: no prefix in $build: build it first (make build)" >&2; exit 1; }
row_kb=65536
budget_kb=$((${MATRIX_DISK_MB:-7000} * 1024))
mkdir -p "$build/matrix"
free_kb=$(df -Pk "$build/matrix" | awk 'NR == 2 { print $4 }')
[ "$((free_kb - 1048576))" -ge "$budget_kb" ] || budget_kb=$((free_kb - 1048576))
jobs=$((budget_kb / row_kb))
half=$(($(nproc 2>/dev/null || echo 2) / 2))
[ "$half" -ge 1 ] || half=1
[ "$jobs" -le "$half" ] || jobs=$half
if [ "$jobs" -lt 1 ]; then
    echo "matrix: $((free_kb / 1024)) MB free, not enough for one prefix of $((row_kb / 1024)) MB" >&2
    exit 1
fi

# The largest size of what the rows add to the disk while they run, sampled each second: the
# matrix folder less the files that it shares with the build's prefix, which du counts once, there.
sampling="$build/matrix/sampling" peak_file="$build/matrix/peak-kb"
touch "$sampling"
echo 0 >"$peak_file"
(
    peak=0
    while [ -e "$sampling" ]; do
        used=$(du -sk "$build/wineprefix" "$build/matrix" 2>/dev/null | sed -n 2p | cut -f1)
        [ "${used:-0}" -le "$peak" ] || { peak=$used; echo "$peak" >"$peak_file"; }
        sleep 1
    done
) &
sampler=$!

# In turns of as many rows as run at once.
rows="" running=0
for configuration in "$@"; do
    parse_configuration "$configuration"
    mkdir -p "$dir"
    rm -f "$dir/result" "$dir/huecode.png"
    run_configuration "$locale" "$dpi" "$depth" "$fonts" "$dir" "$display" &
    rows="$rows $!" running=$((running + 1))
    display=$((display + 10))
    if [ "$running" -ge "$jobs" ]; then
        # shellcheck disable=SC2086 # one process id a word
        wait $rows || true
        rows="" running=0
    fi
done
# With no rows left, a bare wait would wait for the sampler too, which waits for this.
# shellcheck disable=SC2086 # one process id a word
[ -z "$rows" ] || wait $rows || true
rm -f "$sampling"
wait "$sampler" || true
peak_kb=$(cat "$peak_file")
rm -f "$peak_file"

failed=0
echo "| build | locale | code page | DPI | colour depth | fonts | result | screenshot |"
echo "|---|---|---|---|---|---|---|---|"
for configuration in "$@"; do
    parse_configuration "$configuration"
    result=$(cat "$dir/result" 2>/dev/null || echo "FAILED: no result")
    [ "$result" = passed ] || failed=1
    echo "| $arch | $locale | $(code_page "$locale") | $dpi | $depth | $fonts | $result | $dir/huecode.png |"
done
echo "matrix: $arch, $# rows, $jobs at a time, peak disk use $((peak_kb / 1024)) MB"
# A row's log is made anew by the next run, so a failed row's is shown here, where it is kept.
for configuration in "$@"; do
    parse_configuration "$configuration"
    if [ "$(cat "$dir/result" 2>/dev/null)" != passed ] && [ -s "$dir/tests.log" ]; then
        echo "--- matrix: the end of $dir/tests.log:" >&2
        tail -n 40 "$dir/tests.log" >&2
    fi
done
exit "$failed"
