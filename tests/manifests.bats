#!/usr/bin/env bats
# The Scoop and winget manifests of a release (tools/manifests.py, make dist REPO=OWNER/NAME),
# checked against the zips that they name (support/check_manifests.sh), each fault that the check
# is for planted in them; and the release's steps that take them to GitHub.

load /usr/lib/bats/bats-support/load
load /usr/lib/bats/bats-assert/load

ROOT="$(cd "$BATS_TEST_DIRNAME/.." && pwd)"
VERSION=1.2.3
FOLDER=winget/manifests/o/octo/huecode/$VERSION

# Two zips as make dist lays them out (a folder of the zip's name holding the exe, README.txt and
# LICENSE), with their SHA256SUMS, and the manifests of them.
setup_file() {
    local dist="$BATS_FILE_TMPDIR/dist" stage="$BATS_FILE_TMPDIR/stage" system
    mkdir -p "$dist"
    for system in win32 win64; do
        mkdir -p "$stage/huecode-$VERSION-$system"
        printf 'MZ %s\n' "$system" >"$stage/huecode-$VERSION-$system/huecode.exe"
        printf 'How to use it.\r\n' >"$stage/huecode-$VERSION-$system/README.txt"
        cp "$ROOT/LICENSE" "$stage/huecode-$VERSION-$system/LICENSE"
        (cd "$stage" && find "huecode-$VERSION-$system" -type f | LC_ALL=C sort |
            zip -X -D -q "$dist/huecode-$VERSION-$system.zip" -@)
    done
    (cd "$dist" && sha256sum -- *.zip >SHA256SUMS)
    python3 "$ROOT/tools/manifests.py" "$dist" octo/huecode "$VERSION" "A colour readout" >/dev/null
}

# Each test on a copy of its own.
setup() {
    cp -R "$BATS_FILE_TMPDIR/dist" "$BATS_TEST_TMPDIR/dist"
    DIST="$BATS_TEST_TMPDIR/dist"
}

check() {
    run sh "$ROOT/tests/support/check_manifests.sh" "$DIST" octo/huecode "$VERSION"
}

generate() {
    run python3 "$ROOT/tools/manifests.py" "$DIST" "$1" "$VERSION" "A colour readout"
}

# A fault planted in one manifest, then the check's failure and its words: JSON edited with jq,
# YAML with sed, as a hand would edit it.
plant() {
    local file=$1 edit=$2 words=$3
    case $file in
        *.json) jq "$edit" "$DIST/$file" >"$DIST/$file.new" ;;
        *) sed "$edit" "$DIST/$file" >"$DIST/$file.new" ;;
    esac
    ! cmp -s "$DIST/$file" "$DIST/$file.new" || fail "the edit $edit changed nothing in $file"
    mv "$DIST/$file.new" "$DIST/$file"
    check
    assert_failure
    assert_output --partial "$words"
}

@test "the manifests of the zips pass every check" {
    check
    assert_success
    assert_output ""
}

@test "the same zips and REPO give the same bytes" {
    cp -R "$DIST" "$BATS_TEST_TMPDIR/first"
    rm -rf "$DIST/huecode.json" "$DIST/winget"
    generate octo/huecode
    assert_success
    run diff -r "$BATS_TEST_TMPDIR/first" "$DIST"
    assert_success
}

@test "the files are in winget-pkgs' layout, the first letter of the publisher in lower case" {
    rm -rf "$DIST/huecode.json" "$DIST/winget"
    generate Octo/huecode
    assert_success
    run find "$DIST/winget" -type f
    assert_output --partial "winget/manifests/o/Octo/huecode/$VERSION/Octo.huecode.locale.en-US.yaml"
    run sh "$ROOT/tests/support/check_manifests.sh" "$DIST" Octo/huecode "$VERSION"
    assert_success
}

@test "winget's hash is taken in lower case too" {
    sed -i '/InstallerSha256:/s/: .*/\L&/' "$DIST/$FOLDER/octo.huecode.installer.yaml"
    run grep -c 'InstallerSha256: [0-9a-f]\{64\}$' "$DIST/$FOLDER/octo.huecode.installer.yaml"
    assert_output 2
    check
    assert_success
}

# What the generator refuses to write.
@test "generator: an owner of one letter, too short for winget's Publisher" {
    generate o/huecode
    assert_failure
    assert_output --partial 'the owner "o" is winget'\''s publisher, which takes 2 to 32 characters'
}

@test "generator: an owner longer than a part of winget's PackageIdentifier" {
    generate "$(printf '%033d' 0 | tr 0 a)/huecode"
    assert_failure
    assert_output --partial 'which takes 2 to 32 characters'
}

@test "generator: REPO that is not OWNER/NAME" {
    generate huecode
    assert_failure
    assert_output --partial 'REPO is OWNER/NAME as GitHub spells them, not "huecode"'
}

@test "generator: a zip whose exe is not in its one folder" {
    (cd "$BATS_TEST_TMPDIR" && mkdir -p other && printf 'MZ\n' >other/huecode.exe &&
        zip -q -d "$DIST/huecode-$VERSION-win64.zip" "huecode-$VERSION-win64/huecode.exe" &&
        zip -q "$DIST/huecode-$VERSION-win64.zip" other/huecode.exe)
    generate octo/huecode
    assert_failure
    assert_output --partial "huecode-$VERSION-win64.zip does not hold one folder with huecode.exe in it"
}

@test "generator: SHA256SUMS that does not hold the zip's hash" {
    sed -i "1s/^[0-9a-f]*/$(printf '%064d' 0)/" "$DIST/SHA256SUMS"
    generate octo/huecode
    assert_failure
    assert_output --partial "SHA256SUMS says"
}

# Each fault of the check's table, planted in manifests that passed it.
@test "fault: Scoop without license, which Scoop requires" {
    plant huecode.json 'del(.license)' "huecode.json: (top): 'license' is a required property"
}
@test "fault: Scoop without homepage, which Scoop requires" {
    plant huecode.json 'del(.homepage)' "'homepage' is a required property"
}
@test "fault: Scoop 64bit without extract_dir" {
    plant huecode.json 'del(.architecture["64bit"].extract_dir)' "architecture/64bit: 'extract_dir' is a required property"
}
@test "fault: Scoop with a bin, a console shim of a GUI program" {
    plant huecode.json '.bin = "huecode.exe"' "Additional properties are not allowed ('bin' was unexpected)"
}
@test "fault: winget defaultLocale without ShortDescription" {
    plant "$FOLDER/octo.huecode.locale.en-US.yaml" '/^ShortDescription:/d' "winget defaultLocale: (top): 'ShortDescription' is a required property"
}
@test "fault: winget installer entry without InstallerSha256" {
    plant "$FOLDER/octo.huecode.installer.yaml" '0,/InstallerSha256/{/InstallerSha256/d}' "Installers/0: 'InstallerSha256' is a required property"
}
@test "fault: Scoop version another than the project's" {
    plant huecode.json '.version = "1.2.4"' "huecode.json: version 1.2.4, not $VERSION"
}
@test "fault: winget installer PackageVersion another than the project's" {
    plant "$FOLDER/octo.huecode.installer.yaml" "s/^PackageVersion: .*/PackageVersion: 1.2.4/" "winget installer: PackageVersion 1.2.4, not $VERSION"
}
@test "fault: Scoop 32bit url of the 64-bit zip" {
    plant huecode.json '.architecture["32bit"].url = .architecture["64bit"].url' "huecode.json: 32bit url https://github.com/octo/huecode/releases/download/v$VERSION/huecode-$VERSION-win64.zip, not"
}
@test "fault: Scoop url of another repository" {
    plant huecode.json '.architecture["64bit"].url |= sub("octo/huecode"; "octo/other")' "64bit url https://github.com/octo/other/"
}
@test "fault: winget x64 InstallerUrl of the 32-bit zip" {
    plant "$FOLDER/octo.huecode.installer.yaml" '/InstallerUrl:/s/win64\.zip/win32.zip/' "winget installer: x64 InstallerUrl https://github.com/octo/huecode/releases/download/v$VERSION/huecode-$VERSION-win32.zip, not"
}
@test "fault: winget InstallerUrl of another tag" {
    plant "$FOLDER/octo.huecode.installer.yaml" '/InstallerUrl:/s|/v[0-9.]*/|/v1.2.4/|' "x86 InstallerUrl https://github.com/octo/huecode/releases/download/v1.2.4/"
}
@test "fault: Scoop autoupdate url that does not give this release's" {
    plant huecode.json '.autoupdate.architecture["32bit"].url |= sub("-win32"; "-x86")' "autoupdate's 32bit url gives"
}
@test "fault: Scoop 64bit hash of the 32-bit zip" {
    plant huecode.json '.architecture["64bit"].hash = .architecture["32bit"].hash' "huecode.json: 64bit hash"
}
@test "fault: winget x86 InstallerSha256 of another file" {
    plant "$FOLDER/octo.huecode.installer.yaml" "0,/InstallerSha256:/s/\\(InstallerSha256: \\).*/\\1$(printf '%064d' 0 | tr 0 A)/" "winget installer: x86 InstallerSha256 $(printf '%064d' 0 | tr 0 a), not"
}
@test "fault: a zip that is not the one its SHA256SUMS line and manifests name" {
    echo "another zip" | zip -q -z "$DIST/huecode-$VERSION-win32.zip"
    check
    assert_failure
    assert_output --partial "the zips in $DIST are not those that its SHA256SUMS lists"
}
@test "fault: Scoop extract_dir that is no folder of the zip" {
    plant huecode.json '.architecture["32bit"].extract_dir = "huecode"' "huecode.json: 32bit extract_dir huecode is no folder of huecode-$VERSION-win32.zip"
}
@test "fault: Scoop shortcut to an exe that is not in the zip" {
    plant huecode.json '.shortcuts[0][0] = "huecode64.exe"' "the shortcut's huecode64.exe is not in huecode-$VERSION-win64.zip's"
}
@test "fault: winget RelativeFilePath that is not in the zip" {
    plant "$FOLDER/octo.huecode.installer.yaml" 's/win64\\huecode\.exe/win64\\bin\\huecode.exe/' "winget installer: x64 RelativeFilePath huecode-$VERSION-win64/bin/huecode.exe is not in"
}
@test "fault: winget RelativeFilePath without its folder" {
    plant "$FOLDER/octo.huecode.installer.yaml" 's/RelativeFilePath: .*\\/RelativeFilePath: /' "x86 RelativeFilePath huecode.exe is not in"
}
@test "fault: winget PackageIdentifier of another package in one file" {
    plant "$FOLDER/octo.huecode.locale.en-US.yaml" 's/^PackageIdentifier: .*/PackageIdentifier: octo.hue/' "winget defaultLocale: PackageIdentifier octo.hue, not octo.huecode"
}
@test "fault: winget PackageIdentifier with a third part" {
    plant "$FOLDER/octo.huecode.installer.yaml" 's/^PackageIdentifier: .*/PackageIdentifier: octo.huecode.x/' "PackageIdentifier: 'octo.huecode.x' does not match"
}
@test "fault: winget Publisher of one character" {
    plant "$FOLDER/octo.huecode.locale.en-US.yaml" 's/^Publisher: .*/Publisher: o/' "winget defaultLocale: Publisher: 'o' is too short"
}
@test "fault: winget ManifestVersion 1.28.0, which winget-pkgs refused" {
    plant "$FOLDER/octo.huecode.installer.yaml" 's/^ManifestVersion: .*/ManifestVersion: 1.28.0/' "winget installer: ManifestVersion: '1.12.0' was expected"
}
@test "fault: winget version file's ManifestVersion 1.10.0" {
    plant "$FOLDER/octo.huecode.yaml" 's/^ManifestVersion: .*/ManifestVersion: 1.10.0/' "winget version: ManifestVersion: '1.12.0' was expected"
}
@test "fault: winget's files in one, the singleton form that winget-pkgs refuses" {
    cat "$DIST/$FOLDER/octo.huecode.locale.en-US.yaml" >>"$DIST/$FOLDER/octo.huecode.yaml"
    rm "$DIST/$FOLDER/octo.huecode.locale.en-US.yaml" "$DIST/$FOLDER/octo.huecode.installer.yaml"
    check
    assert_failure
    assert_output --partial "$DIST/winget holds $FOLDER/octo.huecode.yaml, not"
}
@test "fault: a winget file left out" {
    rm "$DIST/$FOLDER/octo.huecode.installer.yaml"
    check
    assert_failure
    assert_output --partial "$DIST/winget holds $FOLDER/octo.huecode.locale.en-US.yaml $FOLDER/octo.huecode.yaml, not"
}

# make dist itself, with a stand-in cmake that installs a small exe in each preset's place: the
# manifests only where REPO is given, for the project's version as the build has it.
dist_tree() {
    local tree="$BATS_TEST_TMPDIR/tree"
    mkdir -p "$tree/tools" "$tree/bin"
    cp "$ROOT/tools/dist.sh" "$ROOT/tools/manifests.py" "$tree/tools/"
    cp "$ROOT/LICENSE" "$tree/"
    cat >"$tree/bin/cmake" <<'EOF'
#!/bin/sh
set -eu
case $1 in
    --preset)
        system=win32; [ "$2" = i686 ] || system=win64
        mkdir -p "build/$2"
        printf 'HUECODE_PACKAGE_NAME:INTERNAL=huecode-1.2.3-%s\nCMAKE_PROJECT_VERSION:STATIC=1.2.3\n' "$system" >"build/$2/CMakeCache.txt"
        echo 'CMAKE_PROJECT_DESCRIPTION:STATIC=A colour readout' >>"build/$2/CMakeCache.txt" ;;
    --install)
        mkdir -p "$4"
        printf 'MZ %s\n' "$2" >"$4/huecode.exe"
        printf 'How to use it.\r\n' >"$4/README.txt"
        cp LICENSE "$4/LICENSE" ;;
esac
EOF
    chmod +x "$tree/bin/cmake"
    echo "$tree"
}

@test "dist: without REPO, the zips and their sums alone" {
    local tree
    tree=$(dist_tree)
    cd "$tree"
    SOURCE_DATE_EPOCH=1700000000 PATH="$tree/bin:$PATH" run sh tools/dist.sh
    assert_success
    assert_equal "$(find dist -path dist/toolchain.txt -prune -o -type f -print | LC_ALL=C sort)" \
        "$(printf '%s\n' dist/SHA256SUMS dist/huecode-1.2.3-win32.zip dist/huecode-1.2.3-win64.zip)"
}

@test "dist: with REPO, the manifests of the project's version, which pass every check" {
    local tree
    tree=$(dist_tree)
    cd "$tree"
    SOURCE_DATE_EPOCH=1700000000 PATH="$tree/bin:$PATH" run sh tools/dist.sh octo/huecode
    assert_success
    run sh "$ROOT/tests/support/check_manifests.sh" "$tree/dist" octo/huecode 1.2.3
    assert_success
    run jq -r .description "$tree/dist/huecode.json"
    assert_output "A colour readout"
}

# The release's steps: the manifests go onto the draft with the zips, and a published release
# without them is not the one that this run would publish.
release() {
    mkdir -p "$BATS_TEST_TMPDIR/bin"
    ln -sf "$ROOT/tests/support/gh_stand_in.sh" "$BATS_TEST_TMPDIR/bin/gh"
    GH_LOG="$BATS_TEST_TMPDIR/gh.log" GH_DIST="$DIST" GITHUB_REPOSITORY=octo/huecode \
        GITHUB_SHA=3333333333333333333333333333333333333333 PATH="$BATS_TEST_TMPDIR/bin:$PATH" \
        run sh "$ROOT/tools/release.sh" "$@"
}

@test "release: upload puts the manifests onto the draft with the zips, in one call" {
    release upload v1.2.3 "$DIST"
    assert_success
    run cat "$BATS_TEST_TMPDIR/gh.log"
    assert_output "gh release upload v1.2.3 --repo octo/huecode --clobber $DIST/huecode-$VERSION-win32.zip $DIST/huecode-$VERSION-win64.zip $DIST/huecode.json $DIST/$FOLDER/octo.huecode.installer.yaml $DIST/$FOLDER/octo.huecode.locale.en-US.yaml $DIST/$FOLDER/octo.huecode.yaml $DIST/SHA256SUMS"
}

@test "release: decide takes a release published with the zips and the manifests as done" {
    GH_ANSWER=published-same release decide v1.2.3 "$DIST"
    assert_success
    assert_line "done"
}

@test "release: decide refuses a release published without the manifests" {
    GH_ANSWER=published-no-manifests release decide v1.2.3 "$DIST"
    assert_failure
    assert_output --partial "v1.2.3 is published without huecode.json octo.huecode.installer.yaml octo.huecode.locale.en-US.yaml octo.huecode.yaml."
}
