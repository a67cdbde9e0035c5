#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# A folder named in MIPC_STORE_DIR is the user's choice, not a place
# someone else may have put there: it is used whatever its mode and through
# a symbolic link, and its mode is left as it is (a folder shared with a
# group of readers stays shared). One owned by another user: foreign-owner.

set -u
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/harness.sh"

write() { # name | what MIPC_STORE_DIR names | the mode of the folder
    local name=$1 kind=$2 mode=$3 store=$work/$1/store target=$work/$1/store actual
    mkdir "$work/$name"
    if [ "$kind" = link ]; then
        target=$work/$name/target
        mkdir -m "$mode" "$target" && ln -s target "$store"
    else
        mkdir -m "$mode" "$store"
    fi
    actual=$(MIPC_STORE_DIR=$store "${emulator[@]}" "$caller" 1 </dev/null 2>&1)
    [ "$actual" = 0 ] || fail "$name: a $kind of mode $mode, named in MIPC_STORE_DIR: result '$actual', expected 0"
    expect_item "$target" 1
    [ "$(stat -c %a "$target")" = "$mode" ] || fail "$name: the folder of mode $mode now has mode $(stat -c %a "$target")"
    [ "$kind" != link ] || [ -L "$store" ] || fail "$name: the symbolic link was replaced"
    [ "$kind" = link ] && kind="symbolic link to a folder"
    passed "$name: a $kind of mode $mode is used"
}
table write 3 <<'ROWS'
    group-writable | folder | 770
    world-writable | folder | 1777
    shared         | folder | 755
    link           | link   | 750
ROWS
finish
