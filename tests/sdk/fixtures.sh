# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The makers of an SDK's parts, one per kind, sourced by run.sh. Each makes
# its part under $sdk (a folder whose path holds a blank, as an SDK
# unpacked under "Program Files" or a user's "my sdk" has it) from what the
# test command already has: Debian's cross compilers and a fetched target
# root. Nothing of any vendor's is used: the platform library is the
# project's own stand-in source built here under a vendor's names.
#
#   make_sysroot ROOT               $sdk/sysroot, a copy of ROOT
#   make_platform_library HOW       the platform's libmipc in the sysroot:
#                                   versioned  usr/lib/libmipc.so -> libmipc.so.1 -> libmipc.so.1.2.3
#                                   runtime    usr/lib/<triple>/libmipc.so.1 alone, as a device image has it
#                                   symbols    usr/lib/libmipc.so -> libmipc.so.1 -> libmipc.so.1.0.0,
#                                              its symbols at version MIPC_1.0 (a version script)
#                                   needs      as versioned, needing libvendorbase.so.1, which lies
#                                              in usr/lib/vendor, a folder etc/ld.so.conf.d/vendor.conf names
#                                   vendor     usr/lib/vendor/libmipc.so -> libmipc.so.1 alone, that
#                                              folder named as for needs
#                                   unnamed    as needs, but no file names usr/lib/vendor
#                                   declared   as versioned, with the vendor's own usr/include/mipc.h,
#                                              which declares the value a long long
#                                   agreeing   as declared, the header declaring it as the project does
#   make_links HOW                  the sysroot's links made absolute, as a staging root's often are:
#                                   usr        those in usr/lib (the development links, the platform library's)
#                                   all        every one, the loader's too
#   make_compilers NAME KEEP FLAG...  $sdk/bin/NAME-gcc and NAME-g++, wrappers of
#                                   Debian's (links to them, where there is
#                                   nothing to add), with no binutils beside them;
#                                   KEEP "keep": they keep to the sysroot on
#                                   their own, as a compiler built for it does
#                                   (--sysroot and its search folders); FLAGs
#                                   come first on every command, as an SDK's
#                                   wrapper puts its processor flags
#   make_toolchain_file HOW         $sdk/toolchain.cmake, the SDK's own:
#                                   sysroot   CMAKE_SYSROOT and the ONLY find modes
#                                   findroot  CMAKE_FIND_ROOT_PATH alone (the compiler
#                                             adds --sysroot itself)
#                                   findroot+sysroot  both
#                                   compilers CMAKE_FIND_ROOT_PATH alone, and no system
#                                             name: CMake takes the build for a native one
#                                   system-name  as compilers, with CMAKE_SYSTEM_NAME but no processor
# Each sets nothing else; $triple (the Debian compilers' triple) and $sdk
# are the caller's.

make_sysroot() {
    mkdir -p "$sdk" && cp -a "$1" "$sdk/sysroot" && rm -f "$sdk/sysroot/.packages"
}

# What keeps Debian's cross g++, which searches /usr/<triple> before any
# --sysroot, to the sysroot: its C++ and own headers, the sysroot's C
# headers, start files and libraries. One flag a line.
keep_flags() {
    local cxx=$1 root=$2 own dirs real i
    own=$(realpath -m "$(dirname "$("$cxx" -print-file-name=include)")")
    echo "--sysroot=$root"
    echo -nostdinc
    mapfile -t dirs < <("$cxx" -E -v -x c++ /dev/null 2>&1 |
        sed -n '/<\.\.\.> search starts here:/,/End of search list/{s/^ //p}')
    # Each folder resolved, with one realpath for them all.
    [ ${#dirs[@]} = 0 ] || mapfile -t real < <(realpath -m -- "${dirs[@]}")
    for i in "${!dirs[@]}"; do
        case ${real[$i]} in
        */c++/* | "$own"/*) echo "-isystem${dirs[$i]}" ;;
        esac
    done
    echo "-isystem$root/usr/include/$triple"
    echo "-isystem$root/usr/include"
    echo "-B$root/usr/lib/$triple/"
    echo "-L$root/usr/lib/$triple"
    echo "-L$root/lib/$triple"
}

make_compilers() {
    local name=$1 keep=$2 tool flags flag kept=()
    shift 2
    mkdir -p "$sdk/bin"
    [ "$keep" != keep ] || mapfile -t kept < <(keep_flags "$triple-g++" "$sdk/sysroot")
    for tool in gcc g++; do
        flags=("$@")
        if [ "$keep" = keep ]; then
            for flag in "${kept[@]}"; do
                [ $tool = g++ ] || [[ $flag != */c++/* ]] || continue
                flags+=("$flag")
            done
        fi
        if [ ${#flags[@]} = 0 ]; then
            # Nothing to add: a link to Debian's driver, which finds its
            # own parts through it, and no shell started for each of the
            # build's hundreds of compiles.
            ln -s "$(command -v "$triple-$tool")" "$sdk/bin/$name-$tool" || return 1
            continue
        fi
        {
            echo '#!/bin/sh'
            printf 'exec %q' "$(command -v "$triple-$tool")"
            printf ' %q' "${flags[@]}"
            printf ' "$@"\n'
        } >"$sdk/bin/$name-$tool"
        chmod +x "$sdk/bin/$name-$tool"
    done
}

# Built from the stand-in's source, against the sysroot, under the SONAME
# and file names a vendor gives it.
make_platform_library() {
    local dir=$sdk/sysroot/usr/lib file=libmipc.so.1.2.3 flags extra=()
    mapfile -t flags < <(keep_flags "$triple-g++" "$sdk/sysroot")
    case $1 in
    versioned) ;;
    declared | agreeing)
        local value_type=int
        [ "$1" = agreeing ] || value_type="long long"
        mkdir -p "$sdk/sysroot/usr/include" && sed "s/@VALUE@/$value_type/" >"$sdk/sysroot/usr/include/mipc.h" <<'EOF_HEADER' || return 1
#ifndef VENDOR_MIPC_H
#define VENDOR_MIPC_H
#ifdef __cplusplus
extern "C" {
#endif
int LIB_Set_IPC_int(int group, int unit, int item, int field, @VALUE@ value);
#ifdef __cplusplus
}
#endif
#endif
EOF_HEADER
        ;;
    runtime) dir=$sdk/sysroot/usr/lib/$triple file=libmipc.so.1 ;;
    symbols)
        file=libmipc.so.1.0.0
        printf 'MIPC_1.0 { global: LIB_Set_IPC_int; local: *; };\n' >"$sdk/../mipc.map"
        extra=("-Wl,--version-script=$sdk/../mipc.map")
        ;;
    needs | vendor | unnamed)
        # The vendor's folder, named as a Debian-style root names extra
        # folders (its etc/ld.so.conf, which a root made of packages lacks,
        # includes ld.so.conf.d/).
        mkdir -p "$sdk/sysroot/usr/lib/vendor" "$sdk/sysroot/etc/ld.so.conf.d" &&
            printf 'include /etc/ld.so.conf.d/*.conf\n' >"$sdk/sysroot/etc/ld.so.conf" || return 1
        if [ "$1" != unnamed ]; then
            printf '# the vendor'"'"'s libraries\n/usr/lib/vendor\n' >"$sdk/sysroot/etc/ld.so.conf.d/vendor.conf" || return 1
        fi
        if [ "$1" = vendor ]; then
            dir=$sdk/sysroot/usr/lib/vendor file=libmipc.so.1
        else
            # The vendor's own base library, which the platform library
            # calls when it is loaded.
            printf 'extern "C" int vendor_base_ready(void) { return 1; }\n' >"$sdk/../vendorbase.cpp" &&
                printf 'extern "C" int vendor_base_ready(void);\n__attribute__((constructor)) static void ready(void) { vendor_base_ready(); }\n' \
                    >"$sdk/../uses-vendorbase.cpp" &&
                "$triple-g++" "${flags[@]}" -shared -fPIC -O2 -Wl,-soname,libvendorbase.so.1 "$sdk/../vendorbase.cpp" \
                    -o "$sdk/sysroot/usr/lib/vendor/libvendorbase.so.1" || return 1
            extra=("$sdk/../uses-vendorbase.cpp" "-L$sdk/sysroot/usr/lib/vendor" -l:libvendorbase.so.1)
        fi
        ;;
    *) echo "unknown platform library '$1'" >&2 && return 1 ;;
    esac
    mkdir -p "$dir" &&
        "$triple-g++" "${flags[@]}" -shared -fPIC -O2 -fno-exceptions -fno-rtti -Wl,--as-needed \
            -Wl,-soname,libmipc.so.1 -I"$repo/src" "$repo/stand-in/store.cpp" "${extra[@]}" -o "$dir/$file" || return 1
    [ "$file" = libmipc.so.1 ] || ln -s "$file" "$dir/libmipc.so.1" || return 1
    [ "$1" = runtime ] || ln -s libmipc.so.1 "$dir/libmipc.so"
}

make_links() {
    local top link target
    case $1 in
    usr) top=$sdk/sysroot/usr/lib ;;
    all) top=$sdk/sysroot ;;
    *) echo "unknown links '$1'" >&2 && return 1 ;;
    esac
    find "$top" -type l | while IFS= read -r link; do
        target=$(readlink "$link")
        [[ $target != /* ]] || continue
        target=$(realpath -ms "$(dirname "$link")/$target")
        ln -sfn "${target#"$sdk/sysroot"}" "$link" || exit 1
    done
}

make_toolchain_file() {
    {
        case $1 in
        compilers) ;;
        system-name) echo "set(CMAKE_SYSTEM_NAME Linux)" ;;
        *)
            echo "set(CMAKE_SYSTEM_NAME Linux)"
            echo "set(CMAKE_SYSTEM_PROCESSOR arm)"
            ;;
        esac
        case $1 in
        sysroot | findroot+sysroot) echo "set(CMAKE_SYSROOT \"$sdk/sysroot\")" ;;
        esac
        case $1 in
        findroot | findroot+sysroot | compilers | system-name) echo "set(CMAKE_FIND_ROOT_PATH \"$sdk/sysroot\")" ;;
        esac
        echo "set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)"
        echo "set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)"
        echo "set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)"
        echo "set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)"
    } >"$sdk/toolchain.cmake"
}
