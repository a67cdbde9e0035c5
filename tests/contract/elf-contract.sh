#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Checks what the device's loader will see in a modeflag binary: the ELF
# header and build attributes of the target, the libraries and symbols it
# needs, the hardening, and the newest C library symbol version it requires.
# What the target is comes from the facts configure read off it
# (target-facts.sh, see tests/contract/facts.cmake), so the checks
# follow the integrator's SDK: its loader, its C library, its FPU. Every fact
# of a binary is read by cmake/elf-facts.sh, the one ELF reader.
#
# usage: elf-contract.sh [--facts FILE] [--arch ARCH] [--no-run-path] [--stand-in LIB]
#                        [--needed "LIB..."] [--glibc-ceiling X.Y] [--object FILE]...
#                        [--pinned-fpu=FPU] [--expect-reject REGEX]... TOOL
# --facts: default MODEFLAG_TARGET_FACTS from the environment.
# --arch: the Debian architecture the binary must be for (default: the
#   target's); armhf and armel get the ARM checks.
# --no-run-path: the binary must carry no RPATH or RUNPATH.
# --needed: the libraries it must need (default: the target's C library and
#   the platform library's SONAME).
# --object: an object file of the tool, whose processor, FPU and instruction
#   set are checked too (under lld the binary carries only its first
#   input's attributes).
# --pinned-fpu: MODEFLAG_CONTRACT_FPU as the build was configured with it
#   (empty: none), which the facts must have recorded: a pin that is not
#   written would leave the FPU to whatever the compiler's default became.
# --expect-reject: a check of the checks. The binary has one fault, which
#   the checks matching the REGEXes must reject, and they alone: a failed
#   check that matches one is "ok: caught: ...", any other failed check and
#   any REGEX that matched none is a FAIL.

set -u
. "$(dirname "$0")/../lib.sh"
facts_file=${MODEFLAG_TARGET_FACTS:-} arch='' no_run_path='' stand_in='' needed_expected='' ceiling='' objects=() rejects=()
pinned_fpu='' pin_given=''
while [ $# -gt 1 ]; do
    case $1 in
    --facts) facts_file=$2 && shift ;;
    --arch) arch=$2 && shift ;;
    --no-run-path) no_run_path=1 ;;
    --stand-in) stand_in=$2 && shift ;;
    --needed) needed_expected=$2 && shift ;;
    --glibc-ceiling) ceiling=$2 && shift ;;
    --object) objects+=("$2") && shift ;;
    --pinned-fpu=*) pinned_fpu=${1#*=} pin_given=1 ;;
    --expect-reject) rejects+=("$2") && shift ;;
    *) break ;;
    esac
    shift
done
tool=$1
if [ -z "$facts_file" ] || [ ! -f "$facts_file" ]; then
    die "no target facts (--facts or MODEFLAG_TARGET_FACTS: '$facts_file')"
fi
# shellcheck source=/dev/null
. "$facts_file"
: "${arch:=$target_arch}" "${needed_expected:=$target_libc $target_mipc_soname}" "${ceiling:=$target_glibc_ceiling}"

matched=()
check() { # description, then a command that must succeed
    local what=$1 i
    shift
    if "$@"; then
        ok "$what"
        return 0
    fi
    for i in "${!rejects[@]}"; do
        if grep -qE -- "${rejects[$i]}" <<<"$what"; then
            ok "caught: $what"
            matched[i]=1
            return 1
        fi
    done
    if [ ${#rejects[@]} -gt 0 ]; then
        fail "$what (a check this fixture must pass: its one fault is elsewhere)"
    else
        fail "$what"
    fi
    return 1
}
# facts FILE PREFIX: the ELF facts of FILE as variables PREFIX<key>.
facts() {
    local key value
    local facts
    facts=$(elf_facts "$1")
    while IFS='=' read -r key value; do
        printf -v "$2$key" '%s' "$value"
    done <<<"$facts"
}
at_most() { [ "$(printf '%s\n' "$1" "$2" | LC_ALL=C sort -V | tail -1)" = "$2" ]; }
sorted() {
    local words
    read -ra words <<<"$1"
    printf '%s\n' ${words[@]+"${words[@]}"} | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}

[ -e "$tool" ] || die "no such file: $tool"
facts "$tool" elf_

if [ -n "$pin_given" ]; then
    check "the facts' FPU pin is MODEFLAG_CONTRACT_FPU as configured, ${pinned_fpu:-none} (found: ${target_contract_fpu:-none})" \
        [ "$target_contract_fpu" = "$pinned_fpu" ]
fi

# What each -mfpu= choice puts in Tag_FP_arch and Tag_Advanced_SIMD_arch.
fpu_attributes() { # FPU: prints "FP_ARCH|SIMD_ARCH", empty where none
    case $1 in
    none) echo "|" ;;
    vfpv3-d16) echo "VFPv3-D16|" ;;
    vfpv3) echo "VFPv3|" ;;
    vfpv4-d16) echo "VFPv4-D16|" ;;
    vfpv4) echo "VFPv4|" ;;
    neon | neon-vfpv3) echo "VFPv3|NEONv1" ;;
    neon-vfpv4) echo "VFPv4|NEONv1 with Fused-MAC" ;;
    *) return 1 ;;
    esac
}
# attributes_match WHAT PREFIX: the FPU of the file read into PREFIX, and
# the instruction set of its main, are what the flags given choose. An
# object in the compiler's whole-program form (-flto) holds no code: its
# main is checked in the linked binary.
attributes_match() {
    local what=$1 fp simd isa lto symtab
    fp=$(eval echo "\${$2fp_arch}") simd=$(eval echo "\${$2simd_arch}")
    isa=$(eval echo "\${$2isa}") lto=$(eval echo "\${$2lto}") symtab=$(eval echo "\${$2symtab}")
    if [ "$lto" = yes ]; then
        echo "$what: whole-program (-flto) form, no code of its own: its attributes and main are the binary's to show"
        code_in_binary_only=1
        return 0
    fi
    check "$what: Tag_FP_arch ${fp_expected:-none}, as chosen by $fpu_source (found: ${fp:-none})" \
        [ "$fp" = "$fp_expected" ]
    check "$what: Tag_Advanced_SIMD_arch ${simd_expected:-none}, as chosen by $fpu_source (found: ${simd:-none})" \
        [ "$simd" = "$simd_expected" ]
    # The flags given, where they choose other than the pin: both must hold.
    if [ -n "$given_fpu_source" ] && [ "$given_fp" != "$fp_expected" ]; then
        check "$what: Tag_FP_arch ${given_fp:-none}, as chosen by $given_fpu_source (found: ${fp:-none})" \
            [ "$fp" = "$given_fp" ]
    fi
    if [ -n "$given_fpu_source" ] && [ "$given_simd" != "$simd_expected" ]; then
        check "$what: Tag_Advanced_SIMD_arch ${given_simd:-none}, as chosen by $given_fpu_source (found: ${simd:-none})" \
            [ "$simd" = "$given_simd" ]
    fi
    [ "$2" = elf_ ] || isa_match "$what" "$2"
}
# isa_match WHAT PREFIX: main is in the instruction set the flags given
# choose. A binary stripped of its symbols has no main to read, and no
# check; an object always has one, and one that shows none fails.
isa_match() {
    local isa symtab
    isa=$(eval echo "\${$2isa}") symtab=$(eval echo "\${$2symtab}")
    [ "$2" = object_ ] || [ "$symtab" = yes ] || return 0
    check "$1: main in ${isa_expected:-?} code, as chosen by $isa_source (found: ${isa:-none})" \
        [ -n "$isa_expected" -a "$isa" = "$isa_expected" ]
}

# What the flags choose, read off them as given (given-flags.sh), where
# they choose nothing the compiler's own default.
given=$(bash "$(dirname "$0")/given-flags.sh" "${target_row_flags:-}" "${target_given_flags:-}")
# (Read once, a KEY=VALUE line each.)
declare -A given_values
while IFS= read -r line; do
    [[ $line = *=* ]] && given_values[${line%%=*}]=${line#*=}
done <<<"$given"
given_value() { printf '%s\n' "${given_values[$1]:-}"; }
isa_expected=$(given_value isa) isa_source=$(given_value isa_from)
if [ -z "$isa_expected" ]; then
    isa_expected=${target_default_isa:-} isa_source="the compiler's default (no -mthumb or -marm given)"
fi
float_abi_expected=$(given_value float_abi) float_abi_source=$(given_value float_abi_from)
if [ -z "$float_abi_expected" ]; then
    float_abi_expected=${target_default_float_abi:-} float_abi_source="the compiler's default (no -mfloat-abi given)"
fi
given_fpu=$(given_value fpu) given_fpu_source=
# A compiler whose own flags choose softfp (a wrapper's) uses its FPU
# where the row's flags say soft: the flags that no reader sees.
if [ "$(given_value fpu_from)" = "the target row's -mfloat-abi=soft" ] &&
    [ "${target_default_float_abi:-}" = soft ] && [ -n "${target_default_fp_arch:-}" ]; then
    given_fpu='' given_fpu_source="the compiler's own flags (softfp with its FPU)"
    given_fp=$target_default_fp_arch given_simd=${target_default_simd_arch:-}
fi
if [ -n "$given_fpu" ]; then
    given_fpu_source=$(given_value fpu_from)
    if expected=$(fpu_attributes "$given_fpu"); then
        given_fp=${expected%|*} given_simd=${expected#*|}
    else
        check "$given_fpu_source names an FPU the contract knows (pin it with MODEFLAG_CONTRACT_FPU)" false
        given_fp='?' given_simd='?'
    fi
fi

case $arch in
armhf | armel)
    if [ "$arch" = armhf ]; then
        float_abi='hard-float ABI' eabi_flags=0x05000400
    else
        float_abi='soft-float ABI' eabi_flags=0x05000200
    fi
    check "ELF32" [ "$elf_class" = ELF32 ]
    check "machine ARM" [ "$elf_machine" = ARM ]
    check "EABI version 5, $float_abi (e_flags $eabi_flags, found ${elf_flags:-none})" \
        [ "$((${elf_flags:-0}))" = "$((eabi_flags))" ]
    check "float ABI ${float_abi_expected:-?}, as chosen by $float_abi_source (found: ${elf_float_abi:-none})" \
        [ -n "$float_abi_expected" -a "$elf_float_abi" = "$float_abi_expected" ]
    [ -z "$target_arch_declared" ] ||
        check "the toolchain file's architecture, $target_arch_declared, is the code's (found: $target_arch)" \
            [ "$target_arch" = "$target_arch_declared" ]
    check "Tag_CPU_arch v7 (found: ${elf_cpu_arch:-none})" [ "$elf_cpu_arch" = v7 ]
    if [ -n "$target_contract_fpu" ]; then
        fpu_source="MODEFLAG_CONTRACT_FPU=$target_contract_fpu"
        if expected=$(fpu_attributes "$target_contract_fpu"); then
            fp_expected=${expected%|*} simd_expected=${expected#*|}
        else
            check "MODEFLAG_CONTRACT_FPU is an FPU name, as -mfpu takes (given: $target_contract_fpu)" false
            fp_expected='?' simd_expected='?'
        fi
    elif [ -n "$given_fpu_source" ]; then
        fpu_source="$given_fpu_source (MODEFLAG_CONTRACT_FPU overrides)"
        fp_expected=$given_fp simd_expected=$given_simd given_fpu_source=
    else
        fpu_source="the compiler's default (no -mfpu given; MODEFLAG_CONTRACT_FPU overrides)"
        fp_expected=${target_default_fp_arch:-} simd_expected=${target_default_simd_arch:-}
    fi
    if [ "$target_linker" = lld ]; then
        skip_row "the binary's FPU attributes: lld gives a binary those of its first input" \
            "(a start file); the tool's objects are checked (--object)"
    else
        attributes_match "FPU" elf_
    fi
    isa_match "the binary" elf_
    code_in_binary_only=
    for object in ${objects[@]+"${objects[@]}"}; do
        facts "$object" object_
        attributes_match "$(basename "$object")" object_
    done
    if [ -n "$code_in_binary_only" ]; then
        check "the binary shows what its -flto objects do not: its FPU attributes and its main (found: linker ${target_linker:-GNU ld}, symbols: $elf_symtab)" \
            [ "$target_linker" != lld -a "$elf_symtab" = yes ]
    fi
    ;;
esac

check "interpreter ${target_loader:-none}, the target's loader (found: ${elf_interpreter:-none})" \
    [ -n "$elf_interpreter" -a "$elf_interpreter" = "$target_loader" ]
[ -z "$target_loader_declared" ] ||
    check "interpreter $target_loader_declared, the toolchain file's loader (found: ${elf_interpreter:-none})" \
        [ "$elf_interpreter" = "$target_loader_declared" ]
check "DT_NEEDED exactly $(sorted "$needed_expected") (found: $elf_needed)" [ "$elf_needed" = "$(sorted "$needed_expected")" ]
# A vendor's library may version its symbols: the tool then imports
# LIB_Set_IPC_int at the version that library, the one linked
# (target_mipc_library), defines it at, which the device's loader asks of it.
defined_at=
if [ -n "${target_mipc_library:-}" ]; then
    facts "$target_mipc_library" mipc_
    for export in $mipc_exports; do
        case $export in
        LIB_Set_IPC_int@@*) defined_at=${export#*@@} ;;
        LIB_Set_IPC_int@*) [ -n "$defined_at" ] || defined_at=${export#*@} ;;
        esac
    done
fi
imported=$(tr ' ' '\n' <<<"$elf_imports" | grep -E '^LIB_Set_IPC_int(@|$)')
check "LIB_Set_IPC_int an undefined import, unversioned or at the version the platform library defines it at, ${defined_at:-none} (found: ${imported:-none})" \
    grep -qxE "LIB_Set_IPC_int${defined_at:+(@${defined_at//./\\.})?}" <<<"${imported:-none}"
if [ -n "$stand_in" ]; then
    facts "$stand_in" stand_in_
    check "stand-in SONAME exactly libmipc.so (found: ${stand_in_soname:-none})" [ "$stand_in_soname" = libmipc.so ]
fi

check "PIE (found type ${elf_type:-none})" [ "$elf_type" = DYN ]
check "PIE: has an interpreter" [ -n "$elf_interpreter" ]
check "RELRO segment" [ "$elf_relro" = yes ]
check "BIND_NOW" [ "$elf_bind_now" = yes ]
check "non-executable stack (found: ${elf_stack:-no GNU_STACK})" [ "$elf_stack" = RW ]
check "no text relocations" [ "$elf_textrel" = no ]
# glibc's loader reads DT_GNU_HASH from 2.5 on, after GLIBC_2.4, the EABI
# base the tool needs: older ones find its symbols by DT_HASH alone.
check "DT_HASH beside DT_GNU_HASH, for the loaders before glibc 2.5 (found: ${elf_hash:-none})" \
    [ "$elf_hash" = "DT_HASH DT_GNU_HASH" ]
if [ "${target_comment_removed:-}" = yes ]; then
    check "no .comment section: the build removes the compiler's" [ "$elf_comment" = no ]
fi
if [ -n "$no_run_path" ]; then
    check "no RPATH or RUNPATH (found: ${elf_runpath:-none})" [ -z "$elf_runpath" ]
fi

# glibc versions its symbols, so a binary linked against a newer one than
# the device's is refused by its loader; musl does not, and has no floor.
glibc_floor() { # NAME PREFIX
    local floor
    floor=$(eval echo "\${$2glibc_required}")
    if [ "$target_libc_versions" != yes ]; then
        echo "GLIBC floor of $1: does not apply: the target's C library ($target_libc) versions no symbols"
        check "$1 requires no GLIBC_ version, which $target_libc lacks (found: ${floor:-none})" [ -z "$floor" ]
    elif [ -z "$ceiling" ]; then
        check "a GLIBC ceiling to hold $1 to: no $target_libc found in ${target_sysroot:-/} (set MODEFLAG_GLIBC_CEILING)" false
    else
        echo "GLIBC floor of $1: GLIBC_${floor:-none}"
        check "$1's GLIBC floor at most GLIBC_$ceiling, the newest the target's C library defines ($target_glibc_ceiling_source)" \
            at_most "$floor" "$ceiling" || {
            echo "  it was linked against a newer C library than the target's: the compiler did not keep to"
            echo "  the sysroot (give it cmake/toolchain-$arch.cmake, or a compiler built for that sysroot)"
        }
    fi
}
glibc_floor "the tool" elf_
[ -z "$stand_in" ] || glibc_floor "the stand-in" stand_in_

for i in "${!rejects[@]}"; do
    [ -n "${matched[$i]:-}" ] || fail "not caught: no failed check matches '${rejects[$i]}'"
done
finish
