#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# A sysroot given to the project's ARM toolchain file takes effect: the
# binary is built against that sysroot's C library (its GLIBC floor is the
# EABI base, 2.4, or 2.34 for a glibc from 2.34 on) and every C library header is read from it, with Debian's
# cross compilers, which search /usr/<triple> first unless kept to the
# sysroot, and with an SDK's compiler that keeps to it on its own (a wrapper
# here), whose flags are then left as they are. The sysroot is a copy of
# this build's, in a folder of its own whose path holds a blank, and so is
# the build folder.
#
# Each build is configured with this build's settings (the integrator's
# compiler, flags and linker flags), then with the row's.
#
# usage: sysroot.sh CMAKE SOURCE_DIR TOOLCHAIN_FILE SYSROOT CXX_COMPILER -- OPTION...
# OPTION: what keeps this build's compiler to SYSROOT, which the SDK's
# wrapped compiler is given for the copy.
#   MODEFLAG_NESTED_CACHE (environment)  this build's settings, for cmake -C
#   MODEFLAG_CXX_FLAGS, MODEFLAG_EXE_LINKER_FLAGS (environment)  its
#     CMAKE_CXX_FLAGS, which a row that sets its own adds to, and its
#     CMAKE_EXE_LINKER_FLAGS, which each row's link must hold

set -u
. "$(dirname "$0")/../lib.sh"
cmake=$1 source_dir=$2 toolchain=$3 given_sysroot=$4 compiler=$5
shift 6


# shellcheck source=/dev/null
. "$MODEFLAG_TARGET_FACTS"

sysroot="$work/vendor sdk/sysroot"
# The floor of a program built against it: the EABI base, 2.4, but where
# its C library is glibc 2.34 or newer, whose start routine every program
# calls is at GLIBC_2.34.
expected_floor=2.4
if [ "$(printf '%s\n' 2.34 "${target_glibc_ceiling:-0}" | LC_ALL=C sort -V | tail -n 1)" = "${target_glibc_ceiling:-0}" ]; then
    expected_floor=2.34
fi
mkdir -p "$(dirname "$sysroot")"
cp -a "$given_sysroot" "$sysroot"
object=CMakeFiles/modeflag_tool.dir/src/modeflag.cpp.o

# build NAME CMAKE_ARGUMENTS...: configures and builds the tool alone
# (with the environment's CXXFLAGS, as a build system hands them over, and
# its CXX, the compiler with flags, if the row gives one).
unset CXX
integrator=(-C "${MODEFLAG_NESTED_CACHE:?MODEFLAG_NESTED_CACHE unset}")
cxx_flags=${MODEFLAG_CXX_FLAGS:-} linker_flags=${MODEFLAG_EXE_LINKER_FLAGS:-}
build() {
    local name=$1 floor word line compiler_setting=(-DCMAKE_CXX_COMPILER="$compiler")
    shift
    # CXX, where a row gives it, is the compiler: CMake takes it only where
    # none is set.
    [ -z "${CXX:-}" ] || compiler_setting=(-UCMAKE_CXX_COMPILER -UCMAKE_CXX_COMPILER_ARG1)
    "$cmake" -S "$source_dir" -B "$work/build $name" -G Ninja "${integrator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_SYSROOT="$sysroot" "${compiler_setting[@]}" "$@" >"$work/$name.log" 2>&1 &&
        "$cmake" --build "$work/build $name" --target modeflag_tool >>"$work/$name.log" 2>&1 || {
        quote <"$work/$name.log"
        fail "$name: the build failed"
        return 1
    }
    line=$(cd "$work/build $name" && ninja -t commands modeflag | tail -n 1)
    for word in $linker_flags; do
        [[ " $line " = *" $word "* ]] || fail "$name: the integrator's linker flag $word is not on the link line: $line"
    done
    floor=$(elf_facts "$work/build $name/modeflag" glibc_required)
    if [ "$target_libc_versions" != yes ]; then
        ok "$name: built (no GLIBC floor: the target's $target_libc versions no symbols)"
    elif [ "$floor" = "$expected_floor" ]; then
        ok "$name: GLIBC floor GLIBC_$expected_floor"
    else
        fail "$name: GLIBC floor GLIBC_$floor, expected GLIBC_$expected_floor from $sysroot"
    fi
}
compile_line() { (cd "$work/build $1" && ninja -t commands "$object"); }

# Every header the compiler read is the given sysroot's, the compiler's
# own, or the project's: none from the compiler's /usr/<triple>, none from
# the root the sysroot was copied from.
own=$(dirname "$("$compiler" -print-file-name=include)")
# The folders a header may lie in, resolved once (realpath -m, as each
# header is).
{ read -r real_sysroot && read -r real_own && read -r real_source; } < <(realpath -m "$sysroot" "$own" "$source_dir")
headers_kept() { # NAME
    local headers outside names=()
    headers=$(cd "$work/build $1" && ninja -t deps "$object" | sed -n 's/^    //p')
    # A relative name is the build folder's, as the compiler was run there;
    # one realpath resolves them all, a line each.
    [ -z "$headers" ] || mapfile -t names <<<"$headers"
    outside=$(cd "$work/build $1" || exit 1
        [ ${#names[@]} = 0 ] || realpath -m -- "${names[@]}" | while read -r header; do
        case $header in
        "$real_sysroot"/* | "$real_own"/* | */c++/* | "$real_source"/*) ;;
        *) echo "$header" ;;
        esac
    done)
    if ! grep -q '/stdio\.h$' <<<"$headers"; then
        fail "$1: no stdio.h among the headers the compiler read: $headers"
    elif [ -n "$outside" ]; then
        fail "$1: headers from outside the given sysroot: $outside"
    else
        ok "$1: every C library header is the given sysroot's ($(grep -m1 '/stdio\.h$' <<<"$headers"))"
    fi
}
build debian-compilers && headers_kept debian-compilers

# The integrator's flags add to what the toolchain needs: given as
# CMAKE_CXX_FLAGS or as CXXFLAGS, a -mcpu takes the place of the default
# -march, and the build still keeps to the sysroot.
integrator_flags() { # NAME
    local line
    line=$(compile_line "$1")
    grep -q -- ' -mcpu=cortex-a9 ' <<<"$line" || fail "$1: -mcpu=cortex-a9 is not on the compile line: $line"
    # The row's -march, not one that the integrator gave beside its -mcpu.
    for word in ${target_row_flags:-}; do
        [[ $word = -march=* && " $cxx_flags " != *" $word "* ]] || continue
        [[ " $line " = *" $word "* ]] && fail "$1: the default $word is on the compile line beside -mcpu: $line"
    done
    # The ABI flag, but where the compiler's own flags choose softfp (a
    # wrapper's), for which the row's soft gives way.
    if [ "${target_default_float_abi:-}" != soft ] || [ -z "${target_default_fp_arch:-}" ]; then
        grep -q -- ' -mfloat-abi=' <<<"$line" || fail "$1: the ABI flag is not on the compile line: $line"
    fi
    headers_kept "$1"
}

# With a build system's map of the sources for the macros alone (a Yocto
# recipe's), which leaves the project's maps of the debug information.
map=/usr/src/debug/modeflag/1.0.0
if build cxx-flags -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS=$cxx_flags -mcpu=cortex-a9 '-fmacro-prefix-map=$source_dir=$map'"; then
    integrator_flags cxx-flags
    named=$(strings -a "$work/build cxx-flags/modeflag" | grep -F -e "$source_dir" -e "$work/build cxx-flags")
    if [ -z "$named" ]; then
        ok "cxx-flags: with a map for the macros alone, the debug information names neither the source's folder nor the build's"
    else
        fail "cxx-flags: a map for the macros alone took the project's maps from the debug information: it names $named"
    fi
fi
CXXFLAGS="$cxx_flags -mcpu=cortex-a9" build cxxflags -UCMAKE_CXX_FLAGS && integrator_flags cxxflags

# The compiler given as CXX with a flag of its own, as the docs give it:
# the flag takes effect, and takes the place of the default of its kind.
# (Its flags alone: an FPU among the integrator's would come after it.)
if CXX="\"$compiler\" -mfpu=neon-vfpv4" build cxx-env -DCMAKE_CXX_FLAGS=; then
    line=$(compile_line cxx-env)
    if [ "$(grep -oE -- ' -mfpu=[^ ]+' <<<"$line" | tail -n 1)" = " -mfpu=neon-vfpv4" ]; then
        ok "cxx-env: CXX's -mfpu=neon-vfpv4 is the compile line's FPU"
    else
        fail "cxx-env: CXX='$compiler -mfpu=neon-vfpv4' is not the compile line's FPU: $line"
    fi
    headers_kept cxx-env
fi

# A build system's own path map (Yocto's for its debug packages) wins over
# the project's.
if build path-map -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS=$cxx_flags '-fdebug-prefix-map=$source_dir=$map'"; then
    if strings -a "$work/build path-map/modeflag" | grep -q "^$map"; then
        ok "path-map: the debug information names the sources under $map"
    else
        fail "path-map: the debug information does not name $map: $(strings -a "$work/build path-map/modeflag" | grep modeflag.cpp)"
    fi
fi

# The SDK's tools, named by its own prefix as an SDK's are (for Debian's
# compilers, which the wrappers call, with what keeps them to the sysroot).
if [[ $(basename "$compiler") = *-g++ ]] && [ "$target_libc_versions" = yes ]; then
    mkdir "$work/sdk"
    for tool in gcc g++ objcopy strip readelf; do
        # An SDK whose compilers have no binutils beside them has none of its own.
        command -v "${compiler%g++}$tool" >/dev/null || continue
        flags=()
        case $tool in
        gcc | g++) flags=("${@//"$given_sysroot"/$sysroot}") ;;
        esac
        printf '#!/bin/sh\nexec %q' "${compiler%g++}$tool" >"$work/sdk/sdk-$tool"
        [ ${#flags[@]} = 0 ] || printf ' %q' "${flags[@]}" >>"$work/sdk/sdk-$tool"
        printf ' "$@"\n' >>"$work/sdk/sdk-$tool"
        chmod +x "$work/sdk/sdk-$tool"
    done
    if build sdk-compiler -DMODEFLAG_CROSS_PREFIX="$work/sdk/sdk-" -DCMAKE_CXX_COMPILER="$work/sdk/sdk-g++"; then
        line=$(compile_line sdk-compiler)
        if grep -q -- '-nostdinc' <<<"$line"; then
            fail "sdk-compiler: the search paths of a compiler that keeps to its sysroot were changed: $line"
        else
            ok "sdk-compiler: its search paths are left as they are"
        fi
    fi
else
    skip_row "sdk-compiler: the compiler, $(basename "$compiler"), is not a glibc cross gcc to wrap"
fi
finish
