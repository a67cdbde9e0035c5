#!/bin/sh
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

if [ "$1" = --catches-a-change ]; then
    shift
    changed=$(mktemp "${TMPDIR:-/tmp}/modeflag-console.XXXXXX") || exit 1
    trap 'rm -f "$changed"' EXIT
    awk '
        /^```console$/ && !done { inside = 1 }
        inside && !done && !/^```/ && !/^\$ / { $0 = $0 " (changed)"; done = 1 }
        { print }
    ' "$1" >"$changed"
    output=$(sh "$0" "$changed" "$2" "$3")
    status=$?
    printf '%s\n' "$output" | sed 's/^FAIL: /caught: /'
    if [ "$status" != 0 ] && printf '%s\n' "$output" | grep -q '^  -.* (changed)$'; then
        echo "ok: a changed output line of $(basename "$1") fails the check"
        exit 0
    fi
    echo "FAIL: $(basename "$1") with an output line changed passed the check"
    exit 1
fi

file=$1 tool=$2 library_dir=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/modeflag-console.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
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
[ -f "$work/command.1" ] || {
    echo "FAIL: no console block in $file"
    exit 1
}

failures=0 n=1
while [ -f "$work/command.$n" ]; do
    command=$(cat "$work/command.$n")
    (cd "$work" && env -u MIPC_STORE_DIR -u TMPDIR XDG_RUNTIME_DIR="$work/run" sh -c "$command") \
        >"$work/actual.$n" 2>&1
    if cmp -s "$work/expected.$n" "$work/actual.$n"; then
        echo "ok: \$ $command"
    else
        echo "FAIL: \$ $command: its output differs from what $(basename "$file") shows (- shown, + printed):"
        diff -u "$work/expected.$n" "$work/actual.$n" | tail -n +3 | sed 's/^/  /'
        failures=$((failures + 1))
    fi
    n=$((n + 1))
done
[ "$failures" = 0 ]
