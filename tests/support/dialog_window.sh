# Sourced by the scripts that wait for huecode's dialog on an X display, with support naming this
# folder. Needs xwininfo (x11-utils).
# shellcheck shell=sh

# The dialog's caption, from the tests' table of facts.
DIALOG_CAPTION=$(sed -n 's/^const char DIALOG_CAPTION\[\] = "\(.*\)";$/\1/p' "${support:?}/test_facts.h")
[ -n "$DIALOG_CAPTION" ] || { echo "dialog-window: no DIALOG_CAPTION in $support/test_facts.h" >&2; exit 1; }

# The names of the windows that a program shows on the display, one a line; the argument is the
# program's file name (huecode.exe). Without a window manager each shown top-level Wine window is
# a child of the root window, named by its caption, of the X class of its program; Wine's own
# programs show windows too.
shown_window_names() {
    xwininfo -root -children 2>/dev/null | grep -F "(\"$1\" " | LC_ALL=C sed -n 's/^ *\(0x[0-9a-f]*\) ".*/\1/p' |
    while read -r id; do
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        case $info in *"Map State: IsViewable"*) ;; *) continue ;; esac
        printf '%s\n' "$info" | LC_ALL=C sed -n 's/^xwininfo: Window id: 0x[0-9a-f]* "\(.*\)"$/\1/p'
    done
}

# Waits until the dialog of the program is shown, for up to 30 s. It fails at once, naming
# what it found, when the process has ended or the program shows a window with another caption,
# rather than waiting out its time for a dialog that will not come. Prints why it failed, and
# returns 1. Arguments: the process id, the program's file name.
wait_for_dialog() {
    tries=0
    while :; do
        names=$(shown_window_names "$2")
        case "
$names
" in
            *"
$DIALOG_CAPTION
"*) return 0 ;;
        esac
        if [ -n "$names" ]; then
            echo "a window \"$(printf '%s' "$names" | head -n 1)\" is shown, not the \"$DIALOG_CAPTION\" dialog"
            return 1
        fi
        if ! kill -0 "$1" 2>/dev/null; then
            echo "the program ended before its dialog was shown"
            return 1
        fi
        tries=$((tries + 1))
        if [ "$tries" -ge 300 ]; then
            echo "no dialog was shown within 30 s"
            return 1
        fi
        sleep 0.1
    done
}
