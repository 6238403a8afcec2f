#!/bin/sh
# Installs the Debian or Ubuntu packages that building, running and testing need, if any is missing.
set -eu

packages="cmake make g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest wine wine32:i386 wine64
    xvfb xauth x11-utils fonts-wine imagemagick clang-tidy cppcheck"

missing=""
for package in $packages; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing="$missing $package"
done
[ -n "$missing" ] || exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "deps: missing:$missing; this script knows only apt-get" >&2
    exit 1
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "deps: installing$missing"
# wine32 is an i386 package, so the machine must take i386 packages first.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
# shellcheck disable=SC2086 # the package list is meant to split
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
