#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The platform library's SONAME is the tool's contract, in two parts:
#
# this-build  where configure was left to find the platform library and
#             the target's root holds one, the tool needs that library's
#             name, or the device's loader would refuse it
#             (contract.platform-library);
# rows        for each way a vendor ships libmipc.so and the build is given
#             it (named with MODEFLAG_MIPC_LIBRARY, or found in the target's
#             root), the tool built against it needs the C library and that
#             SONAME, or configure refuses the library; and contract.binary
#             and every row of the command-line table pass against the
#             recording double, built under the same SONAME, not against
#             the vendor's library (contract.library-rows). The vendor's
#             library here is the stand-in store, which the cases would
#             notice. A row's root is a copy of the target's, whose own
#             platform library it replaces.
#
# usage: platform-library.sh this-build|rows CMAKE SOURCE_DIR TARGET_ROOT COMPILER [WORD...] -- [CONFIGURE_ARGUMENT...]
#
#   TARGET_ROOT   the root the build compiles against, "/" for a native
#                 build's own; copied for the rows with the library in a
#                 sysroot (empty: there is none to copy, those rows are skipped)
#   COMPILER...   the compiler command the target's code is built with
#   CONFIGURE_ARGUMENT...  how the build was configured: each copy of the
#                 project is configured with them, then with the row's
#                 settings (@SOURCE@ in one stands for SOURCE_DIR)
#   MODEFLAG_LIBC_SONAME (environment)  the C library's SONAME, libc.so.6 if unset
#   MODEFLAG_TARGET_ROOT (environment)  the build's emulator root, which a row's
#                 copy of TARGET_ROOT takes the place of
#   MODEFLAG_MIPC_CHOICE (environment)  how the build was given its library:
#                 found, named or stand-in
#   MODEFLAG_FIND_ROOT (environment)  the build's CMAKE_FIND_ROOT_PATH, ":"-separated

set -u
. "$(dirname "$0")/../lib.sh"
usage="usage: platform-library.sh this-build|rows CMAKE SOURCE_DIR TARGET_ROOT COMPILER [WORD...] -- [CONFIGURE_ARGUMENT...]"
part=$1 cmake=$2 source_dir=$3 target_root=$4
shift 4
compiler=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    compiler+=("$1")
    shift
done
if [ $# = 0 ] || [ ${#compiler[@]} = 0 ]; then
    die "$usage"
fi
shift
configure_arguments=("${@//@SOURCE@/$source_dir}")
libc_soname=${MODEFLAG_LIBC_SONAME:-libc.so.6}
ctest=$(dirname "$cmake")/ctest

case $part in
this-build | rows) ;;
*) die "$usage" ;;
esac

if [ "$part" = this-build ]; then
    # This build, against the platform library in its own root, if any: every
    # libmipc file the root holds, wherever, each read for its SONAME (a link
    # is its file's, read there, as the links of a root may be absolute).
    # shellcheck source=/dev/null
    . "$MODEFLAG_TARGET_FACTS"
    # root_sonames ROOT: the SONAMEs of the platform libraries in ROOT (a file's
    # name if it has none), one a line.
    root_sonames() {
        local file soname sonames=()
        while IFS= read -r file; do
            elf_facts "$file" soname >"$work/.soname"
            soname=$(<"$work/.soname")
            sonames+=("${soname:-$(basename "$file")}")
        done < <(find "$1" -type f -name 'libmipc.so*' 2>/dev/null)
        [ ${#sonames[@]} = 0 ] || printf '%s\n' "${sonames[@]}" | LC_ALL=C sort -u
    }
    in_root=()
    if [ -n "$target_sysroot" ] && [ "$target_sysroot" != / ]; then
        mapfile -t in_root < <(root_sonames "$target_sysroot")
    fi
    if [ ${#in_root[@]} = 0 ]; then
        ok "this build: no platform library in the target's root (${target_sysroot:-none}); the tool needs $target_mipc_soname"
    elif [ "${MODEFLAG_MIPC_CHOICE:-found}" != found ]; then
        ok "this build: the target's root holds SONAME ${in_root[*]}, and the build was given its library (${MODEFLAG_MIPC_CHOICE})"
    elif [[ " ${in_root[*]} " = *" $target_mipc_soname "* ]]; then
        ok "this build: the tool needs $target_mipc_soname, the SONAME of the target's root's library"
    else
        fail "this build: the tool needs $target_mipc_soname, but the target's root $target_sysroot holds the platform library as SONAME ${in_root[*]}: the device's loader would refuse the tool"
    fi
    # The check of that check: a reader that cannot run is a FAIL, not a root
    # with no platform library.
    mkdir "$work/moved"
    cp "$BASH" "$work/moved/libmipc.so.1"
    caught -m "the ELF reader" "the root's libraries read by a reader that is not where it was" \
        eval 'elf_reader=$work/moved/elf-facts.sh; root_sonames "$work/moved"'
    finish
fi

# Every row of the command-line table must pass as a cli test.
cli_rows=$(grep -cvE '^[[:space:]]*(#|$)' "$source_dir/tests/cli/cases.tab")
[ "$cli_rows" -gt 0 ] || fail "no rows in $source_dir/tests/cli/cases.tab"

# A find root that the build's toolchain file sets apart from the sysroot
# (MODEFLAG_FIND_ROOT: CMAKE_FIND_ROOT_PATH), which a row cannot replace:
# the platform library it holds, if any.
fixed_library=
IFS=: read -ra find_roots <<<"${MODEFLAG_FIND_ROOT:-}"
for find_root in ${find_roots[@]+"${find_roots[@]}"}; do
    [ -n "$target_root" ] && [[ $find_root/ = "$target_root"/* ]] && continue
    [ -n "$fixed_library" ] ||
        fixed_library=$(find "$find_root" -name 'libmipc.so*' 2>/dev/null | head -n 1)
done

# The target's root, with the vendor's files to be added to its usr/lib. A
# copy, so that the linker, which resolves links, keeps to it; of hard links
# where it can, for a vendor's root may be large. The build machine's own
# root is mirrored with links down to usr/lib, but for its C library and
# loader, copied into a folder of the copy's own: configure follows a root's
# links as its device does, inside the root, where a link back to this
# machine's / would lead nowhere. A platform library the root holds is left
# out: the row's are the only ones.
copy_root() {
    local multiarch name
    if [ "$target_root" = / ]; then
        mkdir -p "$1/usr/lib"
        link_into "$1" /* && link_into "$1/usr" /usr/* && link_into "$1/usr/lib" /usr/lib/* || return 1
        multiarch=$("${compiler[@]}" -print-multiarch 2>/dev/null)
        [ -n "$multiarch" ] && [ -d "/usr/lib/$multiarch" ] || multiarch=
        if [ -n "$multiarch" ]; then
            rm "$1/usr/lib/$multiarch" && mkdir "$1/usr/lib/$multiarch" &&
                link_into "$1/usr/lib/$multiarch" "/usr/lib/$multiarch"/* || return 1
        fi
        for name in "$libc_soname" $(elf_facts "$(realpath "/usr/lib/$multiarch/$libc_soname")" needed); do
            [ -e "/usr/lib/$multiarch/$name" ] || continue
            rm -f "$1/usr/lib/$multiarch/$name" && cp -L "/usr/lib/$multiarch/$name" "$1/usr/lib/$multiarch/$name" || return 1
        done
    else
        # The copy's folders keep the modes of the root's, which may have no
        # write bit (an SDK installed read-only): they get the owner's,
        # before anything in them is changed. Its files are left as they are:
        # hard links share their modes with the root's.
        mkdir -p "$1"
        cp -al "$target_root/." "$1" 2>/dev/null || {
            find "$1" -type d ! -perm -u=rwx -exec chmod u+rwx {} + &&
                rm -rf "$1" && mkdir -p "$1" && cp -a "$target_root/." "$1"
        } && find "$1" -type d ! -perm -u=rwx -exec chmod u+rwx {} + &&
            mkdir -p "$1/usr/lib" && find "$1" -name 'libmipc.so*' -delete
    fi
}
# link_into FOLDER ENTRY...: a link in FOLDER to each ENTRY whose name it
# does not hold yet, all made by one ln (a machine's usr/lib holds
# thousands).
link_into() {
    local folder=$1 entry missing=()
    shift
    for entry in "$@"; do
        [ -e "$folder/${entry##*/}" ] || [ -L "$folder/${entry##*/}" ] || missing+=("$entry")
    done
    [ ${#missing[@]} = 0 ] || ln -s -t "$folder" -- "${missing[@]}"
}
# own_folder FOLDER: FOLDER a folder of the copy's own where it was a link
# (a copy of "/" links to this machine's folders), holding links to what
# that one holds.
own_folder() {
    local target entries
    if [ ! -L "$1" ]; then
        mkdir -p "$1"
        return
    fi
    target=$(readlink -f "$1") && rm "$1" && mkdir "$1" || return 1
    entries=("$target"/*)
    [ -e "${entries[0]}" ] || [ -L "${entries[0]}" ] || return 0
    link_into "$1" "${entries[@]}"
}
# A folder of the copy that the compiler's own -L options name first (its
# libraries' folder), else its usr/lib: where a library of the root's would
# be found ahead of one named elsewhere.
first_library_dir() {
    local word dir
    for word in "${compiler[@]}" "$1"/usr/lib/*-linux-*; do
        dir=${word#-L}
        [ "$target_root" = / ] || dir=${dir/#"$target_root"/$1}
        if [[ $dir = "$1"/* ]] && [ -d "$dir" ] && [ ! -L "$dir" ]; then
            echo "$dir"
            return
        fi
    done
    echo "$1/usr/lib"
}

# name | where the files are | the files, each a link to the next | SONAME
# ("-": none) | how the build is given the library ("-": found) | DT_NEEDED
# besides the C library, or "refused" at configure | what configure says
# (an ERE on its output, whitespace runs made one space)
while next_row -u 3 name where files soname given expected says; do
    row=$work/$name
    settings=()
    # The rows with a root of their own: a copy of the target's, in place of
    # the build's (a library outside the root: one that holds none).
    sysroot=
    if [ "$where" = sysroot ] || [ "$where" = vendor-conf ] || [ "$where" = sdk+root ] || [ "$where" = prefix ]; then
        if [ -n "$fixed_library" ]; then
            skip_row "$name: the build's toolchain file fixes a find root that holds a platform library, $fixed_library, which a row's root cannot replace"
            continue
        fi
    fi
    if [ "$where" = sysroot ] || [ "$where" = vendor-conf ] || [ "$where" = sdk+root ] ||
        { [ "$where" = prefix ] && [ -n "$target_root" ]; }; then
        if [ -z "$target_root" ]; then
            skip_row "$name: the build has no target root to copy (a cross build without a sysroot)"
            continue
        fi
        sysroot=$row/vendor-sdk/sysroot
        copy_root "$sysroot" || {
            fail "$name: could not copy the target's root $target_root"
            continue
        }
        # musl's loader searches only the folders its path file names: the
        # root's usr/lib, where a row puts the library, is named there as a
        # vendor's installer names its folder, but for the row that shows
        # it unnamed. (A copy of "/" links its etc to this machine's.)
        if [ "$name" = musl-unnamed ] && ! compgen -G "$sysroot/lib/ld-musl-*.so.1" >/dev/null; then
            skip_row "$name: the target's loader is not musl's"
            continue
        fi
        if [ "$name" != musl-unnamed ] && [ ! -L "$sysroot/etc" ]; then
            for path_file in "$sysroot"/etc/ld-musl-*.path; do
                [ -f "$path_file" ] || continue
                { cat "$path_file" && printf '\n/usr/lib\n'; } >"$path_file.new" && rm -f "$path_file" &&
                    mv "$path_file.new" "$path_file" || fail "$name: cannot name usr/lib in $path_file"
            done
        fi
        settings+=("-DCMAKE_SYSROOT=$sysroot")
        if [ -n "${MODEFLAG_TARGET_ROOT:-}" ] && [[ $MODEFLAG_TARGET_ROOT/ = "$target_root"/* ]]; then
            settings+=("-DMODEFLAG_TARGET_ROOT=$sysroot${MODEFLAG_TARGET_ROOT#"$target_root"}")
        fi
    fi
    case $where in
    sdk | sdk+root) dir=$row/sdk ;;
    prefix) # a folder of the build machine's, outside the target's root
        dir=$row/prefix/lib
        settings+=("-DCMAKE_PREFIX_PATH=$row/prefix")
        ;;
    sysroot) dir=$sysroot/usr/lib ;;
    vendor-conf) # a vendor's folder, which an ld.so.conf.d file names, with a comment after it
        if compgen -G "$sysroot/lib/ld-musl-*.so.1" >/dev/null; then
            skip_row "$name: the target's loader is musl's, which reads no etc/ld.so.conf"
            continue
        fi
        dir=$sysroot/usr/lib/vendor
        # The copy's files may be hard links of the root's, and its folders
        # links to this machine's (a copy of "/"): each is made the copy's
        # own before it is written.
        conf=$sysroot/etc/ld.so.conf
        own_folder "$sysroot/etc" && own_folder "$sysroot/etc/ld.so.conf.d" &&
            [ ! -L "$sysroot/etc" ] && [ ! -L "$sysroot/etc/ld.so.conf.d" ] &&
            { if [ -f "$conf" ]; then cat "$conf"; else echo 'include /etc/ld.so.conf.d/*.conf'; fi; } >"$conf.new" &&
            rm -f "$conf" && mv "$conf.new" "$conf" &&
            printf '/usr/lib/vendor # the vendor'"'"'s libraries\n' >"$sysroot/etc/ld.so.conf.d/zz-vendor.conf" || {
            fail "$name: cannot name the vendor's folder in $sysroot/etc"
            continue
        }
        ;;
    esac
    if [ "$where" = sdk+root ]; then
        # Another library in the root, where the linker looks first.
        decoy=$(first_library_dir "$sysroot")
        "${compiler[@]}" -shared -fPIC -O2 -Wl,-soname,libmipc.so.1 -I"$source_dir/src" "$source_dir/stand-in/store.cpp" \
            -o "$decoy/libmipc.so.1" 2>"$row/decoy.log" && ln -s libmipc.so.1 "$decoy/libmipc.so" || {
            cat "$row/decoy.log"
            fail "$name: the root's other library could not be built"
            continue
        }
    fi
    read -ra names <<<"${files// -> / }"
    case $given in
    library) settings+=("-DMODEFLAG_MIPC_LIBRARY=$dir/${names[0]}" -DMODEFLAG_MIPC_STAND_IN=OFF) ;;
    stand-in) settings+=(-DMODEFLAG_MIPC_LIBRARY= -DMODEFLAG_MIPC_STAND_IN=ON) ;;
    '') settings+=(-DMODEFLAG_MIPC_LIBRARY= -DMODEFLAG_MIPC_STAND_IN=OFF) given=found ;;
    esac

    mkdir -p "$dir"
    real=${names[${#names[@]} - 1]}
    for ((i = 0; i < ${#names[@]} - 1; i++)); do
        ln -s "${names[i + 1]}" "$dir/${names[i]}"
    done
    soname_flag=()
    [ -z "$soname" ] || soname_flag=("-Wl,-soname,$soname")
    source=("$source_dir/stand-in/store.cpp")
    if [ "$name" = other-abi ]; then
        # The float ABI the target's loader refuses, on a library that needs
        # no C library of that ABI: the operation alone.
        macros=$("${compiler[@]}" -dM -E -x c++ /dev/null 2>/dev/null)
        if ! grep -q '__arm__' <<<"$macros"; then
            skip_row "$name: the target has no float ABIs to tell apart (not ARM)"
            continue
        fi
        if grep -q '__ARM_PCS_VFP' <<<"$macros"; then
            other_abi=(-mfloat-abi=soft)
        else
            other_abi=(-mfloat-abi=hard -mfpu=vfpv3-d16)
        fi
        printf 'extern "C" int LIB_Set_IPC_int(int, int, int, int, int) { return 0; }\n' >"$row/operation.cpp"
        source=("${other_abi[@]}" -nostdlib "$row/operation.cpp")
    fi
    if [ "$name" = needs-missing ]; then
        # A library beside it that it needs, which needs one that no folder
        # looked in holds.
        mkdir -p "$row/elsewhere" &&
            printf 'extern "C" int vendor_deep(void) { return 1; }\n' >"$row/deep.cpp" &&
            printf 'extern "C" int vendor_deep(void);\nextern "C" int vendor_base_ready(void) { return vendor_deep(); }\n' \
                >"$row/base.cpp" &&
            printf 'extern "C" int vendor_base_ready(void);\n__attribute__((constructor)) static void ready(void) { vendor_base_ready(); }\n' \
                >"$row/uses-base.cpp" &&
            "${compiler[@]}" -shared -fPIC -O2 -Wl,-soname,libvendordeep.so.1 "$row/deep.cpp" \
                -o "$row/elsewhere/libvendordeep.so.1" 2>"$row/needs.log" &&
            "${compiler[@]}" -shared -fPIC -O2 -Wl,-soname,libvendorbase.so.1 "$row/base.cpp" -L"$row/elsewhere" \
                -l:libvendordeep.so.1 -o "$dir/libvendorbase.so.1" 2>>"$row/needs.log" || {
            cat "$row/needs.log"
            fail "$name: the libraries the vendor's needs could not be built"
            continue
        }
        source+=("$row/uses-base.cpp" "-L$dir" -l:libvendorbase.so.1)
    fi
    "${compiler[@]}" -shared -fPIC -O2 -fno-exceptions -fno-rtti -Wl,--as-needed -I"$source_dir/src" \
        "${source[@]}" -o "$dir/$real" ${soname_flag[@]+"${soname_flag[@]}"} 2>"$row/library.log" || {
        cat "$row/library.log"
        fail "$name: the vendor's library could not be built"
        continue
    }

    build=$row/build
    "$cmake" -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${configure_arguments[@]}" \
        "${settings[@]}" >"$row/configure.log" 2>&1
    configured=$?
    said=$(tr -s ' \n' '  ' <"$row/configure.log")
    # A build system's own toolchain file may fix the root itself, and a
    # row's root cannot then take its place.
    # shellcheck source=/dev/null # the build's own facts
    if [ -n "$sysroot" ] && [ -e "$build/target-facts.sh" ] &&
        [ "$(. "$build/target-facts.sh" && echo "$target_sysroot")" != "$sysroot" ]; then
        skip_row "$name: the build's toolchain file sets its own root, which a copy cannot replace"
        continue
    fi
    if [ "$expected" = refused ]; then
        if [ $configured = 0 ]; then
            fail "$name ($files, SONAME ${soname:-none}): configure accepted it"
        elif ! grep -qE -- "$says" <<<"$said"; then
            tail -n 20 "$row/configure.log"
            fail "$name ($files, SONAME ${soname:-none}): configure refused it without saying: $says"
        else
            ok "$name ($files, SONAME ${soname:-none}): refused at configure: $(grep -oE -- "$says" <<<"$said")"
        fi
        continue
    fi
    if [ $configured != 0 ] ||
        ! "$cmake" --build "$build" --target modeflag_tool modeflag_mipc_double >>"$row/configure.log" 2>&1; then
        tail -n 30 "$row/configure.log"
        fail "$name: the build against it failed"
        continue
    fi
    if grep -qE -- "$says" <<<"$said"; then
        ok "$name: configure says: $(grep -oE -- "$says" <<<"$said")"
    else
        grep -E -A 8 'modeflag: linking|CMake Warning' "$row/configure.log"
        fail "$name: configure does not say: $says"
    fi
    needed=$(elf_facts "$build/modeflag" needed | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ')
    needed_expected=$(printf '%s\n' "$libc_soname" "$expected" | LC_ALL=C sort | tr '\n' ' ')
    if [ "$needed" = "$needed_expected" ]; then
        ok "$name ($files, SONAME ${soname:-none}, $where, given: $given): DT_NEEDED $needed"
    else
        fail "$name ($files, SONAME ${soname:-none}, $where, given: $given): DT_NEEDED '$needed', expected '$needed_expected'"
    fi

    # The checks of the cli driver and its table check this source's driver
    # and table, as the build's own tests do: a row changes the library alone.
    (cd "$build" && "$ctest" -R '^(contract\.binary$|cli\.)' -E '^cli\.(driver-fails|table-refuses)$' -j 4 \
        --output-on-failure) >"$row/ctest.log" 2>&1
    summary=$(grep -E '^[0-9]+% tests passed' "$row/ctest.log")
    cli_passed=$(grep -oE 'Test +#[0-9]+: cli\.[^ ]+ [. ]*Passed' "$row/ctest.log" | LC_ALL=C sort -u | wc -l)
    contract_passed=$(grep -cE 'Test +#[0-9]+: contract\.binary [. ]*Passed' "$row/ctest.log")
    if [[ $summary == "100% tests passed"* ]] && [ "$cli_passed" -ge "$cli_rows" ] && [ "$contract_passed" = 1 ]; then
        ok "$name: contract.binary and all $cli_rows cli cases against the double: $summary"
    else
        grep -E 'FAIL|loaded|^[-+]|Failed|Not Run' "$row/ctest.log" | head -n 20
        fail "$name: contract.binary passed $contract_passed time(s), cli tests passed $cli_passed, of rows $cli_rows: ${summary:-no test ran}"
    fi
done 3< <(rows - 7 <<'VARIANTS'
    soname          | sdk     | libmipc.so                                     | libmipc.so   | library  | libmipc.so   | linking the platform's libmipc\.so: .*/sdk/libmipc\.so \(SONAME libmipc\.so\)
    versioned       | sdk     | libmipc.so -> libmipc.so.1 -> libmipc.so.1.2.3 | libmipc.so.1 | library  | libmipc.so.1 | linking the platform's libmipc\.so: .*/sdk/libmipc\.so \(SONAME libmipc\.so\.1\)
    no-soname       | sdk     | libmipc.so                                     | -            | library  | libmipc.so   | linking the platform's libmipc\.so: .*/sdk/libmipc\.so \(SONAME libmipc\.so\)
    no-soname-file  | sdk     | libmipc.so.1                                   | -            | library  | refused      | MODEFLAG_MIPC_LIBRARY is .*/sdk/libmipc\.so\.1: it has no SONAME
    in-sysroot      | sysroot | libmipc.so -> libmipc.so.1 -> libmipc.so.1.2.3 | libmipc.so.1 | -        | libmipc.so.1 | found in the target's root: .*/vendor-sdk/sysroot/usr/lib/libmipc\.so \(SONAME libmipc\.so\.1\)
    stand-in-forced | sysroot | libmipc.so -> libmipc.so.1 -> libmipc.so.1.2.3 | libmipc.so.1 | stand-in | libmipc.so   | CMake Warning at .+ \(message\): modeflag: linking the stand-in libmipc\.so built from stand-in/ \(MODEFLAG_MIPC_STAND_IN is ON\)\. On the device the tool will need libmipc\.so
    outside-root    | prefix  | libmipc.so -> libmipc.so.1 -> libmipc.so.1.2.3 | libmipc.so.1 | -        | libmipc.so   | linking the stand-in libmipc\.so
    runtime-only    | sysroot | libmipc.so.1                                   | libmipc.so.1 | -        | libmipc.so.1 | found in the target's root: .*/vendor-sdk/sysroot/usr/lib/libmipc\.so\.1 \(SONAME libmipc\.so\.1\)
    named-over-root | sdk+root | libmipc.so                                    | -            | library  | libmipc.so   | linking the platform's libmipc\.so: .*/sdk/libmipc\.so \(SONAME libmipc\.so\)
    other-abi       | sdk     | libmipc.so                                     | libmipc.so   | library  | refused      | MODEFLAG_MIPC_LIBRARY is .*/sdk/libmipc\.so: [a-z ]*built for the hard-float ABI
    runtime-chain   | sysroot | libmipc.so.1 -> libmipc.so.1.2.3               | libmipc.so.1 | -        | libmipc.so.1 | found in the target's root: .*/vendor-sdk/sysroot/usr/lib/libmipc\.so\.1 \(SONAME libmipc\.so\.1\)
    conf-comment    | vendor-conf | libmipc.so -> libmipc.so.1 -> libmipc.so.1.2.3 | libmipc.so.1 | -     | libmipc.so.1 | found in the target's root: .*/vendor-sdk/sysroot/usr/lib/vendor/libmipc\.so \(SONAME libmipc\.so\.1\)
    musl-unnamed    | sysroot | libmipc.so -> libmipc.so.1 -> libmipc.so.1.2.3 | libmipc.so.1 | -        | libmipc.so   | CMake Warning at .+ \(message\): modeflag: linking the stand-in libmipc\.so built from stand-in/ \(no libmipc\.so in the folders the loader of the target's root searches
    needs-missing   | sdk     | libmipc.so                                     | libmipc.so   | library  | refused      | it needs .*/sdk/libvendorbase\.so\.1, which needs libvendordeep\.so\.1, which is in none of the folders looked in
VARIANTS
)

finish
