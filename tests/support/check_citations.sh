#!/bin/sh
# Fails, naming each, when a page cites a test or a make target that does not exist.
# Arguments: the build folder, whose tests `ctest -N` lists; the Makefile; then the pages.
# A test is cited in backquotes as `Suite.Case`, or `Suite.*` for all of a suite's: taken for one
# where its suite is one that CTest lists, or its case starts with a capital or is * (`README.txt`
# is a file). A target is cited as `make TARGET ...`, in backquotes or on a line of a code block.
# A cited Suite.* is a pattern for case, never for the shell's file names.
set -euf
build=$1 makefile=$2
shift 2

tests=$(ctest --test-dir "$build" -N | LC_ALL=C sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$tests" ] || { echo "citations: ctest lists no tests in $build" >&2; exit 1; }
suites=$(printf '%s\n' "$tests" | LC_ALL=C sed 's/\..*//' | LC_ALL=C sort -u)
# GNU make's own list of what it can make, as shell completion reads it; -q runs no recipe.
targets=$(make -pRrq -f "$makefile" : 2>/dev/null |
    LC_ALL=C awk -F: '/^[a-zA-Z0-9][^$#\/\t=]*:([^=]|$)/ { print $1 }' | LC_ALL=C sort -u)
[ -n "$targets" ] || { echo "citations: make lists no targets in $makefile" >&2; exit 1; }

status=0
for page in "$@"; do
    # shellcheck disable=SC2016 # the backquotes are Markdown's, not the shell's
    cited=$(LC_ALL=C grep -o '`[A-Z][A-Za-z0-9]*\(/[A-Za-z0-9]*\)\{0,1\}\.[A-Za-z0-9_*/.-]*`' "$page" |
        tr -d '`' | LC_ALL=C sort -u) || true
    for name in $cited; do
        suite=${name%%.*} case=${name#*.}
        if ! printf '%s\n' "$suites" | LC_ALL=C grep -qxF "$suite"; then
            case $case in [A-Z]* | '*') ;; *) continue ;; esac
        fi
        found=""
        for test in $tests; do
            # shellcheck disable=SC2254 # a cited name may be a pattern, Suite.*
            case $test in $name) found=1; break ;; esac
        done
        [ -n "$found" ] || { echo "citations: $page cites the test $name, which ctest does not list" >&2; status=1; }
    done
    # `make TARGET`, and a code block's lines that start with make.
    # shellcheck disable=SC2016 # the backquotes are Markdown's, not the shell's
    words=$( { LC_ALL=C grep -o '`make [^`]*`' "$page" | tr -d '`' || true
        LC_ALL=C awk '/^ *```/ { block = !block; next } block && $1 == "make" { print }' "$page"; } |
        LC_ALL=C awk '{ for (i = 2; i <= NF; i++) if ($i !~ /^-|=/) { print $i; break } }' | LC_ALL=C sort -u)
    for target in $words; do
        printf '%s\n' "$targets" | LC_ALL=C grep -qxF "$target" ||
            { echo "citations: $page cites make $target, which the Makefile does not have" >&2; status=1; }
    done
done
exit "$status"
