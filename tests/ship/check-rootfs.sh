#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# What an install put into a root filesystem: exactly the expected files
# under usr/ (never a libmipc.so), with the modes of a system's files
# whatever the umask of the install (folders and the tool 0755, other files
# 0644), and a binary fit for the device.
#
# usage: check-rootfs.sh ROOT ARCH [FILE...]
# FILE: the paths expected, relative to ROOT; by default the staged
# install's usr/bin/modeflag and usr/share/man/man1/modeflag.1.

set -u
. "$(dirname "$0")/../lib.sh"
root=$1 arch=$2
shift 2
[ $# -gt 0 ] || set -- usr/bin/modeflag usr/share/man/man1/modeflag.1
files=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
expected=$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')
if [ "$files" = "$expected" ]; then
    ok "installed $files"
else
    fail "installed '$files', expected '$expected'"
fi
wrong_modes=$(cd "$root" && find usr \( -type d ! -perm 0755 \) -o \( -path usr/bin/modeflag ! -perm 0755 \) \
    -o \( -type f ! -path usr/bin/modeflag ! -perm 0644 \) | LC_ALL=C sort | xargs -r stat -c '%a %n' | tr '\n' ' ')
if [ -z "$wrong_modes" ]; then
    ok "modes: folders and the tool 0755, other files 0644"
else
    fail "modes: $wrong_modes"
fi
bash "$(dirname "$0")/../contract/elf-contract.sh" --no-run-path --arch "$arch" "$root/usr/bin/modeflag" ||
    fail "the installed binary does not keep the contract"
finish
