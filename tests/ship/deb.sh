#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The Debian package that cpack makes in a build folder, made under umask
# 077: its name and control fields, its contents and their modes, the binary
# inside it, and lintian's verdict (no error or warning; informational and
# pedantic tags are shown).
#
# usage: deb.sh CPACK BUILD_DIR ARCH VERSION

set -u
. "$(dirname "$0")/../lib.sh"
cpack=$1 build=$2 arch=$3 version=$4
here=$(dirname "$0")
out=$work/out

(cd "$build" && umask 077 && "$cpack" -G DEB -B "$out" >"$work/cpack.log" 2>&1) || {
    quote <"$work/cpack.log"
    die "cpack failed"
}
deb=$out/modeflag_${version}_$arch.deb
[ -f "$deb" ] || die "no $(basename "$deb"); cpack made: $(ls "$out")"

# The fields checked, read at once: "Name: value" each, a continuation
# line (one that starts with a blank) kept under its field, as dpkg-deb -f
# gives a field alone.
declare -A fields
while IFS= read -r line; do
    if [[ $line = [[:blank:]]* ]] && [ -n "${name:-}" ]; then
        fields[$name]+=$'\n'$line
    elif [[ $line = *:* ]]; then
        name=${line%%:*} value=${line#*:}
        fields[$name]=${value# }
    fi
done < <(LC_ALL=C dpkg-deb -f "$deb" Package Version Architecture Depends)
expect_field() {
    local value=${fields[$1]:-}
    if [ "$value" = "$2" ]; then
        ok "$1: $value"
    else
        fail "$1: '$value', expected '$2'"
    fi
}

mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
floor=$(elf_facts "$work/root/usr/bin/modeflag" glibc_required)
expect_field Package modeflag
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Depends "libc6 (>= $floor)"
bash "$here/check-rootfs.sh" "$work/root" "$arch" usr/bin/modeflag usr/share/man/man1/modeflag.1.gz \
    usr/share/doc/modeflag/copyright usr/share/doc/modeflag/changelog.gz || fail "check-rootfs.sh: the package's files"

if ! command -v lintian >/dev/null; then
    fail "lintian is not installed (Debian package lintian)"
else
    # lintian unpacks the package in TMPDIR, and cannot open what it
    # unpacked on a path with a letter outside ASCII (as the work folder's
    # may be): /tmp, where it runs nothing it unpacked. Its tags are read
    # in a locale of no language that still carries such a letter.
    TMPDIR=/tmp LC_ALL=C.UTF-8 lintian --pedantic --display-info --display-experimental "$deb" 2>/dev/null >"$work/lintian"
    sed 's/^/lintian: /' "$work/lintian"
    if grep -q '^[EW]: ' "$work/lintian"; then
        fail "lintian reports errors or warnings"
    else
        ok "lintian --pedantic: no error or warning"
    fi
fi
finish
