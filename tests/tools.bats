#!/usr/bin/env bats
# The helper scripts' errors, as a newcomer meets them: each test passes when the script failed the
# way it should and said what to do. HUECODE_BUILD names the build folder, for run.sh.

bats_require_minimum_version 1.7.0
# A script that hangs fails its case within a minute.
export BATS_TEST_TIMEOUT=60

setup() {
    bats_load_library bats-support
    bats_load_library bats-assert
    repo=${BATS_TEST_DIRNAME%/*}
    scratch=$BATS_TEST_TMPDIR
}

# A release zip NAME.zip in folder DIST, as tools/dist.sh lays it out: the exe (the text given),
# the licence and a readme of CRLF lines that says what check-zip asks for, or the members and
# readme that a test asks for.
readme_text='A release is published only after its test suite has passed\r\non Windows Server. No person has yet reported running it.\r\n\r\nFirst start\r\n\r\nSmartScreen: More info, Run\r\nanyway. Smart App Control blocks it.\r\n'
make_zip() {
    local dist=$1 name=$2 exe=$3 readme=${4:-README.txt} text=${5:-$readme_text}
    rm -rf "$scratch/stage"
    mkdir -p "$scratch/stage/$name" "$dist"
    rm -f "$dist/$name.zip"
    printf '%s' "$exe" >"$scratch/stage/$name/huecode.exe"
    printf 'MIT\n' >"$scratch/stage/$name/LICENSE"
    # shellcheck disable=SC2059 # the text holds the escapes \r\n of the readme's line ends
    printf "$text" >"$scratch/stage/$name/$readme"
    (cd "$scratch/stage" && zip -q -D -r "$dist/$name.zip" "$name")
}

@test "run.sh with an unreachable display names it and says how to run headless" {
    run env DISPLAY=:9999 sh "$repo/tools/run.sh" "${HUECODE_BUILD:?}"
    assert_failure
    assert_output --partial 'cannot open display ":9999"'
    assert_output --partial 'DISPLAY= make run'
}

# Neither root nor sudo, and packages missing: deps.sh run with the groups given, on a PATH of
# stand-ins, where apt-get leaves a mark if it runs.
deps_without_root() {
    mkdir "$scratch/bin"
    local tool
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
    run env PATH="$scratch/bin" /bin/sh "$repo/tools/deps.sh" "$@"
    assert_failure
    [ ! -e "$scratch/apt-get-ran" ] || fail "ran apt-get without root"
    refute_output --partial 'not found'
    assert_output --partial 'no sudo; run these as root'
    assert_line '    dpkg --add-architecture i386'
    assert_line --regexp "$(asks_for wine32:i386)"
}

# The line of deps.sh's apt-get command that asks for the package, as a regular expression: the
# package anywhere in its list, first and last included.
asks_for() {
    local install='    env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends'
    local package=${1//./\\.}
    printf '^%s( [^ ]*)* %s( |$)' "$install" "${package//+/\\+}"
}

@test "deps.sh without root or sudo prints the commands to run as root, every group's, and tries none" {
    deps_without_root
    local package
    for package in g++-mingw-w64-x86-64 googletest xdotool clang-tidy npm zip; do
        assert_line --regexp "$(asks_for "$package")"
    done
    assert_line '    localedef -i zh_TW -f UTF-8 zh_TW.UTF-8'
}

@test "deps.sh run asks for no second compiler, no tests, no linters and no locales" {
    deps_without_root run
    local package
    for package in g++-mingw-w64-x86-64 googletest wine64 locales xdotool clang-tidy cppcheck npm zip; do
        refute_line --regexp "$(asks_for "$package")"
    done
    refute_output --partial localedef
}

@test "release.sh notes prints the version's own section, and fails for one without a section or a date" {
    printf '# Changelog\n\n## 1.2.0 (unreleased)\n\n- next\n\n## 1.1.0 (2026-12-20)\n\n- new\n- more\n\n## 1.0.0 (2026-12-18)\n\nFirst.\n' \
        >"$scratch/CHANGELOG.md"
    local pair version message
    for pair in '1.1.0:- new\n- more\n' '1.0.0:First.\n'; do
        version=${pair%%:*}
        # To the byte, the last line end included.
        sh "$repo/tools/release.sh" notes "$scratch/CHANGELOG.md" "$version" >"$scratch/out" 2>&1 ||
            fail "failed for $version: $(cat "$scratch/out")"
        # shellcheck disable=SC2059 # the section, with its escapes
        diff -u <(printf -- "${pair#*:}") "$scratch/out" || fail "gave other notes than the section of $version"
    done
    while IFS='|' read -r version message; do
        run sh "$repo/tools/release.sh" notes "$scratch/CHANGELOG.md" "$version"
        assert_failure
        assert_output --partial "$message"
    done <<'CASES'
1.3.0|no section for 1.3.0
1.2.0|the heading "## 1.2.0 (unreleased)" has no date
CASES
}

check_zip() {
    run sh "$repo/tools/release.sh" check-zip "$scratch/dist/huecode-1.0.0-win32.zip"
}

@test "release.sh check-zip takes a zip as dist.sh makes it" {
    make_zip "$scratch/dist" huecode-1.0.0-win32 MZ
    check_zip
    assert_success
}

@test "release.sh check-zip refuses each fault of a readme's name, line ends and words, saying what it found" {
    local readme text message
    while IFS='|' read -r readme text message; do
        echo "a zip with $readme \"$text\""
        rm -rf "$scratch/dist"
        make_zip "$scratch/dist" huecode-1.0.0-win32 MZ "$readme" "$text"
        check_zip
        assert_failure
        assert_output --partial "$message"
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
}

@test "release.sh check-zip refuses a readme that has all it must and speaks of how it is built" {
    local text message
    while IFS='|' read -r text message; do
        echo "a README.txt that adds \"$text\""
        make_zip "$scratch/dist" huecode-1.0.0-win32 MZ README.txt "$readme_text$text"
        check_zip
        assert_failure
        assert_output --partial "$message"
    done <<'CASES'
Tested under Wine 8.\r\n|README.txt speaks of how it is built: Tested under Wine 8.
Build it with cmake.\r\n|how it is built: Build it with cmake.
CASES
}

# Zips of both builds that hold the exes tested, as dist.sh makes them.
tested_zips() {
    mkdir -p "$scratch/tested/i686" "$scratch/tested/x86_64"
    local pair
    for pair in win32:i686 win64:x86_64; do
        printf 'MZ %s' "${pair#*:}" >"$scratch/tested/${pair#*:}/huecode.exe"
        make_zip "$scratch/dist" "huecode-1.0.0-${pair%%:*}" "MZ ${pair#*:}"
    done
}

check_tested() {
    run sh "$repo/tools/release.sh" check-tested "$scratch/dist" "$scratch/tested"
}

@test "release.sh check-tested takes zips of the tested exes, and names the zip whose exe has one byte more" {
    tested_zips
    check_tested
    assert_success
    printf ' ' >>"$scratch/tested/x86_64/huecode.exe"
    check_tested
    assert_failure
    assert_output --partial 'huecode-1.0.0-win64.zip holds another huecode.exe'
}

@test "release.sh check-tested holds the zip's own check: the tested exes with a readme of bare LFs fail" {
    tested_zips
    make_zip "$scratch/dist" huecode-1.0.0-win32 "MZ i686" README.txt 'huecode\n'
    check_tested
    assert_failure
    assert_output --partial 'README.txt has 1 lines without CRLF'
}

# The zips made again in the release job against those that the Linux job kept, with their sums and
# the versions of the toolchain that made them, as dist.sh leaves them.
kept_and_rebuilt() {
    mkdir -p "$scratch/rebuilt" "$scratch/kept"
    local build
    for build in win32 win64; do
        printf 'zip %s' "$build" >"$scratch/kept/huecode-1.0.0-$build.zip"
    done
    (cd "$scratch/kept" && sha256sum -- *.zip >SHA256SUMS)
    printf 'g++-mingw-w64-i686-win32 12.2.0-14\nzip 3.0-13\n' >"$scratch/kept/toolchain.txt"
    cp "$scratch/kept/SHA256SUMS" "$scratch/kept/toolchain.txt" "$scratch/rebuilt/"
}

same_sums() {
    run sh "$repo/tools/release.sh" same-sums "$scratch/rebuilt" "$scratch/kept"
}

@test "release.sh same-sums takes the same sums; other ones show the differing line and the package that changed" {
    kept_and_rebuilt
    same_sums
    assert_success
    # Another toolchain here, and other bytes.
    sed -i 's/^zip .*/zip 3.0-13+deb12u1/' "$scratch/rebuilt/toolchain.txt"
    sed -i '1s/^[0-9a-f]*/def/' "$scratch/rebuilt/SHA256SUMS"
    same_sums
    assert_failure
    assert_output --partial 'differ from those that were tested'
    assert_line --regexp '^release:   > def  huecode-1\.0\.0-win32\.zip'
    assert_line 'release:   zip 3.0-13 -> 3.0-13+deb12u1'
    refute_output --partial 'g++-mingw'
}

@test "release.sh same-sums checks the kept zips against the kept sums: one changed, one unlisted, one missing" {
    kept_and_rebuilt
    # Whatever the rebuilt sums say: a zip changed after its sums were written.
    printf ' ' >>"$scratch/kept/huecode-1.0.0-win64.zip"
    same_sums
    assert_failure
    assert_output --partial 'not those that its SHA256SUMS lists'
    assert_output --partial 'huecode-1.0.0-win64.zip: FAILED'
    printf 'zip win64' >"$scratch/kept/huecode-1.0.0-win64.zip"
    same_sums
    assert_success
    # One that they do not list, one that they list and is missing.
    touch "$scratch/kept/huecode-1.0.0-extra.zip"
    same_sums
    assert_failure
    assert_output --regexp 'but .*kept holds huecode-1\.0\.0-extra\.zip huecode-1\.0\.0-win32\.zip'
    rm "$scratch/kept/huecode-1.0.0-extra.zip" "$scratch/kept/huecode-1.0.0-win32.zip"
    same_sums
    assert_failure
    assert_output --partial 'lists huecode-1.0.0-win32.zip huecode-1.0.0-win64.zip'
}

# release.sh with the GitHub CLI stand-in that make ci-job uses, answering as GH_ANSWER says; its
# standard output in out, its errors in err, gh's calls in gh.log.
sha=3333333333333333333333333333333333333333
with_gh_stand_in() {
    mkdir -p "$scratch/dist" "$scratch/bin"
    echo "abc  huecode-1.0.0-win32.zip" >"$scratch/dist/SHA256SUMS"
    touch "$scratch/dist/huecode-1.0.0-win32.zip" "$scratch/dist/huecode-1.0.0-win64.zip"
    ln -s "$repo/tests/support/gh_stand_in.sh" "$scratch/bin/gh"
    printf 'Notes.\n' >"$scratch/notes.md"
}
release() {
    GH_LOG="$scratch/gh.log" GH_DIST="$scratch/dist" GITHUB_REPOSITORY=owner/huecode GITHUB_SHA=$sha \
        PATH="$scratch/bin:$PATH" sh "$repo/tools/release.sh" "$@" >"$scratch/out" 2>"$scratch/err"
}

@test "release.sh decide decides as each state of GitHub's release asks, and changes nothing" {
    with_gh_stand_in
    local answer decision message status got
    # Each row: answer|decision|message|status.
    while IFS='|' read -r answer decision message status; do
        echo "GitHub answering $answer"
        rm -f "$scratch/gh.log"
        got=0
        GH_ANSWER=$answer release decide v1.0.0 "$scratch/dist" || got=$?
        cat "$scratch/out" "$scratch/err"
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
}

@test "release.sh's steps after decide are one gh call each: a draft with no files, the files onto it, the publishing" {
    with_gh_stand_in
    local step argument expected
    # gh release create with files publishes and, on a failure that it sees, deletes.
    while IFS='|' read -r step argument expected; do
        rm -f "$scratch/gh.log"
        release "$step" v1.0.0 "$argument" || fail "$step failed: $(cat "$scratch/out" "$scratch/err")"
        [ "$(wc -l <"$scratch/gh.log")" -eq 1 ] || fail "$step made other calls: $(cat "$scratch/gh.log")"
        grep -q "^gh $expected" "$scratch/gh.log" || fail "$step did not call gh $expected: $(cat "$scratch/gh.log")"
        ! grep -q 'release create.*\.zip' "$scratch/gh.log" || fail "$step created the release with its files"
    done <<CASES
draft|$scratch/notes.md|release create v1.0.0 .*--draft --verify-tag
upload|$scratch/dist|release upload v1.0.0 .*--clobber .*huecode-1.0.0-win64.zip .*SHA256SUMS\$
publish|$scratch/notes.md|release edit v1.0.0 .*--draft=false
CASES
}

@test "release.sh's draft and published notes end with the line by which decide knows a draft's commit" {
    with_gh_stand_in
    # A stand-in of its own, in place of the link to the shared one.
    rm "$scratch/bin/gh"
    # shellcheck disable=SC2016 # the stand-in's own variables, expanded when it runs
    printf '#!/bin/sh\nwhile [ "$1" != --notes-file ]; do shift; done; cp "$2" "%s/published-notes"\n' "$scratch" \
        >"$scratch/bin/gh"
    chmod +x "$scratch/bin/gh"
    local step
    for step in draft publish; do
        rm -f "$scratch/published-notes"
        release "$step" v1.0.0 "$scratch/notes.md" || fail "$step failed: $(cat "$scratch/out" "$scratch/err")"
        [ "$(tail -n1 "$scratch/published-notes")" = "Built and tested from commit $sha." ] ||
            fail "$step: the notes do not end with the commit: $(tail -n1 "$scratch/published-notes")"
    done
}

# dist.sh copied alone into a tree, with a git that cannot read a history and a cmake that leaves
# a mark when it runs.
dist_in_tree() {
    mkdir -p "$scratch/tree/tools" "$scratch/bin"
    cp "$repo/tools/dist.sh" "$scratch/tree/tools/"
    printf '#!/bin/sh\necho "fatal: detected dubious ownership in repository" >&2\nexit 128\n' >"$scratch/bin/git"
    printf '#!/bin/sh\ntouch "%s/cmake-ran"\nexit 3\n' "$scratch" >"$scratch/bin/cmake"
    chmod +x "$scratch/bin"/*
}

@test "dist.sh in a checkout whose history git cannot read says so, before anything is built" {
    dist_in_tree
    mkdir "$scratch/tree/.git"
    run env PATH="$scratch/bin:$PATH" sh "$scratch/tree/tools/dist.sh"
    assert_failure
    assert_output --partial 'git cannot read this checkout'
    [ ! -e "$scratch/cmake-ran" ] || fail "went on to build"
}

@test "dist.sh in a tree without history says that the zips take a fixed time, and builds" {
    dist_in_tree
    run env PATH="$scratch/bin:$PATH" sh "$scratch/tree/tools/dist.sh"
    assert_output --regexp 'no git history here: .* 1980-01-01'
    [ -e "$scratch/cmake-ran" ] || fail "did not go on to build"
}

@test "wine_retry.sh starts once more only a program that Wine failed to start, or with its option crashed as it ended" {
    # Each row: a stand-in's name, the option given (or none), what its first start does (its later
    # ones pass), and the status expected. Started once more, only its second output is on standard
    # output; any other failure stands, with its status, started once and shown.
    local name option first expected starts
    while IFS='|' read -r name option first expected; do
        echo "a program that $name, started with \"$option\""
        # shellcheck disable=SC2016 # the stand-in's own command substitution, run when it runs
        printf '#!/bin/sh\necho start >>"%s/starts-%s"\nif [ "$(wc -l <"%s/starts-%s")" -eq 1 ]; then echo first start; %s; fi\necho later start\necho "[  PASSED  ] 1 test."\n' \
            "$scratch" "$name" "$scratch" "$name" "$first" >"$scratch/$name"
        chmod +x "$scratch/$name"
        # shellcheck disable=SC2086 # no option is no word
        run --separate-stderr sh "$repo/tests/support/wine_retry.sh" $option "$scratch/$name"
        assert_equal "$status" "$expected"
        starts=$(wc -l <"$scratch/starts-$name")
        if [ "$expected" -eq 0 ]; then
            [ "$starts" -eq 2 ] || fail "$name: started $starts times, not twice"
            refute_output --partial 'first start'
            # shellcheck disable=SC2154 # set by run --separate-stderr
            [[ $stderr == *'starting it once more'* ]] || fail "$name: did not say that it started the program again"
        else
            [ "$starts" -eq 1 ] || fail "$name: started a program again that Wine had started and ended"
            assert_output --partial 'first start'
        fi
    done <<'ROWS'
start-failed||echo "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018"; exit 1|0
start-failed-as-data|--or-crashed-at-its-end|echo "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018"; exit 1|0
crashed-at-its-end|--or-crashed-at-its-end|echo "[  PASSED  ] 1 test."; printf "Segmentation fault"; exit 1|0
crashed-at-its-end-running-the-hook||echo "[  PASSED  ] 1 test."; printf "Segmentation fault"; exit 1|1
crashed-after-a-failure|--or-crashed-at-its-end|echo "[  PASSED  ] 1 test."; echo "[  FAILED  ] 1 test, listed below:"; printf "Segmentation fault"; exit 1|1
crashed-in-a-test|--or-crashed-at-its-end|echo "[ RUN      ] Image.X"; printf "Segmentation fault"; exit 1|1
failed-at-its-end|--or-crashed-at-its-end|echo "[  PASSED  ] 1 test."; exit 1|1
dll-missing|--or-crashed-at-its-end|echo "err:module:import_dll Library libgtest.dll not found"; exit 53|53
ROWS
}

@test "wine_processes.sh takes every program that the tests start, from wherever, and none of Wine's own" {
    # What Wine.LeavesNoProcessBehind counts as left by the tests.
    run sh -c 'sh "$1" --started-by-tests | cut -d" " -f1 | tr "\n" " "' sh "$repo/tests/support/wine_processes.sh" <<'PROCESSES'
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
    assert_success
    assert_output '101 102 103 104 '
}

@test "make test TESTED= takes an exe of the build's architecture and refuses anything else, saying what it is" {
    # One scratch configuration for every row: the compilers are found once.
    local build="$scratch/build" other="$scratch/other.exe"
    printf 'int main(void) { return 0; }\n' | x86_64-w64-mingw32-gcc -x c - -o "$other"
    printf 'not an exe\n' >"$scratch/text.exe"
    while IFS='|' read -r exe said; do
        echo "row: $exe"
        run cmake -S "$repo" --preset i686 -B "$build" -DHUECODE_TESTED_EXE="$exe" </dev/null
        if [ -z "$said" ]; then
            assert_success
        else
            assert_failure
            assert_output --partial "HUECODE_TESTED_EXE: $exe $said"
        fi
    done <<ROWS
${HUECODE_BUILD:?}/huecode.exe|
$scratch/text.exe|is not a pei-i386 exe, as this build (win32) is: objdump -f says "file format not recognized"
$other|is not a pei-i386 exe, as this build (win32) is
$scratch/missing.exe|is not a file
ROWS
}
