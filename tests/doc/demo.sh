#!/bin/sh
# The demo (cmake/demo.cmake, the build's modeflag_demo target) says the
# flag was written only when this run's write is in the store, and fails
# otherwise, naming what it found: a table of store folders, some of which
# the stand-in refuses, each with the value the item held before.
#
# usage: demo.sh CMAKE DEMO_SCRIPT TOOL LIBRARY_DIR EMULATOR
#   as the modeflag_demo target runs it (EMULATOR empty on the host)

cmake=$1 demo=$2 tool=$3 library_dir=$4 emulator=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/modeflag-demo.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
uid=$(id -u)

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# case | the setting that names the folder | the folder's mode, "link" (a
# link to a private folder), "absent" or "no parent" | the item's value
# before | the library | what the demo must do | what its report must say
cases=0
while IFS='|' read -r name setting mode before library expect words; do
    [ -n "$name" ] || continue
    cases=$((cases + 1))
    case=$work/$cases
    mkdir "$case"
    case $setting in
    XDG_RUNTIME_DIR) base=$case/run folder=$case/run/mipc ;;
    TMPDIR) base=$case/tmp folder=$case/tmp/mipc-$uid ;;
    MIPC_STORE_DIR) base=$case/named folder=$case/named ;;
    esac
    [ "$mode" = "no parent" ] || mkdir -p "$(dirname "$folder")"
    case $mode in
    absent | "no parent") ;;
    link)
        mkdir -m 700 "$case/real"
        ln -s "$case/real" "$folder"
        ;;
    *) mkdir -p -m "$mode" "$folder" ;;
    esac
    [ -z "$before" ] || echo "$before" >"$folder/13.1.2.-1"
    case $library in
    stand-in) library=$library_dir ;;
    none) library=$case/no-library ;;
    esac

    env -u MIPC_STORE_DIR -u XDG_RUNTIME_DIR -u TMPDIR "$setting=$base" \
        "$cmake" -DTOOL="$tool" -DLIBRARY_DIR="$library" "-DEMULATOR=$emulator" -P "$demo" >"$case/out" 2>&1
    status=$?
    report=$(tr '\n' ' ' <"$case/out" | tr -s ' ')
    after=$(cat "$folder/13.1.2.-1" 2>/dev/null)
    if [ "$expect" = passes ]; then
        if [ "$status" = 0 ] && [ "$after" = 1 ] &&
            grep -qF "the flag was written: $folder/13.1.2.-1 now holds 1" "$case/out"; then
            echo "ok: $name: the demo passes: $report"
        else
            fail "$name: the demo should pass, with the item holding 1; it ended with $status, the item holding '$after': $report"
        fi
    elif [ "$status" != 0 ] && [ "$after" = "$before" ] && grep -q "not written\|exit status 127" "$case/out" &&
        ! grep -q "the flag was written" "$case/out" && case $report in *"$words"*) true ;; *) false ;; esac; then
        echo "ok: $name: the demo fails: $report"
    else
        fail "$name: the demo should fail, saying '$words', with the item still holding '$before'; it ended with $status, the item holding '$after': $report"
    fi
done <<'CASES'
refused|XDG_RUNTIME_DIR|770|0|stand-in|fails|can be written by its group or others (mode 770)
refused, holding 1 already|XDG_RUNTIME_DIR|770|1|stand-in|fails|still holds 1, from before this run
refused in TMPDIR|TMPDIR|770|0|stand-in|fails|(mode 770)
a link|TMPDIR|link|0|stand-in|fails|is a symbolic link
its parent missing|XDG_RUNTIME_DIR|no parent||stand-in|fails|is not there, and cannot be made
private, holding 1 already|XDG_RUNTIME_DIR|700|1|stand-in|passes|
new|TMPDIR|absent||stand-in|passes|
named, mode 770|MIPC_STORE_DIR|770|0|stand-in|passes|
no library|XDG_RUNTIME_DIR|700|0|none|fails|exit status 127
CASES

[ "$failures" = 0 ]
