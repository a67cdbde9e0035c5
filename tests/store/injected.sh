#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The system calls of a write failing as a file system may make them fail,
# which this one never does: by strace's fault injection (a fault with a
# ':', for -e inject=) or by the faults library preloaded. The library's
# result, and what the store holds afterwards: a write that returned 0
# holds the whole value, one that failed returned -1 and, unless its rename
# had landed, kept the old value; no temporary file is left. strace's report
# (-y: the file of each descriptor) or the faults library's note shows that
# the fault was made where the row says.

set -u
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/harness.sh"

# strace_shown TEXT: TEXT as strace shows it, each byte outside printable
# ASCII an octal escape (a work folder's path may hold them).
strace_shown() {
    printf %s "$1" | od -An -v -tu1 | tr -s ' ' '\n' |
        awk 'NF { if ($1 >= 32 && $1 < 127) printf "%c", $1; else printf "\\%03o", $1 }'
}

write() { # name | fault | store | made at | result | item afterwards ("old": the 0 it held; "-": none)
    local name=$1 fault=$2 state=$3 made_at=$4 result=$5 value=$6 store=$work/$1/store made preload where
    local actual expected_bytes actual_bytes left
    mkdir -p "$work/$name"
    if [ "$state" = existing ]; then
        mkdir "$store" && echo 0 >"$store/$item"
    fi
    rm -f "$work/note" "$work/trace"
    if [[ $fault = *:* ]]; then
        # A leak check cannot run under strace's ptrace; the other rows make it.
        MIPC_STORE_DIR=$store ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
            strace -f -qq -y -o "$work/trace" -e trace="${fault%%:*}" -e inject="$fault" \
            "${emulator[@]}" "$caller" 1 </dev/null >"$work/out" 2>"$work/err"
        made=$(grep -F '(INJECTED)' "$work/trace")
    else
        # Under an emulator the guest's loader preloads it, not the host's.
        preload=("LD_PRELOAD=$faults_preload")
        [ ${#emulator[@]} = 0 ] || preload=("QEMU_SET_ENV=LD_PRELOAD=$faults_preload")
        MIPC_STORE_DIR=$store MODEFLAG_FAULT=$fault MODEFLAG_FAULT_NOTE=$work/note \
            ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
            env "${preload[@]}" "${emulator[@]}" "$caller" 1 </dev/null >"$work/out" 2>"$work/err"
        made=$([ -e "$work/note" ] && echo "$fault")
    fi
    case $made_at in
    temp) where=$(strace_shown "$(cd "$store" && pwd -P)/.$item.") ;;
    folder) where=$(strace_shown "$(cd "$store" && pwd -P)>)") ;;
    parent) where=$(strace_shown "$(cd "$work/$name" && pwd -P)>)") ;;
    *) where= ;;
    esac
    if [ -z "$made" ] || ! grep -qF "$where" <<<"$made"; then
        fail "$name: the fault $fault was not made${where:+ at $where}: ${made:-none}"
        return
    fi
    actual=$(cat "$work/out")
    # The item's bytes as od shows them ("1\n"), or none.
    case $value in
    '') expected_bytes=none ;;
    old) expected_bytes='0\n' ;;
    *) expected_bytes="$value\\n" ;;
    esac
    actual_bytes=none
    [ -e "$store/$item" ] && actual_bytes=$(od -An -c "$store/$item" 2>&1 | tr -d ' \n')
    left=$([ -d "$store" ] && find "$store" -mindepth 1 -maxdepth 1 ! -name "$item" -printf '%f\n' | LC_ALL=C sort)
    [ "$actual" = "$result" ] && [ "$actual_bytes" = "$expected_bytes" ] && [ -z "$left" ] ||
        fail "$name: $fault: result '$actual', item '$actual_bytes', left '$left'; expected result $result, item $expected_bytes, nothing left"
    [ -s "$work/err" ] && fail "$name: the caller printed on stderr: $(cat "$work/err")"
    passed "$name: $fault: result $result, item $expected_bytes"
}
table write 6 <<'ROWS'
    short-write  | short-write                         | existing | -      |  0 | 1
    write-eintr  | write:error=EINTR:when=1            | existing | temp   |  0 | 1
    temp-fsync   | fsync:error=EIO:when=1              | existing | temp   | -1 | old
    folder-fsync | fsync:error=EIO:when=2              | existing | folder | -1 | 1
    parent-fsync | fsync:error=EIO:when=1              | new      | parent | -1 | -
    rename       | rename,renameat,renameat2:error=EIO | existing | -      | -1 | old
    close-temp   | close-temp                          | existing | -      | -1 | old
ROWS
finish
