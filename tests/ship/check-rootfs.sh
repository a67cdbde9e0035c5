#!/bin/bash
# What an install put into a root filesystem: exactly the expected files
# under usr/ (never a libmipc.so), with the modes of a system's files
# whatever the umask of the install (folders and the tool 0755, other files
# 0644), and a binary fit for the device.
#
# usage: check-rootfs.sh ROOT ARCH [FILE...]
# FILE: the paths expected, relative to ROOT; by default the staged
# install's usr/bin/modeflag and usr/share/man/man1/modeflag.1.

set -u
root=$1 arch=$2
shift 2
[ $# -gt 0 ] || set -- usr/bin/modeflag usr/share/man/man1/modeflag.1
failed=0
files=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort | tr '\n' ' ')
expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
if [ "$files" = "$expected" ]; then
    echo "ok: installed $files"
else
    echo "FAIL: installed '$files', expected '$expected'"
    failed=1
fi
wrong_modes=$(cd "$root" && find usr \( -type d ! -perm 0755 \) -o \( -path usr/bin/modeflag ! -perm 0755 \) \
    -o \( -type f ! -path usr/bin/modeflag ! -perm 0644 \) | sort | xargs -r stat -c '%a %n' | tr '\n' ' ')
if [ -z "$wrong_modes" ]; then
    echo "ok: modes: folders and the tool 0755, other files 0644"
else
    echo "FAIL: modes: $wrong_modes"
    failed=1
fi
bash "$(dirname "$0")/../target/elf-contract.sh" --no-run-path --arch "$arch" "$root/usr/bin/modeflag" || failed=1
exit $failed
