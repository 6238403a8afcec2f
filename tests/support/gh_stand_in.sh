#!/bin/sh
# A stand-in for the GitHub CLI, as the release job's steps call it: it records each call in
# GH_LOG and answers as GH_ANSWER says GitHub would, for the tag and the release of the tag:
#   none              the tag names GITHUB_SHA (through an annotated tag); no release of it
#   draft             a draft release of it, made from GITHUB_SHA by a run that was cancelled
#   draft-crlf        as draft, its notes come back with CRLF lines, as an edit in the browser may
#                     leave them
#   draft-other       a draft release of it made from another commit (a published release whose
#                     tag was deleted and pushed again)
#   published-same    published with GH_DIST's very files
#   published-other   published with the same names, another SHA256SUMS
#   published-partial published with SHA256SUMS alone
#   published-no-manifests   published with GH_DIST's zips and SHA256SUMS, not its manifests
#   published-assets-error   published, and GitHub's API fails (a 502) when asked for its files
#   published-download-error published with GH_DIST's names, and the download of its SHA256SUMS
#                     fails
#   error             GitHub's API fails (a 502) when asked for the release
#   tag-moved         the tag names another commit than GITHUB_SHA
# GH_DIST is the folder of the files that the job publishes (shipped, as the workflow has it).
set -eu
echo "gh $*" >>"${GH_LOG:-/github/home/gh-calls}"
answer=${GH_ANSWER:-none} dist=${GH_DIST:-shipped}
tag_object=1111111111111111111111111111111111111111
other_commit=2222222222222222222222222222222222222222

case "$1 $2" in
    "api repos/"*/git/ref/tags/*)
        echo "tag $tag_object" ;;
    "api repos/"*/git/tags/$tag_object)
        if [ "$answer" = tag-moved ]; then echo "commit $other_commit"; else echo "commit ${GITHUB_SHA:?}"; fi ;;
    "release view")
        case "$*" in
            *"--json isDraft,body"*)
                case $answer in
                    none | tag-moved) echo "release not found" >&2; exit 1 ;;
                    error) echo "HTTP 502: Bad Gateway (https://api.github.com/repos/owner/huecode/releases/tags/$3)" >&2; exit 1 ;;
                    draft) printf 'true\nNotes.\n\nBuilt and tested from commit %s.\n' "${GITHUB_SHA:?}" ;;
                    draft-crlf) printf 'true\nNotes.\r\n\r\nBuilt and tested from commit %s.\r\n' "${GITHUB_SHA:?}" ;;
                    draft-other) printf 'true\nNotes.\n\nBuilt and tested from commit %s.\n' "$other_commit" ;;
                    *) printf 'false\nNotes.\n' ;;
                esac ;;
            *"--json assets"*)
                if [ "$answer" = published-assets-error ]; then
                    echo "HTTP 502: Bad Gateway (https://api.github.com/repos/owner/huecode/releases/tags/$3)" >&2
                    exit 1
                elif [ "$answer" = published-partial ]; then
                    echo SHA256SUMS
                else
                    (cd "$dist" && ls -- *.zip); echo SHA256SUMS
                    # The manifests of make dist REPO=..., each an asset under its own name.
                    if [ "$answer" != published-no-manifests ]; then
                        for file in "$dist/huecode.json" "$dist"/winget/manifests/*/*/*/*/*.yaml; do
                            [ ! -f "$file" ] || basename "$file"
                        done
                    fi
                fi ;;
            *) echo "gh stand-in: not known: $*" >&2; exit 3 ;;
        esac ;;
    "release download")
        if [ "$answer" = published-download-error ]; then
            echo "HTTP 502: Bad Gateway (https://api.github.com/repos/owner/huecode/releases/assets/1)" >&2
            exit 1
        fi
        while [ "$1" != --dir ]; do shift; done
        if [ "$answer" = published-same ]; then
            cp "$dist/SHA256SUMS" "$2/SHA256SUMS"
        else
            echo "0000  huecode-1.0.0-win32.zip" >"$2/SHA256SUMS"
        fi ;;
    "release create" | "release upload" | "release edit") ;;
    *) echo "gh stand-in: not known: $*" >&2; exit 3 ;;
esac
