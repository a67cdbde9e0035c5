#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Tests of tests/all.sh, the run of every suite, through what it prints,
# what it runs and its exit status: the choice of suites, what it installs,
# the report made from the JUnit files of the run and CI's rule that a skip
# fails. all.sh runs as it is, from a copy of the tree that holds it, the
# suites project (tests/suites) and the SDK and env drivers, with a PATH of
# this test's own: the commands it requires are stubs (one row leaves some
# out), and so are id (root or not, as the row says), apt-get, and cmake
# and ctest but for the suites project's own configure and ctest run, and
# the JUnit files of each suite: each suite's tests are the real ctest over
# a few recorded tests (two that pass, one that fails, one skipped at
# configure time by tests/skip.sh, one that skips itself at run time through
# tests/lib.sh), or stand for a suite that did not build. The SDK shapes'
# and environments' tables are the row's own; the boot check, the making of
# the boot systems, the fetch of a root and of Debian 11's CMake are stubs.
# Nothing is built, fetched or installed.
#
# usage: all-sh.sh ALL_SH CMAKE CTEST

. "$(dirname "$0")/../lib.sh"
all_sh=$1 real_cmake=$2 real_ctest=$3
tests=$(cd "$(dirname "$all_sh")" && pwd)
root=$work/root bin=$work/bin
mkdir -p "$root/tests/boot" "$root/tests/sdk" "$root/tests/env" "$root/tests/suites" "$root/cmake" "$bin" "$work/tests" \
    "$work/old-cmake/usr/bin" "$work/old-cmake/usr/lib/x86_64-linux-gnu" || die "cannot make the stub tree in $work"
cp "$all_sh" "$root/tests/all.sh" && cp "$tests/lib.sh" "$tests/sbin-path.sh" "$tests/skip.sh" "$tests/requirements.tab" "$root/tests/" &&
    cp "$tests/sdk/run.sh" "$root/tests/sdk/" && cp "$tests/env/run.sh" "$tests/env/condition.sh" "$root/tests/env/" && cp "$tests/side-by-side.sh" "$tests/source-copy.sh" "$root/tests/" &&
    cp "$tests/suites/CMakeLists.txt" "$tests/suites/suite.sh" "$tests/suites/report.sh" "$tests/suites/junit.sh" "$root/tests/suites/" &&
    cp "$tests/../cmake/targets.sh" "$tests/../cmake/targets.tab" "$tests/../cmake/rows.sh" "$tests/../cmake/rows.cmake" \
        "$tests/../cmake/targets.cmake" "$root/cmake/" ||
    die "cannot copy all.sh and what it reads"
# The targets are the test's own rows (the table's machines and releases
# kept), as the real table's may change; boots=ROW:RELEASES in a row's
# behaviour gives ROW those boot releases.
target_rows='target | armhf      | armhf | arm-linux-gnueabihf | arm | /lib/ld-linux-armhf.so.3 | -march=armv7-a -mthumb -mfpu=vfpv3-d16 | -mfloat-abi=hard | vfpv3-d16 | armhf      | bullseye | bullseye bookworm | bullseye bookworm
target | armel      | armel | arm-linux-gnueabi   | arm | /lib/ld-linux.so.3       | -march=armv7-a                         | -mfloat-abi=soft | none      | armel      | bullseye | bullseye bookworm | bookworm
target | armhf-musl | armhf | arm-linux-gnueabihf | arm | /lib/ld-musl-armhf.so.1  | -march=armv7-a -mthumb -mfpu=vfpv3-d16 | -mfloat-abi=hard | vfpv3-d16 | musl-armhf | bookworm | bullseye bookworm | -'
mapfile all_rows <"$tests/../cmake/targets.tab" || die "cannot read $tests/../cmake/targets.tab"
other_rows=()
for row in "${all_rows[@]}"; do
    [[ $row = "target "* ]] || other_rows+=("$row")
done
cores=$(nproc)
# Every stub shape is made of no fixture's parts.
: >"$root/tests/sdk/fixtures.sh"

# The tools all.sh and the stubs use, as this machine has them.
for tool in bash sh env sed grep awk tr mkdir cat head tail rm cp mv nproc sort dirname basename true mktemp \
    chmod ls wc cut sleep touch readlink find tar rmdir tee; do
    path=$(type -P "$tool") || die "no $tool here"
    ln -s "$path" "$bin/$tool"
done
# The commands all.sh requires, as stubs that do nothing (the first of
# alternatives); files cannot be stubbed. (The table is read as a list
# here, not as rows that each give a verdict.)
needs=$(
    unset verdicts
    while next_row command package _; do
        echo "$command|$package"
    done < <(rows "$tests/requirements.tab" 3)
) || die "cannot read the requirements, $tests/requirements.tab"
while IFS='|' read -r command package; do
    if [[ $command = /* ]]; then
        if [ ! -e "$command" ] && [ "$(id -u)" != 0 ]; then
            skip "all.sh requires $command (Debian package $package), which is missing here, and only root may install it"
            finish
        fi
    else
        printf '#!/bin/sh\nexit 0\n' >"$bin/${command%% *}"
    fi
done <<<"$needs"
# git: a clone is an empty folder (the env suite's environments clone
# the tree); unshare fails with STUB_UNSHARE=fails, else does nothing.
printf '#!/bin/sh\ncase " $* " in *" clone "*) ;; *) exit 0 ;; esac\nfor last; do :; done\nmkdir -p "$last"\n' >"$bin/git"
printf '#!/bin/sh\n[ "${STUB_UNSHARE:-}" != fails ]\n' >"$bin/unshare"
stubs=$(ls "$bin")

# The recorded tests, as a build folder's ctest reads them.
cat >"$work/tests/CTestTestfile.cmake" <<EOF
add_test(pass-one "true")
add_test(pass-two "true")
add_test(fail-one "sh" "-c" "echo the output of the failing test; exit 1")
add_test(skip-one "sh" "$root/tests/skip.sh" "a reason")
add_test(lib-skip "bash" "-c" ". '$root/tests/lib.sh'; skip 'a run-time reason'; finish")
add_test(after-armhf "sh" "-c" "[ -e '$work/ended.armhf' ] || { echo 'FAIL: before the armhf suite ended'; exit 1; }")
add_test(after-armel "sh" "-c" "[ -e '$work/ended.armel' ] || { echo 'FAIL: before the armel suite ended'; exit 1; }")
add_test(after-armhf-musl "sh" "-c" "[ -e '$work/ended.armhf-musl' ] || { echo 'FAIL: before the armhf-musl suite ended'; exit 1; }")
set_tests_properties(skip-one lib-skip after-armhf after-armel after-armhf-musl PROPERTIES SKIP_RETURN_CODE 77 FAIL_REGULAR_EXPRESSION "(^|\n)FAIL: ")
EOF

# suite NAME PHASE BUILD [JUNIT]: what the suite or SDK shape NAME
# (sdk/SHAPE) does in this row (from $work/behaviour) when configured, built
# or tested in the build folder BUILD, its test run writing JUNIT.
cat >"$work/suite" <<EOF
#!/bin/bash
name=\$1 phase=\$2 build=\$3 junit=\${4:-junit.xml} kind=
while IFS= read -r line; do
    [ "\${line%%=*}" != "\$name" ] || kind+=\${kind:+\$'\\n'}\${line#*=}
done <"$work/behaviour"
[ -n "\$kind" ] || [ "\$phase" != test ] || { echo "no behaviour for suite \$name in this row"; exit 1; }
case \$phase in
configure)
    case \$kind in
    stops) echo "CMake Error: a recorded stop (a stub)"; exit 1 ;;
    stops-other) echo "CMake Error: another error (a stub)"; exit 1 ;;
    esac
    exit 0 ;;
build)
    [ "\$kind" != broken ] && exit 0
    echo "src/modeflag.cpp:1:1: error: a recorded compile error"; echo "ninja: build stopped: subcommand failed."; exit 1 ;;
esac
mapfile recorded <"$work/tests/CTestTestfile.cmake"
mkdir -p "\$build" && printf '%s' "\${recorded[@]}" >"\$build/CTestTestfile.cmake"
tests() { (cd "\$build" && "$real_ctest" -R "^(\$1)\\\$" --output-junit "\$junit"); }
case \$kind in
pass) tests 'pass-one|pass-two' ;;
slow) sleep 2 && tests 'pass-one|pass-two' ;;
fail) tests 'pass-one|pass-two|fail-one' ;;
skip) tests 'pass-one|pass-two|skip-one' ;;
skip-passes)
    # skip-one passes, with a row of it skipped (lib.sh's skip_row).
    sed -i 's/^add_test(skip-one .*/add_test(skip-one "sh" "-c" "echo skipped: a row skipped inside")/' "\$build/CTestTestfile.cmake"
    tests 'pass-one|pass-two|skip-one' ;;
runskip) tests 'pass-one|pass-two|lib-skip' ;;
skiponly) tests 'skip-one' ;;
none) tests 'nothing' ;;
status) tests 'pass-one|pass-two' && exit 1 ;;
after) tests "pass-one|pass-two|after-\${name#boot-}" ;;
*) echo "no behaviour \$kind"; exit 1 ;;
esac
status=\$?
: >"$work/ended.\$name"
exit \$status
EOF
# The configure presets build in build/PRESET of the folder they run in
# (the tree, or an environment's clone), and their test presets write
# build/PRESET/junit.xml; tests/sdk/run.sh configures and builds
# build/sdk/SHAPE and runs ctest in it. The suites project itself is
# configured and run by the real cmake and ctest. What its configure reads
# that a row changes is the row's tables (targets.tab, shapes.tab,
# environments.tab), its arguments and two variables: the first configure
# of a fresh build/suites with those is kept, with its output, and a later
# one with the same, in a fresh build/suites again, gets a copy of it.
cat >"$bin/cmake" <<EOF
#!/bin/bash
case \$1 in
-S) if [ "\$2" = tests/suites ]; then
        inputs= configured= count=0
        for table in cmake/targets.tab tests/sdk/shapes.tab tests/env/environments.tab; do
            mapfile lines <"\$table"
            printf -v text '%s' "\${lines[@]}"
            inputs+="\${#text}:\$text|"
        done
        printf -v text '%q ' "\$@"
        inputs+="\$text|\${MODEFLAG_SDK_SHAPES+set:\$MODEFLAG_SDK_SHAPES}|\${MODEFLAG_ENVIRONMENTS+set:\$MODEFLAG_ENVIRONMENTS}"
        while IFS= read -r -d '' number && IFS= read -r -d '' known; do
            count=\$number
            [ "\$known" != "\$inputs" ] || configured=$work/configured/\$number
        done <"$work/configured/index"
        [ "\$4" = build/suites ] && [ ! -e build/suites ] || exec "$real_cmake" "\$@"
        if [ -n "\$configured" ]; then
            mapfile said <"\$configured.out"
            cp -a "\$configured" build/suites && printf '%s' "\${said[@]}"
            exit
        fi
        configured=$work/configured/\$((count + 1))
        "$real_cmake" "\$@" >"\$configured.out" 2>&1
        status=\$?
        mapfile said <"\$configured.out"
        printf '%s' "\${said[@]}"
        [ "\$status" = 0 ] && cp -a build/suites "\$configured" && printf '%s\\0%s\\0' "\$((count + 1))" "\$inputs" >>"$work/configured/index"
        exit "\$status"
    fi
    echo "configure: \$*" >>"$work/record"; . "$work/suite" "\${4#$root/build/}" configure "\$4" ;;
--preset) echo "configure: \$*" >>"$work/record"; . "$work/suite" "\$2" configure "\$PWD/build/\$2" ;;
--build)
    echo "build: \$*" >>"$work/record"
    [ "\$2" = --preset ] && . "$work/suite" "\$3" build "\$PWD/build/\$3"
    . "$work/suite" "\${2#$root/build/}" build "\$2" ;;
esac
echo "cmake stub: unexpected \$*"; exit 1
EOF
cat >"$bin/ctest" <<EOF
#!/bin/bash
[ "\$1 \$2" = "--test-dir build/suites" ] && exec "$real_ctest" "\$@"
echo "ctest: \$*" >>"$work/record"
# A listing (what a shape leaves out) lists the recorded tests.
[ "\$1" = -N ] && cp "$work/tests/CTestTestfile.cmake" . && exec "$real_ctest" "\$@"
junit=junit.xml
for ((i = 1; i < \$#; i++)); do
    [ "\${!i}" = --output-junit ] && next=\$((i + 1)) && junit=\${!next}
done
[ "\$1" = --preset ] && . "$work/suite" "\$2" test "\$PWD/build/\${2#boot-}" "\$junit"
[ "\$1" = --test-dir ] && . "$work/suite" "\${2#build/}" test "$root/\$2" "\$junit"
. "$work/suite" "\${PWD#$root/build/}" test "\$PWD" "\$junit"
EOF
cat >"$bin/id" <<'EOF'
#!/bin/sh
case $1 in
-u) echo "${STUB_UID:-0}" ;;
*) echo "uid=${STUB_UID:-0}(stub)" ;;
esac
EOF
# apt-get: puts back what the row left out, or fails, as the row says.
cat >"$bin/apt-get" <<EOF
#!/bin/bash
echo "apt-get \$*" >>"$work/record"
[ "\${STUB_APT:-}" = fails ] && { echo "E: a stub apt-get that fails"; exit 100; }
if [ "\$1" = install ]; then
    for command in \$(cat "$work/missing"); do
        printf '#!/bin/sh\nexit 0\n' >"$bin/\$command" && chmod +x "$bin/\$command"
    done
fi
exit 0
EOF
# Debian 11's CMake: its configure lines are recorded (its tests are run
# by this machine's ctest).
cat >"$work/old-cmake/usr/bin/cmake" <<EOF
#!/bin/bash
case \$1 in
--version) echo "cmake version 3.18.4" ;;
-S) echo "old configure: \$*" >>"$work/record" && mkdir -p "\$4" ;;
--build) echo "old build: \$*" >>"$work/record" && . "$work/suite" "\${2#build/}" build "$root/\$2" ;;
esac
exit 0
EOF
# A root: the one "nosuch NAME" cannot be made; any other is Debian 11's CMake.
cat >"$root/cmake/debian-root.sh" <<EOF
echo "fetched: \$*" >>"$work/record"
[ "\$1" = nosuch ] && { echo "no \$2 here (a stub)" >&2; exit 1; }
echo "$work/old-cmake"
EOF
cat >"$root/tests/boot/can-boot.sh" <<EOF
[ -e "$work/can-boot" ] && exit 0
echo "qemu-system-arm is missing (a stub)"
exit 1
EOF
cat >"$root/tests/boot/make-system.sh" <<EOF
echo "made system: \$*" >>"$work/record"
EOF
# (Only the stubs: the links are this machine's own tools.)
find "$bin" "$work/old-cmake/usr/bin" -type f -exec chmod +x {} +
mkdir -p "$work/configured" && : >"$work/configured/index" || die "cannot make $work/configured"
# name | MODEFLAG_PRESETS ("-": unset) | what each suite does (sdk=SHAPE:KIND,...: the SDK shapes, a row
# of tests/sdk/shapes.tab each; KIND skipped: its root cannot be made, stops: configure stops as the
# shape expects, stops-other: it stops saying something else; env=NAME:PRESET[:SETTING],...: the
# environments, root's, each running the suite PRESET of the row) | can boot | environment and all.sh's
# arguments (run=SCRIPT: that script of the tree runs, not all.sh) | commands left out | exit status |
# summary ("-": none) | lines shown or run too (";" between; "in the report: LINE": a line of the report
# after the last "==="; "!TEXT": no line holds TEXT; {q}: the indent of quoted output; {nproc}: this
# machine's cores; {root}: the tree)
while next_row name presets behaviour can_boot environment left_out status summary lines; do
    rm -rf "$root/build" "$work/record" "$work/can-boot" "$work"/ended.*
    : >"$work/behaviour"
    echo "# shape | roots | fixture | expect | left out | configure" >"$root/tests/sdk/shapes.tab"
    echo "# environment | user | clone | settings | runs" >"$root/tests/env/environments.tab"
    printf '%s' "${other_rows[@]}" >"$root/cmake/targets.tab" && printf '%s\n' "$target_rows" >>"$root/cmake/targets.tab"
    for word in $behaviour; do
        case $word in
        boots=*)
            IFS=: read -r boot_row boot_releases <<<"${word#boots=}"
            sed -i "s/^\(target | $boot_row .*| \)[^|]*\$/\1$boot_releases/" "$root/cmake/targets.tab"
            ;;
        sdk=*)
            shapes=${word#sdk=}
            for shape in ${shapes//,/ }; do
                IFS=: read -r shape_name shape_kind shape_left_out <<<"$shape"
                echo "sdk/$shape_name=$shape_kind" >>"$work/behaviour"
                case $shape_kind in
                skipped) echo "$shape_name | nosuch $shape_name | - | pass | - | -" ;;
                stops*) echo "$shape_name | - | - | stops a recorded stop | - | -" ;;
                *) echo "$shape_name | - | - | pass | ${shape_left_out:--} | -" ;;
                esac >>"$root/tests/sdk/shapes.tab"
            done
            ;;
        env=*)
            items=${word#env=}
            for item in ${items//,/ }; do
                IFS=: read -r env_name env_run env_setting <<<"$item"
                echo "$env_name | root | $env_name | ${env_setting:--} | $env_run" >>"$root/tests/env/environments.tab"
            done
            ;;
        *) echo "$word" >>"$work/behaviour" ;;
        esac
    done
    [ "$can_boot" = yes ] && touch "$work/can-boot"
    for command in $stubs; do
        [ -e "$bin/$command" ] || { printf '#!/bin/sh\nexit 0\n' >"$bin/$command" && chmod +x "$bin/$command"; }
    done
    if [[ " $left_out " = *" mkfs.ext4 "* ]] && ! [ -x /usr/sbin/mkfs.ext4 ] && ! [ -x /sbin/mkfs.ext4 ]; then
        skip "$name: mkfs.ext4 is not in /usr/sbin or /sbin here (Debian package e2fsprogs)"
        continue
    fi
    echo "$left_out" >"$work/missing"
    for command in $left_out; do
        rm -f "$bin/$command"
    done
    settings=() arguments=() script=$root/tests/all.sh
    [ -z "$presets" ] || settings+=("MODEFLAG_PRESETS=$presets")
    for setting in $environment; do
        case $setting in
        --*) arguments+=("$setting") ;;
        run=*) script=$root/${setting#run=} ;;
        *) settings+=("$setting") ;;
        esac
    done
    (cd "$root" && env -u CI -u MODEFLAG_PRESETS -u MODEFLAG_ROOT_CACHE -u MODEFLAG_JOBS -u MODEFLAG_NO_SKIPS \
        -u MODEFLAG_SDK_CORES -u MODEFLAG_SDK_SHAPES -u MODEFLAG_ENV_CORES -u MODEFLAG_ENVIRONMENTS \
        -u CTEST_PARALLEL_LEVEL PATH="$bin" \
        ${settings[@]+"${settings[@]}"} bash "$script" ${arguments[@]+"${arguments[@]}"}) >"$work/out" 2>&1 </dev/null
    actual_status=$?
    # What the run printed, then what this test read of it: the report's
    # lines, after its last "===" (without their indent, each "in the
    # report: LINE"); the suites and parts that ran, as the run's JUnit
    # names them, in the order of their names; and what the stubs recorded.
    mapfile -t printed <"$work/out"
    read_lines=() ran=()
    for line in ${printed[@]+"${printed[@]}"}; do
        if [ "$line" = === ]; then
            read_lines=()
        else
            read_lines+=("in the report: ${line#"${line%%[![:space:]]*}"}")
        fi
    done
    if [ -e "$root/build/suites/junit.xml" ]; then
        while IFS= read -r line; do
            [[ $line =~ ^[[:space:]]*\<testcase\ name=\"([^\"]*)\" ]] || continue
            test_name=${BASH_REMATCH[1]}
            [[ $test_name =~ ^(root|system)\. ]] || ran+=("$test_name")
        done <"$root/build/suites/junit.xml"
    fi
    sorted=
    if [ ${#ran[@]} -gt 0 ]; then
        printf -v sorted '%s\n' "${ran[@]}"
        sorted=$(LC_ALL=C sort <<<"${sorted%$'\n'}")
    fi
    read_lines+=("suites run: ${sorted//$'\n'/ }")
    if [ -e "$work/record" ]; then
        mapfile -t recorded <"$work/record"
        read_lines+=(${recorded[@]+"${recorded[@]}"})
    fi
    printf '%s\n' "${read_lines[@]}" >>"$work/out"
    printed+=("${read_lines[@]}")
    # Its lines as shown, without the indent of quoted output.
    shown=()
    declare -A shown_as=()
    for line in "${printed[@]}"; do
        line=${line#"${line%%[![:space:]]*}"} line=${line%"${line##*[![:space:]]}"}
        shown+=("$line") shown_as[k$line]=yes
    done
    problems=() shown_summary=
    for line in "${printed[@]}"; do
        [[ $line != "modeflag: "* ]] || shown_summary=$line
    done
    [ "$shown_summary" = "$summary" ] || problems+=("the summary is '$shown_summary', not '$summary'")
    [ "$actual_status" = "$status" ] || problems+=("exit status $actual_status, expected $status")
    IFS=';' read -r -a wanted <<<"$lines"
    for line in ${wanted[@]+"${wanted[@]}"}; do
        line=${line#"${line%%[! ]*}"} line=${line%"${line##*[! ]}"}
        line=${line//\{nproc\}/$cores} line=${line//\{root\}/"$root"} line=${line//\{q\}/| }
        case $line in
        '') ;;
        '!'*)
            for text in "${shown[@]}"; do
                [[ $text != *"${line#!}"* ]] || {
                    problems+=("a line holding '${line#!}'")
                    break
                }
            done
            ;;
        *) [ -n "${shown_as[k$line]-}" ] || problems+=("no line '$line'") ;;
        esac
    done
    unset shown_as
    if [ ${#problems[@]} = 0 ]; then
        ok "$name: ${summary:-no summary} (status $actual_status)"
    else
        fail "$name: $(printf '%s; ' "${problems[@]}")it printed:"
        quote <"$work/out"
    fi
done < <(rows - 9 <<'ROWS'
    all-pass     | host armhf | host=pass armhf=pass | no | - | - | 0 | modeflag: 4 passed, 0 failed, 0 skipped | suite host: 2 of 2 passed; suite armhf: 2 of 2 passed; configure: --preset host --fresh; configure: --preset armhf --fresh
    failed       | host armhf | host=pass armhf=fail | no | - | - | 1 | modeflag: 4 passed, 1 failed, 0 skipped | suite armhf: 2 of 3 passed; fail-one failed in armhf:; {q}the output of the failing test
    skipped      | host       | host=skip            | no | - | - | 0 | modeflag: 2 passed, 0 failed, 1 skipped | suite host: 2 of 3 passed, 1 skipped; skipped skip-one: a reason
    run-time-skip | host      | host=runskip         | no | - | - | 0 | modeflag: 2 passed, 0 failed, 1 skipped | skipped lib-skip: a run-time reason
    ci-run-time-skip | host   | host=runskip         | no | CI=true | - | 1 | modeflag: 2 passed, 1 failed, 0 skipped | lib-skip failed in host:; {q}FAIL: a run-time reason (a skip, where every test must run)
    only-skips   | host       | host=skiponly        | no | - | - | 1 | modeflag: 0 passed, 0 failed, 1 skipped | no test ran
    not-built    | host armhf | host=broken armhf=pass | no | - | - | 1 | modeflag: 2 passed, 0 failed, 0 skipped | suite host: not built (see build/logs/host.log); suites that did not get to their tests: host; {q}src/modeflag.cpp:1:1: error: a recorded compile error
    no-tests     | host armhf | host=none armhf=pass | no | - | - | 1 | modeflag: 2 passed, 0 failed, 0 skipped | suite host: not built: a test run found no tests (see build/logs/host.log)
    status       | host       | host=status          | no | - | - | 1 | modeflag: 2 passed, 0 failed, 0 skipped | suites whose command failed with no failed test: host
    default-list | -          | host=pass armhf=pass armel=pass armhf-musl=pass sanitize=pass cmake-3.18-host=pass cmake-3.18-armhf=pass sdk=vendor:pass env=plain:in-env in-env=pass | no | - | - | 0 | modeflag: 18 passed, 0 failed, 0 skipped | suites run: armel armhf armhf-musl boot.armel boot.armhf cmake-3.18-armhf cmake-3.18-host env.plain host sanitize sdk.vendor; suite armhf-musl: 2 of 2 passed; suite sdk: 2 of 2 passed; suite env: 2 of 2 passed; suite boot: skipped: qemu-system-arm is missing (a stub)
    old-cmake    | cmake-3.18 | cmake-3.18-host=pass cmake-3.18-armhf=fail | no | MODEFLAG_ROOT_CACHE=/nonexistent/roots MODEFLAG_JOBS=3 | - | 1 | modeflag: 4 passed, 1 failed, 0 skipped | fetched: bullseye cmake /nonexistent/roots; old configure: -S . -B build/cmake-3.18-armhf -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake -DMODEFLAG_ROOT_CACHE=/nonexistent/roots; old build: --build build/cmake-3.18-host -j 2; ctest: --test-dir build/cmake-3.18-host --output-on-failure --no-tests=error -j 2 --output-junit {root}/build/suites/junit/cmake-3.18-host/cmake-3.18-host.xml; === ctest -L '^(cmake-3\.18)$' -j 3 in build/suites (log: build/logs/suites.log)
    jobs         | host       | host=pass            | no | MODEFLAG_JOBS=3 MODEFLAG_ROOT_CACHE=/nonexistent/roots | - | 0 | modeflag: 2 passed, 0 failed, 0 skipped | configure: --preset host --fresh -DMODEFLAG_ROOT_CACHE=/nonexistent/roots; build: --build --preset host -j 2; ctest: --preset host -j 2; === ctest -L '^(host)$' -j 3 in build/suites (log: build/logs/suites.log)
    jobs-default | host       | host=pass            | no | - | - | 0 | modeflag: 2 passed, 0 failed, 0 skipped | === ctest -L '^(host)$' -j {nproc} in build/suites (log: build/logs/suites.log)
    unknown      | host nosuch | host=pass           | no | - | - | 1 | - | MODEFLAG_PRESETS names no suite: nosuch; the suites are: host armhf armel armhf-musl sanitize cmake-3.18 sdk env boot; suites run:
    unknown-glob | *          | host=pass            | no | - | - | 1 | - | MODEFLAG_PRESETS names no suite: *; suites run:
    user-missing | host       | host=pass            | no | STUB_UID=1000 | lintian | 1 | - | missing packages: lintian; suites run:
    root-installs | host      | host=pass            | no | STUB_UID=0 | lintian | 0 | modeflag: 2 passed, 0 failed, 0 skipped | installing with apt-get: lintian; apt-get install -y -qq --no-install-recommends lintian
    install-only | host       | -                    | no | STUB_UID=0 --install | lintian | 0 | - | apt-get install -y -qq --no-install-recommends lintian; suites run:
    apt-fails    | host       | host=pass            | no | STUB_UID=0 STUB_APT=fails | lintian | 1 | - | could not install: lintian; suites run:
    host-user    | host       | host=pass            | no | STUB_UID=1000 | arm-linux-gnueabihf-g++ arm-linux-gnueabi-g++ qemu-arm clang++ ld.lld qemu-system-arm | 0 | modeflag: 2 passed, 0 failed, 0 skipped | suite host: 2 of 2 passed
    arm-user     | armhf      | armhf=pass           | no | STUB_UID=1000 | arm-linux-gnueabihf-g++ arm-linux-gnueabi-g++ qemu-arm clang++ | 1 | - | missing packages: g++-arm-linux-gnueabihf qemu-user
    sdk-user     | sdk        | sdk=vendor:pass      | no | STUB_UID=1000 | clang++ ld.lld | 1 | - | missing packages: clang lld
    sbin-user    | host boot  | host=pass            | no | STUB_UID=1000 | mkfs.ext4 debugfs | 0 | modeflag: 2 passed, 0 failed, 0 skipped | suite boot: skipped: qemu-system-arm is missing (a stub)
    boot-skipped | boot       | -                    | no | -        | - | 1 | modeflag: 0 passed, 0 failed, 0 skipped | suite boot: skipped: qemu-system-arm is missing (a stub); no test ran
    ci-false     | host boot  | host=pass            | no | CI=false | - | 0 | modeflag: 2 passed, 0 failed, 0 skipped | suite boot: skipped: qemu-system-arm is missing (a stub)
    ci-true      | host boot  | host=pass            | no | CI=true  | - | 1 | modeflag: 2 passed, 0 failed, 0 skipped | suite boot: not built: qemu-system-arm is missing (a stub); suites that did not get to their tests: boot
    ci-other     | boot       | -                    | no | CI=1     | - | 1 | modeflag: 0 passed, 0 failed, 0 skipped | suite boot: not built: qemu-system-arm is missing (a stub)
    boot-both    | boot       | boot-armhf=pass boot-armel=skip | yes | CI=true MODEFLAG_JOBS=16 | - | 0 | modeflag: 4 passed, 0 failed, 1 skipped | suite boot: 4 of 5 passed, 1 skipped; made system: bullseye armhf; made system: bookworm armhf; made system: bookworm armel; skipped skip-one: a reason (in armel); configure: --preset armhf; ctest: --preset boot-armel -j 4
    boot-after   | armhf armel boot | armhf=slow armel=slow boot-armhf=after boot-armel=after | yes | MODEFLAG_JOBS=16 | - | 0 | modeflag: 10 passed, 0 failed, 0 skipped | suite boot: 6 of 6 passed
    boot-row     | armhf-musl boot | armhf-musl=slow boot-armhf=pass boot-armel=pass boot-armhf-musl=after boots=armhf-musl:bookworm | yes | MODEFLAG_JOBS=16 | - | 0 | modeflag: 9 passed, 0 failed, 0 skipped | suite armhf-musl: 2 of 2 passed; suite boot: 7 of 7 passed; made system: bookworm armhf; configure: --preset armhf-musl; ctest: --preset boot-armhf-musl -j 4
    boot-half    | boot       | boot-armhf=pass armel=broken | yes | CI=true | - | 1 | modeflag: 2 passed, 0 failed, 0 skipped | suites whose command failed with no failed test: boot
    boot-none    | boot       | boot-armhf=pass boot-armel=none | yes | CI=true | - | 1 | modeflag: 0 passed, 0 failed, 0 skipped | suite boot: not built: a test run found no tests (see build/logs/boot.armel.log)
    sdk-shapes   | sdk        | sdk=vendor:pass,clang-lld:pass,musl:skipped | no | MODEFLAG_JOBS=3 | - | 0 | modeflag: 4 passed, 0 failed, 1 skipped | ctest: -LE boot -j 2 --output-on-failure --output-junit junit.xml; suites run: sdk.clang-lld sdk.musl sdk.vendor; suite sdk: 4 of 4 passed; shape vendor: 2 of 2 passed; shape musl: skipped: the nosuch musl root could not be made (offline with no cached root?): no musl here (a stub)
    sdk-ci       | sdk        | sdk=vendor:pass,musl:skipped | no | CI=true | - | 1 | modeflag: 2 passed, 0 failed, 1 skipped | skipped, where in CI each must run: sdk musl
    sdk-failed   | sdk        | sdk=vendor:pass,clang-lld:fail | no | - | - | 1 | modeflag: 4 passed, 1 failed, 0 skipped | suite sdk: 4 of 5 passed; fail-one failed in sdk:; {q}the output of the failing test
    sdk-skipped  | sdk        | sdk=vendor:skip      | no | - | - | 0 | modeflag: 2 passed, 0 failed, 1 skipped | suite sdk: 2 of 3 passed, 1 skipped; skipped skip-one: a reason (in vendor)
    sdk-skipped-in-one | sdk  | sdk=alpha:skip-passes,vendor:skip | no | - | - | 0 | modeflag: 5 passed, 0 failed, 1 skipped | skipped skip-one: a reason (in vendor); !a row skipped inside
    sdk-none     | host sdk   | host=pass sdk=vendor:skipped,musl:skipped | no | - | - | 0 | modeflag: 2 passed, 0 failed, 2 skipped | suite sdk: skipped: every shape was skipped; shape musl: skipped: the nosuch musl root could not be made (offline with no cached root?): no musl here (a stub)
    sdk-none-ci  | host sdk   | host=pass sdk=vendor:skipped | no | CI=true | - | 1 | modeflag: 2 passed, 0 failed, 1 skipped | suite sdk: not built: every shape was skipped, and in CI each must be made
    sdk-broken   | sdk        | sdk=vendor:pass,clang-lld:broken | no | - | - | 1 | modeflag: 2 passed, 0 failed, 0 skipped | shape clang-lld: not built: the build failed (see {root}/build/sdk/clang-lld/build.log); suites that did not get to their tests: sdk clang-lld
    unknown-part | host arm   | host=pass            | no | - | - | 1 | - | MODEFLAG_PRESETS names no suite: arm; suites run:
    old-cmake-report | cmake-3.18 | cmake-3.18-host=skip cmake-3.18-armhf=pass | no | - | - | 0 | modeflag: 4 passed, 0 failed, 1 skipped | in the report: suite cmake-3.18-host: 2 of 3 passed, 1 skipped; in the report: skipped skip-one: a reason; in the report: suite cmake-3.18-armhf: 2 of 2 passed
    sdk-left-out | sdk        | sdk=vendor:pass:pass-two | no | MODEFLAG_JOBS=3 | - | 0 | modeflag: 2 passed, 0 failed, 0 skipped | ctest: -LE boot -E pass-two -j 2 --output-on-failure --output-junit junit.xml; shape vendor: 2 of 2 passed (1 left out as the table says: pass-two)
    sdk-left-out-none | sdk   | sdk=vendor:pass:no-such-test,clang-lld:pass | no | - | - | 1 | modeflag: 2 passed, 0 failed, 0 skipped | shape vendor: not built: what it leaves out, no-such-test, is no test of its build; suites that did not get to their tests: sdk vendor
    sdk-stops    | sdk        | sdk=vendor:pass,glibc-file:stops | no | - | - | 0 | modeflag: 3 passed, 0 failed, 0 skipped | shape glibc-file: 1 of 1 passed
    sdk-stops-other | sdk     | sdk=vendor:pass,glibc-file:stops-other | no | - | - | 1 | modeflag: 2 passed, 1 failed, 0 skipped | shape glibc-file: 0 of 1 passed, 1 failed
    sdk-alone-failed | -      | sdk=vendor:pass,clang-lld:fail | no | run=tests/sdk/run.sh | - | 1 | - | shape clang-lld: 2 of 3 passed, 1 failed
    sdk-alone-broken | -      | sdk=vendor:pass,clang-lld:broken | no | run=tests/sdk/run.sh | - | 1 | - | shape clang-lld: not built: the build failed (see {root}/build/sdk/clang-lld/build.log)
    sdk-alone-skipped | -     | sdk=vendor:pass,musl:skipped | no | run=tests/sdk/run.sh | - | 77 | - | shape vendor: 2 of 2 passed
    env-environments | env    | env=plain:in-env,mounted:other:tmp=noexec in-env=pass other=pass | no | STUB_UNSHARE=fails MODEFLAG_JOBS=4 | - | 0 | modeflag: 2 passed, 0 failed, 1 skipped | ctest: --preset in-env -j 2; suites run: env.mounted env.plain; suite env: 2 of 2 passed; environment plain: 2 of 2 passed; environment mounted: skipped: it needs a mount namespace (unshare -m), which this machine does not give
    env-ci       | env        | env=plain:in-env,mounted:other:tmp=noexec in-env=pass other=pass | no | STUB_UNSHARE=fails CI=true | - | 1 | modeflag: 2 passed, 0 failed, 1 skipped | skipped, where in CI each must run: env mounted
    env-failed   | env        | env=plain:in-env,other:other in-env=pass other=fail | no | - | - | 1 | modeflag: 4 passed, 1 failed, 0 skipped | suite env: 4 of 5 passed; environment other: 2 of 3 passed, 1 failed; fail-one failed in env:; {q}the output of the failing test
    env-broken   | env        | env=plain:in-env,other:other in-env=pass other=broken | no | - | - | 1 | modeflag: 2 passed, 0 failed, 0 skipped | environment other: not built: run 1 (other) did not get to its tests (see {root}/build/env/other/run-1.log); suites that did not get to their tests: env other
    env-alone-failed | -      | env=plain:in-env,other:other in-env=pass other=fail | no | run=tests/env/run.sh | - | 1 | - | environment other: 2 of 3 passed, 1 failed
    env-alone-status | -      | env=plain:in-env,other:other in-env=pass other=status | no | run=tests/env/run.sh | - | 1 | - | environment other: not built: run 1 (other) ended with status 1, with no failed test (see {root}/build/env/other/run-1.log)
    env-alone-user | -        | env=plain:in-env in-env=pass | no | run=tests/env/run.sh STUB_UID=1000 | - | 77 | - | environment plain: skipped: it is made as root (its user, its mounts), and this run is not root's
ROWS
)

finish
