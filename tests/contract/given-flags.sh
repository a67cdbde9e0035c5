#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# What processor flags choose, read off the flags as they were given: the
# target row's (its processor and ABI flags) and the integrator's (the
# compiler command's words, CMAKE_CXX_FLAGS, its per-configuration part).
# The contract holds the binary to what this says, so it reads the flags
# on its own: what cmake/cpu-flags.cmake made of them is what it checks.
#
# usage: given-flags.sh "ROW FLAGS" "INTEGRATOR'S FLAGS"
# Prints, one "key=value" a line, for each of isa (thumb, arm), fpu (as
# -mfpu names it; none for the soft-float ABI) and float_abi (hard, soft:
# softfp is soft's calling convention): the choice, and KEY_from, the flag
# that made it, as "the integrator's -mthumb" or "the target row's
# -mfpu=vfpv3-d16". The integrator's flags win over the row's, and in each
# the last of a kind. A kind that no flag chooses is left empty.
# An FPU may come from an -march or -mcpu extension (+fp, +simd, ...),
# which an -mfpu among the same flags overrides, as gcc does; -mfpu=auto
# leaves it to them.

set -u
isa='' isa_from='' fpu='' fpu_from='' float_abi='' float_abi_from=''

# extension_fpu ARCH+EXT...: the FPU that an -march extension gives, as gcc
# maps it for v7 (armv7ve's +fp is VFPv4's); nothing for no FPU extension.
extension_fpu() {
    local arch=${1%%+*} ext
    [[ $1 = *+* ]] || return 0
    IFS=+ read -ra ext <<<"${1#*+}"
    for e in "${ext[@]}"; do
        case $arch:$e in
        armv7ve:fp | *:vfpv4-d16) echo vfpv4-d16 ;;
        armv7ve:simd | *:neon-vfpv4) echo neon-vfpv4 ;;
        *:fp | *:vfpv3-d16) echo vfpv3-d16 ;;
        *:vfpv3) echo vfpv3 ;;
        *:vfpv4) echo vfpv4 ;;
        *:simd | *:neon | *:neon-vfpv3) echo neon ;;
        *:nofp) echo none ;;
        esac
    done | tail -n 1
}

# read_flags WHOSE WORDS: the choices of WORDS; an FPU they name, by -mfpu
# or else by an extension, takes the place of an earlier one's.
read_flags() {
    local whose=$1 word value mfpu='' mfpu_from='' extension='' extension_from='' auto=''
    # shellcheck disable=SC2086
    set -f && set -- $2 && set +f
    for word; do
        case $word in
        -mthumb | -marm) isa=${word#-m} isa_from="$whose $word" ;;
        -mfpu=auto) auto=1 mfpu= ;;
        -mfpu=*) mfpu=${word#-mfpu=} mfpu_from="$whose $word" auto= ;;
        -mfloat-abi=*)
            value=${word#-mfloat-abi=}
            [ "$value" = softfp ] && value=soft
            float_abi=$value float_abi_from="$whose $word"
            ;;
        -march=* | -mcpu=*)
            value=$(extension_fpu "${word#-m*=}")
            [ -z "$value" ] || extension=$value extension_from="$whose $word"
            ;;
        esac
    done
    if [ -n "$mfpu" ]; then
        fpu=$mfpu fpu_from=$mfpu_from
    elif [ -n "$extension" ]; then
        fpu=$extension fpu_from=$extension_from
    elif [ -n "$auto" ]; then
        fpu='' fpu_from=''
    fi
}
read_flags "the target row's" "${1:-}"
read_flags "the integrator's" "${2:-}"
# The soft-float ABI itself uses no FPU (softfp does).
if [[ $float_abi_from = *=soft ]]; then
    fpu=none fpu_from=$float_abi_from
fi
echo "isa=$isa"
echo "isa_from=$isa_from"
echo "fpu=$fpu"
echo "fpu_from=$fpu_from"
echo "float_abi=$float_abi"
echo "float_abi_from=$float_abi_from"
