# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # what it sets is its drivers'
# What the stand-in store's tests share, sourced after lib.sh by each
# group's driver, which drives the built modeflag and a caller of the
# library that prints the library's own result, both loading the stand-in:
#
#   GROUP.sh TOOL CALLER STAND_IN_DIR FAULTS [EMULATOR...]
#
# FAULTS is the faults library (faults.cpp), preloaded by the injected and
# stale groups as $faults_preload.
#
# - table FUNCTION FIELDS: the group's cases, a table of rows of FIELDS
#   fields on stdin (cmake/rows.sh). FUNCTION is called with the fields of
#   each row and must say how the case went: ok (passed WHAT does so if the
#   row failed nothing), FAIL or skipped; a row that says nothing, having
#   returned early, is a FAIL.
# - run MODE, expect_item FOLDER VALUE, expect_empty FOLDER: checks of a
#   write through modeflag and of what it left.
# - in_own_root: the rest of the group in a root folder of its own, whose
#   /tmp holds nothing but this test's own (own-root.sh): the work folder,
#   the programs' folders, and the drivers with what they source (tests/
#   and cmake/), which a checkout in /tmp would otherwise lose.
#
# Every place the stand-in may choose by default is this test's own: TMPDIR
# is $work (lib.sh), XDG_RUNTIME_DIR is $work/run and MIPC_STORE_DIR is unset.
# The default folders' names there: folder-rule.sh.

harness_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$harness_dir/folder-rule.sh"
tool=$1 caller=$2 stand_in_dir=$3 faults=$4
shift 4
emulator=("$@")
item=13.1.2.-1
temp_name_pattern="\\.13\\.1\\.2\\.-1\\.[0-9]+\\.[0-9a-f]{16}"

# The faults library is preloaded by a name of its own, found on
# LD_LIBRARY_PATH: LD_PRELOAD is a list that the loader splits at blanks
# (and QEMU_SET_ENV one split at commas), and the library's path may hold
# either.
mkdir "$work/preload" && ln -s "$faults" "$work/preload/libmodeflag-faults.so" ||
    die "cannot link the faults library into $work/preload"
faults_preload=libmodeflag-faults.so
export LD_LIBRARY_PATH=$stand_in_dir:$work/preload
unset MIPC_STORE_DIR
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A writer's usual umask, under which an item is readable by every user
# (a reader of the flag may run as another user than its writer).
umask 022

# passed WHAT: ok WHAT, if the current row failed nothing.
passed() {
    [ "$failures" != "$row_failures" ] || ok "$*"
}

table() {
    local function=$1 fields=$2 row
    # The rows come on a descriptor of their own: a case's standard input
    # is /dev/null.
    while next_row -u 3 -a row; do
        row_failures=$failures
        "$function" "${row[@]}" </dev/null
    done 3< <(rows - "$fields")
}

# Runs modeflag with one argument; it must print nothing and exit with 1.
run() {
    local status
    "${emulator[@]}" "$tool" "$1" </dev/null >"$work/out" 2>&1
    status=$?
    [ "$status" = 1 ] || fail "modeflag $1: exit status $status, expected 1"
    [ -s "$work/out" ] && fail "modeflag $1 printed: $(cat "$work/out")"
    return 0
}

# entries FOLDER: its entries' paths in $entries, in the C locale's order
# (the shell's own, as lib.sh sets it), as ls -A lists them.
entries() {
    local options=$BASHOPTS
    shopt -s dotglob nullglob
    entries=("$1"/*)
    [[ :$options: = *:dotglob:* ]] || shopt -u dotglob
    [[ :$options: = *:nullglob:* ]] || shopt -u nullglob
}

# expect_item FOLDER VALUE: FOLDER holds the item with that value and nothing else.
# The shell tells when all is as it should be (a folder it can read that
# holds the item alone, a file of VALUE and a newline, no NUL in it, read
# to its end); else the tools below say what is wrong.
expect_item() {
    local listing mode value=''
    entries "$1"
    if [ ${#entries[@]} = 1 ] && [ "${entries[0]}" = "$1/$item" ] && [ -r "$1" ] && [ -f "$1/$item" ] &&
        ! { IFS= read -r -d '' value <"$1/$item"; } 2>/dev/null && [ "$value" = "$2"$'\n' ]; then
        mode=$(stat -c %a "$1/$item" 2>&1)
        [ "$mode" = 644 ] || fail "$1/$item has mode $mode, expected 644 (readable by every user) under umask 022"
        return
    fi
    listing=$(LC_ALL=C ls -A "$1" 2>&1)
    [ "$listing" = "$item" ] || fail "$1 holds '$listing', expected only $item"
    [ "$(cat "$1/$item" 2>&1)" = "$2" ] || fail "$1/$item holds '$(cat "$1/$item" 2>&1)', expected $2"
    [ "$(od -An -c "$1/$item" | tr -d ' ')" = "$2\n" ] || fail "$1/$item is not '$2' and a newline"
    mode=$(stat -c %a "$1/$item" 2>&1)
    [ "$mode" = 644 ] || fail "$1/$item has mode $mode, expected 644 (readable by every user) under umask 022"
}

# expect_empty FOLDER: the tool left nothing in FOLDER.
expect_empty() {
    entries "$1"
    [ ${#entries[@]} = 0 ] && [ -d "$1" ] && [ -r "$1" ] && return
    [ -z "$(ls -A "$1" 2>&1)" ] || fail "$1 should be empty, holds: $(LC_ALL=C ls -A "$1" 2>&1)"
}

# Runs this group again, chrooted into $work/root in a mount namespace of
# its own (as root, or as root of a user namespace of this user's, whose
# mounts it may make), and exits with its verdict; its needs were met
# here, and a chroot could not make a user namespace again. The programs,
# its drivers and $work stay where they are. The test declares REQUIRES
# namespaces.
in_own_root() {
    [ -z "${MODEFLAG_STORE_OWN_ROOT:-}" ] || return 0
    local how=-m handed variable keep=("$work" "$harness_dir/.." "$harness_dir/../../cmake" "$tool" "$caller" "$stand_in_dir" "$faults") argument status
    [ "$(id -u)" = 0 ] || how=-rm
    for argument in ${emulator[@]+"${emulator[@]}"}; do
        [[ $argument = /* ]] && [ -e "$argument" ] && keep+=("$argument")
    done
    # Of the caller's environment, only what the group is handed: the rest
    # (a PATH of folders this root does not show, the locale) is the root's.
    handed=(MODEFLAG_STORE_OWN_ROOT=1 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
        HOME="$work" TMPDIR="$work" LC_ALL=C)
    for variable in MODEFLAG_NO_SKIPS READELF MODEFLAG_TARGET_FACTS ASAN_OPTIONS UBSAN_OPTIONS; do
        [ -z "${!variable+set}" ] || handed+=("$variable=${!variable}")
    done
    unshare $how bash "$harness_dir/own-root.sh" "$work/root" "${keep[@]}" -- \
        /usr/bin/env -i "${handed[@]}" bash "$harness_dir/${0##*/}" "$tool" "$caller" "$stand_in_dir" "$faults" \
        ${emulator[@]+"${emulator[@]}"}
    status=$?
    [ "$status" -le 1 ] || [ "$status" = 77 ] || die "the group in a root of its own ended with status $status"
    verdict_of "$status"
}

# The folder that "/" names for a target program: under qemu-user with a
# root given (-L), the root.
target_slash=/
for ((i = 0; i + 1 < ${#emulator[@]}; i++)); do
    [ "${emulator[i]}" = -L ] && target_slash=$(cd "${emulator[i + 1]}" && pwd -P)
done
unset i
