#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The suite sdk: the project built and tested as integrators build it, with
# the SDK shapes of tests/sdk/shapes.tab. For each shape its fixture is made
# (tests/sdk/fixtures.sh), the project configured in build/sdk/SHAPE
# (cmake -S . -B build/sdk/SHAPE, Release), built, and tested with the whole
# ctest but the boot tests (ctest -LE boot) and those the shape leaves out
# (ctest -E, the table's "left out"). Shapes run side by side; the
# jobs follow the core count (MODEFLAG_SDK_CORES, else MODEFLAG_JOBS, which
# tests/all.sh sets, else nproc). The target roots
# are fetched once, before any shape starts, and shared; once they are
# cached (~/.cache/modeflag/roots, or MODEFLAG_ROOT_CACHE) the suite runs
# offline.
#
# usage: bash tests/sdk/run.sh       MODEFLAG_SDK_SHAPES="vendor musl" picks shapes
#
# What it prints, shape by shape in the table's order (tests/all.sh reads it):
#   - ctest's own output (and its JUnit, build/sdk/SHAPE/junit.xml, of which
#     the counts are made); a shape that is expected to stop at configure
#     gets a JUnit file of that one check, configure.stops;
#   - then one line:  "shape NAME: N of N passed" (", N skipped", ", N failed",
#     " (N left out as the table says: ERE)"),
#     or "shape NAME: skipped: REASON" (it cannot be made on this machine:
#     a tool or root is missing), or "shape NAME: not built: REASON".
# Exit status: 0 when every shape passed, 1 when anything failed or was not
# built, 77 when nothing failed but a shape was skipped.

set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
out=$repo/build/sdk
cores=${MODEFLAG_SDK_CORES:-${MODEFLAG_JOBS:-$(nproc)}}
. "$here/fixtures.sh"
. "$repo/cmake/rows.sh"
. "$repo/tests/side-by-side.sh"
. "$repo/cmake/targets.sh"
. "$repo/tests/suites/junit.sh"

mkdir -p "$out"
shapes=()
declare -A roots_of fixture_of expect_of left_out_of configure_of
while next_row name roots fixture expect left_out configure; do
    if [ -n "${MODEFLAG_SDK_SHAPES:-}" ] && [[ " $MODEFLAG_SDK_SHAPES " != *" $name "* ]]; then
        continue
    fi
    shapes+=("$name")
    roots_of[$name]=$roots fixture_of[$name]=$fixture expect_of[$name]=$expect left_out_of[$name]=$left_out
    configure_of[$name]=$configure
done < <(rows "$here/shapes.tab" 6)
for name in ${MODEFLAG_SDK_SHAPES:-}; do
    [ -n "${roots_of[$name]+set}" ] || {
        echo "shape $name: not built: no such shape in tests/sdk/shapes.tab"
        exit 1
    }
done

# The roots, fetched one at a time before the shapes run side by side.
declare -A root_dir root_problem
for name in "${shapes[@]}"; do
    IFS=, read -ra wanted <<<"${roots_of[$name]}"
    for root in "${wanted[@]}"; do
        # shellcheck disable=SC2086,SC2116 # echo trims the field
        root=$(echo $root)
        [ -z "$root" ] || [ -n "${root_dir[$root]+set}${root_problem[$root]+set}" ] && continue
        # shellcheck disable=SC2086
        if dir=$(bash "$repo/cmake/debian-root.sh" $root "${MODEFLAG_ROOT_CACHE:-}" 2>"$out/root-${root// /-}.log") &&
            [ -d "$dir" ]; then
            root_dir[$root]=$dir
        else
            root_problem[$root]="the $root root could not be made (offline with no cached root?): $(tail -n 1 "$out/root-${root// /-}.log")"
        fi
    done
done

# make_fixture SHAPE: the shape's SDK under $sdk; prints why it cannot be made.
make_fixture() {
    local name=$1 part kind rest compiler keep flags first_root
    IFS=, read -r first_root _ <<<"${roots_of[$name]}"
    # shellcheck disable=SC2086,SC2116 # echo trims the field
    first_root=$(echo $first_root)
    # The compilers' triple: the table's, of the target whose pinned root
    # set the shape's first root is (armhf's where the shape has none).
    triple=$(modeflag_target_rows target | awk -F'\t' -v set="${first_root#* }" '$9 == set { print $3; exit }')
    [ -n "$triple" ] || triple=$(modeflag_target armhf && echo "$target_triple")
    for part in ${fixture_of[$name]}; do
        kind=${part%%=*} rest=${part#*=}
        case $kind in
        sysroot) make_sysroot "${root_dir[$first_root]}" || return 1 ;;
        mipc) make_platform_library "$rest" >"$sdk/../library.log" 2>&1 || {
            cat "$sdk/../library.log"
            return 1
        } ;;
        links) make_links "$rest" || return 1 ;;
        compilers)
            IFS=: read -r compiler keep flags <<<"$rest"
            IFS=, read -ra flags <<<"$flags"
            make_compilers "$compiler" "$keep" ${flags[@]+"${flags[@]}"} || return 1
            ;;
        toolchain)
            make_toolchain_file "${rest%%:*}" || return 1
            if [[ $rest = *:* ]]; then
                printf 'set(CMAKE_C_COMPILER "%s")\nset(CMAKE_CXX_COMPILER "%s")\n' \
                    "$sdk/bin/${rest#*:}-gcc" "$sdk/bin/${rest#*:}-g++" >>"$sdk/toolchain.cmake"
            fi
            ;;
        recipe) ;; # built after the shape's own build (recipe_build)
        *) echo "unknown fixture part '$part'" && return 1 ;;
        esac
    done
}

# recipe_build SHAPE KIND BUILD_DIR: the release tarball built as the
# recipe of KIND (yocto, buildroot) builds it, with its configure options
# read from contrib/ and the shape's toolchain and environment, installed
# under DESTDIR as the recipe's install does. One verdict line, "ok: ..."
# or "FAIL: ...", and status 0 or 1; status 77 where the tree has no
# recipe, which a release leaves out.
recipe_build() {
    local name=$1 kind=$2 build=$3 file options version release=$3/release
    . "$repo/tests/release/recipe-values.sh"
    case $kind in
    yocto)
        file=$repo/contrib/yocto/meta-modeflag/recipes-support/modeflag
        file=$(find "$file" -maxdepth 1 -name 'modeflag_*.bb' 2>/dev/null | LC_ALL=C sort | head -n 1)
        [ -n "$file" ] && options=$(bb_value "$file" EXTRA_OECMAKE)
        ;;
    buildroot)
        file=$repo/contrib/buildroot/package/modeflag/modeflag.mk
        [ -f "$file" ] && options=$(mk_value "$file" MODEFLAG_CONF_OPTS)
        ;;
    *)
        echo "FAIL: the recipe's build: no recipe of kind '$kind'"
        return 1
        ;;
    esac
    if [ -z "$file" ] || [ ! -f "$file" ]; then
        echo "the $kind recipe's build is not tried: no recipe in this tree (a release tarball leaves contrib/ out)"
        return 77
    fi
    file=${file#"$repo"/}
    if [[ $options = *'$'* ]]; then
        echo "FAIL: the recipe's build: $file's options name a variable of the build system's: $options"
        return 1
    fi
    version=$(sed -n 's/^ *VERSION \([0-9][0-9.]*\)$/\1/p' "$repo/CMakeLists.txt" | head -n 1)
    rm -rf "$release" && mkdir -p "$release" &&
        bash "$repo/cmake/dist.sh" "$repo" "$release" "$version" >"$release/dist.log" 2>&1 &&
        tar -C "$release" -xzf "$release/modeflag-$version.tar.gz" || {
        quote_log "$release/dist.log"
        echo "FAIL: the recipe's build: the release tarball could not be made"
        return 1
    }
    # shellcheck disable=SC2086 # the recipe's options, a word each
    (in_environment cmake -S "$release/modeflag-$version" -B "$release/build" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr "${arguments[@]}" $options &&
        in_environment cmake --build "$release/build" -j "$jobs" &&
        DESTDIR=$release/image cmake --install "$release/build") >"$release/build.log" 2>&1
    local built=$?
    if [ "$built" = 0 ] && [ -x "$release/image/usr/bin/modeflag" ]; then
        echo "ok: the recipe's build: modeflag-$version.tar.gz with $file's options ($options), installed: usr/bin/modeflag"
    else
        quote_log "$release/build.log"
        echo "FAIL: the recipe's build: modeflag-$version.tar.gz with $file's options ($options) did not build and install usr/bin/modeflag"
        return 1
    fi
}

quote_log() { tail -n 30 "$1" | sed 's/^/  | /'; }

# in_environment COMMAND...: COMMAND with the shape's environment (its CXX,
# CXXFLAGS, ...), exported in a subshell that becomes COMMAND, with no env
# process started for it.
in_environment() (
    [ ${#environment[@]} = 0 ] || export "${environment[@]}"
    exec "$@"
)

# run_shape SHAPE: everything of one shape; its last line is its verdict.
run_shape() {
    local name=$1 build=$out/$1 sdk words environment=() arguments=() word root status log
    sdk="$out/fixtures/$name/vendor sdk"
    rm -rf "$build" "$out/fixtures/$name"
    mkdir -p "$build" "$sdk"
    IFS=, read -ra wanted <<<"${roots_of[$name]}"
    for root in "${wanted[@]}"; do
        # shellcheck disable=SC2086,SC2116 # echo trims the field
        root=$(echo $root)
        if [ -n "${root_problem[$root]+set}" ]; then
            echo "shape $name: skipped: ${root_problem[$root]}"
            return
        fi
    done
    while read -r tool; do
        [ "$tool" = fuse-ld=lld ] && tool=ld.lld
        command -v "$tool" >/dev/null || {
            echo "shape $name: skipped: no $tool on this machine (Debian packages clang, lld)"
            return
        }
    done < <(grep -oE '(clang\+\+|fuse-ld=lld)' <<<"${configure_of[$name]}" | LC_ALL=C sort -u)
    make_fixture "$name" >"$out/fixtures/$name/fixture.log" 2>&1 || {
        cat "$out/fixtures/$name/fixture.log"
        echo "shape $name: not built: its fixture could not be made"
        return
    }

    words=${configure_of[$name]//@SOURCE@/$repo}
    words=${words//@SYSROOT@/$sdk/sysroot}
    words=${words//@BIN@/$sdk/bin}
    words=${words//@TOOLCHAIN@/$sdk/toolchain.cmake}
    words=${words//@BUILD@/$build}
    eval "set -- $words"
    while [ $# -gt 0 ] && [[ $1 =~ ^[A-Z_]+= ]]; do
        environment+=("$1")
        shift
    done
    arguments=("$@")
    [[ " ${arguments[*]} " = *" -G "* ]] || arguments=(-G Ninja "${arguments[@]}")
    [ -z "${MODEFLAG_ROOT_CACHE:-}" ] || arguments+=("-DMODEFLAG_ROOT_CACHE=$MODEFLAG_ROOT_CACHE")

    log=$build/configure.log
    in_environment cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release \
        "${arguments[@]}" >"$log" 2>&1
    status=$?
    if [[ ${expect_of[$name]} = stops* ]]; then
        local says=${expect_of[$name]#stops } shown
        echo "configure, expected to stop saying: $says"
        if [ $status != 0 ] && grep -qE -- "$says" "$log"; then
            shown=$(sed -n '/^CMake Error/,/^Call Stack/p' "$log" | sed 's/^/  | /')
            printf "%s\n" "$shown"
            printf "%s\n" "$shown" | junit_write "$build/junit.xml" configure.stops passed
            echo "shape $name: 1 of 1 passed"
        else
            shown=$(sed 's/^/  | /' "$log" | tail -n 30 && echo "FAIL: configure (status $status) did not stop saying: $says")
            printf "%s\n" "$shown"
            printf "%s\n" "$shown" | junit_write "$build/junit.xml" configure.stops failed
            echo "shape $name: 0 of 1 passed, 1 failed"
        fi
        return
    fi
    if [ $status != 0 ]; then
        tail -n 30 "$log"
        echo "shape $name: not built: configure failed (see $log)"
        return
    fi
    if ! in_environment cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1; then
        grep -v '^\[[0-9]*/[0-9]*\] ' "$build/build.log" | tail -n 30
        echo "shape $name: not built: the build failed (see $build/build.log)"
        return
    fi
    # What the shape leaves out must be tests of this build: a name that
    # changed would leave nothing out, and the table would no longer say so.
    local left_out=() left_out_count=0
    if [ -n "${left_out_of[$name]}" ]; then
        left_out=(-E "${left_out_of[$name]}")
        left_out_count=$(cd "$build" && ctest -N -LE boot -R "${left_out_of[$name]}" | sed -n 's/^Total Tests: //p')
        if [ "${left_out_count:-0}" = 0 ]; then
            echo "shape $name: not built: what it leaves out, ${left_out_of[$name]}, is no test of its build"
            return
        fi
    fi
    (cd "$build" && in_environment ctest -LE boot ${left_out[@]+"${left_out[@]}"} -j "$jobs" \
        --output-on-failure --output-junit junit.xml) >"$build/ctest.log" 2>&1
    cat "$build/ctest.log"
    local total failed skipped
    total=0
    [ ! -e "$build/junit.xml" ] || read -r total failed skipped < <(junit_counts "$build/junit.xml")
    if [ "$total" = 0 ]; then
        echo "shape $name: not built: ctest ran no tests"
        return
    fi
    # The recipes' own builds, a case each, in a JUnit file of their own.
    local part recipe_output recipe_counts
    rm -f "$build"/junit-recipe-*.xml
    for part in ${fixture_of[$name]}; do
        [[ $part = recipe=* ]] || continue
        recipe_output=$(recipe_build "$name" "${part#recipe=}" "$build")
        case $? in
        0) printf '%s\n' "$recipe_output" | junit_write "$build/junit-recipe-${part#recipe=}.xml" "recipe.${part#recipe=}" passed ;;
        77) ;;
        *) printf '%s\n' "$recipe_output" | junit_write "$build/junit-recipe-${part#recipe=}.xml" "recipe.${part#recipe=}" failed ;;
        esac
        printf '%s\n' "$recipe_output"
    done
    for part in "$build"/junit-recipe-*.xml; do
        [ -e "$part" ] || continue
        read -ra recipe_counts < <(junit_counts "$part")
        total=$((total + recipe_counts[0])) failed=$((failed + recipe_counts[1])) skipped=$((skipped + recipe_counts[2]))
    done
    local line="shape $name: $((total - failed - skipped)) of $total passed"
    [ "$skipped" = 0 ] || line+=", $skipped skipped"
    [ "$failed" = 0 ] || line+=", $failed failed"
    [ "$left_out_count" = 0 ] || line+=" ($left_out_count left out as the table says: ${left_out_of[$name]})"
    echo "$line"
}

side_by_side shape run_shape "$cores" "$out" "${shapes[@]}"
