#!/bin/sh
# Copies the Wine prefix SOURCE to COPY, sharing by hard links the files that Wine only reads (its
# DLLs, programs and fonts: nearly all of a prefix's size), and copying whole what Wine writes while
# it runs: the registry, which the wineserver saves into a new file and renames into place anyway,
# and the stamp of the prefix's last update, which shared would tell one prefix that the other had
# been updated. A prefix and its copies are made again together whenever what the prefix is made
# from changes, Wine's version included, so no update of Wine's writes through a link.
# Arguments: SOURCE COPY.
set -eu
source=$1 copy=$2
rm -rf "$copy"
cp -al "$source" "$copy"
for file in "$source"/*.reg "$source"/.update-timestamp; do
    [ ! -e "$file" ] || cp -p --remove-destination "$file" "$copy/"
done
# The marks of a prefix's making (huecode-ready, huecode-key) are the copy's maker's to set.
rm -f "$copy"/huecode-*
