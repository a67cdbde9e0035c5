#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# A default folder whose path does not fit in PATH_MAX bytes (its NUL
# counted) is not used: the library must not make the store under the
# name cut to fit. Each row sets XDG_RUNTIME_DIR or TMPDIR to a folder
# whose joined path ("$XDG_RUNTIME_DIR/mipc", "$TMPDIR/mipc-<uid>") is
# PATH_MAX and the row's offset long, without its NUL: -1 is the longest
# that fits.

set -u
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/harness.sh"
path_max=$(getconf PATH_MAX /) || die "getconf PATH_MAX / fails"

# long_folder LENGTH: makes a folder in $work/long whose path is LENGTH
# bytes long, and prints it.
long_folder() {
    local path=$work/long part left
    while left=$(($1 - ${#path} - 1)) && [ "$left" -gt 0 ]; do
        part=$left
        [ "$part" -le 200 ] || part=200
        # (Never a last step of only a "/".)
        [ $((left - part)) != 1 ] || part=$((part - 50))
        path=$path/$(printf '%*s' "$part" '' | tr ' ' d)
    done
    [ "${#path}" = "$1" ] || die "a folder of $1 bytes came out ${#path} long"
    mkdir -p "$path" || die "cannot make a folder of ${#path} bytes"
    printf '%s\n' "$path"
}

write() { # name | place: runtime or tmp | offset of the joined path's length from PATH_MAX | written or refused
    local name=$1 place=$2 offset=$3 verdict=$4 store_name=$store_runtime_name folder listing
    [ "$place" = runtime ] || store_name=$store_tmp_name
    folder=$(long_folder $((path_max + offset - ${#store_name} - 1)))
    if [ "$place" = runtime ]; then
        XDG_RUNTIME_DIR=$folder "${emulator[@]}" "$tool" s </dev/null >"$work/out" 2>&1
    else
        env -u XDG_RUNTIME_DIR TMPDIR="$folder" "${emulator[@]}" "$tool" s </dev/null >"$work/out" 2>&1
    fi
    [ -s "$work/out" ] && fail "$name: modeflag s printed: $(cat "$work/out")"
    # The listing from inside: the store's own path may be too long to name.
    listing=$(cd "${folder%/*}" && cd "${folder##*/}" && find . -mindepth 1 | sort | tr '\n' ' ')
    case $verdict in
    written) [ "$listing" = "./$store_name ./$store_name/$item " ] ||
        fail "$name: $place of a path of PATH_MAX$offset bytes holds '$listing', expected ./$store_name/$item" ;;
    refused) [ -z "$listing" ] ||
        fail "$name: $place of a path of PATH_MAX$offset bytes, which does not fit, holds '$listing', expected nothing" ;;
    esac
    rm -rf "$work/long"
    passed "$name: $place, a path of PATH_MAX$offset bytes: $verdict"
}
table write 4 <<'ROWS'
    runtime-fits     | runtime | -2 | written
    runtime-longest  | runtime | -1 | written
    runtime-path-max | runtime | +0 | refused
    runtime-over     | runtime | +1 | refused
    tmp-longest      | tmp     | -1 | written
    tmp-path-max     | tmp     | +0 | refused
ROWS
finish
