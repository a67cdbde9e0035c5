#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Writes one after the other into one folder: each leaves the value its
# letter asks for, and a letter that asks for none leaves the last one.

set -u
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/harness.sh"
export MIPC_STORE_DIR=$work/store

write() { # name | argument | the item afterwards
    run "$2"
    expect_item "$MIPC_STORE_DIR" "$3"
    passed "$1: modeflag $2 leaves $3"
}
table write 3 <<'ROWS'
    set          | s | 1
    clear        | c | 0
    other-letter | x | 0
ROWS
finish
