#!/bin/sh
# The helper scripts' errors, as a newcomer meets them: each case exits 0 when the script failed
# the way it should and said what to do.
# Arguments: the case, the source folder, and for run-without-display the build folder; or --list,
# which prints the cases, one a line: the arms of the case statement below, from which
# tests/CMakeLists.txt makes a test each.
set -eu
[ "${1:-}" != --list ] || { LC_ALL=C sed -n 's/^\([a-z0-9|-]*\))$/\1/p' "$0" | tr '|' '\n'; exit 0; }
case_name=$1 source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A release zip NAME.zip in folder DIST, as tools/dist.sh lays it out: the exe (the text given),
# the licence and a readme of CRLF lines that says what check-zip asks for, or the members and
# readme that a case asks for.
readme_text='A release is published only after its test suite has passed\r\non Windows Server. No person has yet reported running it.\r\n\r\nFirst start\r\n\r\nSmartScreen: More info, Run\r\nanyway. Smart App Control blocks it.\r\n'
make_zip() {
    dist=$1 name=$2 exe=$3 readme=${4:-README.txt} text=${5:-$readme_text}
    rm -rf "$scratch/stage"
    mkdir -p "$scratch/stage/$name" "$dist"
    rm -f "$dist/$name.zip"
    printf '%s' "$exe" >"$scratch/stage/$name/huecode.exe"
    printf 'MIT\n' >"$scratch/stage/$name/LICENSE"
    printf "$text" >"$scratch/stage/$name/$readme"
    (cd "$scratch/stage" && zip -q -D -r "$dist/$name.zip" "$name")
}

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
    # Only the stand-ins made here: chmod follows the links to the system's own grep and sed.
    chmod +x "$scratch/bin/id" "$scratch/bin/dpkg-query" "$scratch/bin/dpkg" "$scratch/bin/locale" \
        "$scratch/bin/apt-get"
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
    # The package anywhere in the apt-get command's list, first and last included.
    asks_for() {
        grep -q "^$install\( [^ ]*\)* $1\( \|\$\)" "$scratch/out"
    }
    asks_for wine32:i386 || fail "did not give the apt-get command"
    if [ "$case_name" = deps-without-root ]; then
        for package in g++-mingw-w64-x86-64 googletest xdotool clang-tidy npm zip; do
            asks_for "$package" || fail "left out $package"
        done
        grep -qx '    localedef -i zh_TW -f UTF-8 zh_TW.UTF-8' "$scratch/out" || fail "did not give the locales"
    else
        # Running the exe needs no second compiler, no tests, no linters and no locales.
        for package in g++-mingw-w64-x86-64 googletest wine64 locales xdotool clang-tidy cppcheck npm zip; do
            ! asks_for "$package" || fail "asked for $package to run"
        done
        ! grep -q localedef "$scratch/out" || fail "asked for locales to run"
    fi
    ;;
release-notes)
    # The released version's own section, not the whole changelog; a version without one fails, and
    # so does one whose heading has no date yet.
    printf '# Changelog\n\n## 1.2.0 (unreleased)\n\n- next\n\n## 1.1.0 (2026-12-20)\n\n- new\n- more\n\n## 1.0.0 (2026-12-18)\n\nFirst.\n' \
        >"$scratch/CHANGELOG.md"
    for pair in '1.1.0:- new\n- more\n' '1.0.0:First.\n'; do
        version=${pair%%:*}
        sh "$source/tools/release.sh" notes "$scratch/CHANGELOG.md" "$version" >"$scratch/out" 2>&1 ||
            fail "failed for $version"
        printf -- "${pair#*:}" | cmp -s - "$scratch/out" || fail "gave other notes than the section of $version"
    done
    while IFS='|' read -r version message; do
        if sh "$source/tools/release.sh" notes "$scratch/CHANGELOG.md" "$version" >"$scratch/out" 2>&1; then
            fail "gave notes for $version"
        fi
        grep -q "$message" "$scratch/out" || fail "did not say \"$message\" for $version"
    done <<'CASES'
1.3.0|no section for 1.3.0
1.2.0|the heading "## 1.2.0 (unreleased)" has no date
CASES
    ;;
release-check-zip)
    # A zip as dist.sh makes it passes; each fault of the table fails, saying what it found.
    make_zip "$scratch/dist" huecode-1.0.0-win32 MZ
    sh "$source/tools/release.sh" check-zip "$scratch/dist/huecode-1.0.0-win32.zip" >"$scratch/out" 2>&1 ||
        fail "refused a zip as dist.sh makes it"
    while IFS='|' read -r readme text message; do
        rm -rf "$scratch/dist"
        make_zip "$scratch/dist" huecode-1.0.0-win32 MZ "$readme" "$text"
        if sh "$source/tools/release.sh" check-zip "$scratch/dist/huecode-1.0.0-win32.zip" >"$scratch/out" 2>&1; then
            fail "took a zip with $readme \"$text\""
        fi
        grep -q "$message" "$scratch/out" || fail "did not say \"$message\" for $readme \"$text\""
    done <<'CASES'
README.md|huecode\r\n|holds: huecode-1.0.0-win32/LICENSE huecode-1.0.0-win32/README.md
README.txt|huecode\r\nRun it.\n|README.txt has 1 lines without CRLF
README.txt|huecode\n\nRun it.\n|README.txt has 3 lines without CRLF
README.txt|huecode\r\nRun it.\r\n|README.txt lacks "First start"
README.txt|First start\r\nRun it.\r\n|README.txt lacks "SmartScreen"
README.txt|First start\r\nSmartScreen: Run anyway.\r\n|README.txt lacks "Smart App Control"
README.txt|First start\r\nSmartScreen: Run anyway. Smart App Control.\r\n|lacks "only after its test suite has passed on Windows Server"
README.txt|First start\r\nSmartScreen: Run anyway. Smart App Control.\r\nA release is published only after its test suite has passed on Windows Server.\r\n|lacks "No person has yet reported"
CASES
    # The faults below in a readme that has all it must.
    while IFS='|' read -r text message; do
        make_zip "$scratch/dist" huecode-1.0.0-win32 MZ README.txt "$readme_text$text"
        if sh "$source/tools/release.sh" check-zip "$scratch/dist/huecode-1.0.0-win32.zip" >"$scratch/out" 2>&1; then
            fail "took a zip whose README.txt adds \"$text\""
        fi
        grep -q "$message" "$scratch/out" || fail "did not say \"$message\" for a README.txt that adds \"$text\""
    done <<'CASES'
Tested under Wine 8.\r\n|README.txt speaks of how it is built: Tested under Wine 8.
Build it with cmake.\r\n|how it is built: Build it with cmake.
CASES
    ;;
release-check-tested)
    # Zips that hold the tested exes pass; one byte more in one of them fails, naming the zip.
    mkdir -p "$scratch/tested/i686" "$scratch/tested/x86_64"
    for pair in win32:i686 win64:x86_64; do
        printf 'MZ %s' "${pair#*:}" >"$scratch/tested/${pair#*:}/huecode.exe"
        make_zip "$scratch/dist" "huecode-1.0.0-${pair%%:*}" "MZ ${pair#*:}"
    done
    sh "$source/tools/release.sh" check-tested "$scratch/dist" "$scratch/tested" >"$scratch/out" 2>&1 ||
        fail "refused the tested exes"
    printf ' ' >>"$scratch/tested/x86_64/huecode.exe"
    if sh "$source/tools/release.sh" check-tested "$scratch/dist" "$scratch/tested" >"$scratch/out" 2>&1; then
        fail "took a zip whose exe differs from the tested one"
    fi
    grep -q 'huecode-1.0.0-win64.zip holds another huecode.exe' "$scratch/out" || fail "did not name the zip"
    # The same exes in a zip whose readme is not the user's: the zip's own check holds there too.
    make_zip "$scratch/dist" huecode-1.0.0-win32 "MZ i686" README.txt 'huecode\n'
    if sh "$source/tools/release.sh" check-tested "$scratch/dist" "$scratch/tested" >"$scratch/out" 2>&1; then
        fail "took a zip whose readme has bare LFs"
    fi
    grep -q 'README.txt has 1 lines without CRLF' "$scratch/out" || fail "did not say what the readme lacks"
    ;;
release-same-sums)
    # The zips made again in the release job against those that the Linux job kept, with their
    # sums and the versions of the toolchain that made them, as dist.sh leaves them.
    mkdir -p "$scratch/rebuilt" "$scratch/kept"
    for build in win32 win64; do
        printf 'zip %s' "$build" >"$scratch/kept/huecode-1.0.0-$build.zip"
    done
    (cd "$scratch/kept" && sha256sum -- *.zip >SHA256SUMS)
    printf 'g++-mingw-w64-i686-win32 12.2.0-14\nzip 3.0-13\n' >"$scratch/kept/toolchain.txt"
    cp "$scratch/kept/SHA256SUMS" "$scratch/kept/toolchain.txt" "$scratch/rebuilt/"
    same_sums() {
        sh "$source/tools/release.sh" same-sums "$scratch/rebuilt" "$scratch/kept" >"$scratch/out" 2>&1
    }
    same_sums || fail "refused the same sums"
    # Another toolchain here, and other bytes.
    sed -i 's/^zip .*/zip 3.0-13+deb12u1/' "$scratch/rebuilt/toolchain.txt"
    sed -i '1s/^[0-9a-f]*/def/' "$scratch/rebuilt/SHA256SUMS"
    ! same_sums || fail "took other sums"
    grep -q 'differ from those that were tested' "$scratch/out" || fail "did not say that they differ"
    grep -q '^release:   > def  huecode-1.0.0-win32.zip' "$scratch/out" || fail "did not show the differing line"
    grep -qx 'release:   zip 3.0-13 -> 3.0-13+deb12u1' "$scratch/out" || fail "did not name the package that changed"
    ! grep -q 'g++-mingw' "$scratch/out" || fail "named a package that did not change"
    cp "$scratch/kept/SHA256SUMS" "$scratch/kept/toolchain.txt" "$scratch/rebuilt/"
    # The kept zips themselves against the kept sums, whatever the rebuilt ones say: a zip changed
    # after its sums were written, one that they do not list, one that they list and is missing.
    printf ' ' >>"$scratch/kept/huecode-1.0.0-win64.zip"
    ! same_sums || fail "took a kept zip changed after its sums"
    grep -q 'not those that its SHA256SUMS lists' "$scratch/out" || fail "did not say that a kept zip changed"
    grep -q 'huecode-1.0.0-win64.zip: FAILED' "$scratch/out" || fail "did not name the changed zip"
    printf 'zip win64' >"$scratch/kept/huecode-1.0.0-win64.zip"
    same_sums || fail "refused the kept zips once whole again"
    touch "$scratch/kept/huecode-1.0.0-extra.zip"
    ! same_sums || fail "took a kept zip that the sums do not list"
    grep -q 'but .*kept holds huecode-1.0.0-extra.zip huecode-1.0.0-win32.zip' "$scratch/out" ||
        fail "did not say which zips are there"
    rm "$scratch/kept/huecode-1.0.0-extra.zip" "$scratch/kept/huecode-1.0.0-win32.zip"
    ! same_sums || fail "took kept sums without their zip"
    grep -q 'lists huecode-1.0.0-win32.zip huecode-1.0.0-win64.zip' "$scratch/out" || fail "did not say what the sums list"
    ;;
release-decide)
    # The GitHub CLI stand-in that make ci-job uses, answering as each row's GitHub would. Each row:
    # answer|decision|message|status. Nothing is created or changed while deciding.
    mkdir -p "$scratch/dist"
    echo "abc  huecode-1.0.0-win32.zip" >"$scratch/dist/SHA256SUMS"
    touch "$scratch/dist/huecode-1.0.0-win32.zip" "$scratch/dist/huecode-1.0.0-win64.zip"
    sha=3333333333333333333333333333333333333333
    mkdir "$scratch/bin"
    ln -s "$source/tests/support/gh_stand_in.sh" "$scratch/bin/gh"
    release() {
        GH_LOG="$scratch/gh.log" GH_DIST="$scratch/dist" GITHUB_REPOSITORY=owner/huecode GITHUB_SHA=$sha \
            PATH="$scratch/bin:$PATH" sh "$source/tools/release.sh" "$@" >"$scratch/out" 2>"$scratch/err"
    }
    while IFS='|' read -r answer decision message status; do
        rm -f "$scratch/gh.log"
        got=0
        GH_ANSWER=$answer release decide v1.0.0 "$scratch/dist" || got=$?
        cat "$scratch/err" >>"$scratch/out"
        [ "$got" = "$status" ] || fail "$answer: decide exited with $got, not $status"
        if [ -n "$decision" ]; then
            [ "$(head -n1 "$scratch/out")" = "$decision" ] || fail "$answer: did not decide $decision on a line of its own"
        else
            [ "$(grep -c -v '^release: ' "$scratch/out" || true)" = 0 ] || fail "$answer: printed a decision while failing"
        fi
        [ -z "$message" ] || grep -q "$message" "$scratch/err" || fail "$answer: did not say \"$message\""
        ! grep -q 'release \(create\|upload\|edit\|delete\)' "$scratch/gh.log" || fail "$answer: decide changed the release"
        # An immutable release's tag is gone for good once the release is deleted.
        case $answer in
            published-*) ! grep -qi 'delete' "$scratch/err" || fail "$answer: advised deleting a published release" ;;
        esac
    done <<'CASES'
none|create||0
draft|finish|a draft release of v1.0.0, left by a cancelled run of this commit|0
draft-crlf|finish|a draft release of v1.0.0, left by a cancelled run of this commit|0
draft-other||a draft release of v1.0.0 is there, not made from 3333333333333333333333333333333333333333|1
published-same|done|already published with these same files; nothing to do|0
published-partial||published without huecode-1.0.0-win32.zip huecode-1.0.0-win64.zip.*|1
published-other||already published with other files|1
published-assets-error||gh release view v1.0.0 --json assets failed, saying: HTTP 502: Bad Gateway|1
published-download-error||gh release download v1.0.0 failed, saying: HTTP 502: Bad Gateway|1
error||gh release view v1.0.0 failed, saying: HTTP 502: Bad Gateway|1
tag-moved||the tag v1.0.0 names commit 2222222222222222222222222222222222222222 on GitHub, not 3333|1
CASES
    # The steps after decide, each one call: a draft with no files (gh release create with files
    # publishes and, on a failure that it sees, deletes), the files onto it, then the publishing.
    printf 'Notes.\n' >"$scratch/notes.md"
    while IFS='|' read -r step argument expected; do
        rm -f "$scratch/gh.log"
        release "$step" v1.0.0 "$argument" || fail "$step failed"
        [ "$(wc -l <"$scratch/gh.log")" -eq 1 ] || fail "$step made other calls: $(cat "$scratch/gh.log")"
        grep -q "^gh $expected" "$scratch/gh.log" || fail "$step did not call gh $expected: $(cat "$scratch/gh.log")"
        ! grep -q 'release create.*\.zip' "$scratch/gh.log" || fail "$step created the release with its files"
    done <<CASES
draft|$scratch/notes.md|release create v1.0.0 .*--draft --verify-tag
upload|$scratch/dist|release upload v1.0.0 .*--clobber .*huecode-1.0.0-win64.zip .*SHA256SUMS\$
publish|$scratch/notes.md|release edit v1.0.0 .*--draft=false
CASES
    # The notes of the draft and of the published release end with the line by which decide knows
    # a draft's commit. A stand-in of its own, in place of the link to the shared one.
    rm "$scratch/bin/gh"
    printf '#!/bin/sh\nwhile [ "$1" != --notes-file ]; do shift; done; cp "$2" "%s/published-notes"\n' "$scratch" \
        >"$scratch/bin/gh"
    chmod +x "$scratch/bin/gh"
    for step in draft publish; do
        rm -f "$scratch/published-notes"
        release "$step" v1.0.0 "$scratch/notes.md" || fail "$step failed"
        [ "$(tail -n1 "$scratch/published-notes")" = "Built and tested from commit $sha." ] ||
            fail "$step: the notes do not end with the commit: $(tail -n1 "$scratch/published-notes")"
    done
    ;;
dist-history)
    # The zips take the last commit's time: a checkout whose history git cannot read fails, saying
    # so, before anything is built; a tree without history says that it takes a fixed time.
    mkdir -p "$scratch/tree/tools" "$scratch/bin"
    cp "$source/tools/dist.sh" "$scratch/tree/tools/"
    printf '#!/bin/sh\necho "fatal: detected dubious ownership in repository" >&2\nexit 128\n' >"$scratch/bin/git"
    printf '#!/bin/sh\ntouch "%s/cmake-ran"\nexit 3\n' "$scratch" >"$scratch/bin/cmake"
    chmod +x "$scratch/bin"/*
    mkdir "$scratch/tree/.git"
    if PATH="$scratch/bin:$PATH" sh "$scratch/tree/tools/dist.sh" >"$scratch/out" 2>&1; then
        fail "built zips from a checkout whose history git cannot read"
    fi
    grep -q 'git cannot read this checkout' "$scratch/out" || fail "did not say that git cannot read the history"
    [ ! -e "$scratch/cmake-ran" ] || fail "went on to build"
    rmdir "$scratch/tree/.git"
    PATH="$scratch/bin:$PATH" sh "$scratch/tree/tools/dist.sh" >"$scratch/out" 2>&1 || true
    grep -q 'no git history here: .* 1980-01-01' "$scratch/out" || fail "did not say that it takes a fixed time"
    [ -e "$scratch/cmake-ran" ] || fail "did not go on to build"
    ;;
wine-started)
    # A program that Wine failed to start, or crashed as it ended once every test had passed, is
    # started once more, and only its second output is on standard output; any other failure
    # stands, with its status, started once and shown. Each row: a stand-in's name, what its first
    # start does (its later ones pass), and the status expected.
    while IFS='|' read -r name first expected; do
        printf '#!/bin/sh\necho start >>"%s/starts-%s"\nif [ "$(wc -l <"%s/starts-%s")" -eq 1 ]; then echo first start; %s; fi\necho later start\necho "[  PASSED  ] 1 test."\n' \
            "$scratch" "$name" "$scratch" "$name" "$first" >"$scratch/$name"
        chmod +x "$scratch/$name"
        status=0
        sh "$source/tests/support/wine_started.sh" "$scratch/$name" >"$scratch/out" 2>"$scratch/err" || status=$?
        [ "$status" -eq "$expected" ] || fail "$name: ended with $status, not $expected"
        starts=$(wc -l <"$scratch/starts-$name")
        if [ "$expected" -eq 0 ]; then
            [ "$starts" -eq 2 ] || fail "$name: started $starts times, not twice"
            ! grep -q 'first start' "$scratch/out" || fail "$name: standard output holds more than the second start's"
            grep -q 'starting it once more' "$scratch/err" || fail "$name: did not say that it started the program again"
        else
            [ "$starts" -eq 1 ] || fail "$name: started a program again that Wine had started and ended"
            grep -q 'first start' "$scratch/out" || fail "$name: did not show what the program said"
        fi
    done <<'ROWS'
start-failed|echo "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018"; exit 1|0
crashed-at-its-end|echo "[  PASSED  ] 1 test."; printf "Segmentation fault"; exit 1|0
crashed-after-a-failure|echo "[  PASSED  ] 1 test."; echo "[  FAILED  ] 1 test, listed below:"; printf "Segmentation fault"; exit 1|1
crashed-in-a-test|echo "[ RUN      ] Image.X"; printf "Segmentation fault"; exit 1|1
failed-at-its-end|echo "[  PASSED  ] 1 test."; exit 1|1
dll-missing|echo "err:module:import_dll Library libgtest.dll not found"; exit 53|53
ROWS
    ;;
wine-processes)
    # What Wine.LeavesNoProcessBehind counts as left by the tests: every program they start, from
    # wherever, and none of Wine's own.
    cat >"$scratch/processes" <<'PROCESSES'
101 Z:\work\build\i686\huecode.exe
102 build/i686/tests/run_on_desktop.exe build/i686/tests/dialog_tests.exe --gtest_filter=Dialog.X
103 /work/build/x86_64/tests/control_rects.exe
104 Z:\work\build\i686\bench\bare_dialog.exe
105 C:\windows\system32\services.exe
106 C:\windows\system32\explorer.exe /desktop
107 c:\windows\syswow64\rpcss.exe
108 /usr/lib/wine/wineserver64 -p30
109 "C:\windows\system32\winedevice.exe"
PROCESSES
    sh "$source/tests/support/wine_processes.sh" --started-by-tests <"$scratch/processes" | cut -d' ' -f1 | tr '\n' ' ' \
        >"$scratch/out"
    [ "$(cat "$scratch/out")" = "101 102 103 104 " ] || fail "took these for programs the tests left: $(cat "$scratch/out")"
    ;;
*)
    echo "tools: no case $case_name" >&2
    exit 2
    ;;
esac
