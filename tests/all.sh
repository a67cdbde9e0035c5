#!/bin/bash
# Runs every test suite: the host, armhf, armel, musl and sanitize builds,
# each configured afresh, built and tested by its workflow preset; the host and
# armhf builds again with the oldest CMake the project supports in a Debian
# release (Debian 11's 3.18, fetched once like the target roots),
# configured, built and tested plainly, with no presets; then the package
# booted on Debian systems under qemu-system-arm (suite boot); then one
# summary line.
#
# MODEFLAG_PRESETS, if set, names the suites to run (default: host armhf
# armel musl sanitize cmake-3.18 boot), for a quicker run while working on
# one. MODEFLAG_ROOT_CACHE, if set, is where Debian 11's CMake is kept, as
# it is for the target roots (cmake/debian-root.sh).
#
# The run fails when a test failed, when a suite did not get to its tests
# (it did not build, or ctest found no tests) and when a suite's command
# failed with no failed test. A skipped test is counted as skipped, not
# passed. The boot suite, on a machine that cannot boot its systems, is
# skipped, except in CI (CI set to anything but "false" or "0"), where it
# must run and its absence fails the run.
#
# Each suite's whole output goes to build/logs/SUITE.log; what is shown is
# its summary, what failed, and the output of each failed test once (a test
# that fails in several suites is shown for the first and named for the
# others). What the suites need and this machine lacks is installed with
# apt-get when that can be done (root, apt-get present); otherwise the
# missing packages are named and the run fails.

set -u
cd "$(dirname "$0")/.." || exit 1
suites=${MODEFLAG_PRESETS:-host armhf armel musl sanitize cmake-3.18 boot}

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
    strace strace
    gpg gpg
)
if [[ " $suites " = *" boot "* ]]; then
    requirements+=(
        qemu-system-arm qemu-system-arm
        mmdebstrap mmdebstrap
        arch-test arch-test
        cpio cpio
        mkfs.ext4 e2fsprogs
    )
fi
logs=build/logs
mkdir -p "$logs"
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
        if ! apt-get update -qq >"$logs/apt.log" 2>&1 ||
            ! apt-get install -y -qq --no-install-recommends "${missing[@]}" >>"$logs/apt.log" 2>&1; then
            cat "$logs/apt.log"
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

passed=0 failed=0 skipped=0 report=() not_built=() ended_in_error=() shown_failures=" "
failure_notes=()

# failed_test_output LAST_TEST_LOG NAME: the output ctest recorded for a test.
failed_test_output() {
    awk -v name="$2" '
        $0 ~ ("^[0-9]+/[0-9]+ Test: " name "$") { inside = 1; next }
        inside && /^Output:$/ { getline; printing = 1; next }
        printing && /^<end of output>$/ { exit }
        printing { print }
    ' "$1"
}

# count_suite NAME LOG STATUS BUILD_DIR...: counts what the ctest summaries
# in LOG say, and notes the failed tests' output (from each build folder's
# LastTest.log) for the end; STATUS is the suite command's exit status.
count_suite() {
    local name=$1 log=$2 status=$3 summaries total=0 suite_failed=0 suite_skipped test build line
    shift 3
    summaries=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log")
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
    [ "$suite_skipped" = 0 ] || line+=", $suite_skipped skipped: $(grep -E '\(Skipped\)$' "$log" |
        sed -E 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/' | tr '\n' ' ' | sed 's/ $//')"
    if [ "$status" != 0 ] && [ "$suite_failed" = 0 ]; then
        line+=", and its command ended with status $status (see $log)"
        ended_in_error+=("$name")
    fi
    report+=("$line")
    echo "$line"
    for test in $(grep -E '^[[:space:]]*[0-9]+ - [^ ]+ \([A-Za-z ]+\)$' "$log" | grep -v '(Skipped)$' |
        sed -E 's/^[[:space:]]*[0-9]+ - ([^ ]+) .*/\1/'); do
        if [[ $shown_failures = *" $test "* ]]; then
            failure_notes+=("$test failed in $name too")
            continue
        fi
        shown_failures+="$test "
        for build in "$@"; do
            [ -f "$build/Testing/Temporary/LastTest.log" ] || continue
            output=$(failed_test_output "$build/Testing/Temporary/LastTest.log" "$test")
            [ -n "$output" ] && break
        done
        failure_notes+=("$test failed in $name:"$'\n'"$(head -n 80 <<<"$output" | sed 's/^/  | /')")
    done
}

# run_suite NAME "BUILD_DIR..." COMMAND...: runs a suite with its output in its log.
run_suite() {
    local name=$1 builds=$2 log=$logs/$1.log start=$SECONDS status
    shift 2
    echo "=== $name: $* (log: $log)"
    "$@" >"$log" 2>&1
    status=$?
    echo "    ($((SECONDS - start)) s)"
    count_suite "$name" "$log" "$status" $builds
}

for suite in $suites; do
    case $suite in
    host | armhf | armel | musl | sanitize)
        run_suite "$suite" "build/$suite" cmake --workflow --preset "$suite" --fresh
        ;;
    esac
done

# The same tests with Debian 11's CMake, run from its root with the one
# library of its that Debian 12 lacks beside it; kept where the builds keep
# their target roots.
if [[ " $suites " = *" cmake-3.18 "* ]]; then
    if old_cmake_root=$(bash cmake/debian-root.sh bullseye cmake "${MODEFLAG_ROOT_CACHE:-}" 2>"$logs/cmake-3.18-fetch.log"); then
        old_cmake_libs=$(echo "$old_cmake_root"/usr/lib/*-linux-gnu*)
        old_cmake() { # TOOL ARGUMENT...
            local tool=$1
            shift
            LD_LIBRARY_PATH=$old_cmake_libs${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} "$old_cmake_root/usr/bin/$tool" "$@"
        }
        plain_build() { # BUILD_DIR CMAKE_ARGUMENT...
            local build=$1
            shift
            rm -rf "$build"
            old_cmake cmake --version | head -1 &&
                old_cmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "$@" &&
                old_cmake cmake --build "$build" -j "$(nproc)" &&
                (cd "$build" && old_cmake ctest --output-on-failure -j 4)
        }
        root_cache=()
        [ -z "${MODEFLAG_ROOT_CACHE:-}" ] || root_cache=("-DMODEFLAG_ROOT_CACHE=$MODEFLAG_ROOT_CACHE")
        run_suite cmake-3.18-host build/cmake-3.18-host plain_build build/cmake-3.18-host
        run_suite cmake-3.18-armhf build/cmake-3.18-armhf plain_build build/cmake-3.18-armhf \
            -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake ${root_cache[@]+"${root_cache[@]}"}
    else
        cat "$logs/cmake-3.18-fetch.log"
        report+=("suites cmake-3.18-host and cmake-3.18-armhf: not built (Debian 11's CMake could not be fetched)")
        not_built+=(cmake-3.18-host cmake-3.18-armhf)
    fi
fi

# The package booted on Debian systems, the armhf and armel ones side by
# side; on a machine that cannot boot them the suite is skipped and says
# why, except in CI, where it must run.
if [[ " $suites " = *" boot "* ]]; then
    if why=$(bash tests/boot/can-boot.sh 2>&1); then
        boot_suite() {
            local armel armhf_status armel_status
            cmake --workflow --preset boot-armel >"$logs/boot-armel.log" 2>&1 &
            armel=$!
            cmake --workflow --preset boot-armhf
            armhf_status=$?
            wait $armel
            armel_status=$?
            cat "$logs/boot-armel.log"
            [ "$armhf_status" = 0 ] && [ "$armel_status" = 0 ]
        }
        run_suite boot "build/armhf build/armel" boot_suite
    elif [[ ! ${CI:-false} =~ ^(false|0)$ ]]; then
        report+=("suite boot: not built: $why")
        not_built+=(boot)
    else
        report+=("suite boot: skipped: $why")
    fi
fi

echo "==="
for note in ${failure_notes[@]+"${failure_notes[@]}"}; do
    echo "$note"
done
[ ${#failure_notes[@]} = 0 ] || echo "==="
printf '%s\n' "${report[@]}"
[ ${#not_built[@]} = 0 ] || echo "suites that did not get to their tests: ${not_built[*]}"
[ ${#ended_in_error[@]} = 0 ] || echo "suites whose command failed with no failed test: ${ended_in_error[*]}"
echo "modeflag: $passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ] && [ ${#not_built[@]} = 0 ] && [ ${#ended_in_error[@]} = 0 ]
