#!/bin/bash
# Prints what a loader or a check needs to know of an ELF file, one
# "key=value" line each, read with GNU readelf or LLVM's (READELF) alike:
#
#   class machine type flags      ELF32, ARM, DYN, 0x5000400 (e_flags)
#   interpreter                   PT_INTERP, empty if none
#   needed soname runpath         DT_NEEDED (sorted, blank-separated), DT_SONAME,
#                                 DT_RPATH and DT_RUNPATH
#   bind_now relro textrel        yes or no
#   stack                         the flags of PT_GNU_STACK (RW, RWE), empty if none
#   glibc_required glibc_defined  the newest GLIBC_ version it needs and defines, X.Y
#   versions_required             yes if it needs any versioned symbol at all
#   imports                       its undefined dynamic symbols, name@version
#   cpu_arch cpu_name fp_arch simd_arch   the ARM build attributes
#   isa                           thumb or arm: the instruction set of main, if in .symtab
#   float_abi                     hard or soft, on ARM: e_flags' EF_ARM_ABI_FLOAT_HARD, or
#                                 Tag_ABI_VFP_args (clang's objects carry it alone)
#   comment                       yes if it has a .comment section
#   symtab                        yes if it has a symbol table (.symtab): not stripped
#   linker                        lld if .comment says LLD made it
#
# It is the one reader of ELF files: the build (the platform library's
# check, the package's Depends), the target's facts and every check read
# what it prints, so that no two of them can read a fact two ways.
#
# usage: elf-facts.sh FILE [KEY]
# KEY: print that fact's value alone (status 2 if there is no such fact).

set -u
file=$1 key=${2:-}
readelf=${READELF:-readelf}
if [ -n "$key" ]; then
    facts=$(bash "$0" "$file") || exit 1
    grep -q "^$key=" <<<"$facts" || {
        echo "elf-facts.sh: no fact '$key'" >&2
        exit 2
    }
    sed -n "s/^$key=//p" <<<"$facts"
    exit 0
fi

header=$("$readelf" -hW "$file") || exit 1
segments=$("$readelf" -lW "$file" 2>/dev/null)
dynamic=$("$readelf" -dW "$file" 2>/dev/null)
versions=$("$readelf" -VW "$file" 2>/dev/null)
attributes=$("$readelf" -A "$file" 2>/dev/null)

field() { sed -n "s/^ *$1: *//p" <<<"$header" | head -1; }
dynamic_values() { sed -n "s/.*($1).*\[\(.*\)\]\$/\1/p" <<<"$dynamic"; }
yes_if() { if grep -Eq -- "$1" <<<"$2"; then echo yes; else echo no; fi; }
# GNU: "Tag_NAME: value"; LLVM: "TagName: NAME", then "Description: value"
# (or "Value: value" for a name).
attribute() {
    sed -n -e "s/^ *Tag_$1: *//p" -e "/TagName: $1\$/{n;s/^ *\(Description\|Value\): *//p}" <<<"$attributes" |
        sed -e 's/^ARM v/v/' -e 's/^NEONv2+FMA$/NEONv1 with Fused-MAC/' -e 's/^"\(.*\)"$/\1/' | head -1
}
newest() { sed -n "s/.*$1 *GLIBC_\([0-9.]*\).*/\1/p" <<<"$versions" | sort -uV | tail -1; }

echo "class=$(field Class)"
echo "machine=$(field Machine)"
echo "type=$(field Type | cut -d' ' -f1)"
flags=$(field Flags | grep -o '^0x[0-9a-fA-F]*')
echo "flags=$flags"
echo "interpreter=$(sed -n 's/.*Requesting program interpreter: \(.*\)\]$/\1/p' <<<"$segments")"
echo "needed=$(dynamic_values NEEDED | sort | tr '\n' ' ' | sed 's/ $//')"
echo "soname=$(dynamic_values SONAME)"
echo "runpath=$({ dynamic_values RPATH; dynamic_values RUNPATH; } | tr '\n' ' ' | sed 's/ $//')"
echo "bind_now=$(yes_if '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' "$dynamic")"
echo "relro=$(yes_if 'GNU_RELRO' "$segments")"
echo "textrel=$(yes_if 'TEXTREL' "$dynamic")"
echo "stack=$(sed -n 's/^ *GNU_STACK *\(0x[0-9a-f]* *\)\{5\}\([RWE ]*[RWE]\) .*/\2/p' <<<"$segments" | tr -d ' ')"
# Version needs: GNU prints "Name: GLIBC_2.4", LLVM "Name: GLIBC_2.4" too;
# definitions: GNU "Rev: 1 Flags: none Index: 2 Cnt: 1 Name: GLIBC_2.4",
# LLVM "Name: GLIBC_2.4" within "Version definition" entries.
needs=$(sed -n '/[Vv]ersion needs\|Version needs\|VersionRequirements\|Version_r/,$p' <<<"$versions")
defs=$(sed -n '/[Vv]ersion definition\|VersionDefinitions\|Version_d/,/[Vv]ersion needs\|VersionRequirements\|Version_r/p' <<<"$versions")
echo "glibc_required=$(versions=$needs newest 'Name:')"
echo "glibc_defined=$(versions=$defs newest 'Name:')"
echo "versions_required=$(yes_if 'Name: [A-Za-z]' "$needs")"
echo "imports=$("$readelf" -W --dyn-syms "$file" 2>/dev/null | awk '$7 == "UND" && $8 != "" { print $8 }' |
    sed 's/ (.*)//' | sort | tr '\n' ' ' | sed 's/ $//')"
echo "cpu_arch=$(attribute CPU_arch)"
echo "cpu_name=$(attribute CPU_name)"
echo "fp_arch=$(attribute FP_arch)"
echo "simd_arch=$(attribute Advanced_SIMD_arch)"
main=$("$readelf" -sW "$file" 2>/dev/null | awk '$4 == "FUNC" && $8 == "main" { print $2; exit }')
if [ -z "$main" ]; then
    echo "isa="
elif [ $((0x$main & 1)) = 1 ]; then
    echo "isa=thumb"
else
    echo "isa=arm"
fi
if [ "$(field Machine)" != ARM ]; then
    echo "float_abi="
elif [ $((${flags:-0} & 0x400)) != 0 ] || grep -Eq 'VFP registers|AAPCS VFP' <<<"$(attribute ABI_VFP_args)"; then
    echo "float_abi=hard"
else
    echo "float_abi=soft"
fi
sections=$("$readelf" -SW "$file" 2>/dev/null)
echo "comment=$(yes_if ' \.comment( |$)' "$sections")"
echo "symtab=$(yes_if ' \.symtab( |$)' "$sections")"
echo "linker=$("$readelf" -p .comment "$file" 2>/dev/null | grep -Eq 'Linker: (.* )?LLD ' && echo lld)"
