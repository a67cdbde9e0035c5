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
#   modeflag_target_rows KIND  the table's rows of KIND (target, machine),
#                           one a line, fields separated by tabs ("-": empty)
#
# Run as a command, `targets.sh NAME` prints those assignments.

modeflag_targets_table=${modeflag_targets_table:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/targets.tab}

modeflag_target_rows() {
    awk -F'|' -v kind="$1" '
        /^[ \t]*(#|$)/ { next }
        {
            for (i = 1; i <= NF; i++) gsub(/^[ \t]+|[ \t]+$/, "", $i)
            if ($1 != kind) next
            line = $2
            for (i = 3; i <= NF; i++) line = line "\t" $i
            print line
        }' "$modeflag_targets_table"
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
