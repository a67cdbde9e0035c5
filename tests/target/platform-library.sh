#!/bin/bash
# The platform library's SONAME is the tool's contract: for each way a
# vendor ships libmipc.so, the tool built against it needs libc.so.6 and
# that SONAME, and the command-line cases run against the recording double
# (built under the same SONAME), not the vendor's library. The vendor's
# library here is the stand-in store, which the cases would notice.
#
# usage: platform-library.sh CMAKE SOURCE_DIR "COMPILER FLAGS..." CONFIGURE_ARGUMENT...
# (@SOURCE@ in an argument stands for SOURCE_DIR)

set -u
cmake=$1 source_dir=$2 compiler=$3
shift 3
configure_arguments=("${@//@SOURCE@/$source_dir}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ctest=$(dirname "$cmake")/ctest

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# name | SONAME ("-": none) | how the file is shipped | DT_NEEDED expected
while IFS='|' read -r name soname shipped expected; do
    name=$(echo $name) soname=$(echo $soname) shipped=$(echo $shipped) expected=$(echo $expected)
    [ -n "$name" ] || continue
    sdk=$work/$name/sdk
    mkdir -p "$sdk"
    soname_flag=()
    [ "$soname" = - ] || soname_flag=("-Wl,-soname,$soname")
    case $shipped in
    links)
        file=$sdk/$soname.2.3
        ln -s "$(basename "$file")" "$sdk/$soname"
        ln -s "$soname" "$sdk/libmipc.so"
        ;;
    plain) file=$sdk/libmipc.so ;;
    esac
    # shellcheck disable=SC2086 # the compiler and its flags, as words
    $compiler -shared -fPIC -O2 -fno-exceptions -fno-rtti -Wl,--as-needed -I"$source_dir/src" "$source_dir/mipc/store.cpp" -o "$file" \
        ${soname_flag[@]+"${soname_flag[@]}"} 2>"$work/$name.log" || {
        cat "$work/$name.log"
        fail "$name: the vendor's library could not be built"
        continue
    }
    build=$work/$name/build
    if ! "$cmake" -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${configure_arguments[@]}" \
        -DMODEFLAG_MIPC_LIBRARY="$sdk/libmipc.so" >"$work/$name.log" 2>&1 ||
        ! "$cmake" --build "$build" --target modeflag_tool modeflag_mipc_double >>"$work/$name.log" 2>&1; then
        tail -n 30 "$work/$name.log"
        fail "$name: the build against it failed"
        continue
    fi
    needed=$("${READELF:-readelf}" -dW "$build/modeflag" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
    if [ "$needed" = "libc.so.6 $expected " ]; then
        echo "ok: $name (SONAME $soname, $shipped): DT_NEEDED $needed"
    else
        fail "$name (SONAME $soname, $shipped): DT_NEEDED '$needed', expected 'libc.so.6 $expected'"
    fi
    (cd "$build" && "$ctest" -R '^(contract\.binary|cli\.)' -j 4 --output-on-failure) >"$work/$name.ctest" 2>&1
    summary=$(grep -E 'tests passed' "$work/$name.ctest")
    if grep -q '^100% tests passed' <<<"$summary" && [ "$(grep -c 'Test *#.*cli\.' "$work/$name.ctest")" -gt 20 ]; then
        echo "ok: $name: contract.binary and the cli cases against the double: $summary"
    else
        grep -E 'FAIL|loaded|^[-+]' "$work/$name.ctest" | head -n 20
        fail "$name: contract.binary and the cli cases: ${summary:-no test ran}"
    fi
done <<'VARIANTS'
    soname       | libmipc.so   | plain | libmipc.so
    versioned    | libmipc.so.1 | links | libmipc.so.1
    no-soname    | -            | plain | libmipc.so
VARIANTS

[ "$failures" = 0 ]
