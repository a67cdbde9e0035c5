#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Runs the commands of a document's console blocks as written and compares
# what they print with what the document shows. A console block is a fence
# opened with ```console: a line "$ COMMAND" is run with sh, from a folder
# where build/host is this build (its tool and its stand-in library), and
# the lines up to the next command are its output, standard error included.
# The store is kept in that folder, never in the machine's own.
#
# usage: console.sh FILE TOOL LIBRARY_DIR
#        console.sh --catches-a-change FILE TOOL LIBRARY_DIR
#   the second form changes one output line of FILE's first block and
#   must see the first form fail on it

. "$(dirname "$0")/../lib.sh"

if [ "$1" = --catches-a-change ]; then
    shift
    awk '
        /^```console$/ && !done { inside = 1 }
        inside && !done && !/^```/ && !/^\$ / { $0 = $0 " (changed)"; done = 1 }
        { print }
    ' "$1" >"$work/$(basename "$1")"
    cmp -s "$1" "$work/$(basename "$1")" && die "no output line to change in $1"
    caught -m 'shown .* \(changed\)' "an output line of $(basename "$1") changed" \
        bash "$0" "$work/$(basename "$1")" "$2" "$3"
    finish
fi

file=$1 tool=$2 library_dir=$3
mkdir -p "$work/build/host" "$work/run"
ln -s "$tool" "$work/build/host/modeflag"
ln -s "$library_dir" "$work/build/host/stand-in"

# Each command, then its output, as files command.N and expected.N.
awk -v dir="$work" '
    /^```console$/ { inside = 1; next }
    inside && /^```/ { inside = 0; next }
    inside && /^\$ / { n++; print substr($0, 3) >(dir "/command." n); printf "" >(dir "/expected." n); next }
    inside && n { print >(dir "/expected." n) }
' "$file"
[ -f "$work/command.1" ] || die "no console block in $file"

n=1
while [ -f "$work/command.$n" ]; do
    command=$(cat "$work/command.$n")
    (cd "$work" && env -u MIPC_STORE_DIR -u TMPDIR XDG_RUNTIME_DIR="$work/run" sh -c "$command") \
        >"$work/actual.$n" 2>&1
    if cmp -s "$work/expected.$n" "$work/actual.$n"; then
        ok "\$ $command"
    else
        diff -u "$work/expected.$n" "$work/actual.$n" | tail -n +3 >"$work/diff.$n"
        fail "\$ $command: its output differs from what $(basename "$file") shows, first at: $(grep -m1 '^[-+]' "$work/diff.$n" |
            sed 's/^-/shown /; s/^+/printed /') (- shown, + printed):"
        sed 's/^/  /' "$work/diff.$n"
    fi
    n=$((n + 1))
done
finish
