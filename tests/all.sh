#!/bin/bash
# Runs every test suite: the host, armhf, armel and sanitize builds, each
# configured afresh, built and tested by its workflow preset; then the host
# and armhf builds again with the oldest CMake the project supports in a
# Debian release (Debian 11's 3.18, fetched once like the target roots),
# configured, built and tested plainly, with no presets; then one summary
# line.
#
# MODEFLAG_PRESETS, if set, names the preset suites to run (default: all
# four), for a quicker run while working on one of them.
#
# What the suites need and this machine lacks is installed with apt-get when
# that can be done (root, apt-get present); otherwise the missing packages
# are named and the run fails. A suite that did not run counts as failed.

set -u
cd "$(dirname "$0")/.." || exit 1

# command (or file), then the Debian package that provides it
requirements=(
    cmake cmake
    ninja ninja-build
    g++ g++
    readelf binutils
    dpkg-deb dpkg
    apt-get apt
    /usr/share/keyrings/debian-archive-keyring.gpg debian-archive-keyring
    arm-linux-gnueabihf-g++ g++-arm-linux-gnueabihf
    arm-linux-gnueabi-g++ g++-arm-linux-gnueabi
    qemu-arm qemu-user
    mandoc mandoc
    lintian lintian
    llvm-readelf llvm
    make make
)
missing=()
for ((i = 0; i < ${#requirements[@]}; i += 2)); do
    command=${requirements[i]} package=${requirements[i + 1]}
    if [ "$command" = qemu-arm ] && command -v qemu-arm-static >/dev/null; then
        continue
    fi
    if [[ $command = /* ]]; then
        [ -e "$command" ] || missing+=("$package")
    else
        command -v "$command" >/dev/null || missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "installing with apt-get: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        if ! apt-get update -qq || ! apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
            echo "could not install: ${missing[*]}"
            echo "modeflag: 0 passed, 1 failed"
            exit 1
        fi
    else
        echo "missing packages: ${missing[*]}"
        echo "install them (as root: apt-get install ${missing[*]}) and run this again"
        exit 1
    fi
fi

passed=0 failed=0 report=()
# run_suite NAME COMMAND...: runs a suite and counts what its ctest summary says.
run_suite() {
    local name=$1 log summary suite_failed suite_total
    shift
    log=$(mktemp)
    "$@" 2>&1 | tee "$log"
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
    rm -f "$log"
    if [ -z "$summary" ]; then
        report+=("suite $name: did not run (see its configure or build output above)")
        failed=$((failed + 1))
        return
    fi
    read -r suite_failed suite_total < <(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1 \2/' <<<"$summary")
    passed=$((passed + suite_total - suite_failed)) failed=$((failed + suite_failed))
    report+=("suite $name: $((suite_total - suite_failed)) of $suite_total passed")
}

for preset in ${MODEFLAG_PRESETS:-host armhf armel sanitize}; do
    echo "=== $preset: cmake --workflow --preset $preset --fresh"
    run_suite "$preset" cmake --workflow --preset "$preset" --fresh
done

# The same tests with Debian 11's CMake, run from its root with the one
# library of its that Debian 12 lacks beside it; kept where the builds keep
# their target roots.
if old_cmake_root=$(bash cmake/debian-root.sh bullseye cmake); then
    old_cmake_libs=$(echo "$old_cmake_root"/usr/lib/*-linux-gnu*)
    old_cmake() { # TOOL ARGUMENT...
        local tool=$1
        shift
        LD_LIBRARY_PATH=$old_cmake_libs${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} "$old_cmake_root/usr/bin/$tool" "$@"
    }
    plain_build() { # NAME CMAKE_ARGUMENT...
        local build=build/cmake-3.18-$1
        shift
        rm -rf "$build"
        old_cmake cmake --version | head -1 &&
            old_cmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "$@" &&
            old_cmake cmake --build "$build" -j "$(nproc)" &&
            (cd "$build" && old_cmake ctest --output-on-failure -j 4)
    }
    echo "=== cmake-3.18 host: plain configure, build and ctest with CMake 3.18"
    run_suite cmake-3.18-host plain_build host
    echo "=== cmake-3.18 armhf: plain configure, build and ctest with CMake 3.18"
    run_suite cmake-3.18-armhf plain_build armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake
else
    report+=("suites cmake-3.18-host and cmake-3.18-armhf: did not run (Debian 11's CMake could not be fetched)")
    failed=$((failed + 2))
fi

echo "==="
printf '%s\n' "${report[@]}"
echo "modeflag: $passed passed, $failed failed"
[ "$failed" = 0 ]
