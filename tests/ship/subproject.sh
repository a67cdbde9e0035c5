#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# modeflag as a subproject: a parent project with its own mipc and demo
# targets adds it, once handing it the platform library and once letting it
# build its stand-in, then builds and installs. The install holds the tool
# and its man page; no tests or packaging of modeflag's are configured, and
# every cache setting it adds is named MODEFLAG_ or modeflag_.
#
# usage: subproject.sh CMAKE SOURCE_DIR MIPC_LIBRARY ARCH [CMAKE_ARGUMENT...]
# A CMAKE_ARGUMENT may name a file of the source tree as @SOURCE@/path.

set -u
. "$(dirname "$0")/../lib.sh"
cmake=$1 source_dir=$2 mipc_library=$3 arch=$4
shift 4
arguments=("${@//@SOURCE@/$source_dir}")
here=$(dirname "$0")

for variant in platform-library stand-in; do
    library_setting=()
    [ $variant = platform-library ] && library_setting=(-DMODEFLAG_MIPC_LIBRARY="$mipc_library")
    build=$work/$variant/build
    "$cmake" -S "$here/subproject" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMODEFLAG_SOURCE_DIR="$source_dir" \
        -DPARENT_MIPC_LIBRARY="$mipc_library" "${library_setting[@]}" "${arguments[@]}" >"$work/log" 2>&1 &&
        "$cmake" --build "$build" >>"$work/log" 2>&1 &&
        DESTDIR=$work/$variant/rootfs "$cmake" --install "$build" --prefix /usr >>"$work/log" 2>&1 || {
        quote <"$work/log"
        fail "$variant: the parent project did not configure, build and install"
        continue
    }
    ok "$variant: the parent project configured, built and installed"
    for unwanted in modeflag/tests modeflag/bench CPackConfig.cmake modeflag/CPackConfig.cmake; do
        if [ -e "$build/$unwanted" ]; then
            fail "$variant: $unwanted was made in a subproject build"
        fi
    done
    # CMake's own (CMAKE_, and internal ones starting with _) and the parent's aside.
    foreign=$(grep -vE '^(//|#|$|CMAKE_|_|MODEFLAG_|modeflag_|PARENT_|parent_)' "$build/CMakeCache.txt" | cut -d: -f1)
    if [ -n "$foreign" ]; then
        fail "$variant: cache settings not named for modeflag: $foreign"
    else
        ok "$variant: every cache setting it adds is modeflag's"
    fi
    bash "$here/check-rootfs.sh" "$work/$variant/rootfs" "$arch" || fail "$variant: check-rootfs.sh"
done
finish
