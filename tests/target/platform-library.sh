#!/bin/bash
# The platform library's SONAME is the tool's contract. For each way a
# vendor ships libmipc.so and the build is given it (named with
# MODEFLAG_MIPC_LIBRARY, or found in the target's root), the tool built
# against it needs the C library and that SONAME, or configure refuses the
# library; and contract.binary and every row of the command-line table pass
# against the recording double, built under the same SONAME, not against
# the vendor's library. The vendor's library here is the stand-in store,
# which the cases would notice.
#
# usage: platform-library.sh CMAKE SOURCE_DIR TARGET_ROOT COMPILER [WORD...] -- [CONFIGURE_ARGUMENT...]
#
#   TARGET_ROOT   the root the build compiles against, "/" for a native
#                 build's own; copied for the rows with the library in a
#                 sysroot (empty: there is none to copy, those rows are skipped)
#   COMPILER...   the compiler command the target's code is built with
#   CONFIGURE_ARGUMENT...  how the build was configured: each copy of the
#                 project is configured with them, then with the row's
#                 settings (@SOURCE@ in one stands for SOURCE_DIR)
#   MODEFLAG_LIBC_SONAME (environment)  the C library's SONAME, libc.so.6 if unset

set -u
cmake=$1 source_dir=$2 target_root=$3
shift 3
compiler=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    compiler+=("$1")
    shift
done
if [ $# = 0 ] || [ ${#compiler[@]} = 0 ]; then
    echo "FAIL: usage: platform-library.sh CMAKE SOURCE_DIR TARGET_ROOT COMPILER [WORD...] -- [CONFIGURE_ARGUMENT...]"
    exit 2
fi
shift
configure_arguments=("${@//@SOURCE@/$source_dir}")
libc_soname=${MODEFLAG_LIBC_SONAME:-libc.so.6}
ctest=$(dirname "$cmake")/ctest
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Every row of the command-line table must pass as a cli test.
cli_rows=$(grep -cvE '^[[:space:]]*(#|$)' "$source_dir/tests/cli/cases.tab")
[ "$cli_rows" -gt 0 ] || fail "no rows in $source_dir/tests/cli/cases.tab"

# The target's root, with the vendor's files to be added to its usr/lib. A
# copy, so that the linker, which resolves links, keeps to it; of hard links
# where it can, for a vendor's root may be large. The build machine's own
# root is mirrored with links down to usr/lib.
copy_root() {
    if [ "$target_root" = / ]; then
        mkdir -p "$1/usr/lib"
        for entry in /* /usr/* /usr/lib/*; do
            [ -e "$1$entry" ] || ln -s "$entry" "$1$entry"
        done
    else
        mkdir -p "$1"
        cp -al "$target_root/." "$1" 2>/dev/null || {
            rm -rf "$1" && mkdir -p "$1" && cp -a "$target_root/." "$1"
        } && mkdir -p "$1/usr/lib"
    fi
}

# name | where the files are | the files, each a link to the next | SONAME
# ("-": none) | how the build is given the library | DT_NEEDED besides the
# C library, or "refused" at configure | what configure says (an ERE on its
# output, whitespace runs made one space)
variants=$(sed -E 's/[[:space:]]*\|[[:space:]]*/|/g; s/^[[:space:]]+//; s/[[:space:]]+$//' <<'VARIANTS'
    soname          | sdk     | libmipc.so                                     | libmipc.so   | library  | libmipc.so   | linking the platform's libmipc\.so: [^ ]*/sdk/libmipc\.so \(SONAME libmipc\.so\)
    versioned       | sdk     | libmipc.so -> libmipc.so.1 -> libmipc.so.1.2.3 | libmipc.so.1 | library  | libmipc.so.1 | linking the platform's libmipc\.so: [^ ]*/sdk/libmipc\.so \(SONAME libmipc\.so\.1\)
    no-soname       | sdk     | libmipc.so                                     | -            | library  | libmipc.so   | linking the platform's libmipc\.so: [^ ]*/sdk/libmipc\.so \(SONAME libmipc\.so\)
    no-soname-file  | sdk     | libmipc.so.1                                   | -            | library  | refused      | MODEFLAG_MIPC_LIBRARY is [^ ]*/sdk/libmipc\.so\.1: it has no SONAME
    in-sysroot      | sysroot | libmipc.so -> libmipc.so.1 -> libmipc.so.1.2.3 | libmipc.so.1 | -        | libmipc.so.1 | found in the target's root: [^ ]*/vendor-sdk/sysroot/usr/lib/libmipc\.so \(SONAME libmipc\.so\.1\)
    stand-in-forced | sysroot | libmipc.so -> libmipc.so.1 -> libmipc.so.1.2.3 | libmipc.so.1 | stand-in | libmipc.so   | CMake Warning at [^ ]+ \(message\): modeflag: linking the stand-in libmipc\.so built from stand-in/ \(MODEFLAG_MIPC_STAND_IN is ON\)\. On the device the tool will need libmipc\.so
    outside-root    | prefix  | libmipc.so -> libmipc.so.1 -> libmipc.so.1.2.3 | libmipc.so.1 | -        | libmipc.so   | linking the stand-in libmipc\.so
VARIANTS
)
while IFS='|' read -r -u 3 name where files soname given expected says; do
    row=$work/$name
    settings=()
    case $where in
    sdk) dir=$row/sdk ;;
    prefix) # a folder of the build machine's, outside the target's root
        dir=$row/prefix/lib
        settings+=("-DCMAKE_PREFIX_PATH=$row/prefix")
        ;;
    sysroot)
        if [ -z "$target_root" ]; then
            echo "skipped: $name: the build has no target root to copy (a cross build without a sysroot)"
            continue
        fi
        sysroot=$row/vendor-sdk/sysroot
        copy_root "$sysroot" || {
            fail "$name: could not copy the target's root $target_root"
            continue
        }
        dir=$sysroot/usr/lib
        settings+=("-DCMAKE_SYSROOT=$sysroot")
        ;;
    esac
    read -ra names <<<"${files// -> / }"
    case $given in
    library) settings+=("-DMODEFLAG_MIPC_LIBRARY=$dir/${names[0]}" -DMODEFLAG_MIPC_STAND_IN=OFF) ;;
    stand-in) settings+=(-DMODEFLAG_MIPC_LIBRARY= -DMODEFLAG_MIPC_STAND_IN=ON) ;;
    -) settings+=(-DMODEFLAG_MIPC_LIBRARY= -DMODEFLAG_MIPC_STAND_IN=OFF) ;;
    esac

    mkdir -p "$dir"
    real=${names[${#names[@]} - 1]}
    for ((i = 0; i < ${#names[@]} - 1; i++)); do
        ln -s "${names[i + 1]}" "$dir/${names[i]}"
    done
    soname_flag=()
    [ "$soname" = - ] || soname_flag=("-Wl,-soname,$soname")
    "${compiler[@]}" -shared -fPIC -O2 -fno-exceptions -fno-rtti -Wl,--as-needed -I"$source_dir/src" \
        "$source_dir/stand-in/store.cpp" -o "$dir/$real" ${soname_flag[@]+"${soname_flag[@]}"} 2>"$row/library.log" || {
        cat "$row/library.log"
        fail "$name: the vendor's library could not be built"
        continue
    }

    build=$row/build
    "$cmake" -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${configure_arguments[@]}" \
        "${settings[@]}" >"$row/configure.log" 2>&1
    configured=$?
    said=$(tr -s ' \n' '  ' <"$row/configure.log")
    if [ "$expected" = refused ]; then
        if [ $configured = 0 ]; then
            fail "$name ($files, SONAME $soname): configure accepted it"
        elif ! grep -qE -- "$says" <<<"$said"; then
            tail -n 20 "$row/configure.log"
            fail "$name ($files, SONAME $soname): configure refused it without saying: $says"
        else
            echo "ok: $name ($files, SONAME $soname): refused at configure: $(grep -oE -- "$says" <<<"$said")"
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
        echo "ok: $name: configure says: $(grep -oE -- "$says" <<<"$said")"
    else
        grep -E -A 8 'modeflag: linking|CMake Warning' "$row/configure.log"
        fail "$name: configure does not say: $says"
    fi
    needed=$(bash "$(dirname "$0")/../../cmake/elf-facts.sh" "$build/modeflag" needed | tr ' ' '\n' | sort | tr '\n' ' ')
    needed_expected=$(printf '%s\n' "$libc_soname" "$expected" | sort | tr '\n' ' ')
    if [ "$needed" = "$needed_expected" ]; then
        echo "ok: $name ($files, SONAME $soname, $where, given: $given): DT_NEEDED $needed"
    else
        fail "$name ($files, SONAME $soname, $where, given: $given): DT_NEEDED '$needed', expected '$needed_expected'"
    fi

    (cd "$build" && "$ctest" -R '^(contract\.binary$|cli\.)' -j 4 --output-on-failure) >"$row/ctest.log" 2>&1
    summary=$(grep -E '^[0-9]+% tests passed' "$row/ctest.log")
    cli_passed=$(grep -oE 'Test +#[0-9]+: cli\.[^ ]+ [. ]*Passed' "$row/ctest.log" | sort -u | wc -l)
    contract_passed=$(grep -cE 'Test +#[0-9]+: contract\.binary [. ]*Passed' "$row/ctest.log")
    if [[ $summary == "100% tests passed"* ]] && [ "$cli_passed" -ge "$cli_rows" ] && [ "$contract_passed" = 1 ]; then
        echo "ok: $name: contract.binary and all $cli_rows cli cases against the double: $summary"
    else
        grep -E 'FAIL|loaded|^[-+]|Failed|Not Run' "$row/ctest.log" | head -n 20
        fail "$name: contract.binary passed $contract_passed time(s), cli tests passed $cli_passed, of rows $cli_rows: ${summary:-no test ran}"
    fi
done 3<<<"$variants"

[ "$failures" = 0 ]
