#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The library's own result for each state of the store: 0 and the value
# written where the folder is usable; -1 where it is not, with the old value
# kept and no temporary file left. modeflag's output and status stay the
# same in every state. The rows run in a root of their own, where a small
# file system can be mounted and filled.

set -u
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/harness.sh"
in_own_root
# Rows that need an unprivileged caller run as root with the capabilities
# that override file modes dropped.
unprivileged=()
[ "$(id -u)" = 0 ] && unprivileged=(setpriv '--bounding-set=-dac_override,-dac_read_search,-fowner' --)

write() { # name | state | result | item afterwards ("-": none; "old": the 0 it held)
    local name=$1 state=$2 result=$3 value=$4 as=() store=$work/$1/store status actual actual_value left
    mkdir "$work/$name"
    case $name in
    usable) mkdir "$store" && echo 0 >"$store/$item" ;;
    created) ;;
    missing-parent) store=$work/$name/missing/store ;;
    file) : >"$store" ;;
    read-only)
        mkdir "$store" && echo 0 >"$store/$item" && chmod 500 "$store"
        as=(${unprivileged[@]+"${unprivileged[@]}"})
        ;;
    blocked) mkdir -p "$store/$item/inside" ;;
    full)
        mount -t tmpfs -o size=64k tmpfs "$work/$name" || die "$name: cannot mount a small file system"
        mkdir "$store" && echo 0 >"$store/$item"
        dd if=/dev/zero of="$work/$name/filler" bs=4k 2>/dev/null
        ;;
    *) die "$name: no such state" ;;
    esac
    MIPC_STORE_DIR=$store ${as[@]+"${as[@]}"} "${emulator[@]}" "$tool" c </dev/null >"$work/out" 2>&1
    status=$?
    [ "$status" = 1 ] && [ ! -s "$work/out" ] ||
        fail "$name: modeflag c gave status $status and printed '$(cat "$work/out")'"
    actual=$(MIPC_STORE_DIR=$store ${as[@]+"${as[@]}"} "${emulator[@]}" "$caller" 1 </dev/null 2>&1)
    case $value in
    '') [ -f "$store/$item" ] && actual_value=$(cat "$store/$item") || actual_value= ;;
    old) actual_value=$(cat "$store/$item" 2>&1) && [ "$actual_value" = 0 ] && actual_value=old ;;
    *) actual_value=$(cat "$store/$item" 2>&1) ;;
    esac
    left=$([ -d "$store" ] && find "$store" -mindepth 1 -maxdepth 1 ! -name "$item" -printf '%f\n' | LC_ALL=C sort)
    [ "$actual" = "$result" ] && [ "$actual_value" = "$value" ] && [ -z "$left" ] ||
        fail "$name: $state: result '$actual', item '${actual_value:-none}', left '$left'; expected result $result, item ${value:-none}, nothing left"
    [ "$name" = missing-parent ] && [ -e "$work/$name/missing" ] && fail "$name: the missing parent was created"
    passed "$name: $state: result $result, item ${value:-none}"
}
table write 4 <<'ROWS'
    usable         | an existing folder holding 0               |  0 | 1
    created        | a folder to be made                        |  0 | 1
    missing-parent | a folder whose parent is missing           | -1 | -
    file           | a regular file                             | -1 | -
    read-only      | a folder holding 0 that cannot be written  | -1 | old
    blocked        | a folder whose item name is a full folder  | -1 | -
    full           | a folder holding 0 on a full file system   | -1 | old
ROWS
chmod -R u+w "$work"
umount "$work/full"
finish
