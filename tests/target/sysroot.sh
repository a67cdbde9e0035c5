#!/bin/bash
# A sysroot given to the ARM toolchain file takes effect: the binary is built
# against the sysroot's C library (its GLIBC floor is the EABI base, 2.4),
# with Debian's cross compilers, which search /usr/<triple> first unless kept
# to the sysroot, and with an SDK's compiler that keeps to it on its own (a
# wrapper here), whose flags are then left as they are.
#
# usage: sysroot.sh CMAKE SOURCE_DIR ARCH SYSROOT CXX_COMPILER SDK_COMPILE_FLAGS SDK_LINK_FLAGS

set -u
cmake=$1 source_dir=$2 arch=$3 sysroot=$4 compiler=$5 sdk_compile_flags=$6 sdk_link_flags=$7
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# build NAME CMAKE_ARGUMENTS...: configures and builds the tool alone.
build() {
    local name=$1
    shift
    "$cmake" -S "$source_dir" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchain-$arch.cmake" \
        -DCMAKE_SYSROOT="$sysroot" "$@" >"$work/$name.log" 2>&1 &&
        "$cmake" --build "$work/$name" --target modeflag_tool >>"$work/$name.log" 2>&1 || {
        cat "$work/$name.log"
        fail "$name: the build failed"
        return 1
    }
    local floor
    floor=$(bash "$here/glibc-floor.sh" "$work/$name/modeflag")
    if [ "$floor" = 2.4 ]; then
        echo "ok: $name: GLIBC floor GLIBC_2.4"
    else
        fail "$name: GLIBC floor GLIBC_$floor, expected GLIBC_2.4 from $sysroot"
    fi
}

build debian-compilers

# The SDK's tools, named by its own prefix as an SDK's are.
mkdir "$work/sdk"
for tool in gcc g++ objcopy strip readelf; do
    case $tool in
    gcc | g++) flags="$sdk_compile_flags $sdk_link_flags" ;;
    *) flags= ;;
    esac
    printf '#!/bin/sh\nexec %s %s "$@"\n' "${compiler%g++}$tool" "$flags" >"$work/sdk/sdk-$tool"
    chmod +x "$work/sdk/sdk-$tool"
done
if build sdk-compiler -DMODEFLAG_CROSS_PREFIX="$work/sdk/sdk-"; then
    grep -q -- '-nostdinc' "$work/sdk-compiler/CMakeCache.txt" &&
        fail "sdk-compiler: the search paths of a compiler that keeps to its sysroot were changed"
fi
[ "$failures" = 0 ]
