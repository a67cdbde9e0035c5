#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The same source gives the same .deb bytes: built from two folders, at two
# times and under two umasks (one, with a cpack older than 3.19, which
# leaves the umask in the ar member headers), with no SOURCE_DATE_EPOCH in
# the environment,
# as RelWithDebInfo (so the stripped binary must not carry its folder). Once
# for two copies of the tree's files without .git (a release tarball), and
# once for two copies with it when the source is a git checkout.
#
# usage: reproducible.sh SOURCE_DIR CMAKE CPACK ARCH VERSION [CMAKE_ARGUMENT...]
# A CMAKE_ARGUMENT may name a file of the source tree as @SOURCE@/path.

set -u
. "$(dirname "$0")/../lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$1 cmake=$2 cpack=$3 arch=$4 version=$5
shift 5
arguments=("$@")
unset SOURCE_DATE_EPOCH

# An initial cache (-C FILE) is this build's settings, from its build
# folder. The integrator's path maps in it name this build's source and
# build folders: each copy is built as the integrator builds it, with the
# maps of its own folders.
settings='' build_dir=''
for i in "${!arguments[@]}"; do
    if [ "${arguments[$i]}" = -C ] && [ -n "${arguments[$((i + 1))]:-}" ]; then
        settings=${arguments[$((i + 1))]} build_dir=$(cd "$(dirname "$settings")" && pwd)
    fi
done
settings_for() { # TREE BUILD: the settings with the maps of TREE and BUILD
    local content map
    content=$(<"$settings")
    for map in debug file macro; do
        content=${content//"-f$map-prefix-map=$build_dir="/"-f$map-prefix-map=$2="}
        content=${content//"-f$map-prefix-map=$source_dir="/"-f$map-prefix-map=$1="}
    done
    printf '%s\n' "$content"
}

second_umask=077
cpack_version=$("$cpack" --version | sed -n 's/^cpack version \([0-9.]*\).*/\1/p')
if [ "$(printf '%s\n' "$cpack_version" 3.19 | LC_ALL=C sort -V | head -1)" != 3.19 ]; then
    echo "cpack $cpack_version: both builds under umask 022"
    second_umask=022
fi

# package NAME UMASK: configures, builds and packages $work/NAME/src into
# $work/NAME.deb.
package() {
    local name=$1 mask=$2 tree=$work/$1/src
    (
        umask "$mask"
        local given=("${arguments[@]//@SOURCE@/$tree}") i
        if [ -n "$settings" ]; then
            settings_for "$tree" "$work/$name/build" >"$work/$name.settings.cmake"
            for i in "${!given[@]}"; do
                [ "${given[$i]}" != "$settings" ] || given[i]=$work/$name.settings.cmake
            done
        fi
        "$cmake" -S "$tree" -B "$work/$name/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
            "${given[@]}" &&
            "$cmake" --build "$work/$name/build" &&
            cd "$work/$name/build" && "$cpack" -G DEB -B "$work/$name/package"
    ) >"$work/$name.log" 2>&1 || {
        quote <"$work/$name.log"
        fail "$name: the build or cpack failed"
        return 1
    }
    cp "$work/$name/package/modeflag_${version}_$arch.deb" "$work/$name.deb"
}

# compare A B: the two packages must be the same bytes.
compare() {
    local a=$work/$1.deb b=$work/$2.deb
    (cd "$work" && sha256sum "$1.deb" "$2.deb")
    if cmp -s "$a" "$b"; then
        ok "$1 and $2 are the same bytes"
    else
        fail "$1 and $2 differ:"
        diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b")
        diff <(ar tv "$a") <(ar tv "$b")
    fi
}

copy_tree() { # NAME [--with-git]: the source's files (tests/source-copy.sh)
    bash "$here/../source-copy.sh" ${2:+"$2"} "$source_dir" "$work/$1/src" || fail "$1: the source could not be copied"
}

copy_tree tarball-a && package tarball-a 022
copy_tree tarball-b && find "$work/tarball-b/src" -exec touch -h -d '2001-02-03 04:05:06' {} + &&
    package tarball-b $second_umask
[ -e "$work/tarball-a.deb" ] && [ -e "$work/tarball-b.deb" ] && compare tarball-a tarball-b

# The copies with the history, as the packages' date is taken from it, where
# the tree has one (another owner's checkout too, which git reads as safe).
if [ "$(git -c safe.directory='*' -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source_dir" && pwd -P)" ]; then
    copy_tree git-a --with-git && copy_tree git-b --with-git && package git-a 022 && sleep 1 &&
        package git-b $second_umask && compare git-a git-b
else
    skip_row "the two copies with git history: $source_dir has none (no .git), so both packages above took the date of cmake/debian/changelog"
fi
finish
