#!/bin/sh
# Builds huecode.exe from two copies of the sources in folders of different names and lengths, and
# checks that both copies and the shipped exe are the same byte for byte.
# Arguments: source folder, toolchain file, scratch folder, shipped exe.
set -eu
source=$1 toolchain=$2 scratch=$3 shipped=$4

rm -rf "$scratch"
for copy in a deeper/second-copy; do
    mkdir -p "$scratch/$copy"
    (cd "$source" && tar cf - CMakeLists.txt cmake src res) | (cd "$scratch/$copy" && tar xf -)
    cmake -S "$scratch/$copy" -B "$scratch/$copy/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DHUECODE_TESTS=OFF >/dev/null
    cmake --build "$scratch/$copy/build" --target huecode >/dev/null
done
cmp "$scratch/a/build/huecode.exe" "$scratch/deeper/second-copy/build/huecode.exe"
cmp "$scratch/a/build/huecode.exe" "$shipped"
echo "reproducible: $(wc -c < "$shipped") bytes, identical in all three builds"
rm -rf "$scratch"
