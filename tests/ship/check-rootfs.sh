#!/bin/bash
# What an install put into a root filesystem: exactly the tool and its man
# page under usr/ (never a libmipc.so), and a binary fit for the device.
#
# usage: check-rootfs.sh ROOT ARCH

set -u
root=$1 arch=$2
files=$(cd "$root" && find . -type f -o -type l | sort | tr '\n' ' ')
expected="./usr/bin/modeflag ./usr/share/man/man1/modeflag.1 "
failed=0
if [ "$files" = "$expected" ]; then
    echo "ok: installed $files"
else
    echo "FAIL: installed '$files', expected '$expected'"
    failed=1
fi
bash "$(dirname "$0")/../target/elf-contract.sh" --no-run-path "$arch" "$root/usr/bin/modeflag" || failed=1
exit $failed
