#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Which folder a write goes to, for each setting: the environment in, the
# folder out, and the modes of the folder made and of the item under each
# umask (the group-writable 002 of a user's own group too). A setting that
# is empty or, for the two shared places, not an absolute path is ignored
# and the next rule holds. The rows run in a root
# of their own, whose /tmp is an empty file system: what is in it
# afterwards is what was written, and nothing left in the machine's /tmp
# (another user's default folder, say) decides a row. The default folders'
# names are folder-rule.sh's.

set -u
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/harness.sh"
in_own_root
w=/tmp/modeflag-folders

write() { # name | umask | environment | folder written (relative to $w unless absolute)
    local name=$1 mask=$2 environment=$3 folder=$4 written mode item_mode
    rm -rf "$w" "/tmp/$store_tmp_name"
    mkdir -p "$w/cwd/run" "$w/cwd/tmp"
    mkdir -m 700 "$w/run" "$w/tmp"
    [[ $folder = /* ]] || folder=$w/$folder
    # shellcheck disable=SC2086 # the row's settings, a word each ($w, in /tmp, has no blank)
    (
        cd "$w/cwd" && umask "$mask" &&
            env -u MIPC_STORE_DIR -u XDG_RUNTIME_DIR -u TMPDIR $environment \
                "${emulator[@]}" "$tool" s </dev/null >"$work/out" 2>&1
    )
    written=$(find /tmp -xdev -name "$item" | tr '\n' ' ')
    [ "$written" = "$folder/$item " ] ||
        fail "$name: $environment (umask $mask) wrote '$written', expected $folder/$item"
    [ "$(cat "$folder/$item" 2>/dev/null)" = 1 ] || fail "$name: $folder/$item does not hold 1"
    [ -s "$work/out" ] && fail "$name: modeflag s printed: $(cat "$work/out")"
    mode=$(stat -c %a "$folder" 2>/dev/null)
    [ "$mode" = 700 ] || fail "$name: $folder, made by the library under umask $mask, has mode $mode, expected 700"
    # The item is readable by every user at most, writable by its writer alone.
    item_mode=$(stat -c %a "$folder/$item" 2>/dev/null)
    [ "$item_mode" = "$(printf %o $((0644 & ~0$mask)))" ] ||
        fail "$name: $folder/$item has mode $item_mode under umask $mask, expected $(printf %o $((0644 & ~0$mask)))"
    passed "$name: $environment -> $folder"
}
table write 4 <<ROWS
    explicit          | 022 | MIPC_STORE_DIR=$w/explicit                                      | explicit
    explicit-slash    | 022 | MIPC_STORE_DIR=$w/explicit/                                     | explicit
    explicit-relative | 022 | MIPC_STORE_DIR=store                                            | cwd/store
    explicit-first    | 022 | MIPC_STORE_DIR=$w/explicit XDG_RUNTIME_DIR=$w/run TMPDIR=$w/tmp | explicit
    explicit-empty    | 022 | MIPC_STORE_DIR= XDG_RUNTIME_DIR=$w/run TMPDIR=$w/tmp            | run/$store_runtime_name
    runtime           | 022 | XDG_RUNTIME_DIR=$w/run TMPDIR=$w/tmp                            | run/$store_runtime_name
    runtime-umask     | 277 | XDG_RUNTIME_DIR=$w/run                                          | run/$store_runtime_name
    runtime-group     | 002 | XDG_RUNTIME_DIR=$w/run                                          | run/$store_runtime_name
    runtime-relative  | 022 | XDG_RUNTIME_DIR=run TMPDIR=$w/tmp                               | tmp/$store_tmp_name
    runtime-empty     | 022 | XDG_RUNTIME_DIR= TMPDIR=$w/tmp                                  | tmp/$store_tmp_name
    tmpdir            | 022 | TMPDIR=$w/tmp                                                   | tmp/$store_tmp_name
    tmpdir-umask      | 277 | TMPDIR=$w/tmp                                                   | tmp/$store_tmp_name
    tmpdir-relative   | 022 | TMPDIR=tmp                                                      | /tmp/$store_tmp_name
    tmpdir-empty      | 022 | TMPDIR=                                                         | /tmp/$store_tmp_name
    nothing-set       | 022 | MIPC_STORE_DIR=                                                 | /tmp/$store_tmp_name
ROWS
finish
