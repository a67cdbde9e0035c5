#!/bin/bash
# Checks what the device's loader will see in a modeflag binary: the target's
# ELF header and attributes, the libraries and symbols it needs, the
# hardening, and the newest C library symbol version it requires.
#
# usage: elf-contract.sh [--no-run-path] [--glibc-ceiling X.Y] [--stand-in LIB]
#                        [--needed "LIB..."] [--fpu FPU] ARCH TOOL
# ARCH: armhf or armel for the ARM header checks; anything else skips them.
# --no-run-path: the binary must carry no RPATH or RUNPATH.
# --needed: the libraries it must need (default: MODEFLAG_CONTRACT_NEEDED
#   from the environment, else libc.so.6 libmipc.so).
# --fpu: the floating-point unit and SIMD extension it may use, as gcc's
#   -mfpu names them (vfpv3-d16, neon, ...), or none; default: the target's,
#   vfpv3-d16 for armhf (no NEON: many ARMv7-A devices lack it), none for
#   armel.

set -u
no_run_path= ceiling= stand_in= needed_expected=${MODEFLAG_CONTRACT_NEEDED:-libc.so.6 libmipc.so} fpu=
while [ $# -gt 2 ]; do
    case $1 in
    --no-run-path) no_run_path=1 ;;
    --glibc-ceiling) ceiling=$2 && shift ;;
    --stand-in) stand_in=$2 && shift ;;
    --needed) needed_expected=$2 && shift ;;
    --fpu) fpu=$2 && shift ;;
    *) break ;;
    esac
    shift
done
arch=$1 tool=$2
readelf=${READELF:-readelf}

failures=0
check() { # description, then a command that must succeed
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
        return 1
    fi
}
has() { grep -Eq -- "$2" <<<"$1"; }
lacks() { ! grep -Eq -- "$2" <<<"$1"; }

header=$("$readelf" -hW "$tool") || exit 1
dynamic=$("$readelf" -dW "$tool")
segments=$("$readelf" -lW "$tool")
symbols=$("$readelf" -W --dyn-syms "$tool")

# The checks read GNU readelf's output and LLVM's (llvm-readelf, which clang
# toolchains bring) alike: e_flags is compared as a number, and the CPU
# architecture attribute is read from either form.
attribute() { # NAME ATTRIBUTES; GNU: "Tag_NAME: value"; LLVM: "TagName: NAME" then "Description: value"
    sed -n -e "s/^ *Tag_$1: *//p" -e "/TagName: $1\$/{n;s/^ *Description: *//p}" <<<"$2" |
        sed -e 's/^ARM v/v/' -e 's/^NEONv2+FMA$/NEONv1 with Fused-MAC/'
}
cpu_arch() { attribute CPU_arch "$1"; }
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
case $arch in
armhf | armel)
    if [ "$arch" = armhf ]; then
        float_abi='hard-float ABI' eabi_flags=0x05000400 interpreter=/lib/ld-linux-armhf.so.3
    else
        float_abi='soft-float ABI' eabi_flags=0x05000200 interpreter=/lib/ld-linux.so.3
    fi
    attributes=$("$readelf" -A "$tool")
    flags=$(sed -n 's/^ *Flags: *\(0x[0-9a-fA-F]*\).*/\1/p' <<<"$header")
    check "ELF32" has "$header" 'Class: +ELF32'
    check "machine ARM" has "$header" 'Machine: +ARM$'
    check "EABI version 5, $float_abi (e_flags $eabi_flags, found ${flags:-none})" \
        [ "$((${flags:-0}))" = "$((eabi_flags))" ]
    check "Tag_CPU_arch v7 (found: $(cpu_arch "$attributes"))" [ "$(cpu_arch "$attributes")" = v7 ]
    if [ -z "$fpu" ]; then
        if [ "$arch" = armhf ]; then fpu=vfpv3-d16; else fpu=none; fi
    fi
    if expected=$(fpu_attributes "$fpu"); then
        fp_arch=$(attribute FP_arch "$attributes") simd_arch=$(attribute Advanced_SIMD_arch "$attributes")
        fp_expected=${expected%|*} simd_expected=${expected#*|}
        check "FPU $fpu: Tag_FP_arch ${fp_expected:-none} (found: ${fp_arch:-none})" [ "$fp_arch" = "$fp_expected" ]
        check "FPU $fpu: Tag_Advanced_SIMD_arch ${simd_expected:-none} (found: ${simd_arch:-none})" \
            [ "$simd_arch" = "$simd_expected" ]
    else
        check "a known FPU name (given: $fpu)" false
    fi
    check "interpreter $interpreter" has "$segments" "Requesting program interpreter: $interpreter]"
    ;;
esac

needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic" | sort | tr '\n' ' ')
needed_expected=$(printf '%s\n' $needed_expected | sort | tr '\n' ' ' | sed 's/ $//')
check "DT_NEEDED exactly $needed_expected (found: $needed)" [ "$needed" = "$needed_expected " ]
check "LIB_Set_IPC_int an undefined, unversioned import" \
    has "$symbols" ' UND LIB_Set_IPC_int$'
if [ -n "$stand_in" ]; then
    check "stand-in SONAME exactly libmipc.so" \
        has "$("$readelf" -dW "$stand_in")" '\(SONAME\).*\[libmipc\.so\]$'
fi

check "PIE" has "$header" 'Type: +DYN'
check "PIE: has an interpreter" has "$segments" 'INTERP'
check "RELRO segment" has "$segments" 'GNU_RELRO'
check "BIND_NOW" has "$dynamic" '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW'
check "non-executable stack" has "$segments" 'GNU_STACK +(0x[0-9a-f]+ +){5}RW '
check "no text relocations" lacks "$dynamic" 'TEXTREL'
if [ -n "$no_run_path" ]; then
    check "no RPATH or RUNPATH" lacks "$dynamic" '\((RPATH|RUNPATH)\)'
fi

at_most() { [ "$(printf '%s\n' "$1" "$2" | sort -V | tail -1)" = "$2" ]; }
floor=$(bash "$(dirname "$0")/glibc-floor.sh" "$tool")
echo "GLIBC floor: GLIBC_${floor:-none}"
if [ -n "$ceiling" ] && ! check "GLIBC floor at most GLIBC_$ceiling, the newest the target's C library has" \
    at_most "$floor" "$ceiling"; then
    echo "  the binary was linked against a newer C library than the target's: the compiler did not keep to"
    echo "  the sysroot (give it cmake/toolchain-$arch.cmake, or a compiler built for that sysroot)"
fi
if [ -n "$stand_in" ]; then
    stand_in_floor=$(bash "$(dirname "$0")/glibc-floor.sh" "$stand_in")
    echo "GLIBC floor of the stand-in: GLIBC_${stand_in_floor:-none}"
    [ -n "$ceiling" ] && check "stand-in's GLIBC floor at most GLIBC_$ceiling" at_most "$stand_in_floor" "$ceiling"
fi

[ "$failures" = 0 ]
