#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The check of harness.sh's checks, on which every store group rests: each
# case below gives one of them a tool or a folder with one fault, and it
# must fail by a FAIL line naming it; the real tool and its item pass. A
# harness that let one go would pass every store fault of its kind.

set -u
. "$(dirname "$0")/../lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
real_tool=$1 caller=$2 stand_in_dir=$3 faults=$4
shift 4
emulator=("$@")

# check TOOL CODE [EMULATOR...]: CODE run after harness.sh is sourced with
# TOOL, in a driver of its own. The emulator's words stay whole (a root on a
# path with a blank).
check() {
    local tool=$1 code=$2
    shift 2
    bash -c '_check_here=$1 _check_code=$6
        . "$_check_here/../lib.sh"
        set -- "${@:2:4}" "${@:7}"
        . "$_check_here/harness.sh" "$@"
        store=$work/store
        mkdir "$store"
        eval "$_check_code"
        finish' check "$here" "$tool" "$caller" "$stand_in_dir" "$faults" "$code" "$@"
}
printf '#!/bin/sh\nexit 0\n' >"$work/exits-0" && printf '#!/bin/sh\necho written\nexit 1\n' >"$work/prints"
chmod +x "$work/exits-0" "$work/prints"

output=$(check "$real_tool" 'MIPC_STORE_DIR=$store run s; expect_item "$store" 1' ${emulator[@]+"${emulator[@]}"} 2>&1) &&
    ok "the real tool and its item pass" || { fail "the harness fails the real tool:"; quote <<<"$output"; }
caught -m "exit status 0, expected 1" "a tool that exits 0" check "$work/exits-0" 'run s'
caught -m "printed: written" "a tool that prints" check "$work/prints" 'run s'
caught -m "has mode 600" "an item of mode 600" check - 'echo 1 >"$store/$item"; chmod 600 "$store/$item"; expect_item "$store" 1'
caught -m "is not '1' and a newline" "an item without its newline" check - 'printf 1 >"$store/$item"; expect_item "$store" 1'
caught -m "store holds '\\.left" "a file beside the item" check - 'echo 1 >"$store/$item"; : >"$store/.left"; expect_item "$store" 1'
caught -m "should be empty" "a folder that is not empty" check - ': >"$store/.left"; expect_empty "$store"'
caught -m "gave no verdict" "a row that gives no verdict" check - 'quiet() { return 0; }; table quiet 2 <<<"row | field"'
finish
