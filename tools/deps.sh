#!/bin/sh
# Installs the Debian packages and the glibc locales that the named groups need, if any
# is missing: as root, or through sudo. Without either, prints the commands to run.
# Arguments: the groups (run, test, lint, dist, ci, compile, ucrt), and any single package more as +NAME;
# all the groups but ucrt when none is named.
set -eu

# Each target asks only for its own groups, so that running the exe does not pull in the linters.
group_packages() {
    case $1 in
        # Build the 32-bit exe and show it under Wine, or on a virtual display as a screenshot.
        run) echo "cmake make g++-mingw-w64-i686 wine wine32:i386 xvfb xauth x11-utils fonts-wine
            imagemagick" ;;
        # Both builds and their tests, the matrix and the real-input test.
        # fonts-dejavu-core: the system face of the prefixes without Wine's fonts.
        # bats: the shell suites; python3-jsonschema, python3-yaml and jq: the manifests' checks;
        # diffoscope-minimal: what differs, when the release zips are not reproducible.
        test) echo "g++-mingw-w64-x86-64 googletest wine64 locales unzip xdotool xclip x11-xkb-utils
            fonts-dejavu-core bats bats-assert bats-support python3-jsonschema python3-yaml jq diffoscope-minimal" ;;
        # make lint fetches its workflow validator with npm, and reads the workflow's jobs with
        # python3-yaml.
        lint) echo "clang-tidy cppcheck shellcheck npm python3-yaml" ;;
        # The release zips, of both builds, and the package managers' manifests of them.
        dist) echo "g++-mingw-w64-x86-64 zip python3 python3-yaml" ;;
        # Both builds' exes and test programs compiled as for Windows, without Wine.
        compile) echo "cmake make g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest" ;;
        # make ci-job: fresh Debian roots, and the clone that a job's checkout makes.
        ci) echo "mmdebstrap git" ;;
        # The 64-bit compiler against UCRT, as MSYS2's UCRT64 has it: Debian 13 and later; Debian 12
        # has none.
        ucrt) grep -qx 'VERSION_ID="12"' /etc/os-release 2>/dev/null || echo "g++-mingw-w64-ucrt64" ;;
        *) echo "deps: no group $1 (groups: run, test, lint, dist, ci, compile, ucrt)" >&2; return 1 ;;
    esac
}

[ $# -gt 0 ] || set -- run test lint dist ci
packages="" locales=""
for group in "$@"; do
    case $group in
        +*) packages="$packages ${group#+}"; continue ;;
    esac
    packages="$packages $(group_packages "$group")"
    # The tests run under these. Wine takes a locale's code page only when glibc has that locale,
    # and Debian generates none but the one chosen at installation.
    [ "$group" != test ] || locales="en_US zh_TW ja_JP ru_RU tr_TR"
done

missing=""
for package in $packages; do
    case " $missing " in *" $package "*) continue ;; esac
    if [ "$package" = npm ]; then
        # Node.js and npm may come from elsewhere than Debian; any npm on the PATH will do.
        command -v npm >/dev/null 2>&1 && continue
    else
        status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
        [ "$status" != installed ] || continue
    fi
    missing="$missing $package"
done
missing_locales=""
for name in $locales; do
    locale -a 2>/dev/null | LC_ALL=C grep -qix "$name\.utf-\{0,1\}8" || missing_locales="$missing_locales $name"
done
[ -n "$missing$missing_locales" ] || exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "deps: missing:$missing${missing_locales:+; locales:$missing_locales}; this script knows only apt-get" >&2
    exit 1
fi

# One command a line, exactly as it is to be run as root.
steps=""
if [ -n "$missing" ]; then
    # wine32 is an i386 package, so the machine must take i386 packages first.
    if ! dpkg --print-foreign-architectures 2>/dev/null | grep -qx i386; then
        steps="dpkg --add-architecture i386"
    fi
    steps="$steps
apt-get update -q
env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends$missing"
fi
for name in $missing_locales; do
    steps="$steps
localedef -i $name -f UTF-8 $name.UTF-8"
done

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo=sudo
else
    echo "deps: missing:$missing${missing_locales:+; locales:$missing_locales}" >&2
    echo "deps: this needs root, and there is no sudo; run these as root, then try again:" >&2
    printf '%s\n' "$steps" | sed '/^$/d; s/^/    /' >&2
    exit 1
fi
echo "deps: installing$missing${missing_locales:+; locales:$missing_locales}"
newline='
'
IFS=$newline
for step in $steps; do
    [ -n "$step" ] || continue
    IFS=' '
    # shellcheck disable=SC2086 # each step is meant to split into its words
    $sudo $step
done
