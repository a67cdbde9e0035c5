#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Builds and installs the project as an embedded build system does: its own
# plain toolchain file naming only the compilers, Release, no tests, an empty
# install run path, the platform's libmipc.so given, DESTDIR install,
# stripped (with the strip configure found for the target's code: such a
# compiler has no binutils under its name). Then checks what was installed
# as the device would see it.
#
# The build system's compiler keeps to its sysroot on its own, as an SDK's
# does: here a wrapper around this build's compiler command (the compiler,
# its arguments and flags, the sysroot, the target's flags), and the
# integrator's flags come with this build's settings.
#
# usage: embedded-build.sh CMAKE SOURCE_DIR MIPC_LIBRARY ARCH CMAKE_ARGUMENT... -- COMPILER_WORD...

set -u
. "$(dirname "$0")/../lib.sh"
cmake=$1 source_dir=$2 mipc_library=$3 arch=$4
shift 4
arguments=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    arguments+=("$1")
    shift
done
shift
here=$(dirname "$0")

printf '#!/bin/sh\nexec' >"$work/sdk-c++"
printf ' %q' "$@" >>"$work/sdk-c++"
printf ' "$@"\n' >>"$work/sdk-c++"
chmod +x "$work/sdk-c++"
{
    case $arch in
    armhf | armel) printf 'set(CMAKE_SYSTEM_NAME Linux)\nset(CMAKE_SYSTEM_PROCESSOR arm)\n' ;;
    esac
    printf 'set(CMAKE_CXX_COMPILER "%s")\n' "$work/sdk-c++"
} >"$work/toolchain.cmake"

"$cmake" -S "$source_dir" -B "$work/build" -G "Unix Makefiles" "${arguments[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_CXX_COMPILER="$work/sdk-c++" -DCMAKE_CXX_COMPILER_ARG1= \
    -DCMAKE_SYSROOT= -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_INSTALL_RPATH= -DBUILD_SHARED_LIBS=OFF -DMODEFLAG_MIPC_LIBRARY="$mipc_library" \
    >"$work/log" 2>&1 &&
    "$cmake" --build "$work/build" >>"$work/log" 2>&1 &&
    DESTDIR=$work/rootfs "$cmake" --install "$work/build" --strip >>"$work/log" 2>&1 || {
    quote <"$work/log"
    die "the build failed"
}

for unwanted in tests bench stand-in; do
    if [ -e "$work/build/$unwanted" ]; then
        fail "$unwanted was configured in a build without tests"
    else
        ok "no $unwanted in a build without tests"
    fi
done
if grep -q qemu "$work/build/CMakeCache.txt"; then
    fail "the build names qemu"
else
    ok "the build does not name qemu"
fi
# cmake ignores a strip that fails, as one for another machine's code does.
if [ "$(elf_facts "$work/rootfs/usr/bin/modeflag" symtab)" = no ]; then
    ok "the tool is stripped"
else
    fail "install --strip left the tool's symbol table"
fi
bash "$here/check-rootfs.sh" "$work/rootfs" "$arch" || fail "check-rootfs.sh: the installed root filesystem"
finish
