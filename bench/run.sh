#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# What one run of modeflag costs, against /bin/true measured on the same
# machine in the same run: instructions (callgrind: the same count on a busy
# machine), peak resident memory (GNU time) and wall time (hyperfine, where
# installed), each also as a ratio to /bin/true. The tool loads a libmipc.so
# that does nothing, so the figures are the tool's own and its start-up.
#
# usage: bench/run.sh [BUILD_DIR]    (default build/host, built if missing)

set -u
cd "$(dirname "$0")/.." || exit 1
build=${1:-build/host}
if [ ! -d "$build" ]; then
    cmake --preset host >/dev/null || exit 1
    build=build/host
fi
cmake --build "$build" --target modeflag_tool modeflag_iostream modeflag_mipc_noop >/dev/null || exit 1
command -v valgrind >/dev/null || {
    echo "valgrind is needed (apt-get install valgrind)"
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool=$PWD/$build/modeflag
iostream_tool=$PWD/$build/bench/modeflag_iostream
export LD_LIBRARY_PATH=$PWD/$build/bench/noop

names=("/bin/true" "modeflag s" "modeflag c" "modeflag (usage)" "iostream build: modeflag s")
commands=("/bin/true" "$tool s" "$tool c" "$tool" "$iostream_tool s")

instructions() { # command words
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

peak_kib() { # command words; the median of five runs
    if [ ! -x /usr/bin/time ]; then
        echo -
        return
    fi
    for _ in 1 2 3 4 5; do
        /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
    done | LC_ALL=C sort -n | sed -n 3p
}

wall_us() { # command; the mean of hyperfine's runs, in microseconds
    if ! command -v hyperfine >/dev/null; then
        echo -
        return
    fi
    hyperfine -N --warmup 50 --runs 1000 -i --export-csv "$work/wall.csv" "$1" >/dev/null 2>&1
    awk -F, 'NR == 2 { printf "%.0f", $2 * 1000000 }' "$work/wall.csv"
}

ratio() { # value, baseline
    if [ "$1" = - ] || [ "$2" = - ]; then
        echo -
    else
        awk -v value="$1" -v base="$2" 'BEGIN { printf "%.3f", value / base }'
    fi
}

printf '%-28s %12s %7s %10s %7s %9s %7s\n' case instructions ratio "peak KiB" ratio "wall us" ratio
for i in "${!names[@]}"; do
    read -r -a words <<<"${commands[i]}"
    counted=$(instructions "${words[@]}")
    peak=$(peak_kib "${words[@]}")
    wall=$(wall_us "${commands[i]}")
    if [ "$i" = 0 ]; then
        base_counted=$counted base_peak=$peak base_wall=$wall
    fi
    printf '%-28s %12s %7s %10s %7s %9s %7s\n' "${names[i]}" "$counted" "$(ratio "$counted" "$base_counted")" \
        "$peak" "$(ratio "$peak" "$base_peak")" "$wall" "$(ratio "$wall" "$base_wall")"
    if [ "$i" -ge 1 ] && [ "$i" -le 3 ]; then
        worst=$(printf '%s\n' "${worst:-0}" "$(ratio "$counted" "$base_counted")" | LC_ALL=C sort -g | tail -1)
    fi
done
echo "target: at most 1.10 times /bin/true's instructions per run; worst of modeflag's: $worst"
