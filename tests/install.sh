#!/bin/bash
# A staged install into a root filesystem: exactly the tool and its man page
# under usr/, no libmipc.so, no run path in the installed binary.
#
# usage: install.sh BUILD_DIR ARCH

set -u
build=$1 arch=$2
here=$(dirname "$0")
rootfs=$(mktemp -d)
trap 'rm -rf "$rootfs"' EXIT

DESTDIR=$rootfs cmake --install "$build" --prefix /usr >/dev/null || exit 1
files=$(cd "$rootfs" && find . -type f -o -type l | sort | tr '\n' ' ')
expected="./usr/bin/modeflag ./usr/share/man/man1/modeflag.1 "
if [ "$files" != "$expected" ]; then
    echo "FAIL: installed '$files', expected '$expected'"
    exit 1
fi
echo "ok: installed $files"
bash "$here/elf-contract.sh" --no-run-path "$arch" "$rootfs/usr/bin/modeflag"
