#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Folders owned by another user, which only root can make: one named in
# MIPC_STORE_DIR is the user's choice and is used as it is; a default one,
# in a folder every user can write to, may have been put there by someone
# else and is not used.

set -u
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/harness.sh"
mkdir -m 1777 "$work/shared"

write() { # name | the variable that leads to the folder | used or refused
    local name=$1 variable=$2 verdict=$3 store actual
    unset MIPC_STORE_DIR XDG_RUNTIME_DIR
    export TMPDIR=$work/shared
    case $variable in
    MIPC_STORE_DIR) export MIPC_STORE_DIR=$work/shared/$name store=$work/shared/$name ;;
    XDG_RUNTIME_DIR) export XDG_RUNTIME_DIR=$work/shared store=$work/shared/$store_runtime_name ;;
    TMPDIR) store=$work/shared/$store_tmp_name ;;
    esac
    mkdir -m 775 "$store"
    chown 65534:65534 "$store" || die "$name: cannot give $store to another user"
    if [ "$verdict" = used ]; then
        actual=$("${emulator[@]}" "$caller" 1 </dev/null 2>&1)
        [ "$actual" = 0 ] || fail "$name: a folder of another user named in $variable: result '$actual', expected 0"
        expect_item "$store" 1
        [ "$(stat -c %a "$store")" = 775 ] || fail "$name: the folder of mode 775 now has mode $(stat -c %a "$store")"
    else
        chmod 700 "$store"
        run s
        expect_empty "$store"
    fi
    rm -rf "$store"
    passed "$name: a folder of another user that $variable leads to is $verdict"
}
table write 3 <<'ROWS'
    chosen   | MIPC_STORE_DIR  | used
    xdg      | XDG_RUNTIME_DIR | refused
    fallback | TMPDIR          | refused
ROWS
export TMPDIR=$work
finish
