# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # the target_ and machine_ variables are its callers'
# The shell's reader of cmake/targets.tab, sourced:
#
#   . cmake/targets.sh
#   modeflag_target NAME    the target row NAME, else the first of Debian
#                           architecture NAME, with its machine: sets
#                           target_name, target_arch, target_triple,
#                           target_processor, target_loader, target_cpu_flags,
#                           target_abi_flags, target_fpu, target_root_set,
#                           target_release, target_device_releases,
#                           target_boot_releases, and machine_qemu_user,
#                           machine_qemu_system, machine_board,
#                           machine_board_cpu, machine_console,
#                           machine_kernel_arch, machine_kernel_flavour;
#                           status 1 (and a message) if there is none
#   modeflag_release RELEASE ARCH  how the archive holds ARCH in RELEASE:
#                           prints "own" or "cross"; status 1 (and a
#                           message) if the table names no such release
#   modeflag_target_rows KIND  the table's rows of KIND (target, machine,
#                           release), one a line, fields separated by tabs
#                           ("-": empty)
#
# Run as a command, `targets.sh NAME` prints those assignments.

modeflag_targets_table=${modeflag_targets_table:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/targets.tab}
declare -F next_row >/dev/null || . "$(dirname "${BASH_SOURCE[0]}")/rows.sh"

modeflag_target_rows() {
    local cells i count
    case $1 in
    target) count=12 ;;
    machine) count=7 ;;
    release) count=3 ;;
    *)
        echo "targets.sh: no rows of kind $1 in $modeflag_targets_table" >&2
        return 1
        ;;
    esac
    # The table's rows are data, not a test's cases: no verdict each, and
    # the state of a table a driver is reading is left as it is.
    local row_table='' row_total=0 row_count=0 row_where='' row_mark=0 verdicts
    unset verdicts
    while next_row -a cells; do
        for i in "${!cells[@]}"; do
            [ -n "${cells[i]}" ] || cells[i]=-
        done
        (IFS=$'\t' && echo "${cells[*]}")
    done < <(rows -k "$1" "$modeflag_targets_table" $count)
}

modeflag_release() {
    local release arch archive
    while IFS=$'\t' read -r release arch archive; do
        if [ "$release" = "$1" ] && [ "$arch" = "$2" ]; then
            echo "$archive"
            return 0
        fi
    done < <(modeflag_target_rows release)
    echo "no release $1 of $2 in $modeflag_targets_table" >&2
    return 1
}

modeflag_target() {
    local row='' name arch rest
    while IFS=$'\t' read -r name arch rest; do
        if [ "$name" = "$1" ]; then
            row="$name"$'\t'"$arch"$'\t'"$rest"
            break
        fi
        [ -n "$row" ] || [ "$arch" != "$1" ] || row="$name"$'\t'"$arch"$'\t'"$rest"
    done < <(modeflag_target_rows target)
    if [ -z "$row" ]; then
        echo "no target $1 in $modeflag_targets_table" >&2
        return 1
    fi
    IFS=$'\t' read -r target_name target_arch target_triple target_processor target_loader target_cpu_flags \
        target_abi_flags target_fpu target_root_set target_release target_device_releases target_boot_releases <<<"$row"
    row=$(modeflag_target_rows machine | awk -F'\t' -v arch="$target_arch" '$1 == arch { print; exit }')
    if [ -z "$row" ]; then
        echo "no machine for $target_arch in $modeflag_targets_table" >&2
        return 1
    fi
    local kernel variable
    IFS=$'\t' read -r _ machine_qemu_user machine_qemu_system machine_board machine_board_cpu machine_console \
        kernel <<<"$row"
    machine_kernel_arch=${kernel%% *} machine_kernel_flavour=${kernel#* }
    # Empty is written "-", which keeps a tab-separated field in its place.
    for variable in $modeflag_target_variables; do
        [ "${!variable}" != - ] || printf -v "$variable" ''
    done
}
modeflag_target_variables="target_name target_arch target_triple target_processor target_loader target_cpu_flags
    target_abi_flags target_fpu target_root_set target_release target_device_releases target_boot_releases
    machine_qemu_user machine_qemu_system machine_board machine_board_cpu machine_console
    machine_kernel_arch machine_kernel_flavour"

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    modeflag_target "${1:?usage: targets.sh NAME}" || exit 1
    for variable in $modeflag_target_variables; do
        printf '%s=%q\n' "$variable" "${!variable}"
    done
fi
