#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The root cache after a kill, and a build folder whose root has gone.
#
# usage: root-cache.sh CASE SOURCE_DIR CMAKE CTEST GENERATOR
#   killed-fetch  a fetch killed half-way leaves its partial folder, which
#                 the next run of the root maker removes; the partial folder
#                 of a maker that is still at work is kept
#   root-moved    a root that the toolchain chose follows the root maker
#                 when that makes its roots elsewhere
#   given-gone    a root given with -DMODEFLAG_TARGET_ROOT that has gone
#                 stops configure with its name and the way out
#   gone-at-test  a root gone after configure: ctest says so and names the
#                 way out; the build configures again, which makes it again
#
# The build folder's rule is cmake/debian-root.cmake's, used by a toolchain
# file of this test's own in place of the ARM one, which would need the
# cross compilers and a fetch.

. "$(dirname "$0")/../lib.sh"
set -u
case=$1 source=$2 cmake=$3 ctest=$4 generator=$5
maker=$source/cmake/debian-root.sh
cache=$work/cache

# partials: the partial folders in the cache.
partials() { find "$cache" -mindepth 1 -maxdepth 1 -name '*.partial.*' 2>/dev/null | sort; }
# maker_run: a run of the maker against an archive that is not there; it
# fails at once, after its sweep of the cache.
maker_run() { MODEFLAG_DEBIAN_MIRROR=$(file_uri "$work/no-archive") bash "$maker" bookworm musl-armhf "$cache" 2>&1; }

case $case in
killed-fetch)
    # An archive whose InRelease is a pipe nobody writes: the fetch waits
    # until it is killed.
    mkdir -p "$work/stuck/dists/bookworm"
    mkfifo "$work/stuck/dists/bookworm/InRelease"
    MODEFLAG_DEBIAN_MIRROR=$(file_uri "$work/stuck") setsid bash "$maker" bookworm musl-armhf "$cache" \
        >"$work/stuck.log" 2>&1 &
    fetch=$!
    for _ in $(seq 100); do
        [ -z "$(partials)" ] || break
        sleep 0.1
    done
    left=$(partials)
    [ -n "$left" ] || {
        quote <"$work/stuck.log"
        kill -KILL -- -$fetch 2>/dev/null
        die "the stuck fetch made no partial folder in $cache"
    }
    maker_run >"$work/live.log"
    if [ "$(partials)" = "$left" ]; then
        ok "the partial folder of a maker at work is kept by another run"
    else
        fail "another run took the partial folder of a maker at work: $(partials | tr '\n' ' ')"
        quote <"$work/live.log"
    fi
    kill -KILL -- -$fetch
    wait $fetch 2>/dev/null
    [ "$(partials)" = "$left" ] || die "the killed fetch left no partial folder to remove: $(ls -A "$cache")"
    maker_run >"$work/next.log"
    if [ -z "$(partials)" ]; then
        ok "the next run removed the killed fetch's partial folder"
    else
        fail "after the next run, left in the root cache: $(partials | tr '\n' ' ')"
        quote <"$work/next.log"
    fi
    grep -q "removing $left, left by a maker that did not finish" "$work/next.log" &&
        ok "and said so" || fail "the next run did not say that it removed $left"
    ;;
root-moved | given-gone | gone-at-test)
    # A project whose toolchain file takes its root as the ARM one does,
    # making the default root (as the root maker would) when it is missing.
    project=$work/project
    mkdir -p "$project"
    cat >"$project/toolchain.cmake" <<END
if(NOT EXISTS "\${ROOT_DEFAULT}/lib/ld-test.so.1")
    file(WRITE "\${ROOT_DEFAULT}/lib/ld-test.so.1" "")
endif()
include([==[$source/cmake/debian-root.cmake]==])
modeflag_target_root_setting("\${ROOT_DEFAULT}" /lib/ld-test.so.1)
END
    cat >"$project/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.18)
project(root_setting NONE)
file(WRITE "${CMAKE_BINARY_DIR}/root.txt" "${MODEFLAG_TARGET_ROOT}")
enable_testing()
add_test(NAME runs COMMAND "${CMAKE_COMMAND}" -E true)
END
    build=$work/build
    configure() { "$cmake" -S "$project" -B "$build" -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$project/toolchain.cmake" "$@" 2>&1; }
    configure -DROOT_DEFAULT="$work/root-1" >"$work/first.log" || {
        quote <"$work/first.log"
        die "the project does not configure"
    }
    case $case in
    root-moved)
        configure -DROOT_DEFAULT="$work/root-2" >"$work/second.log"
        if [ "$(cat "$build/root.txt")" = "$work/root-2" ]; then
            ok "the chosen root follows the root maker to $work/root-2"
        else
            fail "MODEFLAG_TARGET_ROOT stayed $(cat "$build/root.txt"), not the maker's $work/root-2"
            quote <"$work/second.log"
        fi
        ;;
    given-gone)
        mkdir -p "$work/given/lib" && : >"$work/given/lib/ld-test.so.1"
        configure -DMODEFLAG_TARGET_ROOT="$work/given" >"$work/given.log" ||
            die "the project does not configure with a root given: $(quote <"$work/given.log")"
        rm -rf "$work/given"
        configure >"$work/gone.log"
        status=$?
        # CMake folds its messages' lines.
        message=$(tr -s ' \n' '  ' <"$work/gone.log")
        if [ "$status" != 0 ] && [[ $message = *"$work/given"*"has gone"*"--fresh"* ]]; then
            ok "configure stops, naming the gone root and --fresh"
        else
            fail "configure with a gone root given: status $status, and no message naming $work/given, 'has gone' and --fresh"
            quote <"$work/gone.log"
        fi
        ;;
    gone-at-test)
        rm -rf "$work/root-1"
        (cd "$build" && "$ctest" --no-tests=error 2>&1) >"$work/ctest.log"
        status=$?
        message=$(tr -s ' \n' '  ' <"$work/ctest.log")
        if [ "$status" != 0 ] && [[ $message = *"$work/root-1 has gone"*"--fresh"* ]]; then
            ok "ctest stops, naming the gone root and the way out"
        else
            fail "ctest with the root gone: status $status, and no message naming $work/root-1 and --fresh"
            quote <"$work/ctest.log"
        fi
        "$cmake" --build "$build" >"$work/build.log" 2>&1
        if [ -e "$work/root-1/lib/ld-test.so.1" ] && (cd "$build" && "$ctest" >"$work/again.log" 2>&1); then
            ok "the build configured again, which made the root again"
        else
            fail "after a build the root is still gone, or ctest still fails"
            quote <"$work/build.log"
            [ ! -e "$work/again.log" ] || quote <"$work/again.log"
        fi
        ;;
    esac
    ;;
*) die "no case $case" ;;
esac
finish
