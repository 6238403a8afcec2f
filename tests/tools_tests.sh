#!/bin/sh
# The helper scripts' errors, as a newcomer meets them: each case exits 0 when the script failed
# the way it should and said what to do.
# Arguments: the case, the source folder, and for run-without-display the build folder.
set -eu
case_name=$1 source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "tools: $case_name: $*" >&2
    echo "--- what the script printed:" >&2
    cat "$scratch/out" >&2
    exit 1
}

case $case_name in
run-without-display)
    # A display that cannot be reached: say so, and say how to run headless.
    if DISPLAY=:9999 sh "$source/tools/run.sh" "$3" >"$scratch/out" 2>&1; then
        fail "ran with an unreachable display"
    fi
    grep -q 'cannot open display ":9999"' "$scratch/out" || fail "did not name the display"
    grep -q 'DISPLAY= make run' "$scratch/out" || fail "did not say how to run headless"
    ;;
deps-without-root)
    # Neither root nor sudo, and packages missing: the commands to run as root, and nothing tried.
    mkdir "$scratch/bin"
    for tool in grep sed; do
        ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
    done
    printf '#!/bin/sh\necho 1000\n' >"$scratch/bin/id"
    printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/dpkg-query"
    printf '#!/bin/sh\nexit 0\n' >"$scratch/bin/dpkg"
    printf '#!/bin/sh\necho C; echo POSIX\n' >"$scratch/bin/locale"
    printf '#!/bin/sh\ntouch "%s/apt-get-ran"\nexit 1\n' "$scratch" >"$scratch/bin/apt-get"
    chmod +x "$scratch/bin"/*
    if PATH="$scratch/bin" /bin/sh "$source/tools/deps.sh" >"$scratch/out" 2>&1; then
        fail "succeeded with packages missing"
    fi
    [ ! -e "$scratch/apt-get-ran" ] || fail "ran apt-get without root"
    ! grep -q 'not found' "$scratch/out" || fail "tried a missing command"
    grep -q 'no sudo; run these as root' "$scratch/out" || fail "did not say what to do"
    grep -qx '    dpkg --add-architecture i386' "$scratch/out" || fail "did not add the i386 architecture"
    grep -qx '    env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends .* wine32:i386 .*' \
        "$scratch/out" || fail "did not give the apt-get command"
    grep -qx '    localedef -i zh_TW -f UTF-8 zh_TW.UTF-8' "$scratch/out" || fail "did not give the locales"
    ;;
*)
    echo "tools: no case $case_name" >&2
    exit 2
    ;;
esac
