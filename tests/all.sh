#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Runs every test suite, then one summary line:
#
#   host, armhf, armel, musl, sanitize  the build of that configure preset,
#                  configured afresh, built and tested by its presets
#   cmake-3.18     the host and armhf builds again with the oldest CMake the
#                  project supports in a Debian release (Debian 11's 3.18,
#                  fetched once like the target roots), configured, built and
#                  tested plainly, with no presets
#   sdk            the integrators' SDK shapes (tests/sdk/run.sh)
#   env            the host suite (and some of armhf's) where a newcomer
#                  runs it: a private home, a user's PATH, a noexec /tmp,
#                  umask 077, a path with a blank (tests/env/run.sh)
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
# others). What the chosen suites need (tests/requirements.tab) and this
# machine lacks is installed with apt-get when that can be done (root,
# apt-get present); otherwise the missing packages are named and the run
# fails.

set -u
cd "$(dirname "$0")/.." || exit 1
. cmake/rows.sh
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

# The targets whose packages the boot suite boots: those the table of
# targets gives boot releases.
boot_targets=()
while read -r target _; do
    modeflag_target "$target" && [ -n "$target_boot_releases" ] && boot_targets+=("$target")
done < <(modeflag_target_rows target)

# The suites, in the order of the report, each run by its command (a
# function given the suite's name) with its output in build/logs/SUITE.log:
#
#   suite | chosen as | starts | after | check | prepare | parts | command
#
# chosen as  its name in MODEFLAG_PRESETS
# starts     the order in which suites that may start are started (the
#            longest first); a quarter of the cores' worth run at once
# after      the suites whose builds it takes, if they run
# check      whether this machine can run it, run at once: if not, the suite
#            is skipped with the reason the check printed
# prepare    what it needs made, started once the check passed; like the
#            check, it takes no suite's place, and the suite does not wait
# parts      its driver's lines "PARTS NAME: ..." say how each part went; a
#            part skipped counts as a skipped test, and the driver's status
#            77 says that nothing failed but a part was skipped
suites=() names=()
declare -A chosen_as starts after check prepare parts command known wanted
while next_row suite as start waits check_command prepare_command part run; do
    suites+=("$suite") chosen_as[$suite]=$as starts[$suite]=$start after[$suite]=$waits
    check[$suite]=$check_command prepare[$suite]=$prepare_command parts[$suite]=$part command[$suite]=$run
    [ -n "${known[$as]-}" ] || names+=("$as") known[$as]=yes
done < <(rows - 8 <<EOF
host             | host       | 6 | -                  | -        | -            | -     | preset_suite
armhf            | armhf      | 3 | -                  | -        | -            | -     | preset_suite
armel            | armel      | 4 | -                  | -        | -            | -     | preset_suite
musl             | musl       | 5 | -                  | -        | -            | -     | preset_suite
sanitize         | sanitize   | 7 | -                  | -        | -            | -     | preset_suite
cmake-3.18-host  | cmake-3.18 | 8 | -                  | -        | -            | -     | old_cmake_suite
cmake-3.18-armhf | cmake-3.18 | 9 | -                  | -        | -            | -     | old_cmake_suite
sdk              | sdk        | 2 | -                  | -        | -            | shape | driver_suite
env              | env        | 2 | -                  | -        | -            | environment | driver_suite
boot             | boot       | 1 | ${boot_targets[*]} | can_boot | boot_systems | -     | boot_suite
EOF
)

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

# What the chosen suites need of this machine, and the packages that have it.
needs=() packages=()
while next_row need package users; do
    used=
    for name in $users; do
        [ -n "${known[$name]-}" ] || {
            echo "$row_where: no suite '$name'" >&2
            exit 1
        }
        [ -z "${wanted[$name]-}" ] || used=yes
    done
    [ -z "$used" ] || needs+=("$need") packages+=("$package")
done < <(rows tests/requirements.tab 3)

# missing_packages: the packages of what the chosen suites need and this
# machine lacks, once each.
missing_packages() {
    local i need found
    for i in ${needs[@]+"${!needs[@]}"}; do
        found=
        for need in ${needs[i]}; do
            if [[ $need = /* ]]; then
                [ -e "$need" ] && found=yes
            else
                command -v "$need" >/dev/null && found=yes
            fi
        done
        [ -n "$found" ] || echo "${packages[i]}"
    done | awk '!seen[$0]++'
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

# The suites' commands, each given its suite's name.
preset_suite() { # CONFIGURE_PRESET
    cmake --preset "$1" --fresh ${root_cache[@]+"${root_cache[@]}"} &&
        cmake --build --preset "$1" -j "$jobs" &&
        ctest --preset "$1" -j "$jobs"
}
# cmake-3.18-TARGET: the same tests with Debian 11's CMake, for the host or
# with TARGET's toolchain file, run from its root with the one library of
# its that Debian 12 lacks beside it; kept where the builds keep their
# target roots.
old_cmake_toolchain() {
    [ "${1#cmake-3.18-}" = host ] || echo "-DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-${1#cmake-3.18-}.cmake"
}
old_cmake_suite() {
    local build=build/$1 old_root old_libs toolchain
    toolchain=$(old_cmake_toolchain "$1")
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
        old_cmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release ${toolchain:+"$toolchain"} \
            ${root_cache[@]+"${root_cache[@]}"} &&
        old_cmake cmake --build "$build" -j "$jobs" &&
        (cd "$build" && old_cmake ctest --output-on-failure -j "$jobs")
}
# A suite's own driver, tests/SUITE/run.sh, on as many cores as the run.
driver_suite() { bash "tests/$1/run.sh"; }
# The package booted on Debian systems, the boot targets side by side, from
# the builds their suites made (or made here, if not run).
boot_suite() {
    local target pids=() status=0
    for target in "${boot_targets[@]}"; do
        {
            cmake --preset "$target" ${root_cache[@]+"${root_cache[@]}"} &&
                cmake --build --preset "$target" -j "$jobs" && ctest --preset "boot-$target" -j "$jobs"
        } >"$logs/boot-$target.log" 2>&1 &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || status=1
    done
    for target in "${boot_targets[@]}"; do
        cat "$logs/boot-$target.log"
    done
    return "$status"
}
can_boot() { bash tests/boot/can-boot.sh; }
# The boot tests take the systems from the cache, or wait for their maker.
boot_systems() {
    local target release
    for target in "${boot_targets[@]}"; do
        modeflag_target "$target"
        for release in $target_boot_releases; do
            bash tests/boot/make-system.sh "$release" "$target_arch" &
        done
    done
    wait
}
# shown SUITE: what its command runs, as the run shows it.
shown() {
    local toolchain boots
    case ${command[$1]} in
    preset_suite) echo "cmake --preset $1 --fresh; cmake --build --preset $1 -j $jobs; ctest --preset $1 -j $jobs" ;;
    old_cmake_suite)
        toolchain=$(old_cmake_toolchain "$1")
        echo "Debian 11's cmake -S . -B build/$1${toolchain:+ $toolchain}, its build and its ctest -j $jobs"
        ;;
    driver_suite) echo "bash tests/$1/run.sh on $jobs cores" ;;
    boot_suite)
        boots=${boot_targets[*]/#/boot-}
        echo "ctest --preset ${boots// / and } -j $jobs, side by side"
        ;;
    *) echo "${command[$1]} $1" ;;
    esac
}

passed=0 failed=0 skipped=0 not_built=() ended_in_error=() shown_failures=" "
failure_notes=() skipped_in_ci=()
declare -A report

# test_output LAST_TEST_LOG NAME: the output ctest recorded for a test.
test_output() {
    awk -v name="$2" '
        $0 ~ ("^[0-9]+/[0-9]+ Test: " name "$") { inside = 1; next }
        inside && /^Output:$/ { getline; printing = 1; next }
        printing && /^<end of output>$/ { exit }
        printing { print }
    ' "$1"
}

# ctest_results LOG: "skipped" or "failed", the build folder and the name of
# each test a ctest run in LOG did not pass, one a line, separated by tabs;
# the build folder is the run's ("Test project FOLDER"), whose LastTest.log
# holds the test's output.
ctest_results() {
    awk '/^Test project / { build = substr($0, 14) }
        /^[[:space:]]*[0-9]+ - [^ ]+ \([A-Za-z ]+\)$/ {
            print ($4 == "(Skipped)" ? "skipped" : "failed") "\t" build "\t" $3
        }' "$1"
}

# skip_lines SUITE: "  skipped NAME: REASON" for each skipped test read
# (BUILD<tab>NAME, as ctest_results gives them), with the reason the test
# gave there and, for a build folder not the suite's own, where (a test
# skipped for one reason in several is one line). A test that passed in a
# build is not looked at there, even if it printed a skipped row.
skip_lines() {
    local suite=$1 build test reason key label rel tests=() list
    local -A reasons where
    while IFS=$'\t' read -r build test; do
        reason=$(test_output "$build/Testing/Temporary/LastTest.log" "$test" 2>/dev/null | sed -n 's/^skipped: //p' |
            awk '!seen[$0]++' | tr '\n' ';' | sed -e 's/;$//' -e 's/;/; /g')
        [ -n "$reason" ] || reason="(no reason in its recorded output)"
        [ -n "${reasons[$test]+set}" ] || tests+=("$test")
        key=$test$'\037'$reason
        [ -n "${where[$key]+set}" ] || reasons[$test]+=$reason$'\037'
        # A build folder is named by its base name, and in a clone that a
        # suite made in a folder of its own (an environment's) by that
        # folder too: "noexec-tmp host".
        label=${build##*/} rel=${build#"$PWD"/build/}
        if [[ $rel = */build/* ]]; then
            rel=${rel#*/}
            label="${rel%%/*} $label"
        fi
        [ "$label" != "$suite" ] || label=
        # (Once each: an environment's two runs share its build.)
        [[ ", ${where[$key]-}, " = *", $label, "* ]] || where[$key]+=${label:+${where[$key]:+, }$label}
    done
    for test in ${tests[@]+"${tests[@]}"}; do
        IFS=$'\037' read -ra list <<<"${reasons[$test]}"
        for reason in "${list[@]}"; do
            key=$test$'\037'$reason
            echo "  skipped $test: $reason${where[$key]:+ (in ${where[$key]})}"
        done
    done
}

# count_suite NAME LOG STATUS: counts what the ctest summaries in LOG say,
# and notes the failed tests' output and the skipped tests' reasons (from
# the LastTest.log of the build each ran in); STATUS is the suite command's
# exit status.
count_suite() {
    local name=$1 log=$2 status=$3 part=${parts[$1]} summaries total=0 suite_failed=0 suite_skipped line
    local results part_lines='' kind build test
    summaries=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log")
    [ -z "$part" ] || part_lines=$(grep -E "^$part [^ :]+: " "$log")
    # A driver's status 77 with no tests run: every part was skipped.
    if [ -z "$summaries" ] && [ -n "$part" ] && [ "$status" = 77 ] && [ -n "$part_lines" ]; then
        skipped=$((skipped + $(grep -c ': skipped: ' <<<"$part_lines")))
        if in_ci; then
            line="suite $name: not built: every $part was skipped, and in CI each must be made"
            not_built+=("$name")
        else
            line="suite $name: skipped: every $part was skipped"
        fi
        report[$name]=$line$'\n'$(sed 's/^/  /' <<<"$part_lines")
        echo "--- $name: every $part was skipped"
        return
    fi
    # A ctest that found no tests says so and exits 0 unless told otherwise.
    if grep -q '^No tests were found' "$log"; then
        report[$name]="suite $name: not built: a test run found no tests (see $log)"
        not_built+=("$name")
        echo "--- $name: a test run found no tests"
        return
    fi
    if [ -z "$summaries" ]; then
        report[$name]="suite $name: not built (see $log)"
        not_built+=("$name")
        echo "--- $name did not get to its tests; the end of $log:"
        grep -v '^\[[0-9]*/[0-9]*\] ' "$log" | tail -n 25 | sed 's/^/  | /'
        return
    fi
    while read -r line; do
        total=$((total + $(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")))
        suite_failed=$((suite_failed + $(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")))
    done <<<"$summaries"
    results=$(ctest_results "$log")
    suite_skipped=$(grep -c '^skipped' <<<"$results")
    passed=$((passed + total - suite_failed - suite_skipped)) failed=$((failed + suite_failed))
    skipped=$((skipped + suite_skipped))
    line="suite $name: $((total - suite_failed - suite_skipped)) of $total passed"
    [ "$suite_skipped" = 0 ] || line+=", $suite_skipped skipped"
    if [ "$status" != 0 ] && { [ -z "$part" ] || [ "$status" != 77 ]; } && [ "$suite_failed" = 0 ]; then
        line+=", and its command ended with status $status (see $log)"
        ended_in_error+=("$name")
    fi
    [ "$suite_skipped" = 0 ] || line+=$'\n'$(sed -n 's/^skipped\t//p' <<<"$results" | skip_lines "$name")
    # A part skipped counts as a skipped test; in CI each must be made.
    while read -r part_line; do
        [ -n "$part_line" ] || continue
        line+=$'\n'"  $part_line"
        part_name=${part_line#"$part "} part_name=${part_name%%:*}
        case $part_line in
        *": skipped: "*)
            skipped=$((skipped + 1))
            in_ci && skipped_in_ci+=("$name $part_name")
            ;;
        *": not built: "*) not_built+=("$name $part_name") ;;
        esac
    done <<<"$part_lines"
    report[$name]=$line
    echo "$line"
    while IFS=$'\t' read -r kind build test; do
        [ "$kind" = failed ] || continue
        if [[ $shown_failures = *" $test "* ]]; then
            failure_notes+=("$test failed in $name too")
            continue
        fi
        shown_failures+="$test "
        failure_notes+=("$test failed in $name:"$'\n'"$(test_output "$build/Testing/Temporary/LastTest.log" "$test" 2>/dev/null |
            head -n 80 | sed 's/^/  | /')")
    done <<<"$results"
}

# cannot_run SUITE: its check failed; why, as the check said (in CI, where
# every suite must run, it did not get to its tests).
cannot_run() {
    if in_ci; then
        report[$1]="suite $1: not built: $(cat "$logs/$1-check.log")" not_built+=("$1")
    else
        report[$1]="suite $1: skipped: $(cat "$logs/$1-check.log")"
    fi
}

# What runs: the chosen suites, each after its check (if it has one) and
# the suites it comes after, and beside them their checks and what they
# prepare; in the order of starting, with what each waits for.
units=()
declare -A deps suite_of takes_place run_of
unit() { # UNIT SUITE COMMAND "DEPENDENCIES" [place]
    units+=("$1") suite_of[$1]=$2 run_of[$1]=$3 deps[$1]=$4 takes_place[$1]=${5-}
}
for suite in $(for one in "${suites[@]}"; do
    [ -z "${wanted[${chosen_as[$one]}]-}" ] || echo "${starts[$one]} $one"
done | sort -n | cut -d' ' -f2); do
    first=
    if [ -n "${check[$suite]}" ]; then
        unit "$suite-check" "$suite" "${check[$suite]}" ""
        first=$suite-check
    fi
    [ -z "${prepare[$suite]}" ] || unit "$suite-prepare" "$suite" "${prepare[$suite]}" "$first"
    waits=$first
    for other in ${after[$suite]}; do
        [ -n "${chosen_as[$other]-}" ] || { echo "the suite $suite comes after $other, which is no suite" >&2; exit 1; }
        [ -z "${wanted[${chosen_as[$other]}]-}" ] || waits+=" $other"
    done
    unit "$suite" "$suite" "${command[$suite]}" "$waits" place
done

# Every unit runs in a process group of its own, so that a run stopped
# half-way stops them all.
set -m
declare -A pid_of unit_of status_of start_of
running=0
stop_all() { kill -TERM -- "${pid_of[@]/#/-}" 2>/dev/null; }
trap 'stop_all; exit 130' INT
trap 'stop_all; exit 143' TERM
pending=("${units[@]}")
while [ ${#pending[@]} -gt 0 ] || [ "$running" -gt 0 ]; do
    waiting=()
    for unit in ${pending[@]+"${pending[@]}"}; do
        ready=yes
        for dep in ${deps[$unit]}; do
            [ -n "${status_of[$dep]-}" ] || ready=
        done
        if [ -z "$ready" ] || { [ -n "${takes_place[$unit]}" ] && [ "$running" -ge "$at_once" ]; }; then
            waiting+=("$unit")
            continue
        fi
        suite=${suite_of[$unit]}
        # What comes after a check that failed does not run.
        if [ "$unit" != "$suite-check" ] && [ "${status_of[$suite-check]-0}" != 0 ]; then
            status_of[$unit]=skipped
            [ "$unit" != "$suite" ] || cannot_run "$suite"
            continue
        fi
        if [ "$unit" = "$suite" ]; then
            echo "=== $suite: $(shown "$suite") (log: $logs/$suite.log)"
            running=$((running + 1))
        fi
        "${run_of[$unit]}" "$suite" >"$logs/$unit.log" 2>&1 </dev/null &
        pid_of[$unit]=$! unit_of[$!]=$unit start_of[$unit]=$SECONDS
    done
    pending=(${waiting[@]+"${waiting[@]}"})
    [ ${#pid_of[@]} -gt 0 ] || break
    wait -n -p done_pid
    status=$?
    unit=${unit_of[$done_pid]-}
    [ -n "$unit" ] || continue
    unset "pid_of[$unit]"
    status_of[$unit]=$status
    [ "$unit" = "${suite_of[$unit]}" ] || continue
    running=$((running - 1))
    echo "--- $unit ended after $((SECONDS - start_of[$unit])) s"
    count_suite "$unit" "$logs/$unit.log" "$status"
done
trap - INT TERM

# The report, in the order of the suites.
echo "==="
[ ${#failure_notes[@]} = 0 ] || printf '%s\n' "${failure_notes[@]}" "==="
for suite in "${suites[@]}"; do
    [ -z "${report[$suite]+set}" ] || echo "${report[$suite]}"
done
[ ${#not_built[@]} = 0 ] || echo "suites that did not get to their tests: ${not_built[*]}"
[ ${#ended_in_error[@]} = 0 ] || echo "suites whose command failed with no failed test: ${ended_in_error[*]}"
[ ${#skipped_in_ci[@]} = 0 ] || echo "skipped, where in CI each must run: ${skipped_in_ci[*]}"
ran=$((passed + failed))
[ "$ran" != 0 ] || echo "no test ran"
echo "($((SECONDS - started)) s in all, $jobs cores, $at_once suites at once)"
echo "modeflag: $passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ] && [ ${#not_built[@]} = 0 ] && [ ${#ended_in_error[@]} = 0 ] &&
    [ ${#skipped_in_ci[@]} = 0 ] && [ "$ran" != 0 ]
