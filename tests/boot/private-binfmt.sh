#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Runs a command as root of a user namespace of its own, with a mount
# namespace and a binfmt_misc instance of its own in which a qemu-user
# emulator runs the target's programs: package scripts of a target's root
# run that way in a chroot. The machine's own binfmt_misc is neither used nor changed (a
# binfmt_misc per user namespace needs Linux 6.7 or later). User and group
# IDs below 65536 are mapped to themselves, so the files made inside have
# the owners they name.
#
# usage: private-binfmt.sh QEMU_ROOT QEMU COMMAND [ARGUMENT...]
#        private-binfmt.sh QEMU_ROOT QEMU --check   (exit 0 if it can work here, else say why)
#   QEMU_ROOT  qemu-user-static unpacked (cmake/debian-root.sh bookworm qemu)
#   QEMU       the emulator, a qemu-user of cmake/targets.tab (qemu-arm)

set -u
qemu_root=$1 name=$2
shift 2
qemu=$qemu_root/usr/bin/$name-static
[ -x "$qemu" ] || {
    echo "private-binfmt.sh: no $name-static in $qemu_root" >&2
    exit 1
}
# The package's rule for the emulator, with the interpreter opened when it
# is registered (F), so that it runs in a chroot.
rule=$(sed -E "s|:[^:]*:[A-Z]*$|:$qemu:FP|" "$qemu_root/usr/lib/binfmt.d/$name.conf") || exit 1

if [ "${1:-}" = --check ]; then
    set -- true
fi
[ "$(id -u)" = 0 ] || {
    echo "private-binfmt.sh: only root can map the user IDs of a root filesystem" >&2
    exit 1
}

go=$(mktemp -u) && mkfifo -m 600 "$go" || exit 1
trap 'rm -f "$go"' EXIT
# The namespace's maps are written from outside, once it exists; the
# command starts only then.
unshare --user --mount --pid --fork --kill-child bash -c '
    read -r _ <"$0"
    mount -t proc proc /proc &&
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
        echo "$1" >/proc/sys/fs/binfmt_misc/register || {
        echo "private-binfmt.sh: no binfmt_misc of its own in a user namespace here (Linux $(uname -r); 6.7 or later has one)" >&2
        exit 1
    }
    shift
    exec "$@"' "$go" "$rule" "$@" &
namespace=$!
own=$(readlink /proc/self/ns/user)
for _ in $(seq 500); do
    [ "$(readlink "/proc/$namespace/ns/user" 2>/dev/null)" = "$own" ] || break
    sleep 0.01
done
for map in uid_map gid_map; do
    echo "0 0 65536" >"/proc/$namespace/$map" 2>/dev/null || {
        kill "$namespace" 2>/dev/null
        echo "private-binfmt.sh: cannot make a user namespace here" >&2
        exit 1
    }
done
echo go >"$go"
wait "$namespace"
