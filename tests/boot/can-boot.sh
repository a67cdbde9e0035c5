#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Whether this machine can make and boot the test systems of ARCH (a Debian
# architecture of cmake/targets.tab; left out: of every target the table
# boots); if not, says why and exits 1. Fetches qemu-user-static (unpacked)
# to find out.
#
# usage: can-boot.sh [ARCH]
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../cmake/targets.sh"
if [ -n "${1:-}" ]; then
    arches=$1
else
    arches=$(modeflag_target_rows target | awk -F'\t' '$12 != "-" { print $2 }' | LC_ALL=C sort -u)
fi
needs="mmdebstrap:mmdebstrap mkfs.ext4:e2fsprogs debugfs:e2fsprogs cpio:cpio unshare:util-linux arch-test:arch-test"
qemus=
for arch in $arches; do
    modeflag_target "$arch" >/dev/null || exit 1
    needs="$machine_qemu_system:qemu-system-arm $needs"
    [[ " $qemus " = *" $machine_qemu_user "* ]] || qemus="$qemus $machine_qemu_user"
done
for need in $needs; do
    command -v "${need%%:*}" >/dev/null || {
        echo "${need%%:*} is missing (Debian package ${need#*:})"
        exit 1
    }
done
qemu_root=$(bash "$here/../../cmake/debian-root.sh" bookworm qemu "${MODEFLAG_ROOT_CACHE:-}" 2>&1) || {
    echo "qemu-user-static could not be fetched: $qemu_root"
    exit 1
}
for qemu in $qemus; do
    bash "$here/private-binfmt.sh" "$(tail -1 <<<"$qemu_root")" "$qemu" --check || exit 1
done
