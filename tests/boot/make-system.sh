#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Makes what a booted test system is made of, once, and keeps it outside any
# build folder: a Debian root filesystem (minbase, systemd) for one
# architecture, the release's kernel for its board, and an initrd that
# mounts the root disk; the kernel and the user-mode emulator are the
# architecture's machine in cmake/targets.tab.
#
# usage: make-system.sh RELEASE ARCH [CACHE_DIR]
#   RELEASE    a release of cmake/targets.tab that has ARCH's own packages
#              (its release rows)
#   ARCH       a Debian architecture of cmake/targets.tab (armhf, armel)
#   CACHE_DIR  where systems are kept: CACHE_DIR/RELEASE-ARCH-HASH, the hash
#              being that of what the system is made of (this script, the
#              initrd's init, the kernel and root packages); empty or left
#              out: beside cmake/debian-root.sh's target roots
#
# Prints the system's folder (root/, vmlinuz, initrd.img) on standard output;
# a system is made whole or not at all. Everything comes from Debian's
# archive with its signatures checked; the root's package scripts run under
# the architecture's qemu-user emulator through a binfmt_misc instance of their own
# (private-binfmt.sh), unpacked from Debian's qemu-user-static, which is
# not installed. Needs root, mmdebstrap and cpio. The archive, the keyring,
# the cache's folder and its partial folders are the root maker's
# (cmake/debian-root.sh, sourced).

set -u -o pipefail
release=$1 arch=$2 cache=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
debian_root=$here/../../cmake/debian-root.sh
# shellcheck disable=SC2034 # read by debian-root.sh, in its messages
maker_name=make-system.sh
# shellcheck source=../../cmake/debian-root.sh
. "$debian_root"
system_packages=systemd-sysv,udev
modeflag_target "$arch" >/dev/null || die "no target of $modeflag_targets_table is $arch"
archive=$(modeflag_release "$release" "$arch" 2>/dev/null) || die "no release $release of $arch in $modeflag_targets_table"
[ "$archive" = own ] ||
    die "$release has no $arch packages of its own to make a system of, only $archive ones ($modeflag_targets_table)"

kernel_set=kernel-$machine_kernel_arch-$machine_kernel_flavour
kernel_root=$(bash "$debian_root" "$release" "$kernel_set" "${MODEFLAG_ROOT_CACHE:-}") ||
    die "cannot make the $release kernel root ($kernel_set)"
# Beside the folder of target roots.
[ -n "$cache" ] || cache=$(dirname "$(root_cache_dir "${MODEFLAG_ROOT_CACHE:-}")")/systems
qemu_root=$(bash "$debian_root" bookworm qemu "${MODEFLAG_ROOT_CACHE:-}") || die "cannot fetch qemu-user-static"
key=$(cat "$0" "$here/initrd-init" "$kernel_root/.packages" <(echo "$release $arch $system_packages") | sha256sum | cut -c1-12)
dest=$cache/$release-$arch-$key
mkdir -p "$cache" || die "cannot make $cache"
remove_stale_partials "$cache"
# One maker at a time per system; a second waits and takes what the first made.
exec 9>"$dest.lock"
flock 9
if [ -e "$dest/.made" ]; then
    echo "$dest"
    exit 0
fi
mirror=$(debian_mirror) || exit 1
make_partial "$dest"

echo "making the $release $arch system from $mirror: minbase, $system_packages" >&2
start=$SECONDS
bash "$here/private-binfmt.sh" "$qemu_root" "$machine_qemu_user" mmdebstrap --mode=root --variant=minbase --architectures="$arch" \
    --include="$system_packages" --keyring="$keyring" --aptopt='Acquire::Retries "3"' \
    "$release" "$work/root" "$mirror" >"$work/mmdebstrap.log" 2>&1 || {
    sed 's/^/  /' "$work/mmdebstrap.log" >&2
    die "mmdebstrap could not make the $release $arch root"
}
echo "  root made in $((SECONDS - start)) s" >&2
# The guest's console is the serial port; it has no network, and the disk
# is its root.
echo "/dev/vda / ext4 rw,errors=remount-ro 0 1" >"$work/root/etc/fstab"
echo "debian-$release-$arch" >"$work/root/etc/hostname"

# The kernel and the modules the root disk needs, in load order.
vmlinuz=$(find "$kernel_root/boot" -maxdepth 1 -name 'vmlinuz-*' | LC_ALL=C sort | head -1)
cp "$vmlinuz" "$work/vmlinuz"
modules=$(dirname "$(find "$kernel_root/lib/modules" -name modules.order | head -1)")
initrd=$work/initrd
mkdir -p "$initrd/bin" "$initrd/modules.d"
cp "$kernel_root/bin/busybox" "$initrd/bin/busybox"
cp "$here/initrd-init" "$initrd/init"
chmod 755 "$initrd/init"
: >"$initrd/modules"
add_module() { # NAME: the module after those it depends on
    local name=${1//-/_} file dependency
    grep -qx "$name" "$initrd/modules" && return 0
    file=$(find "$modules" \( -name "$name.ko" -o -name "${name//_/-}.ko" \) | head -1)
    [ -n "$file" ] || return 0 # built into this kernel
    for dependency in $(tr '\0' '\n' <"$file" | sed -n 's/^depends=//p' | tr , ' '); do
        add_module "$dependency"
    done
    cp "$file" "$initrd/modules.d/$name.ko"
    echo "$name" >>"$initrd/modules"
}
# ext4 asks the crypto layer for crc32c by name, which no depends= tells.
for module in virtio_mmio virtio_pci virtio_blk crc32c_generic ext4; do
    add_module $module
done
(cd "$initrd" && find . | LC_ALL=C sort | cpio --quiet -o -H newc -R 0:0 | gzip -9n) >"$work/initrd.img" ||
    die "cannot make the initrd"
rm -rf "$initrd"
cp "$kernel_root/.packages" "$work/kernel.packages"
touch "$work/.made"
mv -T "$work" "$dest" || die "cannot move the system to $dest"
trap - EXIT
echo "  made $dest" >&2
echo "$dest"
