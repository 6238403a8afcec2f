#!/bin/sh
# Release zips of both builds in dist/, with their SHA256SUMS. Each zip is the same byte for byte
# wherever and whenever it is built from the same sources with the same tools: its members come in
# a fixed order, with fixed permissions, the time of the last commit (or SOURCE_DATE_EPOCH) in UTC,
# and none of the extra fields that would record the builder's user or local time.
set -eu
cd "$(dirname "$0")/.."
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 315532800)}
export TZ=UTC LC_ALL=C

rm -rf dist
mkdir -p dist/stage
for preset in i686 x86_64; do
    # The exe alone: no tests, so no GoogleTest needed.
    cmake --preset "$preset" -DHUECODE_TESTS=OFF >/dev/null
    cmake --build --preset "$preset" --target huecode >/dev/null
    # The name, version included, is the one CPack would give the zip.
    name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "build/$preset/CPackConfig.cmake")
    cmake --install "build/$preset" --prefix "dist/stage/$name" >/dev/null
    find "dist/stage/$name" -type f -exec chmod 644 {} +
    chmod 755 "dist/stage/$name"/*.exe
    find "dist/stage/$name" -exec touch -d "@$epoch" {} +
    (cd dist/stage && find "$name" -type f | sort | zip -X -D -q -9 "../$name.zip" -@)
done
rm -rf dist/stage
(cd dist && sha256sum -- *.zip > SHA256SUMS)
cat dist/SHA256SUMS
