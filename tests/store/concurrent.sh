#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Many writers of both values at once, round after round: a reader only
# ever sees a whole value, every rename lands a whole item, and no
# temporary file is left.

set -u
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/harness.sh"
export MIPC_STORE_DIR=$work/store
mkdir "$MIPC_STORE_DIR"
run s
(
    seen=
    while [ ! -e "$work/writers-done" ]; do
        IFS= read -r -d '' value <"$MIPC_STORE_DIR/$item"
        case $value in
        $'0\n' | $'1\n') ;;
        *) seen+="'$value' " ;;
        esac
    done
    printf '%s' "$seen" >"$work/reader"
) &
reader=$!

round() { # name | writers of each value at once
    local name=$1 writers=() i mode value
    for i in $(seq "$2"); do
        for mode in s c; do
            "${emulator[@]}" "$tool" "$mode" </dev/null >/dev/null 2>&1 &
            writers+=($!)
        done
    done
    wait "${writers[@]}"
    value=$(cat "$MIPC_STORE_DIR/$item")
    case $value in
    0 | 1) ;;
    *) fail "$name: item holds '$value'" ;;
    esac
    expect_item "$MIPC_STORE_DIR" "$value"
    passed "$name: ${#writers[@]} writers left a whole item ($value) and nothing else"
}
table round 2 <<'ROWS'
    round-1 | 25
    round-2 | 25
    round-3 | 25
    round-4 | 25
ROWS
touch "$work/writers-done"
wait $reader
if [ -s "$work/reader" ]; then
    fail "a reader saw a part of a value: $(cat "$work/reader")"
else
    ok "a reader beside them saw only whole values"
fi
finish
