# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The parts of a suite run side by side, and the suite's verdict from
# theirs: the SDK shapes (tests/sdk/run.sh) and the environments
# (tests/env/run.sh). Sourced:
#
#   side_by_side WORD FUNCTION CORES OUT NAME...
#
# FUNCTION NAME runs one part with its output in OUT/NAME.log, whose last
# line "WORD NAME: ..." is its verdict. As many parts run at once as CORES
# allow two jobs each, and $jobs is each part's share. Then each part's log
# is shown, in the order given. Status: 0 when every part passed, 1 when
# one failed, was not built or gave no verdict, 77 when none failed but one
# was skipped.
side_by_side() {
    local word=$1 function=$2 cores=$3 out=$4 name verdict parallel result=0 skipped=0
    shift 4
    [ $# -gt 0 ] || return 0
    parallel=$((cores / 2))
    [ "$parallel" -ge 1 ] || parallel=1
    [ "$parallel" -le $# ] || parallel=$#
    jobs=$((cores / parallel))
    [ "$jobs" -ge 2 ] || jobs=2
    for name; do
        while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
            wait -n
        done
        "$function" "$name" >"$out/$name.log" 2>&1 &
    done
    wait
    for name; do
        echo "=== $word $name"
        cat "$out/$name.log"
        verdict=$(grep -E "^$word $name: " "$out/$name.log" | tail -n 1)
        case $verdict in
        *": skipped: "*) skipped=$((skipped + 1)) ;;
        *" failed"* | *": not built: "* | "") result=1 ;;
        esac
        [ -n "$verdict" ] || echo "$word $name: not built: its run ended with no verdict (see $out/$name.log)"
    done
    [ $result != 0 ] || [ $skipped = 0 ] || result=77
    return $result
}
