#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The link refuses a text relocation by itself (-z text, on every link of
# the project's): a fixture whose code holds an absolute address must not
# link. Its check: the same fixture linked with -z notext, the one fault of
# contract.rejects-text-relocation, links, and so fails this check.
#
# usage: link-refuses.sh CMAKE BUILD_DIR REFUSED_TARGET LINKED_TARGET

set -u
. "$(dirname "$0")/../lib.sh"
cmake=$1 build=$2 refused=$3 linked=$4

# refused TARGET: ok if building TARGET fails at its link, on the text
# relocation (GNU ld: "read-only segment has dynamic relocations"; lld:
# "relocation ... cannot be used against ...; recompile with -fPIC").
refused() {
    local output
    if output=$(LC_ALL=C "$cmake" --build "$build" --target "$1" 2>&1); then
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

refused "$refused"
caught -m "linked: the link let" "a link with -z notext" refused "$linked"
finish
