#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Runs every test suite, then one summary line. The suites are the tests of
# a ctest project, tests/suites/CMakeLists.txt, which says what each is and
# needs; ctest runs them side by side in build/suites:
#
#   host, sanitize, and each target row of cmake/targets.tab (armhf, armel,
#   armhf-musl, named as the row)  the build of that configure preset,
#                  configured afresh, built and tested by its presets
#   cmake-3.18     the host and armhf builds again with the oldest CMake the
#                  project supports in a Debian release (Debian 11's 3.18,
#                  fetched once like the target roots), configured and built
#                  plainly, with no presets
#   sdk            the integrators' SDK shapes (tests/sdk/run.sh), a test each
#   env            the host suite (and some of armhf's) where a newcomer
#                  runs it: a private home, a user's PATH, a noexec /tmp,
#                  umask 077, a path with a blank (tests/env/run.sh), a test
#                  each
#   boot           the package booted on Debian systems under qemu-system-arm
#
# usage: all.sh [--install]
#   --install  only install what the chosen suites need, then stop
#
# MODEFLAG_PRESETS, if set, names the suites to run (default: all of them),
# for a quicker run while working on one: the labels ctest picks (ctest -L);
# a name that is not a suite fails the run. MODEFLAG_ROOT_CACHE, if set, is
# where the target roots and Debian 11's CMake are kept
# (cmake/debian-root.sh). MODEFLAG_JOBS is how many cores the run plans for
# (default: those this process may use, as nproc says): ctest -j, of which
# each suite takes its share (its PROCESSORS).
#
# The verdict is tests/suites/report.sh's, made from the JUnit files of the
# run: it fails when a test failed, when a suite did not get to its tests
# (it did not build, or ctest found no tests), when a suite's command failed
# with no failed test, and when it ran no test at all. A skipped test is
# counted as skipped, not passed, and shown with the reason it gave. The
# boot suite on a machine that cannot boot its systems, an SDK shape that
# cannot be made and an environment this machine cannot give are skipped,
# except in CI (CI set to anything but "false" or "0"), where they must run
# and their absence fails the run; in CI a test's own skip at run time fails
# it too (MODEFLAG_NO_SKIPS).
#
# Each suite's whole output goes to build/logs/SUITE.log (a part's to
# build/logs/SUITE.PART.log); what is shown is ctest's progress, then the
# report. What the chosen suites need (tests/requirements.tab) and this
# machine lacks is installed with apt-get when that can be done (root,
# apt-get present); otherwise the missing packages are named and the run
# fails.

set -u
here=.
[[ $0 != */* ]] || here=${0%/*}
cd "$here/.." || exit 1
. cmake/targets.sh
started=$SECONDS
. tests/sbin-path.sh

install_only=
if [ $# = 1 ] && [ "$1" = --install ]; then
    install_only=yes
elif [ $# != 0 ]; then
    echo "usage: bash tests/all.sh [--install]" >&2
    exit 2
fi

# The suites, in the order of the report, and their names in
# MODEFLAG_PRESETS (the labels of their tests in tests/suites): a target
# row's is named as the row (cmake/targets.tab).
suites=() names=() targets=()
declare -A chosen_as known wanted triple_of qemu_of
# (The rows are read in this shell, where modeflag_target reads them again.)
modeflag_target_rows target >/dev/null
while IFS=$'\t' read -r target _ triple _; do
    targets+=("$target") triple_of[$target]=$triple
    modeflag_target "$target" || exit 1
    qemu_of[$target]=$machine_qemu_user
done < <([ -z "$modeflag_rows" ] || printf '%s\n' "$modeflag_rows")
while read -r suite as; do
    suites+=("$suite") chosen_as[$suite]=$as
    [ -n "${known[$as]-}" ] || names+=("$as") known[$as]=yes
done <<EOF
host host
$(for target in "${targets[@]}"; do echo "$target $target"; done)
sanitize sanitize
cmake-3.18-host cmake-3.18
cmake-3.18-armhf cmake-3.18
sdk sdk
env env
boot boot
EOF

unknown=()
read -ra given <<<"${MODEFLAG_PRESETS:-${names[*]}}"
for name in "${given[@]}"; do
    if [ -n "${known[$name]-}" ]; then
        wanted[$name]=yes
    else
        unknown+=("$name")
    fi
done
if [ ${#unknown[@]} -gt 0 ]; then
    echo "MODEFLAG_PRESETS names no suite: ${unknown[*]}"
    echo "the suites are: ${names[*]}"
    exit 1
fi

# require NEED PACKAGE SUITE...: NEED (of PACKAGE) is one, if a suite that
# uses it is chosen; status 1 for a suite that is no suite.
require() {
    local need=$1 package=$2 name used=
    shift 2
    for name; do
        [ -n "${known[$name]-}" ] || {
            echo "$row_where: no suite '$name'" >&2
            return 1
        }
        [ -z "${wanted[$name]-}" ] || used=yes
    done
    [ -z "$used" ] || needs+=("$need") packages+=("$package")
}
# What the chosen suites need of this machine, and the packages that have it.
# "targets" among a line's suites is every target row's; a line that names
# @TRIPLE@ or @QEMU_USER@ stands for one line per target row, with that
# row's compilers' prefix and user-mode emulator, for that row's suite.
needs=() packages=()
while next_row need package users; do
    lines=("$need|$package|${users//targets/${targets[*]}}")
    if [[ "$need $package" = *@*@* ]]; then
        lines=()
        for target in "${targets[@]}"; do
            line="$need|$package|${users//targets/$target}"
            line=${line//@TRIPLE@/${triple_of[$target]}}
            lines+=("${line//@QEMU_USER@/${qemu_of[$target]}}")
        done
    fi
    for line in "${lines[@]}"; do
        IFS='|' read -r need package users <<<"$line"
        # shellcheck disable=SC2086 # the suites, words
        require "$need" "$package" $users || exit 1
    done
done < <(rows tests/requirements.tab 3)

# missing_packages: the packages of what the chosen suites need and this
# machine lacks, once each.
missing_packages() {
    local i need found
    local -A named=()
    for i in ${needs[@]+"${!needs[@]}"}; do
        found=
        for need in ${needs[i]}; do
            if [[ $need = /* ]]; then
                [ -e "$need" ] && found=yes
            else
                command -v "$need" >/dev/null && found=yes
            fi
        done
        [ -n "$found" ] || [ -n "${named[${packages[i]}]-}" ] || {
            named[${packages[i]}]=yes
            echo "${packages[i]}"
        }
    done
}

logs=build/logs
mkdir -p "$logs" || exit 1
mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
        echo "missing packages: ${missing[*]}"
        echo "install them (as root: apt-get install ${missing[*]}) and run this again"
        exit 1
    fi
    echo "installing with apt-get: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if ! apt-get update -qq >"$logs/apt.log" 2>&1 ||
        ! apt-get install -y -qq --no-install-recommends "${missing[@]}" >>"$logs/apt.log" 2>&1; then
        cat "$logs/apt.log"
        echo "could not install: ${missing[*]}"
        exit 1
    fi
    mapfile -t missing < <(missing_packages)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installed, but what these packages should bring is still missing: ${missing[*]}"
        exit 1
    fi
fi
[ -z "$install_only" ] || exit 0

in_ci() { [[ ! ${CI:-false} =~ ^(false|0)$ ]]; }
# In CI every need of every test is installed: a test that skips itself at
# run time fails (tests/lib.sh).
in_ci && export MODEFLAG_NO_SKIPS=1
jobs=${MODEFLAG_JOBS:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || {
    echo "MODEFLAG_JOBS must be a number of cores, not '$jobs'"
    exit 1
}

labels=() chosen=()
for name in "${names[@]}"; do
    [ -z "${wanted[$name]-}" ] || labels+=("${name//./\\.}")
done
for suite in "${suites[@]}"; do
    [ -z "${wanted[${chosen_as[$suite]}]-}" ] || chosen+=("$suite")
done
out=build/suites
for file in "$out/junit" "$out/junit.xml"; do
    [ ! -e "$file" ] && [ ! -L "$file" ] || rm -rf "$file"
done
if ! cmake -S tests/suites -B "$out" -DMODEFLAG_JOBS="$jobs" >"$logs/suites-configure.log" 2>&1; then
    cat "$logs/suites-configure.log"
    echo "the suites project could not be configured"
    exit 1
fi
# A label of the project that is no suite here would never run.
for label in $(ctest --test-dir "$out" --print-labels | sed -n "s/^  //p"); do
    [ -n "${known[$label]-}" ] || {
        echo "tests/suites labels a test $label, which is no suite of tests/all.sh (${names[*]})"
        exit 1
    }
done
printf -v selection '%s|' ${labels[@]+"${labels[@]}"}
selection="^(${selection%|})\$"
echo "=== ctest -L '$selection' -j $jobs in $out (log: $logs/suites.log)"
# Its progress as it goes; the report comes from the JUnit files.
ctest --test-dir "$out" -L "$selection" -j "$jobs" --output-junit junit.xml --no-tests=ignore </dev/null 2>&1 |
    tee "$logs/suites.log" | grep --line-buffered -E '^ *[0-9]+/[0-9]+ Test +#'
bash tests/suites/report.sh "$out" "($((SECONDS - started)) s in all, $jobs cores)" "${chosen[@]}"
