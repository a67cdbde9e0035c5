#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The demo (cmake/demo.cmake, the build's modeflag_demo target) writes to a
# store of its own, whatever the environment names, and says the flag was
# written only when this run's write is in it; otherwise it fails, naming
# what it found. Then a check of the check: demos with one fault each (one
# that says "not written" and exits 0, one that says "written" whatever it
# found, one that writes where the environment says, one that takes the
# store folder's inode for the item's) fail the table.
#
# usage: demo.sh [--table] CMAKE DEMO_SCRIPT TOOL LIBRARY_DIR EMULATOR
#   as the modeflag_demo target runs it (EMULATOR empty on the host);
#   --table: the table alone, with no check of the check

. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../store/folder-rule.sh"
table_only=
if [ "$1" = --table ]; then
    table_only=1
    shift
fi
cmake=$1 demo=$2 tool=$3 library_dir=$4 emulator=$5

# Root writes where the folder's modes say it may not, unless it has lost
# the capabilities that let it.
unwritable=()
[ "$(id -u)" = 0 ] && unwritable=(setpriv '--bounding-set=-dac_override,-dac_read_search,-fowner' --)

# case | the demo's store before the run: absent, "no parent", "a file",
# "item a folder", or the value its item holds ("VALUE read-only": in a
# folder that cannot be written) | a store the environment names instead |
# the library | what the demo must do | what it must say
cases=0
while next_row name before elsewhere library expect words; do
    cases=$((cases + 1))
    case=$work/$cases
    mkdir "$case" "$case/tmp"
    store=$case/store
    case $before in
    absent) ;;
    "no parent") store=$case/none/store ;;
    "a file") echo 0 >"$store" ;;
    "item a folder") mkdir -p "$store/13.1.2.-1" ;;
    *" read-only")
        mkdir "$store"
        echo "${before% read-only}" >"$store/13.1.2.-1"
        chmod 500 "$store"
        ;;
    *)
        mkdir "$store"
        echo "$before" >"$store/13.1.2.-1"
        ;;
    esac
    # The store the environment names: MIPC_STORE_DIR a folder of its own,
    # a default folder the stand-in refuses (mode 770), or else the
    # default in TMPDIR, the case's own.
    other=$case/tmp/$store_tmp_name
    setting=("TMPDIR=$case/tmp")
    case $elsewhere in
    MIPC_STORE_DIR)
        other=$case/elsewhere
        setting+=("MIPC_STORE_DIR=$other")
        ;;
    XDG_RUNTIME_DIR)
        other=$case/run/$store_runtime_name
        mkdir -p "${other%/*}" && mkdir -m 770 "$other"
        setting+=("XDG_RUNTIME_DIR=$case/run")
        ;;
    esac
    case $library in
    stand-in) library=$library_dir ;;
    none) library=$case/no-library ;;
    esac

    as=()
    [[ $before != *" read-only" ]] || as=(${unwritable[@]+"${unwritable[@]}"})
    env -u MIPC_STORE_DIR -u XDG_RUNTIME_DIR -u TMPDIR "${setting[@]}" ${as[@]+"${as[@]}"} \
        "$cmake" -DTOOL="$tool" -DLIBRARY_DIR="$library" -DSTORE="$store" "-DEMULATOR=$emulator" -P "$demo" \
        >"$case/out" 2>&1
    status=$?
    words=${words//\$store/$store}
    # What it said, whole (it holds no NUL), and as one line: each newline
    # a blank, each run of blanks one. The item's value, without its
    # newlines; none where it is no file.
    output='' after=''
    { IFS= read -r -d '' output <"$case/out"; } 2>/dev/null
    report=${output//$'\n'/ }
    while [[ $report = *'  '* ]]; do report=${report//'  '/ }; done
    [ ! -f "$store/13.1.2.-1" ] || { IFS= read -r -d '' after <"$store/13.1.2.-1"; } 2>/dev/null
    while [[ $after = *$'\n' ]]; do after=${after%$'\n'}; done
    if [ -e "$other/13.1.2.-1" ]; then
        fail "$name: the demo wrote to the store the environment names, $other: $report"
    elif [ "$expect" = passes ]; then
        if [ "$status" = 0 ] && [ "$after" = 1 ] && [[ $output != *"not written"* ]] &&
            [[ $'\n'$output$'\n' = *$'\n'"modeflag s: exit status 1, and the flag was written: $store/13.1.2.-1 now holds 1"$'\n'* ]]; then
            ok "$name: the demo passes: $report"
        else
            fail "$name: the demo should pass, with the item holding 1; it ended with $status, the item holding '$after': $report"
        fi
    elif [ "$status" != 0 ] && [[ $output != *"the flag was written"* ]] &&
        case $report in *"$words"*) true ;; *) false ;; esac; then
        ok "$name: the demo fails: $report"
    else
        fail "$name: the demo should fail, saying '$words'; it ended with $status, the item holding '$after': $report"
    fi
done < <(rows - 6 <<'CASES'
new store|absent||stand-in|passes|
holding 1 already|1||stand-in|passes|
holding 0|0||stand-in|passes|
the environment names another store|0|MIPC_STORE_DIR|stand-in|passes|
a refused folder in the environment|0|XDG_RUNTIME_DIR|stand-in|passes|
its parent missing|no parent||stand-in|fails|not written: $store/13.1.2.-1 is not there.
a file, not a folder|a file||stand-in|fails|not written: $store/13.1.2.-1 is not there.
the item a folder|item a folder||stand-in|fails|not written: $store/13.1.2.-1 is a folder.
holding 1, no library|1||none|fails|exit status 127
holding 1, cannot be written|1 read-only||stand-in|fails|not written: $store/13.1.2.-1 still holds 1, from before this run.
CASES
)
[ "$cases" -gt 0 ] || die "no cases read"

if [ -z "$table_only" ]; then
    # mutant NAME SED_SCRIPT: the demo with one fault, as $work/NAME.cmake.
    mutant() {
        sed "$2" "$demo" >"$work/$1.cmake"
        ! cmp -s "$demo" "$work/$1.cmake" || die "the fault '$1' is no longer in $demo: its text changed"
    }
    mutant silent-failure 's/^message(FATAL_ERROR "modeflag s: exit status 1, but/message("modeflag s: exit status 1, but/'
    mutant always-written 's/^if(NOT after STREQUAL "none" AND NOT after STREQUAL before AND value STREQUAL "1")$/if(TRUE)/'
    mutant environment-store '/^set(ENV{MIPC_STORE_DIR} /d'
    mutant folder-inode 's/^inode_of("${item}" before)$/inode_of("${STORE}" before)/'
    caught -m 'the demo should fail' "a demo that says 'not written' and exits 0" \
        bash "$0" --table "$cmake" "$work/silent-failure.cmake" "$tool" "$library_dir" "$emulator"
    caught -m 'the demo should fail' "a demo that says 'written' whatever it found" \
        bash "$0" --table "$cmake" "$work/always-written.cmake" "$tool" "$library_dir" "$emulator"
    caught -m 'the environment names' "a demo that writes to the store the environment names" \
        bash "$0" --table "$cmake" "$work/environment-store.cmake" "$tool" "$library_dir" "$emulator"
    caught -m 'the demo should fail' "a demo that takes the store folder's inode for the item's" \
        bash "$0" --table "$cmake" "$work/folder-inode.cmake" "$tool" "$library_dir" "$emulator"
fi
finish
