#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The check of check-rootfs.sh, on which the install, package and embedded
# build tests rest: a root filesystem with one fault each must fail it with
# a FAIL line naming what is wrong, and the same root without the fault
# passes. A check-rootfs.sh that let one go would pass every install that
# had it.
#
# usage: rootfs-fails.sh TOOL NO_PIE_TOOL ARCH
# NO_PIE_TOOL: the tool with one fault the contract rejects.

set -u
. "$(dirname "$0")/../lib.sh"
here=$(dirname "$0")
tool=$1 no_pie=$2 arch=$3

# good ROOT: the tool and its man page, as an install puts them.
good() {
    mkdir -p "$1/usr/bin" "$1/usr/share/man/man1"
    chmod 0755 "$1/usr" "$1/usr/bin" "$1/usr/share" "$1/usr/share/man" "$1/usr/share/man/man1"
    cp "$tool" "$1/usr/bin/modeflag" && chmod 0755 "$1/usr/bin/modeflag"
    : >"$1/usr/share/man/man1/modeflag.1" && chmod 0644 "$1/usr/share/man/man1/modeflag.1"
}
good "$work/good"
if output=$(bash "$here/check-rootfs.sh" "$work/good" "$arch" 2>&1); then
    ok "a good root passes"
else
    fail "check-rootfs.sh fails a good root:"
    quote <<<"$output"
fi

# fault NAME REGEX COMMAND...: the good root with COMMAND run in it must fail
# with a FAIL line matching REGEX.
fault() {
    local name=$1 regex=$2 root=$work/$1
    shift 2
    good "$root"
    (cd "$root" && "$@") || die "$name: the fault could not be made"
    caught -m "$regex" "$name" bash "$here/check-rootfs.sh" "$root" "$arch"
}
fault libmipc "installed .*usr/lib/libmipc.so" install -D -m 0644 /dev/null usr/lib/libmipc.so
fault group-writable-folder "modes: 775 usr/bin " chmod 0775 usr/bin
fault private-tool "modes: 700 usr/bin/modeflag" chmod 0700 usr/bin/modeflag
fault private-page "modes: 600 usr/share/man/man1/modeflag.1" chmod 0600 usr/share/man/man1/modeflag.1
fault group-writable-tool "modes: 775 usr/bin/modeflag" chmod 0775 usr/bin/modeflag
fault group-writable-page "modes: 664 usr/share/man/man1/modeflag.1" chmod 0664 usr/share/man/man1/modeflag.1
fault no-pie "does not keep the contract" cp "$no_pie" usr/bin/modeflag
finish
