#!/bin/sh
# The release job's own steps, so that they can be tried here. Subcommands:
#   same-sums REBUILT KEPT     KEPT's zips are the ones its SHA256SUMS lists, no more and no fewer,
#                              and REBUILT/SHA256SUMS (the zips made again here) is KEPT/SHA256SUMS
#                              (those of the Debian 12 entry that tested them): two runners, one
#                              result; where they differ, the packages of the toolchain that differ
#                              between the two (toolchain.txt beside each SHA256SUMS) are named
#   check-tested DIST TESTED   the exes in DIST's zips are the same bytes as TESTED/i686/huecode.exe
#                              and TESTED/x86_64/huecode.exe, which the Linux job tested, and each
#                              zip holds what check-zip asks
#   check-zip ZIP              the zip holds its folder's LICENSE, README.txt and huecode.exe and
#                              nothing else, and README.txt is the user's: CRLF lines, the first
#                              start, where its tests ran on Windows and that no person has yet
#                              reported running it there, no word of how the program is built
#   notes CHANGELOG VERSION    prints the changelog's section of that version, its heading left out;
#                              fails for a heading without its date, "## 1.0.0 (2026-12-20)"
#   decide TAG DIST            what publish is to do with the GitHub CLI, printed as one word on
#                              a line of its own: create (no release of TAG), finish (a draft of
#                              TAG that a cancelled run of this commit left is completed with
#                              DIST's files), done (published with DIST's very files: its zips,
#                              SHA256SUMS and the manifests that make dist REPO=... wrote, Scoop's
#                              huecode.json and winget's three YAML files). It fails,
#                              saying why, when the tag on GitHub names another commit than
#                              GITHUB_SHA, for a draft of another commit, for a published release
#                              with other files or missing some, and for any failure of the CLI
#                              but "release not found", in the CLI's own words
# Then, each a step of its own, so that a run that fails half-way leaves a draft that a re-run
# finishes (decide says finish) and nothing is ever deleted:
#   draft TAG NOTES            for create: a draft release of TAG with no files, whose notes end
#                              with the commit that was built and tested
#   upload TAG DIST            DIST's zips, its manifests and SHA256SUMS onto the draft, before it
#                              is published, whose files then cannot change; replacing any of a
#                              failed upload
#   publish TAG NOTES          publishes the draft, its notes again ending with the commit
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
    for phrase in 'First start' 'SmartScreen' 'Run anyway' 'Smart App Control' \
        'only after its test suite has passed on Windows Server' 'No person has yet reported'; do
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

# The zips in DIR are the ones that its SHA256SUMS lists, byte for byte, and no others.
sums_hold() {
    dir=$1
    [ -f "$dir/SHA256SUMS" ] || { echo "release: $dir has no SHA256SUMS" >&2; exit 1; }
    listed=$(sed 's/^[0-9a-f]* [ *]//' "$dir/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')
    held=$( (cd "$dir" && ls -- *.zip 2>/dev/null) | LC_ALL=C sort | tr '\n' ' ')
    if [ "$listed" != "$held" ]; then
        echo "release: $dir/SHA256SUMS lists ${listed:-no zip}, but $dir holds ${held:-no zip}" >&2
        exit 1
    fi
    if ! checked=$(cd "$dir" && LC_ALL=C sha256sum --check --strict --quiet SHA256SUMS 2>&1); then
        echo "release: the zips in $dir are not those that its SHA256SUMS lists:" >&2
        printf '%s\n' "$checked" | sed 's/^/release:   /' >&2
        exit 1
    fi
}

# The packages of the toolchain that differ between two toolchain.txt files, as
# "NAME VERSION-THERE -> VERSION-HERE", one a line.
toolchain_changes() {
    there=$1 here=$2
    LC_ALL=C awk 'FNR == NR { kept[$1] = $2; next }
        { seen[$1] = 1; if (kept[$1] != $2) print $1 " " (($1 in kept) ? kept[$1] : "(none)") " -> " $2 }
        END { for (name in kept) if (!(name in seen)) print name " " kept[name] " -> (none)" }' \
        "$there" "$here" | LC_ALL=C sort
}

same_sums() {
    rebuilt=$1 kept=$2
    sums_hold "$kept"
    if ! cmp -s "$rebuilt/SHA256SUMS" "$kept/SHA256SUMS"; then
        echo "release: the zips made again here differ from those that were tested:" >&2
        diff "$kept/SHA256SUMS" "$rebuilt/SHA256SUMS" | sed 's/^/release:   /' >&2 || true
        if [ -f "$kept/toolchain.txt" ] && [ -f "$rebuilt/toolchain.txt" ]; then
            changes=$(toolchain_changes "$kept/toolchain.txt" "$rebuilt/toolchain.txt")
            if [ -n "$changes" ]; then
                echo "release: the toolchain here is not the one that made the tested zips (kept -> here):" >&2
                printf '%s\n' "$changes" | sed 's/^/release:   /' >&2
            else
                echo "release: the toolchain's packages are the same versions on both" >&2
            fi
        else
            echo "release: no toolchain.txt beside both SHA256SUMS, so which package changed is not known" >&2
        fi
        exit 1
    fi
    echo "release: the zips made again here are those that were tested"
}

# The package managers' manifests in DIST, as make dist REPO=... writes them: Scoop's, then
# winget's in winget-pkgs' layout, whose files are assets under their own names.
MANIFESTS="huecode.json winget/manifests/*/*/*/*/*.yaml"

# The paths of those that DIST holds, one a line.
manifest_files() {
    for pattern in $MANIFESTS; do
        for file in "$1"/$pattern; do
            [ ! -f "$file" ] || printf '%s\n' "$file"
        done
    done
}

# The files that a release of DIST holds, sorted as comm reads them.
release_files() {
    dist=$1
    { (cd "$dist" && ls -- *.zip); manifest_files "$dist" | sed 's|.*/||'; echo SHA256SUMS; } | LC_ALL=C sort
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

# Fails for a published release that is not what this run would publish, saying why: the way on is
# never to delete it, whose tag an immutable release keeps for good.
refuse_published() {
    echo "release: $1" >&2
    echo "release: A published release is not changed, and GitHub keeps an immutable release's files and tag" >&2
    echo "release: for good: publish the next version, with a tag of its own" >&2
    exit 1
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
        # Line by line whatever the line ends: notes edited in the browser may come back with CRLF.
        if ! tr -d '\r' <"$answers/view" | grep -q -x -F "$(built_from "$sha")"; then
            echo "release: a draft release of $tag is there, not made from $sha: it is left as it is." >&2
            echo "release: a draft was never published; if it is not wanted, delete the draft on the Releases page, then run this job again" >&2
            exit 1
        fi
        echo "release: a draft release of $tag, left by a cancelled run of this commit, is there: it is finished with these files" >&2
        echo finish
        return 0
    fi
    # A re-run: the zips are reproducible, so the same commit gives the same files. Each answer is
    # checked apart: a pipeline's status would be its last command's.
    if ! gh release view "$tag" --repo "$repo" --json assets --jq '.assets[].name' >"$answers/assets" 2>"$answers/error"; then
        echo "release: gh release view $tag --json assets failed, saying: $(tr '\n' ' ' <"$answers/error")" >&2
        exit 1
    fi
    LC_ALL=C sort "$answers/assets" >"$answers/names"
    missing=$(release_files "$dist" | LC_ALL=C comm -23 - "$answers/names" | tr '\n' ' ')
    [ -z "$missing" ] || refuse_published "$tag is published without ${missing% }."
    if ! gh release download "$tag" --repo "$repo" --pattern SHA256SUMS --dir "$answers" 2>"$answers/error"; then
        echo "release: gh release download $tag failed, saying: $(tr '\n' ' ' <"$answers/error")" >&2
        exit 1
    fi
    # The manifests are made from the zips and this commit: the same sums, the same manifests.
    cmp -s "$answers/SHA256SUMS" "$dist/SHA256SUMS" ||
        refuse_published "$tag is already published with other files (its SHA256SUMS differs from this build's)."
    echo "release: $tag is already published with these same files; nothing to do" >&2
    echo "done"
}

# The release's notes, ending with the commit, into a file of its own; its name is printed.
notes_with_commit() {
    notes_file=$1
    notes=$(mktemp)
    { cat "$notes_file"; echo; built_from "${GITHUB_SHA:?}"; } >"$notes"
    echo "$notes"
}

# A draft with no files: gh release create with files publishes the release itself once they are
# up, and deletes it when it takes that for failed, which would burn an immutable release's tag.
draft() {
    tag=$1
    repo=${GITHUB_REPOSITORY:?}
    notes=$(notes_with_commit "$2")
    trap 'rm -f "$notes"' EXIT
    gh release create "$tag" --repo "$repo" --draft --verify-tag --title "huecode $tag" --notes-file "$notes"
}

upload() {
    tag=$1 dist=$2
    set -- "$dist"/*.zip
    while IFS= read -r file; do
        [ -z "$file" ] || set -- "$@" "$file"
    done <<EOF
$(manifest_files "$dist")
EOF
    gh release upload "$tag" --repo "${GITHUB_REPOSITORY:?}" --clobber "$@" "$dist/SHA256SUMS"
}

publish() {
    tag=$1
    repo=${GITHUB_REPOSITORY:?}
    notes=$(notes_with_commit "$2")
    trap 'rm -f "$notes"' EXIT
    gh release edit "$tag" --repo "$repo" --title "huecode $tag" --notes-file "$notes" --draft=false
}

command=${1:-}
[ $# -gt 0 ] && shift
case $command in
    check-tested) [ $# -eq 2 ] || { echo "release: usage: check-tested DIST TESTED" >&2; exit 2; }; check_tested "$@" ;;
    check-zip) [ $# -eq 1 ] || { echo "release: usage: check-zip ZIP" >&2; exit 2; }; check_zip "$@" ;;
    notes) [ $# -eq 2 ] || { echo "release: usage: notes CHANGELOG VERSION" >&2; exit 2; }; notes "$@" ;;
    same-sums) [ $# -eq 2 ] || { echo "release: usage: same-sums REBUILT KEPT" >&2; exit 2; }; same_sums "$@" ;;
    decide) [ $# -eq 2 ] || { echo "release: usage: decide TAG DIST" >&2; exit 2; }; decide "$@" ;;
    draft) [ $# -eq 2 ] || { echo "release: usage: draft TAG NOTES" >&2; exit 2; }; draft "$@" ;;
    upload) [ $# -eq 2 ] || { echo "release: usage: upload TAG DIST" >&2; exit 2; }; upload "$@" ;;
    publish) [ $# -eq 2 ] || { echo "release: usage: publish TAG NOTES" >&2; exit 2; }; publish "$@" ;;
    *) echo "release: usage: release.sh same-sums|check-tested|check-zip|notes|decide|draft|upload|publish ..." >&2; exit 2 ;;
esac
