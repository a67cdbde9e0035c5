#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The float ABI as the one ELF reader (cmake/elf-facts.sh, with READELF)
# reads it off libraries in each form that linkers made: GNU's newer ones
# set e_flags' EF_ARM_ABI_FLOAT_HARD or _SOFT, older ones and clang's left
# them unset and the build attribute Tag_ABI_VFP_args alone says "VFP
# registers"; a library stripped of its attributes has the e_flags alone.
# Each row builds a library with the target's compiler, changes it as the
# row says, and holds float_abi to the row.
#
# usage: float-abi.sh COMPILER [WORD...]

set -u
. "$(dirname "$0")/../lib.sh"
compiler=("$@")
[ ${#compiler[@]} -gt 0 ] || die "usage: float-abi.sh COMPILER [WORD...]"
printf 'extern "C" int LIB_Set_IPC_int(int, int, int, int, int) { return 0; }\n' >"$work/operation.cpp"

# clear_flags FILE MASK: e_flags (ELF32, little-endian, at 0x24) without MASK.
clear_flags() {
    local bytes flags
    bytes=$(od -An -tx1 -j 36 -N 4 "$1" | tr -d ' \n')
    [ ${#bytes} = 8 ] || return 1
    flags=$((0x${bytes:6:2}${bytes:4:2}${bytes:2:2}${bytes:0:2} & ~$2))
    printf '%b' "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((flags & 255)) $((flags >> 8 & 255)) $((flags >> 16 & 255)) $((flags >> 24 & 255)))" |
        dd of="$1" bs=1 seek=36 conv=notrunc status=none
}

while next_row name abi change flags expected; do
    library=$work/$name.so
    read -ra abi_flags <<<"$abi"
    "${compiler[@]}" -shared -fPIC -O2 -nostdlib "${abi_flags[@]}" "$work/operation.cpp" -o "$library" \
        2>"$work/$name.log" || {
        fail "$name: the library could not be built with ${compiler[*]} $abi: $(tr '\n' ' ' <"$work/$name.log")"
        continue
    }
    case $change in
    '') ;;
    no-abi-flag) clear_flags "$library" 0x600 || die "$name: cannot change the e_flags of $library" ;;
    no-attributes) LC_ALL=C "${OBJCOPY:-objcopy}" -R .ARM.attributes "$library" 2>"$work/$name.log" ||
        die "$name: objcopy cannot remove .ARM.attributes: $(cat "$work/$name.log")" ;;
    *) die "$name: no such change '$change'" ;;
    esac
    # The fixture is the form the row names, or the row checks nothing.
    facts=$(elf_facts "$library")
    actual_flags=$(sed -n 's/^flags=//p' <<<"$facts")
    if [ "$actual_flags" != "$flags" ]; then
        fail "$name: the fixture's e_flags are $actual_flags, not the row's $flags"
        continue
    fi
    actual=$(sed -n 's/^float_abi=//p' <<<"$facts")
    if [ "$actual" = "$expected" ]; then
        ok "$name ($abi${change:+, $change}, e_flags $flags): float_abi=$actual"
    else
        fail "$name ($abi${change:+, $change}, e_flags $flags): float_abi=$actual, expected $expected"
    fi
done < <(rows - 5 <<'ROWS'
    # name           | compiler flags                       | change        | e_flags    | float ABI
    hard             | -mfloat-abi=hard -mfpu=vfpv3-d16     | -             | 0x5000400  | hard
    hard-old-linker  | -mfloat-abi=hard -mfpu=vfpv3-d16     | no-abi-flag   | 0x5000000  | hard
    hard-stripped    | -mfloat-abi=hard -mfpu=vfpv3-d16     | no-attributes | 0x5000400  | hard
    soft             | -mfloat-abi=soft                     | -             | 0x5000200  | soft
    soft-old-linker  | -mfloat-abi=soft                     | no-abi-flag   | 0x5000000  | soft
    softfp           | -mfloat-abi=softfp -mfpu=vfpv3-d16   | -             | 0x5000200  | soft
    softfp-old-linker | -mfloat-abi=softfp -mfpu=vfpv3-d16  | no-abi-flag   | 0x5000000  | soft
ROWS
)
finish
