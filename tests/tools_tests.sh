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
deps-without-root|deps-run-group)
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
    groups=""
    [ "$case_name" = deps-without-root ] || groups=run
    # shellcheck disable=SC2086 # no group, or one
    if PATH="$scratch/bin" /bin/sh "$source/tools/deps.sh" $groups >"$scratch/out" 2>&1; then
        fail "succeeded with packages missing"
    fi
    [ ! -e "$scratch/apt-get-ran" ] || fail "ran apt-get without root"
    ! grep -q 'not found' "$scratch/out" || fail "tried a missing command"
    grep -q 'no sudo; run these as root' "$scratch/out" || fail "did not say what to do"
    grep -qx '    dpkg --add-architecture i386' "$scratch/out" || fail "did not add the i386 architecture"
    install='    env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends'
    grep -qx "$install .* wine32:i386 .*" "$scratch/out" || fail "did not give the apt-get command"
    if [ "$case_name" = deps-without-root ]; then
        for package in g++-mingw-w64-x86-64 googletest xdotool clang-tidy npm zip; do
            grep -q "^$install .* $package\( \|\$\)" "$scratch/out" || fail "left out $package"
        done
        grep -qx '    localedef -i zh_TW -f UTF-8 zh_TW.UTF-8' "$scratch/out" || fail "did not give the locales"
    else
        # Running the exe needs no second compiler, no tests, no linters and no locales.
        for package in g++-mingw-w64-x86-64 googletest wine64 locales xdotool clang-tidy cppcheck npm zip; do
            ! grep -q "^$install .* $package\( \|\$\)" "$scratch/out" || fail "asked for $package to run"
        done
        ! grep -q localedef "$scratch/out" || fail "asked for locales to run"
    fi
    ;;
*)
    echo "tools: no case $case_name" >&2
    exit 2
    ;;
esac
