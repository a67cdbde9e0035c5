#!/bin/bash
# The Debian package that cpack makes in a build folder, made under umask
# 077: its name and control fields, its contents and their modes, the binary
# inside it, and lintian's verdict (no error or warning; informational and
# pedantic tags are shown).
#
# usage: deb.sh CPACK BUILD_DIR ARCH VERSION

set -u
cpack=$1 build=$2 arch=$3 version=$4
here=$(dirname "$0")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && umask 077 && "$cpack" -G DEB -B "$out" >"$out/cpack.log" 2>&1) || {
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
floor=$(bash "$here/../../cmake/elf-facts.sh" "$out/root/usr/bin/modeflag" glibc_required)
expect_field Package modeflag
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Depends "libc6 (>= $floor)"
bash "$here/check-rootfs.sh" "$out/root" "$arch" usr/bin/modeflag usr/share/man/man1/modeflag.1.gz \
    usr/share/doc/modeflag/copyright usr/share/doc/modeflag/changelog.gz || failures=$((failures + 1))

if ! command -v lintian >/dev/null; then
    echo "FAIL: lintian is not installed (Debian package lintian)"
    failures=$((failures + 1))
else
    lintian --pedantic --display-info --display-experimental "$deb" 2>/dev/null >"$out/lintian"
    sed 's/^/lintian: /' "$out/lintian"
    if grep -q '^[EW]: ' "$out/lintian"; then
        echo "FAIL: lintian reports errors or warnings"
        failures=$((failures + 1))
    else
        echo "ok: lintian --pedantic: no error or warning"
    fi
fi
[ "$failures" = 0 ]
