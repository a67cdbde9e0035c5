#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The link makes no text relocation by itself (-z text, on every link of
# the project's): a fixture whose code holds an absolute address must not
# link (GNU ld refuses it), or must link without one (lld may resolve it
# otherwise). Its check: the same fixture linked with -z notext, the one
# fault of contract.rejects-text-relocation, links with one, and so fails
# this check.
#
# usage: link-refuses.sh CMAKE BUILD_DIR REFUSED_TARGET REFUSED_FILE LINKED_TARGET LINKED_FILE

set -u
. "$(dirname "$0")/../lib.sh"
cmake=$1 build=$2

# refused TARGET FILE: ok if building TARGET fails at its link, on the text
# relocation (GNU ld: "read-only segment has dynamic relocations"; lld:
# "relocation ... cannot be used against ...; recompile with -fPIC"), or
# links FILE with no text relocation.
refused() {
    local output
    if output=$(LC_ALL=C "$cmake" --build "$build" --target "$1" 2>&1); then
        if [ "$(elf_facts "$2" textrel)" = no ]; then
            ok "$1: linked with no text relocation"
            return
        fi
        fail "$1 linked: the link let a text relocation through"
    elif grep -qE 'read-only segment has dynamic relocations|recompile with -fPIC|DT_TEXTREL|text relocation' <<<"$output"; then
        ok "$1: the link refused its text relocation"
        return
    else
        fail "$1 did not build, but not for its text relocation:"
    fi
    quote <<<"$output"
    return 1
}

refused "$3" "$4"
caught -m "linked: the link let" "a link with -z notext" refused "$5" "$6"
finish
