#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The check of run-case.sh's checks: each row below is a case the built
# modeflag does not meet in one way only, and the driver must fail it, both
# by its exit status and by a FAIL line naming what differs. A driver that
# let either go would pass every real case it got wrong.
#
# usage: driver-fails.sh TOOL DOUBLE_DIR STAND_IN_DIR|- [EMULATOR...]

set -u
. "$(dirname "$0")/../lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
tool=$1 double_dir=$2 stand_in_dir=$3
shift 3
emulator=("$@")
usage='Error Usage .\nPlease give me modeflag "s" or "c"\n'
# The tool as the driver runs it, with a message on stderr first.
noisy=(bash -c 'echo "a message on stderr" >&2; exec "$@"' noisy "${emulator[@]}")
# The tool after a write to the stdout the driver gave: a closed or full one
# takes no write, which it says on stderr; a broken one ends it by SIGPIPE.
# A driver that gave a working stdout in their place would pass the rows.
unwritable=(bash -c 'echo probe 2>/dev/null || echo "stdout takes no write" >&2; exec "$@"' unwritable "${emulator[@]}")

# expect_failure WHAT DOUBLE_DIR ARGUMENTS STDOUT_TO RESULT STATUS STDOUT CALLS [EMULATOR...]
expect_failure() {
    local what=$1 doubles=$2
    shift 2
    caught -m "wrong-$what: .*$what" "wrong $what" \
        bash "$here/run-case.sh" "wrong-$what" "$1" "$2" "$3" "$4" "$5" "$6" "$tool" "$doubles" "${@:7}"
}

d=$double_dir
expect_failure stdout "$d" '' pipe 0 255 'Error Usage !\nPlease give me modeflag "s" or "c"\n' - "${emulator[@]}"
expect_failure stdout "$d" '' pipe 0 255 '' - "${emulator[@]}"
# A NUL byte more, where the shell's own reading of a file stops.
expect_failure stdout "$d" '' pipe 0 255 "$usage\\0" - "${emulator[@]}"
expect_failure status "$d" s pipe 0 0 '' '13 1 2 -1 1' "${emulator[@]}"
expect_failure status "$d" '' closed 0 1 '' - "${emulator[@]}"
expect_failure calls "$d" s pipe 0 1 '' '13 1 2 -1 0' "${emulator[@]}"
expect_failure calls "$d" x pipe 0 1 '' '13 1 2 -1 1' "${emulator[@]}"
expect_failure calls "$d" s pipe 0 1 '' - "${emulator[@]}"
expect_failure stderr "$d" s pipe 0 1 '' '13 1 2 -1 1' "${noisy[@]}"
expect_failure stderr "$d" '' full 0 255 '' - "${noisy[@]}"
expect_failure stderr "$d" s closed 0 1 '' '13 1 2 -1 1' "${unwritable[@]}"
expect_failure stderr "$d" s full 0 1 '' '13 1 2 -1 1' "${unwritable[@]}"
expect_failure status "$d" s broken 0 1 '' '13 1 2 -1 1' "${unwritable[@]}"
expect_failure 'stdout target' "$d" s pipeline 0 1 '' '13 1 2 -1 1' "${emulator[@]}"
if [ "$stand_in_dir" != - ]; then
    expect_failure stand-in "$stand_in_dir" s pipe 0 1 '' '13 1 2 -1 1' "${emulator[@]}"
fi
# And the same driver passes the row as it should be.
output=$(bash "$here/run-case.sh" right "" pipe 0 255 "$usage" - "$tool" "$d" "${emulator[@]}" 2>&1) ||
    { fail "the driver fails a right row:"; quote <<<"$output"; }
finish
