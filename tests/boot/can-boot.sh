#!/bin/bash
# Whether this machine can make and boot the test systems; if not, says
# why and exits 1. Fetches qemu-user-static (unpacked) to find out.
set -u
here=$(cd "$(dirname "$0")" && pwd)
for need in qemu-system-arm:qemu-system-arm mmdebstrap:mmdebstrap mkfs.ext4:e2fsprogs debugfs:e2fsprogs \
    cpio:cpio unshare:util-linux arch-test:arch-test; do
    command -v "${need%%:*}" >/dev/null || {
        echo "${need%%:*} is missing (Debian package ${need#*:})"
        exit 1
    }
done
qemu_root=$(bash "$here/../../cmake/debian-root.sh" bookworm qemu "${MODEFLAG_ROOT_CACHE:-}" 2>&1) || {
    echo "qemu-user-static could not be fetched: $qemu_root"
    exit 1
}
bash "$here/private-binfmt.sh" "$(tail -1 <<<"$qemu_root")" --check
