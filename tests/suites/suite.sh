#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# One test of the suites project (tests/suites/CMakeLists.txt), run from the
# source tree: a suite, a part of one (an SDK shape, an environment, the
# boot of one target), or what they need made (a root, a boot system).
#
# usage: suite.sh KIND NAME CORES
#   preset NAME       a configure preset's build, afresh, and its tests
#   old-cmake NAME    cmake-3.18-host or -TARGET: the host build or TARGET's
#                     with Debian 11's CMake, plainly, with no presets
#   shape NAME        the SDK shape NAME (tests/sdk/run.sh)
#   environment NAME  the environment NAME (tests/env/run.sh)
#   boot TARGET       TARGET's package booted (its boot-TARGET test preset)
#   root "RELEASE SET"  a root of cmake/debian-root.sh, made into the cache
#                     (skipped, status 77, when it cannot be made)
#   system "RELEASE ARCH"  a booted system of tests/boot/make-system.sh
#
# The whole output goes to build/logs/TEST.log; the JUnit files of its
# ctest runs to build/suites/junit/TEST/, for the report
# (tests/suites/report.sh). What is printed is short: why it was skipped
# ("skipped: ..."), a part's verdict line, the end of the log when it did
# not get to its tests, and "its command ended with status N". Status: the
# command's; 77 when it was skipped.

set -u
here=.
[[ $0 != */* ]] || here=${0%/*}
cd "$here/../.." || exit 1
kind=$1 name=$2 cores=$3
. cmake/targets.sh
test=$name
case $kind in
shape) test=sdk.$name ;;
environment) test=env.$name ;;
boot) test=boot.$name ;;
root | system) test=$kind.${name// /-} ;;
esac
junit=$PWD/build/suites/junit/$test log=build/logs/$test.log
# (No rm where there is nothing to remove: every suite and part starts here.)
[ ! -e "$junit" ] && [ ! -L "$junit" ] || rm -rf "$junit"
mkdir -p "$junit" build/logs || exit 1
# Each suite's builds and ctest runs on the cores ctest gave it (PROCESSORS).
export MODEFLAG_JOBS=$cores CTEST_PARALLEL_LEVEL=$cores
root_cache=()
[ -z "${MODEFLAG_ROOT_CACHE:-}" ] || root_cache=("-DMODEFLAG_ROOT_CACHE=$MODEFLAG_ROOT_CACHE")

# (The kinds below are called by name, as "$kind".)
# shellcheck disable=SC2317
# tests PRESET LABEL: the ctest of a test preset, its JUnit (the presets'
# build/NAME/junit.xml) kept as LABEL's.
tests() {
    local build=build/${1#boot-} status
    [ ! -e "$build/junit.xml" ] && [ ! -L "$build/junit.xml" ] || rm -f "$build/junit.xml"
    ctest --preset "$1" -j "$cores"
    status=$?
    [ ! -e "$build/junit.xml" ] || cp "$build/junit.xml" "$junit/$2.xml"
    return "$status"
}

preset() {
    cmake --preset "$name" --fresh ${root_cache[@]+"${root_cache[@]}"} &&
        cmake --build --preset "$name" -j "$cores" &&
        tests "$name" "$name"
}
# Run from Debian 11's root, with the one library of its that Debian 12
# lacks beside it. Its ctest (3.18) writes no JUnit: Debian 12's runs the
# tests it registered, which call Debian 11's cmake, cpack and ctest.
old_cmake() {
    local build=build/$name old_root old_libs toolchain=() target=${name#cmake-3.18-}
    [ "$target" = host ] || toolchain=("-DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-$target.cmake")
    old_root=$(bash cmake/debian-root.sh bullseye cmake "${MODEFLAG_ROOT_CACHE:-}") || {
        echo "Debian 11's CMake could not be fetched"
        return 1
    }
    old_libs=$(echo "$old_root"/usr/lib/*-linux-gnu*)
    export LD_LIBRARY_PATH=$old_libs${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
    rm -rf "$build"
    "$old_root/usr/bin/cmake" --version | head -1 &&
        "$old_root/usr/bin/cmake" -S . -B "$build" -DCMAKE_BUILD_TYPE=Release ${toolchain[@]+"${toolchain[@]}"} \
            ${root_cache[@]+"${root_cache[@]}"} &&
        "$old_root/usr/bin/cmake" --build "$build" -j "$cores" &&
        ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$cores" --output-junit "$junit/$name.xml"
}
shape() {
    MODEFLAG_SDK_SHAPES=$name MODEFLAG_SDK_CORES=$cores bash tests/sdk/run.sh
    local status=$?
    [ ! -e "build/sdk/$name/junit.xml" ] || cp "build/sdk/$name/junit.xml" "$junit/$name.xml"
    local recipe
    for recipe in "build/sdk/$name"/junit-recipe-*.xml; do
        [ ! -e "$recipe" ] || cp "$recipe" "$junit/$name ${recipe##*/}"
    done
    return "$status"
}
environment() {
    MODEFLAG_ENVIRONMENTS=$name MODEFLAG_ENV_CORES=$cores bash tests/env/run.sh
    local status=$? file
    for file in "build/env/$name"/junit/*.xml; do
        [ ! -e "$file" ] || cp "$file" "$junit/$name ${file##*/}"
    done
    return "$status"
}
boot() {
    cmake --preset "$name" ${root_cache[@]+"${root_cache[@]}"} &&
        cmake --build --preset "$name" -j "$cores" &&
        tests "boot-$name" "$name"
}
root() {
    # shellcheck disable=SC2086 # RELEASE SET, two words
    bash cmake/debian-root.sh $name "${MODEFLAG_ROOT_CACHE:-}"
}
system() {
    # shellcheck disable=SC2086 # RELEASE ARCH, two words
    bash tests/boot/make-system.sh $name
}

# Whether this machine can boot it; if not, it is skipped with the reason.
case $kind in
boot | system)
    arch=${name#* }
    [ "$kind" = system ] || { modeflag_target "$name" >/dev/null && arch=$target_arch; }
    if ! why_not=$(bash tests/boot/can-boot.sh "$arch" 2>&1); then
        echo "skipped: $(tail -n 1 <<<"${why_not:-it cannot boot here}")" | tee "$log"
        exit 77
    fi
    ;;
esac

"${kind//-/_}" >"$log" 2>&1 </dev/null
status=$?
# What a suite needs is made ahead of it, and its users meet a maker that
# failed themselves (a suite fails to configure, an SDK shape is skipped).
if [ "$status" != 0 ] && { [ "$kind" = root ] || [ "$kind" = system ]; }; then
    echo "skipped: it could not be made (see $log): $(tail -n 1 "$log")"
    exit 77
fi
case $kind in
shape | environment)
    verdict=$(grep -E "^(shape|environment) $name: " "$log" | tail -n 1)
    echo "${verdict:-$kind $name: not built: its run ended with no verdict (see $log)}"
    ;;
esac
if [ "$status" != 0 ] && [ "$status" != 77 ] && [ "$kind" != shape ] && [ "$kind" != environment ]; then
    [ -n "$(ls "$junit")" ] || grep -v '^\[[0-9]*/[0-9]*\] ' "$log" | tail -n 25
    echo "its command ended with status $status (see $log)"
fi
exit "$status"
