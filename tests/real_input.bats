#!/usr/bin/env bats
# End to end with real X11 keyboard and mouse events, as a person drives huecode.exe: xdotool
# clicks and types through Wine's X11 driver, and results are read as a person reads them, copied
# with Ctrl+C and taken from the X clipboard. Runs in the build's Wine prefix, on the display in
# DISPLAY, which must be an Xvfb started with -noreset (else a keyboard layout set here is lost
# whenever the last client disconnects), on which no other test shows a window. One dialog a test.
# HUECODE_BUILD names the build folder; the exe under test is this build's, or the one that
# HUECODE_TESTED_EXE names. CTest runs the cases in groups side by side, each case in one of the
# groups that tests/CMakeLists.txt names.

bats_require_minimum_version 1.7.0
# A case that waits on a dialog that never comes fails within two minutes, and the others still run.
export BATS_TEST_TIMEOUT=120

setup_file() {
    # Keys, clicks and a keyboard layout go only to a display that the suite started for them
    # (support/input_display.sh, or make matrix's own), never to one that happens to be in DISPLAY.
    if [ -z "${HUECODE_STARTED_DISPLAY:-}" ] || [ "$HUECODE_STARTED_DISPLAY" != "${DISPLAY:-}" ]; then
        echo "real-input: refusing to send keys and clicks to display \"${DISPLAY:-}\", which the suite did not start" >&2
        return 1
    fi
    local tool
    for tool in xdotool xclip setxkbmap; do
        command -v "$tool" >/dev/null 2>&1 ||
            { echo "real-input: $tool not found: install xdotool, xclip and x11-xkb-utils (make deps)" >&2; return 1; }
    done
}

setup() {
    bats_load_library bats-support
    bats_load_library bats-assert
    build=${HUECODE_BUILD:?}
    exe=${HUECODE_TESTED_EXE:-$build/huecode.exe} rects="$build/tests/control_rects.exe"
    support=$BATS_TEST_DIRNAME/support
    # shellcheck source=support/dialog_window.sh
    . "$support/dialog_window.sh"
    pid=""
    start_dialog
}

teardown() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    setxkbmap us
}

# Control identifiers, as the program has them.
COLOR_RED=706 COLOR_BLUE=708 COLOR_RAINBOW=710 COLOR_HUEACCEL=723

# Starts the exe and waits until its dialog shows and the first readout has had ample time. The
# programs started in the background leave bats' own output (3) alone, which bats waits on.
start_dialog() {
    wine "$exe" </dev/null >/dev/null 2>&1 3>&- &
    pid=$!
    why=$(wait_for_dialog "$pid" "$(basename "$exe")") || fail "$why"
    sleep 1
    # Without a window manager the keyboard follows the pointer, so a person's first click goes
    # to the dialog: on the Hue caption, which does nothing.
    click "$COLOR_HUEACCEL"
}

# Sets x and y to a point of a control, given as fractions (in percent) of its width and height.
point_of() {
    # A Windows console program ends its lines with CR LF.
    line=$(wine "$rects" "$1" </dev/null 2>&1 | tr -d '\r')
    { [ -n "$line" ] && [ "${line%% *}" = "$1" ]; } || fail "cannot locate control $1: $line"
    # shellcheck disable=SC2086 # the identifier and the rectangle's four numbers, one a word
    set -- "$1" "$2" "$3" $line
    x=$(($5 + ($7 - $5) * $2 / 100))
    y=$(($6 + ($8 - $6) * $3 / 100))
}

click() {
    point_of "$1" "${2:-50}" "${3:-50}"
    xdotool mousemove "$x" "$y" click 1
    sleep 0.3
}

# Selects all of a box's text as a person does: Ctrl+A does nothing in these classic boxes.
select_all() {
    xdotool key Home shift+End
}

# What Ctrl+C puts on the clipboard. A marker goes there first, so a copy that fails shows.
copied() {
    # xclip serves the marker until another program takes the clipboard, or until it is stopped.
    printf 'nothing copied' | xclip -selection clipboard -i -quiet >/dev/null 2>&1 3>&- &
    marker=$!
    sleep 0.1
    xdotool key ctrl+c
    # The copy reaches the X clipboard through Wine's clipboard manager, a moment later.
    # Half a second: a box with nothing selected copies nothing, and its callers copy again.
    reads=0
    while text=$(timeout 5 xclip -selection clipboard -o 2>/dev/null) && [ "$text" = "nothing copied" ] &&
        [ "$reads" -lt 10 ]; do
        reads=$((reads + 1))
        sleep 0.05
    done
    kill "$marker" 2>/dev/null || true
    printf '%s' "$text"
}

# Copies, into got, until the command given accepts what was copied (its last argument), for some
# seconds: the refresh that follows a change comes 200 ms later, or later on a loaded machine.
# Arguments: the context and what is wanted, for the failure, then the command.
copy_until() {
    local context=$1 wanted=$2 tries=0
    shift 2
    until got=$(copied) && "$@" "$got"; do
        tries=$((tries + 1))
        [ "$tries" -lt 10 ] || fail "$context: copied \"$got\", not $wanted"
    done
}

# Whether the last argument is one of the words before it; whether it is a number.
one_of() {
    local last
    for last; do :; done
    while [ $# -gt 1 ]; do [ "$1" != "$last" ] || return 0; shift; done
    return 1
}
is_number() {
    [ -n "$1" ] && [ -z "$(printf '%s' "$1" | tr -d 0-9)" ]
}

# Copies until the clipboard holds what is expected.
expect_copy() {
    copy_until "$2" "\"$1\"" one_of "$1"
}

# Waits for the process to end, for at most the seconds given; sets exit_status to its exit status,
# or to "running". Not in a subshell, which could not wait for it. A process ends about two seconds
# after its dialog closes.
wait_for_exit() {
    local tries=0
    exit_status=running
    while kill -0 "$pid" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt $(($1 * 10)) ] || return 0
        sleep 0.1
    done
    exit_status=0
    wait "$pid" || exit_status=$?
    pid=""
}

# Three digits pressed together, well within the 200 ms after the first, as a quick typist does.
type_255() {
    case ${1:-us} in
        us) xdotool key 2 5 5 ;;
        # On AZERTY the digits are the shifted state of the top row.
        fr) xdotool key shift+eacute shift+parenleft shift+parenleft ;;
    esac
}

# Runs the command (keys that reach a box and type a number there) until the readout shows the
# code expected. On a machine so loaded that Wine takes the keys apart by more than the delay, the
# readout comes between them, as it should, with the code of the first keys (one of APART), and
# the keys after it land in the code box: that is the machine, and the command is run again, up to
# five times, each time said on the report. Any other code fails, as expect_copy does. Arguments:
# context, expected, apart, the command.
type_until_taken() {
    local context=$1 expected=$2 apart=$3 taken=0
    shift 3
    while :; do
        "$@"
        taken=$((taken + 1))
        # shellcheck disable=SC2086 # one code a word
        copy_until "$context" "\"$expected\"" one_of "$expected" $apart
        [ "$got" != "$expected" ] || return 0
        [ "$taken" -lt 5 ] || fail "$context: copied \"$got\" after each of 5 tries: the keys were taken apart"
        echo "# real-input: $context: copied \"$got\", the keys taken apart on a loaded machine; typed again" >&3
    done
}

# 255 typed into Red, from its value 64, in the layout given: "2" alone gives #02c0c0, "25" #19c0c0.
type_255_into_red() {
    click "$COLOR_RED"
    select_all
    type_255 "$1"
}

@test "255 typed into Red after a click on it shows #ffc0c0" {
    type_until_taken "after 255 in Red" "#ffc0c0" "#02c0c0 #19c0c0" type_255_into_red us
}

@test "Tab from Blue selects the three hexadecimal boxes' texts, then the code's" {
    click "$COLOR_BLUE"
    local expected
    for expected in 40 c0 c0 "#40c0c0"; do
        xdotool key Tab
        sleep 0.2
        expect_copy "$expected" "after Tab"
    done
}

@test "Alt+R selects the Red box's number" {
    xdotool key alt+r
    sleep 0.3
    expect_copy 64 "after Alt+R"
}

@test "Enter leaves the dialog open and answering: Alt+R and Ctrl+C after it copy the Red box" {
    xdotool key Return
    sleep 0.5
    xdotool key alt+r
    sleep 0.3
    expect_copy 64 "after Enter, then Alt+R"
    shown_window_names "$(basename "$exe")" | grep -qxF "$DIALOG_CAPTION" || fail "the dialog is gone after Enter"
}

@test "a click in the spectrum shows a new code, the one that the Red, Green and Blue boxes make" {
    click "$COLOR_RAINBOW" 30 40
    local tries=0 code boxes key
    until code=$(copied) && [ "$code" != "#40c0c0" ] && [ "${code#\#}" != "$code" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 10 ] || fail "the click in the spectrum gave no new code: copied \"$code\""
    done
    boxes="#"
    for key in alt+r alt+g alt+u; do
        xdotool key "$key"
        sleep 0.3
        # A number, copied again while a loaded machine has not yet put one on the clipboard.
        copy_until "$key in the dialog" "a number" is_number
        boxes="$boxes$(printf '%02x' "$got")"
    done
    [ "$code" = "$boxes" ] || fail "the code is $code, the Red, Green and Blue boxes make $boxes"
}

@test "each way the readme tells to reach a box types over its number, one after another in one dialog" {
    # Keys that reach the box, what is typed there, the code that the readout then shows. A box
    # reached with Tab or its Alt+letter has its whole text selected, so what is typed replaces the
    # number; the readout takes the focus, and the Alt+letter brings it back. The last column: the
    # codes of a number's first keys, which a loaded machine may show alone.
    route() {
        # shellcheck disable=SC2086 # one key or several
        xdotool key $keys
        sleep 0.3
        xdotool type --delay 20 "$typed"
    }
    local keys typed expected apart
    while IFS='|' read -r keys typed expected apart; do
        type_until_taken "after $keys, then $typed" "$expected" "$apart" route
    done <<'ROWS'
alt+r|255|#ffc0c0|#02c0c0 #19c0c0
alt+g|7|#ff07c0|
alt+l Tab|9|#0907c0|
alt+u shift+Tab|255|#09ffc0|#0902c0 #0919c0
alt+e|0|#ff0808|
alt+s|0|#848484|
alt+l|0|#000000|
ROWS
}

@test "Escape ends the program with exit status 0" {
    xdotool key Escape
    wait_for_exit 15
    [ "$exit_status" = 0 ] || fail "Escape: exit status $exit_status, not 0"
}

@test "255 typed into Red on the French AZERTY layout shows #ffc0c0" {
    setxkbmap fr
    type_until_taken "after 255 in Red on AZERTY" "#ffc0c0" "#02c0c0 #19c0c0" type_255_into_red fr
}
