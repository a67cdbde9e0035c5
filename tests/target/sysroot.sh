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

# build NAME CMAKE_ARGUMENTS...: configures and builds the tool alone
# (with the environment's CXXFLAGS, as a build system hands them over).
build() {
    local name=$1
    shift
    "$cmake" -S "$source_dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchain-$arch.cmake" \
        -DCMAKE_SYSROOT="$sysroot" -DCMAKE_CXX_COMPILER="$compiler" "$@" >"$work/$name.log" 2>&1 &&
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

# The integrator's flags add to what the toolchain needs: given as
# CMAKE_CXX_FLAGS or as CXXFLAGS, a -mcpu takes the place of the default
# -march, and the build still keeps to the sysroot: every header the
# compiler read is the sysroot's, the compiler's own, or the project's.
own=$(dirname "$("$compiler" -print-file-name=include)")
integrator_flags() { # NAME
    local commands object headers outside
    commands=$(cd "$work/$1" && ninja -t commands modeflag_tool)
    grep -q -- ' -mcpu=cortex-a9 ' <<<"$commands" || fail "$1: -mcpu=cortex-a9 is not on the compile line"
    grep -q -- ' -march=' <<<"$commands" && fail "$1: the default -march is on the compile line beside -mcpu"
    grep -q -- ' -mfloat-abi=' <<<"$commands" || fail "$1: the ABI flag is not on the compile line"
    # The compiler's depfile, as Ninja keeps it.
    object=CMakeFiles/modeflag_tool.dir/src/modeflag.cpp.o
    headers=$(cd "$work/$1" && ninja -t deps "$object" | sed -n 's/^    //p')
    outside=$(while read -r header; do
        header=$(realpath -m "$header")
        case $header in
        "$(realpath -m "$sysroot")"/* | "$(realpath -m "$own")"/* | */c++/* | "$(realpath -m "$source_dir")"/*) ;;
        *) echo "$header" ;;
        esac
    done <<<"$headers")
    if ! grep -q '/stdio\.h$' <<<"$headers"; then
        fail "$1: no stdio.h among the headers the compiler read: $headers"
    elif [ -n "$outside" ]; then
        fail "$1: headers from outside the sysroot: $outside"
    else
        echo "ok: $1: -mcpu=cortex-a9 in place of -march; every C library header is the sysroot's ($(grep -m1 '/stdio\.h$' <<<"$headers"))"
    fi
}
build cxx-flags -DCMAKE_CXX_FLAGS=-mcpu=cortex-a9 && integrator_flags cxx-flags
CXXFLAGS=-mcpu=cortex-a9 build cxxflags && integrator_flags cxxflags

# A build system's own path map (Yocto's for its debug packages) wins over
# the project's.
map=/usr/src/debug/modeflag/1.0.0
if build path-map -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS=-fdebug-prefix-map=$source_dir=$map"; then
    if strings -a "$work/path-map/modeflag" | grep -q "^$map"; then
        echo "ok: path-map: the debug information names the sources under $map"
    else
        fail "path-map: the debug information does not name $map: $(strings -a "$work/path-map/modeflag" | grep modeflag.cpp)"
    fi
fi

# The SDK's tools, named by its own prefix as an SDK's are (for Debian's
# compilers, which the wrappers call).
[[ $(basename "$compiler") = *-g++ ]] || {
    [ "$failures" = 0 ]
    exit
}
mkdir "$work/sdk"
for tool in gcc g++ objcopy strip readelf; do
    case $tool in
    gcc | g++) flags="$sdk_compile_flags $sdk_link_flags" ;;
    *) flags= ;;
    esac
    printf '#!/bin/sh\nexec %s %s "$@"\n' "${compiler%g++}$tool" "$flags" >"$work/sdk/sdk-$tool"
    chmod +x "$work/sdk/sdk-$tool"
done
if build sdk-compiler -DMODEFLAG_CROSS_PREFIX="$work/sdk/sdk-" -DCMAKE_CXX_COMPILER="$work/sdk/sdk-g++"; then
    grep -q -- '-nostdinc' "$work/sdk-compiler/CMakeCache.txt" &&
        fail "sdk-compiler: the search paths of a compiler that keeps to its sysroot were changed"
fi
[ "$failures" = 0 ]
