#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The presets take what cmake/targets.tab declares from it: each configure
# preset for a target names its row (MODEFLAG_TARGET), a row that exists,
# with the row's toolchain file, and leaves the row's pins (the FPU, the
# releases booted, the pinned release) to the row; and every target row
# has a preset that names it. Presets cannot read the table, so this check
# is what keeps them to it.
#
# usage: presets.sh CMAKE SOURCE_DIR
#        presets.sh CMAKE SOURCE_DIR --only PRESETS_FILE   (the check alone, on a copy)

. "$(dirname "$0")/../lib.sh"
set -u
cmake=$1 source=$2
. "$source/cmake/targets.sh"

# check PRESETS_FILE: a FAIL line for each disagreement.
check() {
    local presets name toolchain row fpu boot release faults pin
    local -A named=()
    presets=$("$cmake" -DPRESETS="$1" -P "$source/tests/presets/presets.cmake" 2>&1) || {
        quote <<<"$presets"
        die "cannot read the presets of $1"
    }
    while next_row name toolchain row fpu boot release; do
        if [ -z "$row" ]; then
            fail "preset $name names ${toolchain:-no toolchain file} but no row of $modeflag_targets_table (MODEFLAG_TARGET)"
            continue
        fi
        if ! modeflag_target_rows target | cut -f1 | grep -qxF -- "$row"; then
            fail "preset $name names the row $row, which is no row of $modeflag_targets_table"
            continue
        fi
        named[$row]=$name faults=0
        if [ "$toolchain" != "toolchain-$row.cmake" ]; then
            fail "preset $name: its toolchain file is ${toolchain:-none}, not the row's toolchain-$row.cmake"
            faults=1
        fi
        for pin in "MODEFLAG_CONTRACT_FPU=$fpu" "MODEFLAG_BOOT_RELEASES=$boot" "MODEFLAG_TARGET_RELEASE=$release"; do
            [ -z "${pin#*=}" ] && continue
            fail "preset $name sets ${pin%%=*} '${pin#*=}', which the row $row gives"
            faults=1
        done
        [ "$faults" = 1 ] || ok "preset $name names the row $row, with its toolchain file, and sets none of its pins"
    done < <(rows - 6 <<<"$presets")
    while IFS=$'\t' read -r row _; do
        if [ -n "${named[$row]:-}" ]; then
            ok "the row $row has its preset, ${named[$row]}"
        else
            fail "no configure preset names the row $row (MODEFLAG_TARGET=$row)"
        fi
    done < <(modeflag_target_rows target)
}

if [ "${3:-}" = --only ]; then
    check "$4"
    finish
fi
check "$source/CMakePresets.json"

# Checks of the check: a copy of the presets with one thing changed.
fixture() { # NAME SED_SCRIPT: a copy of the presets, changed by SED_SCRIPT
    sed "$2" "$source/CMakePresets.json" >"$work/$1.json"
    cmp -s "$source/CMakePresets.json" "$work/$1.json" && die "the fixture $1 changes nothing: $2"
    echo "$work/$1.json"
}
armel='"MODEFLAG_TARGET": "armel"'
caught -m "MODEFLAG_CONTRACT_FPU 'neon'" "a preset that pins its row's FPU itself" \
    bash "$0" "$cmake" "$source" --only "$(fixture fpu "s/$armel/$armel, \"MODEFLAG_CONTRACT_FPU\": \"neon\"/")"
caught -m "MODEFLAG_BOOT_RELEASES 'bullseye'" "a preset that pins its row's releases booted itself" \
    bash "$0" "$cmake" "$source" --only "$(fixture boot "s/$armel/$armel, \"MODEFLAG_BOOT_RELEASES\": \"bullseye\"/")"
other_row=$(fixture other-row "s/$armel/\"MODEFLAG_TARGET\": \"armel-old\"/")
caught -m "no configure preset names the row armel " "a row without its preset" \
    bash "$0" "$cmake" "$source" --only "$other_row"
caught -m "the row armel-old, which is no row" "a preset that names no row of the table" \
    bash "$0" "$cmake" "$source" --only "$other_row"
caught -m "preset armel names toolchain-armel.cmake but no row" "a preset for a target that names no row" \
    bash "$0" "$cmake" "$source" --only "$(fixture no-row "s/$armel/\"MODEFLAG_TARGETS\": \"armel\"/")"
caught -m "toolchain-armhf.cmake, not the row's toolchain-armel.cmake" "a preset with another row's toolchain file" \
    bash "$0" "$cmake" "$source" --only "$(fixture other-toolchain 's/toolchain-armel.cmake/toolchain-armhf.cmake/')"
finish
