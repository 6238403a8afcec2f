#!/bin/bash
# Builds the release zips from two copies of the sources in folders of different names and depths,
# and checks that both give the same SHA256SUMS and that each holds this build's exe as it is.
# Arguments: source folder, scratch folder, shipped exe, name of its zip (huecode-1.0.0-win32).
# pipefail: a tar that fails half-way must fail the test, not leave a copy with files missing.
set -euo pipefail
source=$1 scratch=$2 shipped=$3 name=$4

# Both copies take the time of the sources' last commit, as copies checked out from it would.
SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
rm -rf "$scratch"
for copy in a deeper/second-copy; do
    mkdir -p "$scratch/$copy"
    # What a checkout of the working tree holds: tracked files and new ones not ignored.
    # One tar for the whole list: xargs might split it over several, whose archives would follow
    # one another and be read only up to the end of the first.
    (cd "$source" && git ls-files -z --cached --others --exclude-standard | tar -cf - --null -T -) |
        (cd "$scratch/$copy" && tar xf -)
    sh "$scratch/$copy/tools/dist.sh" >/dev/null
done
# Two files of the same bytes; where they differ, diffoscope shows what differs in them (a zip's
# members, their times and modes, an exe's sections), and the test fails.
same() {
    cmp -s "$1" "$2" && return 0
    echo "reproducible: $1 and $2 differ:" >&2
    diffoscope --no-progress --text-color never "$1" "$2" >&2 || true
    return 1
}
# The zips first: where they differ, SHA256SUMS differ too, and say less.
for zip in "$scratch"/a/dist/*.zip; do
    same "$zip" "$scratch/deeper/second-copy/dist/${zip##*/}"
done
same "$scratch/a/dist/SHA256SUMS" "$scratch/deeper/second-copy/dist/SHA256SUMS"
unzip -p "$scratch/a/dist/$name.zip" "$name/huecode.exe" >"$scratch/zipped-huecode.exe"
same "$scratch/zipped-huecode.exe" "$shipped"
sh "$source/tools/release.sh" check-zip "$scratch/a/dist/$name.zip"
echo "reproducible: $(wc -c < "$shipped") bytes, identical in all three builds; zips:"
cat "$scratch/a/dist/SHA256SUMS"
rm -rf "$scratch"
