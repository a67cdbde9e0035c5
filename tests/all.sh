#!/bin/bash
# Runs every test suite, then one summary line:
#
#   host, armhf, armel, musl, sanitize  the build of that configure preset,
#                  configured afresh, built and tested by its presets
#   cmake-3.18     the host and armhf builds again with the oldest CMake the
#                  project supports in a Debian release (Debian 11's 3.18,
#                  fetched once like the target roots), configured, built and
#                  tested plainly, with no presets
#   sdk            the integrators' SDK shapes (tests/sdk/run.sh)
#   boot           the package booted on Debian systems under qemu-system-arm
#
# usage: all.sh [--install]
#   --install  only install what the chosen suites need, then stop
#
# MODEFLAG_PRESETS, if set, names the suites to run (default: all of them),
# for a quicker run while working on one; a name that is not a suite fails
# the run. MODEFLAG_ROOT_CACHE, if set, is where the target roots and
# Debian 11's CMake are kept (cmake/debian-root.sh). MODEFLAG_JOBS is how
# many cores the run plans for (default: those this process may use, as
# nproc says): the builds and each ctest get that many jobs, and suites that
# do not depend on each other run side by side, fewer at once on fewer cores.
#
# The run fails when a test failed, when a suite did not get to its tests
# (it did not build, or ctest found no tests), when a suite's command failed
# with no failed test, and when it ran no test at all. A skipped test is
# counted as skipped, not passed, and shown with the reason it gave. The
# boot suite on a machine that cannot boot its systems, and an SDK shape
# that cannot be made, are skipped, except in CI (CI set to anything but
# "false" or "0"), where they must run and their absence fails the run; in
# CI a test's own skip at run time fails it too (MODEFLAG_NO_SKIPS).
#
# Each suite's whole output goes to build/logs/SUITE.log; what is shown is
# its summary, what failed, and the output of each failed test once (a test
# that fails in several suites is shown for the first and named for the
# others). What the chosen suites need and this machine lacks is installed
# with apt-get when that can be done (root, apt-get present); otherwise the
# missing packages are named and the run fails.

set -u
cd "$(dirname "$0")/.." || exit 1
started=$SECONDS
known_suites="host armhf armel musl sanitize cmake-3.18 sdk boot"
# Debian puts some of the tools the suites need (mkfs.ext4, debugfs) in
# /usr/sbin and /sbin, which a user's PATH may lack.
for dir in /usr/local/sbin /usr/sbin /sbin; do
    [[ :$PATH: = *:$dir:* ]] || PATH=$PATH:$dir
done
export PATH

install_only=
case $# in
0) ;;
*)
    if [ "$1" = --install ] && [ $# = 1 ]; then
        install_only=yes
    else
        echo "usage: bash tests/all.sh [--install]" >&2
        exit 2
    fi
    ;;
esac

suites=() unknown=()
read -ra given <<<"${MODEFLAG_PRESETS:-$known_suites}"
for suite in "${given[@]}"; do
    if [[ " $known_suites " != *" $suite "* ]]; then
        unknown+=("$suite")
    elif [[ " ${suites[*]-} " != *" $suite "* ]]; then
        suites+=("$suite")
    fi
done
if [ ${#unknown[@]} -gt 0 ]; then
    echo "MODEFLAG_PRESETS names no suite: ${unknown[*]}"
    echo "the suites are: $known_suites"
    exit 1
fi
chosen() { [[ " ${suites[*]} " = *" $1 "* ]]; }

# What each suite needs of this machine: a command (alternatives between
# "|"; or a file), the Debian package that has it, and the suites that use
# it (boot: the armhf and armel builds' packages, booted).
requirements='
cmake                   cmake                   host sanitize armhf armel musl cmake-3.18 sdk boot
ninja                   ninja-build             host sanitize armhf armel musl sdk boot
g++                     g++                     host sanitize cmake-3.18 sdk
readelf                 binutils                host sanitize armhf armel musl cmake-3.18 sdk boot
dpkg-deb                dpkg                    host armhf armel musl cmake-3.18 sdk boot
apt-get                 apt                     host armhf armel musl cmake-3.18 sdk boot
/usr/share/keyrings/debian-archive-keyring.gpg debian-archive-keyring host armhf armel musl cmake-3.18 sdk boot
mandoc                  mandoc                  host armhf armel cmake-3.18 sdk
lintian                 lintian                 host armhf armel cmake-3.18 sdk
llvm-readelf            llvm                    host armhf armel musl cmake-3.18 sdk
make                    make                    host armhf armel cmake-3.18 sdk
strace                  strace                  host sanitize armhf armel musl cmake-3.18 sdk
gpg                     gpg                     host cmake-3.18
arm-linux-gnueabihf-g++ g++-arm-linux-gnueabihf armhf musl cmake-3.18 sdk boot
arm-linux-gnueabi-g++   g++-arm-linux-gnueabi   armel sdk boot
qemu-arm|qemu-arm-static qemu-user             armhf armel musl cmake-3.18 sdk
clang++                 clang                   sdk
ld.lld                  lld                     sdk
qemu-system-arm         qemu-system-arm         boot
mmdebstrap              mmdebstrap              boot
arch-test               arch-test               boot
cpio                    cpio                    boot
mkfs.ext4               e2fsprogs               boot
debugfs                 e2fsprogs               boot
unshare                 util-linux              boot
'

# missing_packages: the packages of the chosen suites' requirements that
# this machine lacks, once each.
missing_packages() {
    local command package users found alternative
    while read -r command package users; do
        [ -n "$command" ] || continue
        for suite in "${suites[@]}"; do
            [[ " $users " = *" $suite "* ]] || continue
            found=
            if [[ $command = /* ]]; then
                [ -e "$command" ] && found=yes
            else
                for alternative in ${command//|/ }; do
                    command -v "$alternative" >/dev/null && found=yes
                done
            fi
            [ -n "$found" ] || echo "$package"
            break
        done
    done <<<"$requirements" | awk '!seen[$0]++'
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
# What runs ctest without a preset (the plain builds, the SDK shapes') takes
# its jobs from here.
export MODEFLAG_JOBS=$jobs CTEST_PARALLEL_LEVEL=$jobs
# Suites side by side: a quarter as many as the cores, and at least two, as
# much of a suite's time is spent configuring, one core at a time.
at_once=$(((jobs + 3) / 4))
[ "$at_once" -ge 2 ] || at_once=2
root_cache=()
[ -z "${MODEFLAG_ROOT_CACHE:-}" ] || root_cache=("-DMODEFLAG_ROOT_CACHE=$MODEFLAG_ROOT_CACHE")

passed=0 failed=0 skipped=0 report=() not_built=() ended_in_error=() shown_failures=" "
failure_notes=() skipped_in_ci=()

# test_output LAST_TEST_LOG NAME: the output ctest recorded for a test.
test_output() {
    awk -v name="$2" '
        $0 ~ ("^[0-9]+/[0-9]+ Test: " name "$") { inside = 1; next }
        inside && /^Output:$/ { getline; printing = 1; next }
        printing && /^<end of output>$/ { exit }
        printing { print }
    ' "$1"
}

# recorded_output NAME BUILD_DIR...: a test's output from the first build
# folder whose LastTest.log has it.
recorded_output() {
    local test=$1 build output=
    shift
    for build in "$@"; do
        [ -f "$build/Testing/Temporary/LastTest.log" ] || continue
        output=$(test_output "$build/Testing/Temporary/LastTest.log" "$test")
        [ -z "$output" ] || break
    done
    printf '%s' "$output"
}

# skip_lines NAME BUILD_DIR...: "  skipped NAME: REASON", a line for each
# reason the test gave in these build folders (with their names, if more
# than one was given).
skip_lines() {
    local test=$1 build reason reasons=() builds found=
    local -A where
    shift
    builds=$#
    for build in "$@"; do
        [ -f "$build/Testing/Temporary/LastTest.log" ] || continue
        reason=$(test_output "$build/Testing/Temporary/LastTest.log" "$test" | sed -n 's/^skipped: //p' |
            awk '!seen[$0]++' | tr '\n' ';' | sed -e 's/;$//' -e 's/;/; /g')
        [ -n "$reason" ] || continue
        [ -n "${where[$reason]+set}" ] || reasons+=("$reason")
        where[$reason]+="${where[$reason]:+, }${build##*/}"
    done
    for reason in ${reasons[@]+"${reasons[@]}"}; do
        found=yes
        if [ "$builds" -gt 1 ]; then
            echo "  skipped $test: $reason (in ${where[$reason]})"
        else
            echo "  skipped $test: $reason"
        fi
    done
    [ -n "$found" ] || echo "  skipped $test: (no reason in its recorded output)"
}

# count_suite NAME LOG STATUS BUILD_DIR...: counts what the ctest summaries
# in LOG say, and notes the failed tests' output and the skipped tests'
# reasons (from each build folder's LastTest.log); STATUS is the suite
# command's exit status.
count_suite() {
    local name=$1 log=$2 status=$3 summaries total=0 suite_failed=0 suite_skipped test line reason shapes shape shape_name
    shift 3
    summaries=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log")
    shapes=$(grep -E '^shape [^ :]+: ' "$log")
    # The SDK suite's status 77: every shape skipped.
    if [ -z "$summaries" ] && [ "$status" = 77 ] && [ -n "$shapes" ]; then
        skipped=$((skipped + $(grep -c ': skipped: ' <<<"$shapes")))
        if in_ci; then
            report+=("suite $name: not built: every shape was skipped, and in CI each must be made")
            not_built+=("$name")
        else
            report+=("suite $name: skipped: every shape was skipped")
        fi
        report[${#report[@]} - 1]+=$'\n'$(sed 's/^/  /' <<<"$shapes")
        echo "--- $name: every shape was skipped"
        return
    fi
    # A ctest that found no tests says so and exits 0 unless told otherwise.
    if grep -q '^No tests were found' "$log"; then
        report+=("suite $name: not built: a test run found no tests (see $log)")
        not_built+=("$name")
        echo "--- $name: a test run found no tests"
        return
    fi
    if [ -z "$summaries" ]; then
        report+=("suite $name: not built (see $log)")
        not_built+=("$name")
        echo "--- $name did not get to its tests; the end of $log:"
        grep -v '^\[[0-9]*/[0-9]*\] ' "$log" | tail -n 25 | sed 's/^/  | /'
        return
    fi
    while read -r line; do
        total=$((total + $(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")))
        suite_failed=$((suite_failed + $(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")))
    done <<<"$summaries"
    suite_skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log")
    passed=$((passed + total - suite_failed - suite_skipped)) failed=$((failed + suite_failed))
    skipped=$((skipped + suite_skipped))
    line="suite $name: $((total - suite_failed - suite_skipped)) of $total passed"
    [ "$suite_skipped" = 0 ] || line+=", $suite_skipped skipped"
    if [ "$status" != 0 ] && [ "$status" != 77 ] && [ "$suite_failed" = 0 ]; then
        line+=", and its command ended with status $status (see $log)"
        ended_in_error+=("$name")
    fi
    # Each skipped test with the reason it gave ("skipped: ..."), once, and
    # in a suite of several builds, the builds it gave it in.
    while read -r test; do
        [ -n "$test" ] || continue
        line+=$'\n'"$(skip_lines "$test" "$@")"
    done < <(grep -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" |
        sed -E 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/' | awk '!seen[$0]++')
    # The SDK suite's shapes: one skipped counts as a skipped test; in CI
    # each must be made.
    while read -r shape; do
        [ -n "$shape" ] || continue
        line+=$'\n'"  $shape"
        shape_name=${shape#shape } shape_name=${shape_name%%:*}
        case $shape in
        *": skipped: "*)
            skipped=$((skipped + 1))
            in_ci && skipped_in_ci+=("$name $shape_name")
            ;;
        *": not built: "*) not_built+=("$name $shape_name") ;;
        esac
    done <<<"$shapes"
    report+=("$line")
    echo "$line"
    while read -r test; do
        [ -n "$test" ] || continue
        if [[ $shown_failures = *" $test "* ]]; then
            failure_notes+=("$test failed in $name too")
            continue
        fi
        shown_failures+="$test "
        failure_notes+=("$test failed in $name:"$'\n'"$(recorded_output "$test" "$@" | head -n 80 | sed 's/^/  | /')")
    done < <(grep -E '^[[:space:]]*[0-9]+ - [^ ]+ \([A-Za-z ]+\)$' "$log" | grep -v '(Skipped)$' |
        sed -E 's/^[[:space:]]*[0-9]+ - ([^ ]+) .*/\1/')
}

# The suites' commands, each run with its output in its log.
preset_suite() { # CONFIGURE_PRESET
    cmake --preset "$1" --fresh ${root_cache[@]+"${root_cache[@]}"} &&
        cmake --build --preset "$1" -j "$jobs" &&
        ctest --preset "$1" -j "$jobs"
}
# The same tests with Debian 11's CMake, run from its root with the one
# library of its that Debian 12 lacks beside it; kept where the builds keep
# their target roots.
old_cmake_suite() { # BUILD_DIR CMAKE_ARGUMENT...
    local build=$1 old_root old_libs
    shift
    old_root=$(bash cmake/debian-root.sh bullseye cmake "${MODEFLAG_ROOT_CACHE:-}") || {
        echo "Debian 11's CMake could not be fetched"
        return 1
    }
    old_libs=$(echo "$old_root"/usr/lib/*-linux-gnu*)
    old_cmake() { # TOOL ARGUMENT...
        local tool=$1
        shift
        LD_LIBRARY_PATH=$old_libs${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} "$old_root/usr/bin/$tool" "$@"
    }
    rm -rf "$build"
    old_cmake cmake --version | head -1 &&
        old_cmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "$@" ${root_cache[@]+"${root_cache[@]}"} &&
        old_cmake cmake --build "$build" -j "$jobs" &&
        (cd "$build" && old_cmake ctest --output-on-failure -j "$jobs")
}
# The integrators' SDK shapes, side by side on as many cores as the run.
sdk_suite() {
    MODEFLAG_SDK_CORES=${MODEFLAG_SDK_CORES:-$jobs} bash tests/sdk/run.sh
}
# The package booted on Debian systems, the armhf and armel ones side by
# side, from the builds their suites made (or made here, if not run).
boot_suite() {
    local armel armhf_status armel_status
    boot_preset armel >"$logs/boot-armel.log" 2>&1 &
    armel=$!
    boot_preset armhf
    armhf_status=$?
    wait $armel
    armel_status=$?
    cat "$logs/boot-armel.log"
    [ "$armhf_status" = 0 ] && [ "$armel_status" = 0 ]
}
boot_preset() { # ARCH
    cmake --preset "$1" ${root_cache[@]+"${root_cache[@]}"} && cmake --build --preset "$1" -j "$jobs" &&
        ctest --preset "boot-$1" -j "$jobs"
}
# Whether this machine can make and boot the systems; if so, their making
# while the builds run (the boot tests take them from the cache, or wait
# for their maker).
boot_check() {
    local why
    rm -f "$logs/cannot-boot"
    why=$(bash tests/boot/can-boot.sh 2>&1) || echo "$why" >"$logs/cannot-boot"
    return 0
}
boot_systems() {
    local arch release
    [ ! -e "$logs/cannot-boot" ] || return 0
    for arch in armhf armel; do
        for release in $(boot_releases "$arch"); do
            bash tests/boot/make-system.sh "$release" "$arch" &
        done
    done
    wait
    return 0
}
# boot_releases TARGET: the releases its preset boots, as the table of
# targets declares them (roots.presets holds the presets to it).
boot_releases() { (. cmake/targets.sh && modeflag_target "$1" && echo "$target_boot_releases"); }

# What runs, what it waits for, and the build folders whose LastTest.log
# holds its tests' output; in the order they are started when they may:
# the longest first, the boot suite as soon as the builds it boots are made.
units=()
declare -A command deps builds shown
unit() { # NAME "DEPENDENCIES" "BUILD_DIRS" COMMAND...
    local name=$1
    units+=("$name") deps[$name]=$2 builds[$name]=$3
    shift 3
    command[$name]="$*"
    case $1 in
    preset_suite) shown[$name]="cmake --preset $2 --fresh; cmake --build --preset $2 -j $jobs; ctest --preset $2 -j $jobs" ;;
    old_cmake_suite) shown[$name]="Debian 11's cmake -S . -B $2 ${*:3}, its build and its ctest -j $jobs" ;;
    boot_suite) shown[$name]="ctest --preset boot-armhf and boot-armel -j $jobs, side by side" ;;
    sdk_suite) shown[$name]="bash tests/sdk/run.sh on $jobs cores" ;;
    *) shown[$name]="$*" ;;
    esac
}
if chosen boot; then
    unit boot-check "" "" boot_check
    unit boot-systems boot-check "" boot_systems
    boot_deps=boot-check
    for arch in armhf armel; do
        chosen $arch && boot_deps+=" $arch"
    done
    unit boot "$boot_deps" "build/armhf build/armel" boot_suite
fi
# (The SDK shapes' build folders are looked for when the suite has run.)
chosen sdk && unit sdk "" 'build/sdk build/sdk/*' sdk_suite
for suite in armhf armel musl host sanitize; do
    chosen "$suite" && unit "$suite" "" "build/$suite" preset_suite "$suite"
done
if chosen cmake-3.18; then
    unit cmake-3.18-host "" build/cmake-3.18-host old_cmake_suite build/cmake-3.18-host
    unit cmake-3.18-armhf "" build/cmake-3.18-armhf old_cmake_suite build/cmake-3.18-armhf \
        -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake
fi

# Every unit runs in a process group of its own, so that a run stopped
# half-way stops them all.
set -m
declare -A pid_of unit_of status_of start_of
running=0
stop_all() {
    local pid
    for pid in "${pid_of[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null
    done
}
trap 'stop_all; exit 130' INT
trap 'stop_all; exit 143' TERM
pending=("${units[@]}")
while [ ${#pending[@]} -gt 0 ] || [ "$running" -gt 0 ]; do
    waiting=()
    for name in ${pending[@]+"${pending[@]}"}; do
        ready=yes
        for dep in ${deps[$name]}; do
            [ -n "${status_of[$dep]-}" ] || ready=
        done
        # The boot check and the making of the systems take no suite's place.
        if [ -n "$ready" ] && { [ "$running" -lt "$at_once" ] || [[ $name = boot-* ]]; }; then
            if [ "$name" = boot ] && [ -e "$logs/cannot-boot" ]; then
                why=$(cat "$logs/cannot-boot")
                if in_ci; then
                    report+=("suite boot: not built: $why")
                    not_built+=(boot)
                else
                    report+=("suite boot: skipped: $why")
                fi
                status_of[boot]=skipped
                continue
            fi
            [[ $name = boot-* ]] || echo "=== $name: ${shown[$name]} (log: $logs/$name.log)"
            ${command[$name]} >"$logs/$name.log" 2>&1 </dev/null &
            pid_of[$name]=$! unit_of[$!]=$name start_of[$name]=$SECONDS
            [[ $name = boot-* ]] || running=$((running + 1))
        else
            waiting+=("$name")
        fi
    done
    pending=(${waiting[@]+"${waiting[@]}"})
    [ ${#pid_of[@]} -gt 0 ] || break
    wait -n -p done_pid
    status=$?
    name=${unit_of[$done_pid]-}
    [ -n "$name" ] || continue
    unset "pid_of[$name]"
    status_of[$name]=$status
    [[ $name != boot-* ]] || continue
    running=$((running - 1))
    echo "--- $name ended after $((SECONDS - start_of[$name])) s"
    count_suite "$name" "$logs/$name.log" "$status" ${builds[$name]}
done
trap - INT TERM

# The report, in the order of the suites.
ordered=()
for suite in $known_suites; do
    for entry in ${report[@]+"${report[@]}"}; do
        case $entry in
        "suite $suite:"* | "suite $suite-"*) ordered+=("$entry") ;;
        esac
    done
done
echo "==="
for note in ${failure_notes[@]+"${failure_notes[@]}"}; do
    echo "$note"
done
[ ${#failure_notes[@]} = 0 ] || echo "==="
printf '%s\n' "${ordered[@]}"
[ ${#not_built[@]} = 0 ] || echo "suites that did not get to their tests: ${not_built[*]}"
[ ${#ended_in_error[@]} = 0 ] || echo "suites whose command failed with no failed test: ${ended_in_error[*]}"
[ ${#skipped_in_ci[@]} = 0 ] || echo "skipped, where in CI each must run: ${skipped_in_ci[*]}"
ran=$((passed + failed))
[ "$ran" != 0 ] || echo "no test ran"
echo "($((SECONDS - started)) s in all, $jobs cores, $at_once suites at once)"
echo "modeflag: $passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ] && [ ${#not_built[@]} = 0 ] && [ ${#ended_in_error[@]} = 0 ] &&
    [ ${#skipped_in_ci[@]} = 0 ] && [ "$ran" != 0 ]
