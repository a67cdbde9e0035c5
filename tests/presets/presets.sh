#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# A target is its row of cmake/targets.tab, and the presets and docs are
# held to it. Each row has a configure, build, test and workflow preset
# named as the row (which is the suite tests/all.sh runs, named so too),
# and the boot test and workflow presets boot-ROW where the row boots
# releases, none where it boots none. The configure preset names its row
# (MODEFLAG_TARGET), with the row's toolchain file (cmake/toolchain-ROW.cmake,
# or toolchain-arm.cmake for a row with none of its own), and leaves the
# row's pins (the FPU, the releases booted, the pinned release) to the row;
# every configure preset for a target names a row that exists. The README's
# table of devices has one line per row, and doc/testing.md's table of
# suites names each. Presets cannot read the table, so this check is what
# keeps them to it.
#
# usage: presets.sh CMAKE SOURCE_DIR
#        presets.sh CMAKE SOURCE_DIR --only PRESETS_FILE README TESTING_DOC
#          (the check alone, on copies)

. "$(dirname "$0")/../lib.sh"
set -u
cmake=$1 source=$2
. "$source/cmake/targets.sh"

# toolchain_of ROW: the name of the row's toolchain file.
toolchain_of() {
    if [ -e "$source/cmake/toolchain-$1.cmake" ]; then
        echo "toolchain-$1.cmake"
    else
        echo "toolchain-arm.cmake"
    fi
}

# check PRESETS_FILE README TESTING_DOC: a FAIL line for each disagreement.
check() {
    local presets kind name toolchain row fpu boot release faults pin wanted rest device_rows suite_names
    local -A named=() build=() test=() workflow=()
    presets=$(LC_ALL=C "$cmake" -DPRESETS="$1" -P "$source/tests/presets/presets.cmake" 2>&1) || {
        quote <<<"$presets"
        die "cannot read the presets of $1"
    }
    # shellcheck disable=SC2034 # build, test, workflow: read through expect's reference
    while IFS='|' read -r kind name rest; do
        case $kind in
        build) build[$name]=$rest ;;
        test) test[$name]=$rest ;;
        workflow) workflow[$name]=$rest ;;
        esac
    done <<<"$presets"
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
        wanted=$(toolchain_of "$row")
        if [ "$toolchain" != "$wanted" ]; then
            fail "preset $name: its toolchain file is ${toolchain:-none}, not the row's $wanted"
            faults=1
        fi
        if [ "$name" != "$row" ]; then
            fail "preset $name names the row $row: a row's presets and suite are named as the row"
            faults=1
        fi
        for pin in "MODEFLAG_CONTRACT_FPU=$fpu" "MODEFLAG_BOOT_RELEASES=$boot" "MODEFLAG_TARGET_RELEASE=$release"; do
            [ -z "${pin#*=}" ] && continue
            fail "preset $name sets ${pin%%=*} '${pin#*=}', which the row $row gives"
            faults=1
        done
        [ "$faults" = 1 ] || ok "preset $name names the row $row, with its toolchain file, and sets none of its pins"
    done < <(rows -k configure - 6 <<<"$presets")

    # expect KIND NAME WHAT: the preset NAME of KIND says WHAT (its fields
    # after the name); a FAIL line where it does not.
    expect() {
        local -n said=$1
        if [ -z "${said[$2]+set}" ]; then
            fail "no $1 preset $2, for the row $row"
        elif [ "${said[$2]}" != "$3" ]; then
            fail "the $1 preset $2 says '${said[$2]}', not '$3'"
        else
            return 0
        fi
        return 1
    }
    while IFS=$'\t' read -r row _ _ _ _ _ _ _ _ _ _ boot; do
        [ "$boot" != - ] || boot=
        faults=0
        [ -n "${named[$row]:-}" ] || {
            fail "no configure preset names the row $row (MODEFLAG_TARGET=$row)"
            faults=1
        }
        expect build "$row" "$row" || faults=1
        # The row's tests, its boot tests aside (a filter of names has none).
        if [ -z "${test[$row]+set}" ] || [[ ${test[$row]} != "$row|-|boot" && ${test[$row]} != "$row|-|-" ]]; then
            expect test "$row" "$row|-|boot"
            faults=1
        fi
        expect workflow "$row" "configure:$row build:$row test:$row" || faults=1
        if [ -n "$boot" ]; then
            expect test "boot-$row" "$row|boot|-" || faults=1
            expect workflow "boot-$row" "configure:$row build:$row test:boot-$row" || faults=1
        elif [ -n "${test[boot-$row]+set}${workflow[boot-$row]+set}" ]; then
            fail "the row $row boots no release, and yet there is a preset boot-$row"
            faults=1
        fi
        [ "$faults" = 1 ] || ok "the row $row has its presets, named $row${boot:+, and boot-$row for $boot}"
    done < <(modeflag_target_rows target)

    # The docs' rows: the README's table of devices (preset | target |
    # toolchain file) and the suites of doc/testing.md's table.
    device_rows=$(awk '/^## Building for a device/ { on = 1; next } on && /^\|/ { table = 1; if (/^\| `/) print; next }
        table { exit }' "$2")
    suite_names=$(awk '/^\| suite \| what it is/ { on = 1; next } on && !/^\|/ { exit }
        on { split($0, cells, "|"); print cells[2] }' "$3" | grep -o '`[^`]*`' | tr -d '`')
    while IFS=$'\t' read -r row _; do
        wanted=$(toolchain_of "$row")
        if ! grep -q "^| \`$row\` | .* | \[cmake/$wanted\](cmake/$wanted)" <<<"$device_rows"; then
            fail "the README's table of devices has no line | \`$row\` | ... | [cmake/$wanted](cmake/$wanted) |"
        elif ! grep -qxF -- "$row" <<<"$suite_names"; then
            fail "doc/testing.md's table of suites names no suite $row"
        else
            ok "the row $row is in the README's table of devices and doc/testing.md's of suites"
        fi
    done < <(modeflag_target_rows target)
    while read -r name; do
        [ -z "$name" ] || modeflag_target_rows target | cut -f1 | grep -qxF -- "$name" ||
            fail "the README's table of devices has a line for $name, which is no row of $modeflag_targets_table"
    done < <(sed -n 's/^| `\([^`]*\)` .*/\1/p' <<<"$device_rows")
}

if [ "${3:-}" = --only ]; then
    check "$4" "$5" "$6"
    finish
fi
check "$source/CMakePresets.json" "$source/README.md" "$source/doc/testing.md"

# Checks of the check: a copy of the presets or a doc with one thing changed.
fixture() { # NAME FILE SED_SCRIPT: a copy of FILE, changed by SED_SCRIPT
    sed "$3" "$2" >"$work/$1"
    cmp -s "$2" "$work/$1" && die "the fixture $1 changes nothing: $3"
    echo "$work/$1"
}
presets=$source/CMakePresets.json readme=$source/README.md testing=$source/doc/testing.md
only() { # PRESETS README TESTING: the check alone, on them
    bash "$0" "$cmake" "$source" --only "$@"
}
armel='"MODEFLAG_TARGET": "armel"'
caught -m "MODEFLAG_CONTRACT_FPU 'neon'" "a preset that pins its row's FPU itself" \
    only "$(fixture fpu.json "$presets" "s/$armel/$armel, \"MODEFLAG_CONTRACT_FPU\": \"neon\"/")" "$readme" "$testing"
caught -m "MODEFLAG_BOOT_RELEASES 'bullseye'" "a preset that pins its row's releases booted itself" \
    only "$(fixture boot.json "$presets" "s/$armel/$armel, \"MODEFLAG_BOOT_RELEASES\": \"bullseye\"/")" "$readme" "$testing"
other_row=$(fixture other-row.json "$presets" "s/$armel/\"MODEFLAG_TARGET\": \"armel-old\"/")
caught -m "no configure preset names the row armel " "a row without its preset" only "$other_row" "$readme" "$testing"
caught -m "the row armel-old, which is no row" "a preset that names no row of the table" \
    only "$other_row" "$readme" "$testing"
caught -m "preset armel names toolchain-armel.cmake but no row" "a preset for a target that names no row" \
    only "$(fixture no-row.json "$presets" "s/$armel/\"MODEFLAG_TARGETS\": \"armel\"/")" "$readme" "$testing"
caught -m "toolchain-armhf.cmake, not the row's toolchain-armel.cmake" "a preset with another row's toolchain file" \
    only "$(fixture other-toolchain.json "$presets" 's/toolchain-armel.cmake/toolchain-armhf.cmake/')" "$readme" "$testing"
caught -m "preset musl names the row armhf-musl: a row's presets and suite are named as the row" \
    "a configure preset named otherwise than its row" \
    only "$(fixture named-otherwise.json "$presets" '0,/"name": "armhf-musl"/s//"name": "musl"/')" "$readme" "$testing"
caught -m "the build preset armel says 'armhf', not 'armel'" "a row's build preset for another row's build" \
    only "$(fixture other-build.json "$presets" 's/"configurePreset": "armel"/"configurePreset": "armhf"/')" "$readme" "$testing"
caught -m "the workflow preset armel says 'configure:armel build:armel test:armhf'" "a row's workflow that tests another row" \
    only "$(fixture other-workflow.json "$presets" '/"type": "test",/{n;s/"name": "armel"/"name": "armhf"/}')" "$readme" "$testing"
no_boot=$(fixture no-boot.json "$presets" 's/"boot-armel"/"boot-armhf-musl"/')
caught -m "no test preset boot-armel, for the row armel" "a row that boots releases without its boot preset" \
    only "$no_boot" "$readme" "$testing"
caught -m "the row armhf-musl boots no release, and yet there is a preset boot-armhf-musl" \
    "a boot preset for a row that boots none" only "$no_boot" "$readme" "$testing"
caught -m "the README's table of devices has no line | \`armel\` |" "a row missing from the README's table of devices" \
    only "$presets" "$(fixture readme.md "$readme" '/^| `armel` |/d')" "$testing"
caught -m "the README's table of devices has a line for musl, which is no row" "a line of the README's table for no row" \
    only "$presets" "$(fixture readme-other.md "$readme" 's/^| `armhf-musl` |/| `musl` |/')" "$testing"
caught -m "doc/testing.md's table of suites names no suite armel" "a row missing from doc/testing.md's table of suites" \
    only "$presets" "$readme" "$(fixture testing.md "$testing" 's/^| `armhf`, `armel` |/| `armhf` |/')"
finish
