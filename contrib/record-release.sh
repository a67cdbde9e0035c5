#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Records a release in the recipes: the sha256 of the release tarball that
# cmake/dist.sh makes from COMMIT (default HEAD), with the commit it is of,
# and LICENSE's md5 and sha256, in the Yocto recipe and the Buildroot
# package's hash file. Run it once the release commit is made, and commit
# what it changed: a change to contrib/ alone, which the tarball leaves
# out, so the release stays the same bytes.
#
# usage: bash contrib/record-release.sh [COMMIT]

set -eu
export LC_ALL=C
repo=$(cd "$(dirname "$0")/.." && pwd -P)
commit=$(git -C "$repo" rev-parse "${1:-HEAD}^{commit}")
version=$(sed -n 's/^ *VERSION \([0-9][0-9.]*\)$/\1/p' "$repo/CMakeLists.txt" | head -n 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

git clone -q --no-checkout "$repo" "$work/clone"
git -C "$work/clone" checkout -q "$commit"
bash "$work/clone/cmake/dist.sh" "$work/clone" "$work/out" "$version"
tarball=$(cut -d' ' -f1 "$work/out/modeflag-$version.tar.gz.sha256")
license_md5=$(md5sum <"$work/clone/LICENSE" | cut -d' ' -f1)
license_sha256=$(sha256sum <"$work/clone/LICENSE" | cut -d' ' -f1)

recipe=$repo/contrib/yocto/meta-modeflag/recipes-support/modeflag/modeflag_$version.bb
[ -f "$recipe" ] || git -C "$repo" mv contrib/yocto/meta-modeflag/recipes-support/modeflag/modeflag_*.bb "$recipe"
sed -i -e "s/^# modeflag-.*\\.tar\\.gz of commit .*/# modeflag-$version.tar.gz of commit $commit/" \
    -e "s/^SRC_URI\\[sha256sum\\] = .*/SRC_URI[sha256sum] = \"$tarball\"/" \
    -e "s/md5=[0-9a-f]*/md5=$license_md5/" "$recipe"
sed -i "s/^MODEFLAG_VERSION = .*/MODEFLAG_VERSION = $version/" "$repo/contrib/buildroot/package/modeflag/modeflag.mk"
hash=$repo/contrib/buildroot/package/modeflag/modeflag.hash
sed -i -e "s/^# modeflag-.*\\.tar\\.gz of commit .*/# modeflag-$version.tar.gz of commit $commit/" \
    -e "s/^sha256  [0-9a-f]*  modeflag-.*\\.tar\\.gz\$/sha256  $tarball  modeflag-$version.tar.gz/" \
    -e "s/^sha256  [0-9a-f]*  LICENSE\$/sha256  $license_sha256  LICENSE/" "$hash"
echo "recorded modeflag-$version.tar.gz of $commit: sha256 $tarball"
