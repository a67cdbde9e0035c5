#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Runs shellcheck over every shell file of the source tree, with the project's
# .shellcheckrc: any diagnostic fails. The shell files are the *.sh files
# and those whose first line names sh or bash, found in the tree itself (it
# may be an unpacked release, with no git to list it), less build folders
# and the lint's own fixtures. Its check: a fixture with one fault fails it.
#
# usage: shellcheck.sh SHELLCHECK SOURCE_DIR

set -u
. "$(dirname "$0")/../lib.sh"
shellcheck=$1 source=$2

# lint FILE...: ok if shellcheck finds nothing in the FILEs.
lint() {
    local output
    # A few files a shellcheck, side by side: each follows what its files
    # source, lib.sh and the readers, again.
    if output=$(cd "$source" && printf '%s\0' "$@" |
        LC_ALL=C xargs -0 -n 6 -P "$(nproc)" "$shellcheck" -f gcc 2>&1); then
        ok "shellcheck: $# files"
    else
        fail "shellcheck: $(grep -c ': \(error\|warning\|note\|info\|style\): ' <<<"$output") diagnostics:"
        quote <<<"$output"
        return 1
    fi
}

mapfile -t files < <(
    cd "$source" &&
        find . \( -name .git -o -path ./build -o -path './build-*' -o -path ./tests/lint/fixtures \) -prune -o \
            -type f -print | while IFS= read -r file; do
            file=${file#./}
            if [[ $file = *.sh ]] || head -n 1 "$file" | grep -qE '^#! *(/usr)?/bin/(env +)?(ba)?sh( |$)'; then
                printf '%s\n' "$file"
            fi
        done | LC_ALL=C sort
)
[ ${#files[@]} -gt 0 ] || die "no shell files found in $source"
lint "${files[@]}"
caught -m "shellcheck: 1 diagnostics" "an unquoted expansion" lint tests/lint/fixtures/unquoted-expansion.sh
finish
