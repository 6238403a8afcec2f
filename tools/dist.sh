#!/bin/sh
# Release zips of both builds in dist/, with their SHA256SUMS. Each zip is the same byte for byte
# wherever and whenever it is built from the same sources with the same tools: its members come in
# a fixed order, with fixed permissions, the time of the last commit (or SOURCE_DATE_EPOCH) in UTC,
# and none of the extra fields that would record the builder's user or local time.
# With OWNER/NAME, the GitHub repository that publishes the release, also the package managers'
# manifests of these zips (tools/manifests.py): Scoop's huecode.json and winget's set in winget/.
set -eu
cd "$(dirname "$0")/.."
repo=${1:-}
# The time of the last commit, unless SOURCE_DATE_EPOCH names one. A checkout whose history git
# cannot read (git missing, or a repository that git refuses, as one owned by another user) fails
# rather than give the zips another time; only a tree without history takes a fixed one.
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    epoch=$SOURCE_DATE_EPOCH
elif [ -e .git ]; then
    command -v git >/dev/null 2>&1 || { echo "dist: this is a git checkout, but git is not installed" >&2; exit 1; }
    epoch=$(git log -1 --format=%ct) || { echo "dist: git cannot read this checkout's history (above)" >&2; exit 1; }
else
    epoch=315532800
    echo "dist: no git history here: the zips' members take the time 1980-01-01 00:00 UTC" >&2
fi
export TZ=UTC LC_ALL=C
# What makes the zips' bytes: the cross compilers and linkers, the Windows headers and import
# libraries, the build tool and zip.
TOOLCHAIN_PACKAGES="binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 gcc-mingw-w64-base
    gcc-mingw-w64-i686-win32 gcc-mingw-w64-x86-64-win32 g++-mingw-w64-i686-win32
    g++-mingw-w64-x86-64-win32 mingw-w64-common mingw-w64-i686-dev mingw-w64-x86-64-dev cmake zip"

# A value that the build's configuration keeps in its cache: the zip's name, the version.
cached() {
    sed -n "s/^$2:[A-Z]*=//p" "build/$1/CMakeCache.txt"
}

rm -rf dist
mkdir -p dist/stage
for preset in i686 x86_64; do
    # The exe alone: no tests, so no GoogleTest needed.
    cmake --preset "$preset" -DHUECODE_TESTS=OFF >/dev/null
    cmake --build "build/$preset" --target huecode >/dev/null
    name=$(cached "$preset" HUECODE_PACKAGE_NAME)
    cmake --install "build/$preset" --prefix "dist/stage/$name" >/dev/null
    find "dist/stage/$name" -type f -exec chmod 644 {} +
    chmod 755 "dist/stage/$name"/*.exe
    find "dist/stage/$name" -exec touch -d "@$epoch" {} +
    (cd dist/stage && find "$name" -type f | sort | zip -X -D -q -9 "../$name.zip" -@)
done
rm -rf dist/stage
(cd dist && sha256sum -- *.zip > SHA256SUMS)
if [ -n "$repo" ]; then
    version=$(cached i686 CMAKE_PROJECT_VERSION)
    description=$(cached i686 CMAKE_PROJECT_DESCRIPTION)
    python3 tools/manifests.py dist "$repo" "$version" "$description" >/dev/null
fi
# The versions of the packages that made the zips, beside them: a zip made again elsewhere with
# other bytes then says which package changed (release.sh same-sums). Off Debian, none is known.
if command -v dpkg-query >/dev/null 2>&1; then
    # shellcheck disable=SC2086 # one package a word
    dpkg-query -W -f '${db:Status-Status} ${binary:Package} ${Version}\n' $TOOLCHAIN_PACKAGES 2>/dev/null |
        sed -n 's/^installed //p' | sort >dist/toolchain.txt || true
fi
cat dist/SHA256SUMS
