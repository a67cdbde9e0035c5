#!/bin/bash
# A staged install into a root filesystem.
#
# usage: install.sh BUILD_DIR ARCH

set -u
build=$1 arch=$2
here=$(dirname "$0")
rootfs=$(mktemp -d)
trap 'rm -rf "$rootfs"' EXIT

DESTDIR=$rootfs cmake --install "$build" --prefix /usr >/dev/null || exit 1
bash "$here/check-rootfs.sh" "$rootfs" "$arch"
