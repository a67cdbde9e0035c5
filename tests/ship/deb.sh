#!/bin/bash
# The Debian package that cpack makes in a build folder: its name, control
# fields and contents, and the binary inside it.
#
# usage: deb.sh BUILD_DIR ARCH VERSION

set -u
build=$1 arch=$2 version=$3
here=$(dirname "$0")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || {
    cat "$out/cpack.log"
    exit 1
}
deb=$out/modeflag_${version}_$arch.deb
[ -f "$deb" ] || {
    echo "FAIL: no $(basename "$deb"); cpack made: $(ls "$out")"
    exit 1
}

failures=0
expect_field() {
    local value
    value=$(dpkg-deb -f "$deb" "$1")
    if [ "$value" = "$2" ]; then
        echo "ok: $1: $value"
    else
        echo "FAIL: $1: '$value', expected '$2'"
        failures=$((failures + 1))
    fi
}

mkdir "$out/root"
dpkg-deb -x "$deb" "$out/root"
floor=$(bash "$here/../target/glibc-floor.sh" "$out/root/usr/bin/modeflag")
expect_field Package modeflag
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Depends "libc6 (>= $floor)"
bash "$here/check-rootfs.sh" "$out/root" "$arch" || failures=$((failures + 1))
[ "$failures" = 0 ]
