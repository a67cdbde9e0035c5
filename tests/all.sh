#!/bin/bash
# Runs every test suite: the host, armhf and armel builds, each configured
# afresh, built and tested by its workflow preset, then one summary line.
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
for preset in host armhf armel sanitize; do
    echo "=== $preset: cmake --workflow --preset $preset --fresh"
    log=$(mktemp)
    cmake --workflow --preset "$preset" --fresh 2>&1 | tee "$log"
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
    rm -f "$log"
    if [ -z "$summary" ]; then
        report+=("suite $preset: did not run (see its configure or build output above)")
        failed=$((failed + 1))
        continue
    fi
    read -r suite_failed suite_total < <(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1 \2/' <<<"$summary")
    passed=$((passed + suite_total - suite_failed)) failed=$((failed + suite_failed))
    report+=("suite $preset: $((suite_total - suite_failed)) of $suite_total passed")
done

echo "==="
printf '%s\n' "${report[@]}"
echo "modeflag: $passed passed, $failed failed"
[ "$failed" = 0 ]
