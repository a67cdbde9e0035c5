#!/bin/bash
# A staged install into a root filesystem, as a CI job with umask 077 makes
# it, stripped as for a device.
#
# usage: install.sh CMAKE BUILD_DIR ARCH

set -u
cmake=$1 build=$2 arch=$3
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(umask 077 && DESTDIR=$work/rootfs "$cmake" --install "$build" --prefix /usr --strip >/dev/null) || exit 1
bash "$here/check-rootfs.sh" "$work/rootfs" "$arch"
