#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The package as on a device: a root filesystem with a Debian release's C
# library for the target, the .deb installed into it by dpkg (whose own
# dependency check runs against the root's libc6), the stand-in in its
# /usr/lib under the name the tool needs, and the installed tool run by the root's loader under qemu-arm,
# with no LD_LIBRARY_PATH, writing the flag item.
#
# usage: device.sh CPACK BUILD_DIR ARCH VERSION STAND_IN ROOT LOADER_ROOT LOADER QEMU
#   ROOT         a root made by cmake/debian-root.sh, or a vendor SDK's sysroot
#   LOADER_ROOT  the folder in it that holds the target's lib/ (ROOT, or ROOT/usr/<triple>)
#   LOADER       the dynamic loader's path on the device (/lib/ld-linux-armhf.so.3)

set -u
. "$(dirname "$0")/../lib.sh"
cpack=$1 build=$2 arch=$3 version=$4 stand_in=$5 root=$6 loader_root=$7 loader=$8 qemu=$9

(cd "$build" && "$cpack" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || {
    quote <"$work/cpack.log"
    die "cpack could not make the package"
}
deb=$work/package/modeflag_${version}_$arch.deb

# The device: the root's loader and C library where the root keeps them,
# and what dpkg knows of it: libc6 at the root's version, as the root's own
# dpkg records it, else as its maker did, else the C library's own.
device=$work/device
mkdir -p "$device/usr/lib" "$device/var/lib/dpkg/info" "$device/var/lib/dpkg/updates"
libc=
for candidate in "$loader_root"/lib/*-linux-gnu*/libc.so.6 "$loader_root"/lib/libc.so.6 \
    "$loader_root"/usr/lib/*-linux-gnu*/libc.so.6 "$loader_root"/usr/lib/libc.so.6; do
    if [ -z "$libc" ] && [ -e "$candidate" ]; then
        libc=${candidate#"$loader_root"/}
    fi
done
if [ -z "$libc" ] || [ ! -e "$loader_root$loader" ]; then
    die "no libc.so.6 or $loader in $loader_root"
fi
mkdir -p "$(dirname "$device/$libc")" "$(dirname "$device$loader")"
cp -L "$loader_root/$libc" "$device/$libc"
cp -L "$loader_root$loader" "$device$loader"
if [ -e "$root/.libc6-version" ]; then
    libc6_version=$(cat "$root/.libc6-version")
elif libc6_version=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f '${Version}' "libc6:$arch" 2>/dev/null) &&
    [ -n "$libc6_version" ]; then
    :
else
    libc6_version=$(elf_facts "$loader_root/$libc" glibc_defined)
fi
: >"$device/var/lib/dpkg/info/libc6:$arch.list"
printf '%s\n' "$(dpkg --print-architecture)" "$arch" >"$device/var/lib/dpkg/arch"
cat >"$device/var/lib/dpkg/status" <<STATUS
Package: libc6
Status: install ok installed
Priority: optional
Section: libs
Maintainer: The root's maker <root@localhost>
Architecture: $arch
Multi-Arch: same
Version: $libc6_version
Description: GNU C Library: Shared libraries

STATUS


as_root=()
[ "$(id -u)" = 0 ] || as_root=(--force-not-root)
if dpkg --root="$device" "${as_root[@]}" -i "$deb" >"$work/dpkg.log" 2>&1; then
    ok "dpkg installed $(basename "$deb") against libc6:$arch $libc6_version"
else
    quote <"$work/dpkg.log"
    die "dpkg did not install $(basename "$deb") against libc6:$arch $libc6_version"
fi
# The stand-in under the name the tool needs (its DT_NEEDED), as the
# configure read it: the platform library's SONAME.
# shellcheck source=/dev/null
. "$MODEFLAG_TARGET_FACTS"
cp "$stand_in" "$device/usr/lib/${target_mipc_soname:-libmipc.so}"

# The device's environment is the test's: none of the caller's (a QEMU_
# setting, a preload) reaches it.
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C TMPDIR="$work" MIPC_STORE_DIR="$work/store" \
    "$qemu" -L "$device" "$device/usr/bin/modeflag" s </dev/null >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "modeflag s: exit status $status, expected 1"
[ -s "$work/out" ] && fail "modeflag s printed: $(cat "$work/out")"
[ -s "$work/err" ] && fail "modeflag s wrote to standard error: $(cat "$work/err")"
value=$(cat "$work/store/13.1.2.-1" 2>&1)
if [ "$value" = 1 ]; then
    ok "the installed modeflag s wrote 1 to the item"
else
    fail "the item holds '$value', expected 1"
fi
finish
