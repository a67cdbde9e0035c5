#!/bin/bash
# The presets pin what cmake/targets.tab declares: each target row has a
# configure preset with its toolchain file, holding the binary to the row's
# FPU and booting the row's releases; a preset that pins the release pins
# the row's; and every toolchain file a preset names is a row's. Presets
# cannot read the table, so this check is what keeps the two one.
#
# usage: presets.sh CMAKE SOURCE_DIR
#        presets.sh CMAKE SOURCE_DIR --only PRESETS_FILE   (the check alone, on a copy)

. "$(dirname "$0")/../lib.sh"
set -u
cmake=$1 source=$2
. "$source/cmake/targets.sh"

# check PRESETS_FILE: a FAIL line for each disagreement.
check() {
    local pins name toolchain fpu boot release row
    pins=$("$cmake" -DPRESETS="$1" -P "$source/tests/roots/presets.cmake" 2>&1) || {
        quote <<<"$pins"
        die "cannot read the presets of $1"
    }
    while IFS=$'\t' read -r row _; do
        modeflag_target "$row"
        name=$(grep -m1 "^[^|]*|toolchain-$row\.cmake|" <<<"$pins" | cut -d'|' -f1)
        if [ -z "$name" ]; then
            fail "no configure preset names cmake/toolchain-$row.cmake, the toolchain file of the row $row"
            continue
        fi
        IFS='|' read -r _ toolchain fpu boot release <<<"$(grep "^$name|" <<<"$pins")"
        [ "$fpu" = "${target_fpu:--}" ] && ok "preset $name: MODEFLAG_CONTRACT_FPU $fpu" ||
            fail "preset $name: MODEFLAG_CONTRACT_FPU '$fpu', the row $row has '${target_fpu:--}'"
        [ "$boot" = "${target_boot_releases:--}" ] && ok "preset $name: MODEFLAG_BOOT_RELEASES $boot" ||
            fail "preset $name: MODEFLAG_BOOT_RELEASES '$boot', the row $row has '${target_boot_releases:--}'"
        [ "$release" = - ] || [ "$release" = "$target_release" ] ||
            fail "preset $name: MODEFLAG_TARGET_RELEASE '$release', the row $row is pinned to '$target_release'"
    done < <(modeflag_target_rows target)
    while IFS='|' read -r name toolchain _; do
        row=${toolchain#toolchain-} row=${row%.cmake}
        modeflag_target_rows target | cut -f1 | grep -qx "$row" ||
            fail "preset $name names $toolchain, which is no row of $modeflag_targets_table"
    done <<<"$pins"
}

if [ "${3:-}" = --only ]; then
    check "$4"
    finish
fi
check "$source/CMakePresets.json"

# Checks of the check: a copy of the presets with one pin changed.
fixture() { # NAME SED_SCRIPT: a copy of the presets, changed by SED_SCRIPT
    sed "$2" "$source/CMakePresets.json" >"$work/$1.json"
    cmp -s "$source/CMakePresets.json" "$work/$1.json" && die "the fixture $1 changes nothing: $2"
    echo "$work/$1.json"
}
caught -m "MODEFLAG_CONTRACT_FPU 'neon'" "a preset's FPU that is not its row's" \
    bash "$0" "$cmake" "$source" --only "$(fixture fpu 's/"MODEFLAG_CONTRACT_FPU": "none"/"MODEFLAG_CONTRACT_FPU": "neon"/')"
caught -m "MODEFLAG_BOOT_RELEASES 'bullseye'" "a preset that boots other releases than its row" \
    bash "$0" "$cmake" "$source" --only "$(fixture boot 's/"MODEFLAG_BOOT_RELEASES": "bookworm"/"MODEFLAG_BOOT_RELEASES": "bullseye"/')"
caught -m "toolchain-armel.cmake, the toolchain file of the row armel" "a row without its preset" \
    bash "$0" "$cmake" "$source" --only "$(fixture no-preset 's/toolchain-armel.cmake/toolchain-armel-old.cmake/')"
finish
