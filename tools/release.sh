#!/bin/sh
# The release job's own steps, so that they can be tried here. Subcommands:
#   same-sums REBUILT KEPT     REBUILT/SHA256SUMS (the zips made again here) is KEPT/SHA256SUMS
#                              (those of the Debian 12 entry that tested them): two runners, one result
#   check-tested DIST TESTED   the exes in DIST's zips are the same bytes as TESTED/i686/huecode.exe
#                              and TESTED/x86_64/huecode.exe, which the Linux job tested, and each
#                              zip holds what check-zip asks
#   check-zip ZIP              the zip holds its folder's LICENSE, README.txt and huecode.exe and
#                              nothing else, and README.txt is the user's: CRLF lines, the first
#                              start and that it has not run on Windows, no word of how the
#                              program is built
#   notes CHANGELOG VERSION    prints the changelog's section of that version, its heading left out;
#                              fails for a heading without its date, "## 1.0.0 (2026-12-20)"
#   decide TAG DIST            what publish is to do with the GitHub CLI, printed as one word on
#                              a line of its own: create (no release of TAG), finish (a draft of
#                              TAG that a cancelled run of this commit left is completed with
#                              DIST's files), done (published with DIST's very files). It fails,
#                              saying why, when the tag on GitHub names another commit than
#                              GITHUB_SHA, for a draft of another commit, for a published release
#                              with other files or missing some, and for any answer of the CLI
#                              but "release not found"
#   publish TAG NOTES DIST ACTION   carries out what decide said: create or finish; the release's
#                              notes end with the commit that was built and tested
set -eu

check_zip() {
    zip=$1
    name=$(basename "$zip" .zip)
    members=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
    if [ "$members" != "$name/LICENSE $name/README.txt $name/huecode.exe " ]; then
        echo "release: $zip holds: $members" >&2
        exit 1
    fi
    # Notepad before Windows 10 shows a file of bare LFs as one line.
    bare=$(unzip -p "$zip" "$name/README.txt" | LC_ALL=C grep -c -v "$(printf '\r')\$" || true)
    if [ "$bare" -ne 0 ]; then
        echo "release: $zip: README.txt has $bare lines without CRLF" >&2
        exit 1
    fi
    # What a person who has only the zip must read before the first start of an unsigned exe, and
    # that it has not yet run on Windows: a later edit must not drop them. Lines are joined, so that
    # a phrase may wrap.
    text=$(unzip -p "$zip" "$name/README.txt" | tr -d '\r' | tr '\n' ' ')
    for phrase in 'First start' 'SmartScreen' 'Run anyway' 'Smart App Control' 'has not yet been run on Windows'; do
        case $text in
            *"$phrase"*) ;;
            *) echo "release: $zip: README.txt lacks \"$phrase\"" >&2; exit 1 ;;
        esac
    done
    if unzip -p "$zip" "$name/README.txt" | LC_ALL=C grep -i -w -q -E 'debian|wine|apt|cmake'; then
        echo "release: $zip: README.txt speaks of how it is built:" \
            "$(unzip -p "$zip" "$name/README.txt" | LC_ALL=C grep -i -w -m1 -E 'debian|wine|apt|cmake' | tr -d '\r')" >&2
        exit 1
    fi
}

check_tested() {
    dist=$1 tested=$2
    for pair in win32:i686 win64:x86_64; do
        zip=$(ls "$dist"/*-"${pair%%:*}".zip)
        check_zip "$zip"
        exe="$tested/${pair#*:}/huecode.exe"
        [ -f "$exe" ] || { echo "release: no tested exe $exe" >&2; exit 1; }
        member=$(unzip -Z1 "$zip" | grep '/huecode\.exe$')
        if ! unzip -p "$zip" "$member" | cmp -s - "$exe"; then
            echo "release: $zip holds another huecode.exe than the one tested ($exe)" >&2
            exit 1
        fi
        echo "release: $(basename "$zip") holds the tested exe"
    done
}

notes() {
    changelog=$1 version=$2
    heading=$(awk -v version="$version" '/^## / && $2 == version { print; exit }' "$changelog")
    [ -n "$heading" ] || { echo "release: $changelog has no section for $version" >&2; exit 1; }
    # A release's notes are what its users read: the heading gets its date in the commit that the
    # tag names.
    if ! printf '%s\n' "$heading" | LC_ALL=C grep -q -E '^## [^ ]+ \([0-9]{4}-[0-9]{2}-[0-9]{2}\)$'; then
        echo "release: $changelog: the heading \"$heading\" has no date; give it the release's, as \"## $version ($(date -u +%Y-%m-%d))\"" >&2
        exit 1
    fi
    # From the version's heading to the next heading of the same level, without the blank lines at
    # its start.
    text=$(awk -v version="$version" '/^## / { inside = ($2 == version); next } inside' "$changelog" |
        sed -e '/./,$!d')
    [ -n "$text" ] || { echo "release: $changelog: the section of $version is empty" >&2; exit 1; }
    printf '%s\n' "$text"
}

same_sums() {
    rebuilt=$1 kept=$2
    if ! cmp -s "$rebuilt/SHA256SUMS" "$kept/SHA256SUMS"; then
        echo "release: the zips made again here differ from those that were tested:" >&2
        diff "$kept/SHA256SUMS" "$rebuilt/SHA256SUMS" | sed 's/^/release:   /' >&2 || true
        exit 1
    fi
    echo "release: the zips made again here are those that were tested"
}

# The files that a release of DIST holds, sorted as comm reads them.
release_files() {
    dist=$1
    { (cd "$dist" && ls -- *.zip); echo SHA256SUMS; } | LC_ALL=C sort
}

# The last line of a release's notes, by which a draft tells which commit it was made for.
built_from() {
    echo "Built and tested from commit $1."
}

# The commit that the tag names on GitHub, an annotated tag followed to its commit.
tag_commit() {
    repo=$1 tag=$2
    object=$(gh api "repos/$repo/git/ref/tags/$tag" --jq '.object.type + " " + .object.sha') ||
        { echo "release: GitHub could not say what the tag $tag names (above)" >&2; exit 1; }
    while [ "${object%% *}" = tag ]; do
        object=$(gh api "repos/$repo/git/tags/${object#* }" --jq '.object.type + " " + .object.sha') ||
            { echo "release: GitHub could not say what the tag $tag names (above)" >&2; exit 1; }
    done
    [ "${object%% *}" = commit ] || { echo "release: the tag $tag names a ${object%% *}, not a commit" >&2; exit 1; }
    echo "${object#* }"
}

decide() {
    tag=$1 dist=$2
    repo=${GITHUB_REPOSITORY:?} sha=${GITHUB_SHA:?}
    # A tag moved since this run started, then an old run re-run, would publish the old commit's
    # zips under the new one's tag.
    named=$(tag_commit "$repo" "$tag")
    if [ "$named" != "$sha" ]; then
        echo "release: the tag $tag names commit $named on GitHub, not $sha, which this run built and tested;" >&2
        echo "release: run the workflow for the tag as it is now" >&2
        exit 1
    fi
    answers=$(mktemp -d)
    trap 'rm -rf "$answers"' EXIT
    if ! gh release view "$tag" --repo "$repo" --json isDraft,body --jq '.isDraft, .body' >"$answers/view" 2>"$answers/error"; then
        if grep -q -x 'release not found' "$answers/error"; then
            echo create
            return 0
        fi
        # Any other error (the network, a rate limit, the token) says nothing of the release.
        echo "release: gh release view $tag failed, saying: $(tr '\n' ' ' <"$answers/error")" >&2
        exit 1
    fi
    if [ "$(head -n1 "$answers/view")" = true ]; then
        # A draft of this very commit is what a cancelled run leaves; one of another commit is a
        # published release whose tag was deleted, and stays as it is.
        if ! grep -q -x -F "$(built_from "$sha")" "$answers/view"; then
            echo "release: a draft release of $tag is there, not made from $sha: it is left as it is. Delete it to publish anew." >&2
            exit 1
        fi
        echo "release: a draft release of $tag, left by a cancelled run of this commit, is there: it is finished with these files" >&2
        echo finish
        return 0
    fi
    # A re-run: the zips are reproducible, so the same commit gives the same files.
    gh release view "$tag" --repo "$repo" --json assets --jq '.assets[].name' | LC_ALL=C sort >"$answers/names"
    missing=$(release_files "$dist" | LC_ALL=C comm -23 - "$answers/names" | tr '\n' ' ')
    if [ -n "$missing" ]; then
        echo "release: $tag is published without ${missing% }; a published release is not changed. Delete it to publish anew." >&2
        exit 1
    fi
    gh release download "$tag" --repo "$repo" --pattern SHA256SUMS --dir "$answers"
    if ! cmp -s "$answers/SHA256SUMS" "$dist/SHA256SUMS"; then
        echo "release: $tag is already published with other files (its SHA256SUMS differs from" >&2
        echo "release: this build's); a published release is not replaced. Delete it first to publish anew." >&2
        exit 1
    fi
    echo "release: $tag is already published with these same files; nothing to do" >&2
    echo done
}

publish() {
    tag=$1 notes_file=$2 dist=$3 action=$4
    repo=${GITHUB_REPOSITORY:?} sha=${GITHUB_SHA:?}
    notes=$(mktemp)
    trap 'rm -f "$notes"' EXIT
    { cat "$notes_file"; echo; built_from "$sha"; } >"$notes"
    notes_file=$notes
    case $action in
        create)
            gh release create "$tag" --repo "$repo" --verify-tag --title "huecode $tag" \
                --notes-file "$notes_file" "$dist"/*.zip "$dist/SHA256SUMS" ;;
        finish)
            gh release upload "$tag" --repo "$repo" --clobber "$dist"/*.zip "$dist/SHA256SUMS"
            gh release edit "$tag" --repo "$repo" --title "huecode $tag" --notes-file "$notes_file" --draft=false ;;
        *)
            echo "release: publish takes create or finish, as decide says, not \"$action\"" >&2
            exit 2 ;;
    esac
}

command=${1:-}
[ $# -gt 0 ] && shift
case $command in
    check-tested) [ $# -eq 2 ] || { echo "release: usage: check-tested DIST TESTED" >&2; exit 2; }; check_tested "$@" ;;
    check-zip) [ $# -eq 1 ] || { echo "release: usage: check-zip ZIP" >&2; exit 2; }; check_zip "$@" ;;
    notes) [ $# -eq 2 ] || { echo "release: usage: notes CHANGELOG VERSION" >&2; exit 2; }; notes "$@" ;;
    same-sums) [ $# -eq 2 ] || { echo "release: usage: same-sums REBUILT KEPT" >&2; exit 2; }; same_sums "$@" ;;
    decide) [ $# -eq 2 ] || { echo "release: usage: decide TAG DIST" >&2; exit 2; }; decide "$@" ;;
    publish) [ $# -eq 4 ] || { echo "release: usage: publish TAG NOTES DIST ACTION" >&2; exit 2; }; publish "$@" ;;
    *) echo "release: usage: release.sh same-sums|check-tested|check-zip|notes|decide|publish ..." >&2; exit 2 ;;
esac
