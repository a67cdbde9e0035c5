#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# A build for a C library other than glibc makes no Debian package: cpack
# -G DEB stops, saying why, and leaves no .deb, where one would install
# with "Depends: libc6" and not start.
#
# usage: deb-refused.sh CPACK BUILD_DIR

. "$(dirname "$0")/../lib.sh"
cpack=$1 build=$2

(cd "$build" && "$cpack" -G DEB -B "$work/out") >"$work/cpack.log" 2>&1
status=$?
made=$(find "$work/out" -maxdepth 1 -name '*.deb' 2>/dev/null)
if [ "$status" = 0 ]; then
    fail "cpack -G DEB made a package, with status 0: ${made:-no .deb}"
elif ! tr '\n' ' ' <"$work/cpack.log" | tr -s ' ' |
    grep -q 'no Debian package for a target whose C library is not glibc .*: it would depend on libc6'; then
    fail "cpack -G DEB failed (status $status) without saying that the C library is not glibc"
elif [ -n "$made" ]; then
    fail "cpack -G DEB failed, yet left $made"
else
    ok "cpack -G DEB refuses, with status $status: $(tr '\n' ' ' <"$work/cpack.log" | tr -s ' ' |
        grep -o 'no Debian package[^)]*): it would depend on libc6')"
fi
[ "$failures" = 0 ] || quote <"$work/cpack.log"
finish
