#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The two default folders may be in a folder that every user can write to:
# one that someone else could have put there or can change is not used,
# whether a symbolic link or writable by the group or by others. (Owned by
# another user: foreign-owner.)

set -u
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/harness.sh"
mkdir -m 1777 "$work/shared"

write() { # name | the default place | what is there: a link, or the mode of a folder
    local name=$1 place=$2 there=$3 store
    if [ "$place" = xdg ]; then
        export XDG_RUNTIME_DIR=$work/shared store=$work/shared/$store_runtime_name
    else
        unset XDG_RUNTIME_DIR
        store=$TMPDIR/$store_tmp_name
    fi
    if [ "$there" = link ]; then
        mkdir "$work/elsewhere"
        ln -s "$work/elsewhere" "$store"
        run s
        expect_empty "$work/elsewhere"
        rm "$store"
        rmdir "$work/elsewhere"
    else
        mkdir "$store"
        chmod "$there" "$store"
        run s
        expect_empty "$store"
        rmdir "$store"
    fi
    local what="a folder of mode $there"
    [ "$there" = link ] && what="a symbolic link"
    passed "$name: the $place folder is not used when it is $what"
}
table write 3 <<'ROWS'
    xdg-link            | xdg      | link
    xdg-group-writable  | xdg      | 720
    xdg-other-writable  | xdg      | 702
    fallback-link       | fallback | link
    fallback-group      | fallback | 720
    fallback-other      | fallback | 702
ROWS
finish
