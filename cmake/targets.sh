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

# This file's folder, found without a program where its path is plain:
# every suite and driver that reads the table starts here.
modeflag_targets_dir=.
[[ ${BASH_SOURCE[0]} != */* ]] || modeflag_targets_dir=${BASH_SOURCE[0]%/*}
[[ $modeflag_targets_dir = /* ]] || modeflag_targets_dir=$PWD/$modeflag_targets_dir
[[ ! $modeflag_targets_dir/ =~ /\.\.?/|// ]] || modeflag_targets_dir=$(cd "$modeflag_targets_dir" && pwd)
modeflag_targets_table=${modeflag_targets_table:-$modeflag_targets_dir/targets.tab}
declare -F next_row >/dev/null || . "$modeflag_targets_dir/rows.sh"
unset modeflag_targets_dir
# The rows of each kind, read once by this shell (the table does not change
# while a script reads it): modeflag_target reads both kinds each time.
# modeflag_target_rows also leaves what it printed in $modeflag_rows.
declare -gA modeflag_target_rows_read=()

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
    local key="$1 $modeflag_targets_table" lines
    lines=${modeflag_target_rows_read[$key]-}
    if [ -z "${modeflag_target_rows_read[$key]+set}" ]; then
        local row_table='' row_total=0 row_count=0 row_where='' row_mark=0 verdicts
        unset verdicts
        # A table with a fault is read anew each time, and says so each time.
        lines=$(
            while next_row -a cells; do
                for i in "${!cells[@]}"; do
                    [ -n "${cells[i]}" ] || cells[i]=-
                done
                printf -v line '%s\t' "${cells[@]}"
                printf '%s\n' "${line%$'\t'}"
            done < <(rows -k "$1" "$modeflag_targets_table" $count)
        ) && modeflag_target_rows_read[$key]=$lines
    fi
    modeflag_rows=$lines
    [ -z "$lines" ] || printf '%s\n' "$lines"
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
    local row='' name arch rest line rows
    # (Read in this shell, for the calls after it.)
    modeflag_target_rows target >/dev/null || return 1
    rows=$modeflag_rows
    while IFS=$'\t' read -r name arch rest; do
        if [ "$name" = "$1" ]; then
            row="$name"$'\t'"$arch"$'\t'"$rest"
            break
        fi
        [ -n "$row" ] || [ "$arch" != "$1" ] || row="$name"$'\t'"$arch"$'\t'"$rest"
    done <<<"$rows"
    if [ -z "$row" ]; then
        echo "no target $1 in $modeflag_targets_table" >&2
        return 1
    fi
    IFS=$'\t' read -r target_name target_arch target_triple target_processor target_loader target_cpu_flags \
        target_abi_flags target_fpu target_root_set target_release target_device_releases target_boot_releases <<<"$row"
    modeflag_target_rows machine >/dev/null || return 1
    rows=$modeflag_rows row=
    while IFS= read -r line; do
        [ "${line%%$'\t'*}" != "$target_arch" ] || {
            row=$line
            break
        }
    done <<<"$rows"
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
