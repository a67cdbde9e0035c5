#!/bin/bash
# Tests of tests/all.sh, the run of every suite, through its summary and its
# exit status. all.sh runs as it is, from a copy of the tree that holds only
# it and stubs: each suite's command (cmake --workflow, Debian 11's CMake
# and ctest) runs the real ctest over a few recorded tests (two that pass,
# one that fails, one skipped) or stands for a suite that did not build;
# the boot check and the fetch of Debian 11's CMake are stubs too. Nothing
# is built, fetched or installed.
#
# usage: all-sh.sh ALL_SH CTEST

set -u
all_sh=$1 ctest=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/tests/boot" "$root/cmake" "$work/bin" "$work/tests" "$work/old-cmake/usr/bin" \
    "$work/old-cmake/usr/lib/x86_64-linux-gnu"
cp "$all_sh" "$root/tests/all.sh"

# The commands all.sh requires, as stubs (cmake's below): none is run but
# cmake, and none is missing for it to install.
requirements=$(sed -n '/^ *requirements+\{0,1\}=(/,/^ *)$/p' "$all_sh" | tr -s ' ()' '\n' | grep -v -e '^requirements' -e '^$')
for command in $(grep -v '^/' <<<"$requirements") apt-get; do
    printf '#!/bin/sh\nexit 0\n' >"$work/bin/$command"
done
for file in $(grep '^/' <<<"$requirements"); do
    if [ ! -e "$file" ] && [ "$(id -u)" != 0 ]; then
        echo "skipped: all.sh requires $file, which is missing here, and only root may install it"
        exit 77
    fi
done

# The recorded tests, as a build folder's ctest reads them.
cat >"$work/tests/CTestTestfile.cmake" <<'EOF'
add_test(pass-one "true")
add_test(pass-two "true")
add_test(fail-one "sh" "-c" "echo the output of the failing test; exit 1")
add_test(skip-one "sh" "-c" "echo 'skipped: a reason'; exit 77")
set_tests_properties(skip-one PROPERTIES SKIP_RETURN_CODE 77)
EOF

# suite NAME: what the suite NAME does in this row (from $work/behaviour).
cat >"$work/suite" <<EOF
#!/bin/bash
kind=\$(sed -n "s/^\$1=//p" "$work/behaviour")
build=$root/build/\$1
mkdir -p "\$build" && cp "$work/tests/CTestTestfile.cmake" "\$build/"
tests() { (cd "\$build" && "$ctest" -R "\$1"); }
case \$kind in
pass) tests '^pass' ;;
fail) tests '^(pass|fail)' ;;
skip) tests '^(pass|skip)' ;;
none) tests '^nothing' ;;
status) tests '^pass' && exit 1 ;;
broken) echo "src/modeflag.cpp:1:1: error: a recorded compile error"; echo "ninja: build stopped: subcommand failed."; exit 1 ;;
*) echo "no behaviour for suite \$1 in this row"; exit 1 ;;
esac
EOF
cat >"$work/bin/cmake" <<EOF
#!/bin/bash
[ "\$1" = --workflow ] && [ "\$2" = --preset ] && exec bash "$work/suite" "\$3"
echo "cmake stub: unexpected \$*"; exit 1
EOF
# Debian 11's CMake: its configure lines are recorded, its ctest is the suite.
cat >"$work/old-cmake/usr/bin/cmake" <<EOF
#!/bin/bash
case \$1 in
--version) echo "cmake version 3.18.4" ;;
-S) echo "configured: \$*" >>"$work/record" && mkdir -p "\$4" ;;
esac
exit 0
EOF
cat >"$work/old-cmake/usr/bin/ctest" <<EOF
#!/bin/bash
exec bash "$work/suite" "\$(basename "\$PWD")"
EOF
cat >"$root/cmake/debian-root.sh" <<EOF
echo "fetched: \$*" >>"$work/record"
echo "$work/old-cmake"
EOF
cat >"$root/tests/boot/can-boot.sh" <<EOF
[ -e "$work/can-boot" ] && exit 0
echo "qemu-system-arm is missing (a stub)"
exit 1
EOF
chmod +x "$work"/bin/* "$work"/old-cmake/usr/bin/*
failures=0
# name | MODEFLAG_PRESETS ("-": unset) | what each suite does | can boot | environment | status | summary | lines shown too (";" between)
while IFS='|' read -r name presets behaviour can_boot environment status summary lines; do
    name=$(echo $name) presets=$(echo $presets) can_boot=$(echo $can_boot) status=$(echo $status)
    summary=$(echo $summary) environment=$(echo $environment)
    [ -n "$name" ] || continue
    tr ' ' '\n' <<<"$behaviour" >"$work/behaviour"
    rm -rf "$root/build" "$work/record" "$work/can-boot"
    [ "$can_boot" = yes ] && touch "$work/can-boot"
    settings=()
    [ "$presets" = - ] || settings+=("MODEFLAG_PRESETS=$presets")
    [ "$environment" = - ] || settings+=($environment)
    env -u CI -u MODEFLAG_PRESETS -u MODEFLAG_ROOT_CACHE PATH="$work/bin:$PATH" ${settings[@]+"${settings[@]}"} \
        bash "$root/tests/all.sh" >"$work/out" 2>&1
    actual_status=$?
    {
        echo "suites run: $(sed -n 's/^=== \([^:]*\): .*/\1/p' "$work/out" | tr '\n' ' ' | sed 's/ $//')"
        [ -e "$work/record" ] && cat "$work/record"
    } >>"$work/out"
    # Its lines as shown, without the indent of quoted output.
    sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$work/out" >"$work/shown"
    problems=()
    [ "$(grep '^modeflag: ' "$work/out" | tail -1)" = "$summary" ] || problems+=("the summary is not '$summary'")
    if [ "$status" = 0 ]; then
        [ "$actual_status" = 0 ] || problems+=("exit status $actual_status, expected 0")
    else
        [ "$actual_status" != 0 ] || problems+=("exit status 0, expected a failure")
    fi
    while read -r line; do
        [ -z "$line" ] || grep -qxF "$line" "$work/shown" || problems+=("no line '$line'")
    done < <(tr ';' '\n' <<<"$lines" | sed -e 's/^ *//' -e 's/ *$//')
    if [ ${#problems[@]} = 0 ]; then
        echo "ok: $name: $summary (status $actual_status)"
    else
        echo "FAIL: $name: $(printf '%s; ' "${problems[@]}")all.sh printed:"
        sed 's/^/  | /' "$work/out"
        failures=$((failures + 1))
    fi
done <<'ROWS'
    all-pass     | host armhf | host=pass armhf=pass | no | - | 0 | modeflag: 4 passed, 0 failed, 0 skipped | suite host: 2 of 2 passed; suite armhf: 2 of 2 passed
    failed       | host armhf | host=pass armhf=fail | no | - | 1 | modeflag: 4 passed, 1 failed, 0 skipped | suite armhf: 2 of 3 passed; fail-one failed in armhf:; | the output of the failing test
    skipped      | host       | host=skip            | no | - | 0 | modeflag: 2 passed, 0 failed, 1 skipped | suite host: 2 of 3 passed, 1 skipped: skip-one
    not-built    | host armhf | host=broken armhf=pass | no | - | 1 | modeflag: 2 passed, 0 failed, 0 skipped | suite host: not built (see build/logs/host.log); suites that did not get to their tests: host
    no-tests     | host armhf | host=none armhf=pass | no | - | 1 | modeflag: 2 passed, 0 failed, 0 skipped | suite host: not built: a test run found no tests (see build/logs/host.log)
    status       | host       | host=status          | no | - | 1 | modeflag: 2 passed, 0 failed, 0 skipped | suites whose command failed with no failed test: host
    default-list | -          | host=pass armhf=pass armel=pass musl=pass sanitize=pass cmake-3.18-host=pass cmake-3.18-armhf=pass | no | - | 0 | modeflag: 14 passed, 0 failed, 0 skipped | suites run: host armhf armel musl sanitize cmake-3.18-host cmake-3.18-armhf; suite musl: 2 of 2 passed; suite boot: skipped: qemu-system-arm is missing (a stub)
    old-cmake    | cmake-3.18 | cmake-3.18-host=pass cmake-3.18-armhf=fail | no | MODEFLAG_ROOT_CACHE=/nonexistent/roots | 1 | modeflag: 4 passed, 1 failed, 0 skipped | fetched: bullseye cmake /nonexistent/roots; configured: -S . -B build/cmake-3.18-armhf -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake -DMODEFLAG_ROOT_CACHE=/nonexistent/roots
    boot-skipped | boot       | -                    | no | -        | 0 | modeflag: 0 passed, 0 failed, 0 skipped | suite boot: skipped: qemu-system-arm is missing (a stub)
    ci-false     | boot       | -                    | no | CI=false | 0 | modeflag: 0 passed, 0 failed, 0 skipped | suite boot: skipped: qemu-system-arm is missing (a stub)
    ci-true      | boot       | -                    | no | CI=true  | 1 | modeflag: 0 passed, 0 failed, 0 skipped | suite boot: not built: qemu-system-arm is missing (a stub); suites that did not get to their tests: boot
    ci-other     | boot       | -                    | no | CI=1     | 1 | modeflag: 0 passed, 0 failed, 0 skipped | suite boot: not built: qemu-system-arm is missing (a stub)
    boot-both    | boot       | boot-armhf=pass boot-armel=skip | yes | CI=true | 0 | modeflag: 4 passed, 0 failed, 1 skipped | suite boot: 4 of 5 passed, 1 skipped: skip-one
    boot-half    | boot       | boot-armhf=pass boot-armel=broken | yes | CI=true | 1 | modeflag: 2 passed, 0 failed, 0 skipped | suites whose command failed with no failed test: boot
    boot-none    | boot       | boot-armhf=pass boot-armel=none | yes | CI=true | 1 | modeflag: 0 passed, 0 failed, 0 skipped | suite boot: not built: a test run found no tests (see build/logs/boot.log)
ROWS

[ "$failures" = 0 ]
