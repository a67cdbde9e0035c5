#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Runs one case of the command-line table (cases.tab) against a built
# modeflag that loads the recording double, and shows each difference from
# the expected as a diff and a FAIL line. The row's fields come as they are
# in the table, read there once by case-table.cmake.
#
# usage: run-case.sh NAME ARGUMENTS STDOUT_TO RESULT STATUS STDOUT CALLS TOOL DOUBLE_DIR [EMULATOR...]

set -u
# (The folder of $0 by the shell alone: a case runs in every build and
# every library row, and each program it starts counts.)
case $0 in
*/*) . "${0%/*}/../lib.sh" ;;
*) . ../lib.sh ;;
esac
name=$1 args=$2 stdout_to=$3 result=$4 status=$5 stdout=$6 calls=$7 tool=$8 double_dir=$9
shift 9
emulator=("$@")

# The double records calls here. The stand-in library, if it were the one
# loaded, would create its store folder instead.
export LD_LIBRARY_PATH=$double_dir
export MIPC_DOUBLE_LOG=$work/calls MIPC_DOUBLE_RESULT=$result
export MIPC_STORE_DIR=$work/store
unset XDG_RUNTIME_DIR

eval "set -- $args"
case $stdout_to in
pipe) "${emulator[@]}" "$tool" "$@" <&- >"$work/stdout" 2>"$work/stderr" ;;
closed) "${emulator[@]}" "$tool" "$@" <&- >&- 2>"$work/stderr" ;;
full) "${emulator[@]}" "$tool" "$@" <&- >/dev/full 2>"$work/stderr" ;;
broken)
    # A pipe whose reader has gone before the tool starts; SIGPIPE as a
    # shell leaves it, whatever this script inherited.
    mkfifo "$work/pipe"
    # shellcheck disable=SC2094 # both ends of one fifo, opened on purpose
    exec 3<>"$work/pipe" 4>"$work/pipe" 3<&-
    env --default-signal=PIPE "${emulator[@]}" "$tool" "$@" <&- >&4 2>"$work/stderr"
    ;;
*) die "$name: unknown stdout target '$stdout_to'" ;;
esac
actual_status=$?

# check WHAT EXPECTED ACTUAL: the two files must be the same bytes, or the
# difference is shown. Two files the shell reads whole (no NUL byte in
# either: read stops at one) are found the same by the shell alone, diff
# shows the difference of any others: a case runs in every build and every
# library row, and most of its files are empty or the same.
check() {
    local expected actual
    if [ -f "$2" ] && [ -f "$3" ] && ! IFS= read -r -d '' expected <"$2" && ! IFS= read -r -d '' actual <"$3" &&
        [ "$expected" = "$actual" ]; then
        return
    fi
    diff -u --label "expected $1" --label "actual $1" "$2" "$3" || fail "$name: $1 is not as the row says"
}

if [ "$stdout_to" = pipe ]; then
    printf '%b' "$stdout" >"$work/expected-stdout"
    check stdout "$work/expected-stdout" "$work/stdout"
fi
: >"$work/nothing"
check stderr "$work/nothing" "$work/stderr"
[ "$actual_status" = "$status" ] || check status <(echo "$status") <(echo "$actual_status")
[ "$calls" = - ] && calls=
printf '%s' "${calls:+$calls$'\n'}" >"$work/expected-calls"
: >>"$work/calls"
check calls "$work/expected-calls" "$work/calls"
[ ! -e "$work/store" ] || fail "$name: the stand-in library was loaded, not the recording double in $double_dir"
finish
