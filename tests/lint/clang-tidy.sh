#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# clang-tidy over the tool and the stand-in, with the project's .clang-tidy
# and this build's compile lines: any warning fails. Its check: a fixture
# with one fault that the checks exist for must fail it.
#
# usage: clang-tidy.sh CLANG_TIDY BUILD_DIR SOURCE_DIR

set -u
. "$(dirname "$0")/../lib.sh"
clang_tidy=$1 build=$2 source=$3

# tidy FILE [-- FLAGS...]: ok if clang-tidy finds nothing in FILE.
tidy() {
    local file=$1 output
    shift
    if output=$(LC_ALL=C "$clang_tidy" --quiet -p "$build" "$file" "$@" 2>&1); then
        ok "clang-tidy: ${file#"$source"/}"
    else
        fail "clang-tidy: ${file#"$source"/}:"
        quote <<<"$output"
        return 1
    fi
}

[ -f "$build/compile_commands.json" ] || die "no compile_commands.json in $build"
tidy "$source/src/modeflag.cpp"
tidy "$source/stand-in/store.cpp"
caught -m "clang-tidy: .*unchecked-snprintf" "an snprintf whose result is not read" \
    tidy "$source/tests/lint/fixtures/unchecked-snprintf.cpp" -- -std=c++17
finish
