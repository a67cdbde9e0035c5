#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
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
#   versions_defined              the symbol versions it defines (its version
#                                 definitions but the base one), in its order
#   imports                       its undefined dynamic symbols, name@version
#   exports                       its defined dynamic symbols, name@@version
#                                 (the default version), name@version or name
#   hash                          its dynamic symbol hash tables: DT_HASH, DT_GNU_HASH
#   cpu_arch cpu_name fp_arch simd_arch   the ARM build attributes
#   isa                           thumb or arm: the instruction set of main, if in .symtab (ARM)
#   float_abi                     hard or soft, on ARM: e_flags' EF_ARM_ABI_FLOAT_HARD, or
#                                 Tag_ABI_VFP_args (clang's objects carry it alone)
#   comment                       yes if it has a .comment section
#   symtab                        yes if it has a symbol table (.symtab): not stripped
#   lto                           yes if it holds the compiler's whole-program form
#                                 (.gnu.lto_ sections, or LLVM's .llvm.lto): an -flto object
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

# One run of readelf for every part read here (each part is told apart by
# its heading, which GNU and LLVM print alike), then one awk: the checks read
# facts of many files, and a process per fact made reading them slow.
# What is parsed is read in the C locale (readelf translates its headings);
# the message of a readelf that cannot read the file keeps the caller's.
output=$(LC_ALL=C "$readelf" -hlSdVAsW --dyn-syms -p .comment "$file" 2>/dev/null)
if [[ $'\n'$output != *$'\nELF Header:'* ]]; then
    "$readelf" -hW "$file" >/dev/null || exit 1
    echo "elf-facts.sh: $readelf printed no ELF header for $file" >&2
    exit 1
fi
facts=$(LC_ALL=C awk '
BEGIN { bind_now = relro = textrel = versions_required = comment = symtab = lto = "no" }
function bracketed(line) { # what the last [...] ending the line holds
    sub(/.*\[/, "", line)
    sub(/\]$/, "", line)
    return line
}
function newer(a, b,    x, y, n, m, i) { # whether version a is newer than b
    n = split(a, x, ".")
    m = split(b, y, ".")
    for (i = 1; i <= n && i <= m; i++)
        if (x[i] + 0 != y[i] + 0) return x[i] + 0 > y[i] + 0
    return n > m
}
function glibc(line, kind) { # the newest GLIBC_ version named in a part
    if (!match(line, /Name: *GLIBC_[0-9.]*/)) return
    version = substr(line, RSTART, RLENGTH)
    sub(/.*GLIBC_/, "", version)
    if (version != "" && (newest[kind] == "" || newer(version, newest[kind]))) newest[kind] = version
}
function attribute(name, text) { # the first value of each build attribute
    if (name in attr) return
    sub(/^ARM v/, "v", text)
    sub(/^NEONv2\+FMA$/, "NEONv1 with Fused-MAC", text)
    if (text ~ /^".*"$/) text = substr(text, 2, length(text) - 2)
    attr[name] = text
}
function odd(hex) { return hex ~ /[13579bdfBDF]$/ }
function list(items,    n, i, word, sorted) { # blank-separated, in byte order, as sort(1) sorts in the C locale
    n = split(items, word, "\n")
    if (word[n] == "") n--
    merge_sort(word, 1, n)
    for (i = 1; i <= n; i++) sorted = sorted (i > 1 ? " " : "") word[i]
    printf "%s", sorted
}
# merge_sort(a, lo, hi): a[lo..hi] in order, in awk itself (a library
# exports thousands of symbols, and a sort(1) per list cost a few programs
# for every file read).
function merge_sort(a, lo, hi,    mid, i, j, k, b) {
    if (lo >= hi) return
    mid = int((lo + hi) / 2)
    merge_sort(a, lo, mid)
    merge_sort(a, mid + 1, hi)
    i = lo; j = mid + 1; k = 0
    while (i <= mid && j <= hi) b[++k] = (a[i] "" <= a[j] "") ? a[i++] : a[j++]
    while (i <= mid) b[++k] = a[i++]
    while (j <= hi) b[++k] = a[j++]
    for (i = 1; i <= k; i++) a[lo + i - 1] = b[i]
}
/^ELF Header:/ { part = "header"; next }
/^Section Headers:/ { part = "sections"; next }
/^Program Headers:/ { part = "segments"; next }
/^Dynamic section at offset/ { part = "dynamic"; next }
/^Symbol table .\.dynsym./ { part = (seen_dynsym++ ? "symbols" : "dynsym"); next }
/^Symbol table / { part = "symbols"; next }
/^Version symbols section/ { part = "versym"; next }
/[Vv]ersion definition|VersionDefinitions|Version_d/ { part = "verdef"; next }
/[Vv]ersion needs|VersionRequirements|Version_r/ { part = "verneed"; next }
/^Attribute Section:|^BuildAttributes \{/ { part = "attributes"; next }
/^String dump of section .\.comment.:/ { part = "comment"; next }
part == "header" {
    if (match($0, /^ *[A-Za-z ]+: */)) {
        name = substr($0, 1, RLENGTH)
        sub(/^ */, "", name)
        sub(/: *$/, "", name)
        if (!(name in field)) field[name] = substr($0, RLENGTH + 1)
    }
}
part == "segments" {
    if (match($0, /Requesting program interpreter: .*\]$/))
        interpreter = substr($0, RSTART + 32, RLENGTH - 33)
    if ($0 ~ /GNU_RELRO/) relro = "yes"
    if ($1 == "GNU_STACK" && $0 ~ /^ *GNU_STACK *(0x[0-9a-f]* *)(0x[0-9a-f]* *)(0x[0-9a-f]* *)(0x[0-9a-f]* *)(0x[0-9a-f]* *)[RWE ]*[RWE] /) {
        stack = ""
        for (i = 7; i <= NF && $i ~ /^[RWE]+$/; i++) stack = stack $i
    }
}
part == "dynamic" {
    if ($0 ~ /\(NEEDED\).*\[.*\]$/) needed = needed bracketed($0) "\n"
    if ($0 ~ /\(SONAME\).*\[.*\]$/) soname = bracketed($0)
    if ($0 ~ /\(RPATH\).*\[.*\]$/) rpath = rpath (rpath == "" ? "" : " ") bracketed($0)
    if ($0 ~ /\(RUNPATH\).*\[.*\]$/) runpath = runpath (runpath == "" ? "" : " ") bracketed($0)
    if ($0 ~ /\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW/) bind_now = "yes"
    if ($0 ~ /TEXTREL/) textrel = "yes"
    if ($0 ~ /\(HASH\)/) hash_sysv = "DT_HASH"
    if ($0 ~ /\(GNU_HASH\)/) hash_gnu = "DT_GNU_HASH"
}
part == "dynsym" && $7 == "UND" && $8 != "" { imports = imports $8 "\n" }
# Defined, global or weak, in a section: LLVM names the ABS symbols of the
# version definitions, which GNU readelf does not version.
part == "dynsym" && $7 ~ /^[0-9]+$/ && $5 != "LOCAL" && $8 != "" { exports = exports $8 "\n" }
(part == "dynsym" || part == "symbols") && $4 == "FUNC" && $8 == "main" && main == "" { main = $2 }
part == "verdef" {
    glibc($0, "defined")
    if ($0 ~ /Flags: / && $0 !~ /Flags: BASE/ && match($0, /Name: [^ ]+$/))
        defined = defined (defined == "" ? "" : " ") substr($0, RSTART + 6)
}
part == "verneed" {
    glibc($0, "required")
    if ($0 ~ /Name: [A-Za-z]/) versions_required = "yes"
}
part == "attributes" {
    if (match($0, /^ *Tag_[A-Za-z_]+: */)) {
        name = substr($0, 1, RLENGTH)
        sub(/^ *Tag_/, "", name)
        sub(/: *$/, "", name)
        attribute(name, substr($0, RLENGTH + 1))
    } else if (match($0, /TagName: [A-Za-z_]+$/)) {
        name = substr($0, RSTART + 9)
        if ((getline line) > 0 && match(line, /^ *(Description|Value): */)) attribute(name, substr(line, RLENGTH + 1))
    }
}
part == "sections" {
    if ($0 ~ / \.comment( |$)/) comment = "yes"
    if ($0 ~ / \.symtab( |$)/) symtab = "yes"
    if ($0 ~ / \.gnu\.lto_| \.llvm\.lto( |$)/) lto = "yes"
}
part == "comment" && $0 ~ /Linker: (.* )?LLD / { linker = "lld" }
END {
    flags = field["Flags"]
    if (match(flags, /^0x[0-9a-fA-F]*/)) flags = substr(flags, 1, RLENGTH); else flags = ""
    type = field["Type"]
    sub(/ .*/, "", type)
    if (field["Machine"] != "ARM") float_abi = ""
    else if (substr(flags, length(flags) - 2, 1) ~ /[4567cdefCDEF]/ && length(flags) >= 5 ||
             attr["ABI_VFP_args"] ~ /VFP registers|AAPCS VFP/) float_abi = "hard"
    else float_abi = "soft"
    print "class=" field["Class"]
    print "machine=" field["Machine"]
    print "type=" type
    print "flags=" flags
    print "interpreter=" interpreter
    printf "needed="; list(needed); print ""
    print "soname=" soname
    print "runpath=" rpath (rpath != "" && runpath != "" ? " " : "") runpath
    print "bind_now=" bind_now
    print "relro=" relro
    print "textrel=" textrel
    print "stack=" stack
    print "glibc_required=" newest["required"]
    print "glibc_defined=" newest["defined"]
    print "versions_required=" versions_required
    print "versions_defined=" defined
    printf "imports="; list(imports); print ""
    printf "exports="; list(exports); print ""
    print "hash=" hash_sysv (hash_sysv != "" && hash_gnu != "" ? " " : "") hash_gnu
    print "cpu_arch=" attr["CPU_arch"]
    print "cpu_name=" attr["CPU_name"]
    print "fp_arch=" attr["FP_arch"]
    print "simd_arch=" attr["Advanced_SIMD_arch"]
    print "isa=" (main == "" || field["Machine"] != "ARM" ? "" : odd(main) ? "thumb" : "arm")
    print "float_abi=" float_abi
    print "comment=" comment
    print "symtab=" symtab
    print "lto=" lto
    print "linker=" linker
}' <<<"$output")
if [ -z "$key" ]; then
    printf '%s\n' "$facts"
    exit 0
fi
while IFS= read -r line; do
    if [[ $line = "$key="* ]]; then
        printf '%s\n' "${line#*=}"
        exit 0
    fi
done <<<"$facts"
echo "elf-facts.sh: no fact '$key'" >&2
exit 2
