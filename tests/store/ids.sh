#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The default folders are the writer's by its user id, never its group id:
# each row writes as a user whose ids differ (setpriv, as root), and the
# row, not this machine's id, says the folder's name. On a machine where
# each user's group has the user's number, a folder named or judged by the
# group id would pass every other test.

set -u
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/harness.sh"
# The writer, another user, reaches its folders through $work; and the
# emulator's root (qemu-user's -L), which may lie where only root may go
# (root's own cache), through a bind mount of it in $work, in a mount
# namespace of the run's own.
chmod 711 "$work"
mkdir -m 1777 "$work/shared"
emulator_root=
for ((i = 0; i + 1 < ${#emulator[@]}; i++)); do
    if [ "${emulator[i]}" = -L ]; then
        emulator_root=${emulator[i + 1]}
        emulator[i + 1]=$work/target-root
        mkdir -m 755 "$work/target-root"
    fi
done
# as_writer UID GID COMMAND...: COMMAND as that user, with its groups none but GID.
as_writer() {
    local uid=$1 gid=$2
    shift 2
    if [ -n "$emulator_root" ]; then
        unshare -m sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' as-writer "$emulator_root" "$work/target-root" \
            setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@"
    else
        setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@"
    fi
}

write() { # name | uid | gid | place: tmp (TMPDIR) or runtime (XDG_RUNTIME_DIR) | before: none, or own (the folder made by the writer) | folder written, in the place
    local name=$1 uid=$2 gid=$3 place=$4 before=$5 folder=$6 base written owner status
    base=$work/shared/$name
    mkdir -m 700 "$base" && chown "$uid:$gid" "$base" || die "$name: cannot make $base for $uid:$gid"
    [ "$before" = none ] || {
        mkdir -m 700 "$base/$folder" && chown "$uid:$gid" "$base/$folder"
    } || die "$name: cannot make $base/$folder"
    local environment=(TMPDIR="$work/shared/unused")
    [ "$place" = tmp ] && environment=(TMPDIR="$base")
    [ "$place" = runtime ] && environment+=(XDG_RUNTIME_DIR="$base")
    as_writer "$uid" "$gid" env -u MIPC_STORE_DIR -u XDG_RUNTIME_DIR "${environment[@]}" \
        "${emulator[@]}" "$tool" s </dev/null >"$work/out" 2>&1
    status=$?
    [ "$status" = 1 ] || fail "$name: modeflag s as $uid:$gid: exit status $status, expected 1"
    [ -s "$work/out" ] && fail "$name: modeflag s printed: $(cat "$work/out")"
    written=$(cd "$base" && find . -name "$item" | sort | tr '\n' ' ')
    [ "$written" = "./$folder/$item " ] ||
        fail "$name: as $uid:$gid, $place wrote '$written', expected ./$folder/$item"
    owner=$(stat -c %u:%g "$base/$folder" 2>&1)
    [ "$owner" = "$uid:$gid" ] || fail "$name: $base/$folder is owned by $owner, expected $uid:$gid"
    rm -rf "$base"
    passed "$name: as $uid:$gid, $place -> $folder"
}
table write 6 <<'ROWS'
    tmp-made        | 12345 | 23456 | tmp     | none | mipc-12345
    tmp-own         | 12345 | 23456 | tmp     | own  | mipc-12345
    runtime-made    | 12345 | 23456 | runtime | none | mipc
    runtime-own     | 12345 | 23456 | runtime | own  | mipc
    nobody-users    | 65534 | 100   | tmp     | none | mipc-65534
ROWS
finish
