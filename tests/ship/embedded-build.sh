#!/bin/bash
# Builds and installs the project as an embedded build system does: its own
# plain toolchain file naming only the compilers, Release, no tests, an empty
# install run path, the platform's libmipc.so given, DESTDIR install. Then
# checks what was installed as the device would see it.
#
# usage: embedded-build.sh CMAKE SOURCE_DIR CXX_COMPILER CXX_FLAGS MIPC_LIBRARY ARCH [COMPILER_TARGET]

set -u
cmake=$1 source_dir=$2 compiler=$3 flags=$4 mipc_library=$5 arch=$6 compiler_target=${7:-}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
    case $arch in
    armhf | armel) printf 'set(CMAKE_SYSTEM_NAME Linux)\nset(CMAKE_SYSTEM_PROCESSOR arm)\n' ;;
    esac
    printf 'set(CMAKE_CXX_COMPILER %s)\n' "$compiler"
    [ -z "${compiler_target:-}" ] || printf 'set(CMAKE_CXX_COMPILER_TARGET %s)\n' "$compiler_target"
} >"$work/toolchain.cmake"

"$cmake" -S "$source_dir" -B "$work/build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$flags" -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_INSTALL_RPATH= -DBUILD_SHARED_LIBS=OFF -DMODEFLAG_MIPC_LIBRARY="$mipc_library" \
    >"$work/log" 2>&1 &&
    "$cmake" --build "$work/build" >>"$work/log" 2>&1 &&
    DESTDIR=$work/rootfs "$cmake" --install "$work/build" >>"$work/log" 2>&1 || {
    cat "$work/log"
    exit 1
}

failures=0
for unwanted in tests bench mipc; do
    if [ -e "$work/build/$unwanted" ]; then
        echo "FAIL: $unwanted was configured in a build without tests"
        failures=$((failures + 1))
    fi
done
if grep -q qemu "$work/build/CMakeCache.txt"; then
    echo "FAIL: the build names qemu"
    failures=$((failures + 1))
fi
bash "$here/check-rootfs.sh" "$work/rootfs" "$arch" || failures=$((failures + 1))
[ "$failures" = 0 ]
