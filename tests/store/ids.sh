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
# The writer, another user, must reach the tool, the stand-in, its folders
# and the emulator's root (qemu-user's -L), which may all lie where only
# root may go: a build in root's home (mode 0700), root's own cache. In a
# mount namespace of the run's own, the writer sees $work at a folder of
# its own in /tmp ($view), with copies of the programs in it and the
# emulator's root bound at $view/target-root.
view=$(mktemp -d /tmp/modeflag-ids.XXXXXX) && chmod 755 "$view" || die "cannot make a folder in /tmp"
trap 'rmdir "$view" 2>/dev/null; driver_exit $?' EXIT
chmod 711 "$work"
mkdir -m 1777 "$work/shared"
mkdir -m 755 "$work/bin" "$work/target-root" && cp "$tool" "$work/bin/modeflag" && cp -a "$stand_in_dir" "$work/bin/stand-in" ||
    die "cannot copy the programs into $work/bin"
emulator_root=
for ((i = 0; i + 1 < ${#emulator[@]}; i++)); do
    if [ "${emulator[i]}" = -L ]; then
        emulator_root=${emulator[i + 1]}
        emulator[i + 1]=$view/target-root
    fi
done
# as_writer UID GID COMMAND...: COMMAND as that user, with its groups none
# but GID, in the namespace where $work is seen at $view.
as_writer() {
    local uid=$1 gid=$2
    shift 2
    unshare -m sh -c 'mount --bind "$1" "$2" && { [ -z "$3" ] || mount --bind "$3" "$2/target-root"; } && shift 3 &&
        exec "$@"' as-writer "$work" "$view" "$emulator_root" \
        setpriv --reuid="$uid" --regid="$gid" --clear-groups env LD_LIBRARY_PATH="$view/bin/stand-in" "$@"
}

write() { # name | uid | gid | place: tmp (TMPDIR) or runtime (XDG_RUNTIME_DIR) | before: none, or own (the folder made by the writer) | folder written, in the place
    local name=$1 uid=$2 gid=$3 place=$4 before=$5 folder=$6 base written owner status
    base=$work/shared/$name
    mkdir -m 700 "$base" && chown "$uid:$gid" "$base" || die "$name: cannot make $base for $uid:$gid"
    [ "$before" = none ] || {
        mkdir -m 700 "$base/$folder" && chown "$uid:$gid" "$base/$folder"
    } || die "$name: cannot make $base/$folder"
    local environment=(TMPDIR="$view/shared/unused")
    [ "$place" = tmp ] && environment=(TMPDIR="$view/shared/$name")
    [ "$place" = runtime ] && environment+=(XDG_RUNTIME_DIR="$view/shared/$name")
    as_writer "$uid" "$gid" env -u MIPC_STORE_DIR -u XDG_RUNTIME_DIR "${environment[@]}" \
        "${emulator[@]}" "$view/bin/modeflag" s </dev/null >"$work/out" 2>&1
    status=$?
    [ "$status" = 1 ] || fail "$name: modeflag s as $uid:$gid: exit status $status, expected 1"
    [ -s "$work/out" ] && fail "$name: modeflag s printed: $(cat "$work/out")"
    written=$(cd "$base" && find . -name "$item" | LC_ALL=C sort | tr '\n' ' ')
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
