#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Writers whose process IDs are the same (every container's first process
# is PID 1): one killed at a point of its write leaves its temporary file
# behind; the next one must pick another name and write, also early in
# boot, when the kernel's random pool is not ready and getrandom() fails
# (the faults library's no-random, preloaded into both writers).

set -u
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/harness.sh"
if [ "$(id -u)" = 0 ]; then pid_namespace=(unshare -pf); else pid_namespace=(unshare -rpf); fi

write() { # name | where the first writer is killed (strace -e inject=) | the PID of both writers | random pool
    local name=$1 killed_at=$2 pid=$3 pool=$4 stale used writer held
    export MIPC_STORE_DIR=$work/$name
    mkdir "$MIPC_STORE_DIR"
    writer=(env)
    if [ "$pool" != ready ]; then
        # Under an emulator the guest's loader preloads it, not the host's.
        writer=(env MODEFLAG_FAULT=no-random MODEFLAG_FAULT_NOTE="$work/note.$name" "LD_PRELOAD=$faults_preload")
        [ ${#emulator[@]} = 0 ] || writer=(env MODEFLAG_FAULT=no-random MODEFLAG_FAULT_NOTE="$work/note.$name"
            "QEMU_SET_ENV=LD_PRELOAD=$faults_preload")
    fi
    writer+=(ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 ${emulator[@]+"${emulator[@]}"} "$tool" s)
    strace -f -qq -o /dev/null -e trace="${killed_at%%:*}" -e inject="$killed_at" \
        "${pid_namespace[@]}" "${writer[@]}" </dev/null >/dev/null 2>&1
    stale=$(LC_ALL=C ls -A "$MIPC_STORE_DIR")
    if ! [[ $stale =~ ^\.13\.1\.2\.-1\.$pid\.[0-9a-f]{16}$ ]]; then
        fail "$name: the killed writer, PID $pid, left '$stale', expected one temporary file of PID $pid"
        return
    fi
    echo "left by the killed writer: $stale"
    rm -f "$work/note.$name"
    strace -f -qq -o "$work/trace" -e trace=openat "${pid_namespace[@]}" "${writer[@]}" </dev/null >/dev/null 2>&1
    used=$(grep -Eo "\"$temp_name_pattern\", [^)]*O_CREAT" "$work/trace" | cut -d'"' -f2 | tr '\n' ' ')
    echo "used by the next writer, PID $pid: $used"
    [ "${used% }" != "$stale" ] && [ -n "$used" ] || fail "$name: the next writer as PID $pid used the name '$used'"
    [ "$pool" = ready ] || [ -e "$work/note.$name" ] || fail "$name: getrandom() was not made to fail"
    [ "$(cat "$MIPC_STORE_DIR/$item" 2>&1)" = 1 ] ||
        fail "$name: a write as PID $pid beside the stale file of another PID $pid was lost"
    held=$(find "$MIPC_STORE_DIR" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' ' ')
    [ "$held" = "$stale $item " ] || fail "$name: the store holds '$held', expected the stale file and the item"
    passed "$name: the next writer as PID $pid wrote beside the stale file"
}
table write 4 <<'ROWS'
    killed-at-sync | fsync:signal=KILL:when=1 | 1 | ready
    no-random-pool | fsync:signal=KILL:when=1 | 1 | empty
ROWS
finish
