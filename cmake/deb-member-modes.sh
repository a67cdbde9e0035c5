#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Sets the mode of every member of a .deb's ar archive (debian-binary,
# control.tar.*, data.tar.*) to 0644. cpack writes those members from files
# it has just made, so their modes would carry the umask of the cpack run;
# dpkg ignores them, but the package's bytes would differ with the umask.
#
# usage: deb-member-modes.sh FILE.deb

set -eu
deb=$1
size=$(stat -c %s "$deb")
[ "$(head -c 8 "$deb")" = '!<arch>' ] || { echo "$deb: not an ar archive" >&2; exit 1; }
offset=8
while [ "$offset" -lt "$size" ]; do
    member_size=$(dd if="$deb" bs=1 skip=$((offset + 48)) count=10 status=none | tr -d ' ')
    printf '%-8s' 100644 | dd of="$deb" bs=1 seek=$((offset + 40)) conv=notrunc status=none
    offset=$((offset + 60 + member_size + member_size % 2))
done
