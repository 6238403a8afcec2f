#!/bin/sh
# The release job's own steps, so that they can be tried here. Subcommands:
#   check-tested DIST TESTED   the exes in DIST's zips are the same bytes as TESTED/i686/huecode.exe
#                              and TESTED/x86_64/huecode.exe, which the Linux job tested, and each
#                              zip holds what check-zip asks
#   check-zip ZIP              the zip holds its folder's LICENSE, README.txt and huecode.exe and
#                              nothing else, and README.txt is the user's: CRLF lines, no word of
#                              how the program is built
#   notes CHANGELOG VERSION    prints the changelog's section of that version, its heading left out
#   publish TAG NOTES DIST     publishes DIST's zips and SHA256SUMS as the release of TAG with the
#                              GitHub CLI; a re-run for a tag already released with the same files
#                              does nothing, and with other files fails, saying so
set -eu

check_zip() {
    zip=$1
    name=$(basename "$zip" .zip)
    members=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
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
    if unzip -p "$zip" "$name/README.txt" | grep -i -w -q -E 'debian|wine|apt|cmake'; then
        echo "release: $zip: README.txt speaks of how it is built:" \
            "$(unzip -p "$zip" "$name/README.txt" | grep -i -w -m1 -E 'debian|wine|apt|cmake' | tr -d '\r')" >&2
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
    # From the version's heading ("## 1.0.0 (date)") to the next heading of the same level, without
    # the blank lines at its start.
    text=$(awk -v version="$version" '/^## / { inside = ($2 == version); next } inside' "$changelog" |
        sed -e '/./,$!d')
    [ -n "$text" ] || { echo "release: $changelog has no section for $version" >&2; exit 1; }
    printf '%s\n' "$text"
}

publish() {
    tag=$1 notes_file=$2 dist=$3
    repo=${GITHUB_REPOSITORY:?}
    if gh release view "$tag" --repo "$repo" >/dev/null 2>&1; then
        # A re-run: the zips are reproducible, so the same commit gives the same files.
        published=$(mktemp -d)
        trap 'rm -rf "$published"' EXIT
        gh release download "$tag" --repo "$repo" --pattern SHA256SUMS --dir "$published"
        if cmp -s "$published/SHA256SUMS" "$dist/SHA256SUMS"; then
            echo "release: $tag is already published with these same files; nothing to do"
            return 0
        fi
        echo "release: $tag is already published with other files (its SHA256SUMS differs from" >&2
        echo "release: this build's); a published release is not replaced. Delete it first to publish anew." >&2
        exit 1
    fi
    gh release create "$tag" --repo "$repo" --verify-tag --title "huecode $tag" --notes-file "$notes_file" \
        "$dist"/*.zip "$dist/SHA256SUMS"
}

command=${1:-}
[ $# -gt 0 ] && shift
case $command in
    check-tested) [ $# -eq 2 ] || { echo "release: usage: check-tested DIST TESTED" >&2; exit 2; }; check_tested "$@" ;;
    check-zip) [ $# -eq 1 ] || { echo "release: usage: check-zip ZIP" >&2; exit 2; }; check_zip "$@" ;;
    notes) [ $# -eq 2 ] || { echo "release: usage: notes CHANGELOG VERSION" >&2; exit 2; }; notes "$@" ;;
    publish) [ $# -eq 3 ] || { echo "release: usage: publish TAG NOTES DIST" >&2; exit 2; }; publish "$@" ;;
    *) echo "release: usage: release.sh check-tested|check-zip|notes|publish ..." >&2; exit 2 ;;
esac
