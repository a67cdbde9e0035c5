#!/bin/bash
# Tests of the stand-in store, through the built modeflag loading the
# stand-in libmipc.so.
#
# usage: store.sh GROUP TOOL STAND_IN_DIR [EMULATOR...]
# GROUP: sequence, concurrent, defaults, unwritable or refused

set -u
group=$1 tool=$2 stand_in_dir=$3
shift 3
emulator=("$@")
item=13.1.2.-1

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
unset XDG_RUNTIME_DIR MIPC_STORE_DIR
export LD_LIBRARY_PATH=$stand_in_dir
export TMPDIR=$work/tmp
mkdir "$TMPDIR"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs modeflag with one argument; it must print nothing and exit with 1.
run() {
    local status
    "${emulator[@]}" "$tool" "$1" </dev/null >"$work/out" 2>&1
    status=$?
    [ "$status" = 1 ] || fail "modeflag $1: exit status $status, expected 1"
    [ -s "$work/out" ] && fail "modeflag $1 printed: $(cat "$work/out")"
    return 0
}

# expect_item DIR VALUE: DIR holds the item with that value and nothing else.
expect_item() {
    local listing
    listing=$(ls -A "$1" 2>&1)
    [ "$listing" = "$item" ] || fail "$1 holds '$listing', expected only $item"
    [ "$(cat "$1/$item" 2>&1)" = "$2" ] || fail "$1/$item holds '$(cat "$1/$item" 2>&1)', expected $2"
    [ "$(od -An -c "$1/$item" | tr -d ' ')" = "$2\n" ] || fail "$1/$item is not '$2' and a newline"
}

# expect_empty DIR: the tool left nothing in DIR.
expect_empty() {
    [ -z "$(ls -A "$1" 2>&1)" ] || fail "$1 should be empty, holds: $(ls -A "$1" 2>&1)"
}

case $group in
sequence)
    export MIPC_STORE_DIR=$work/store
    run s
    expect_item "$work/store" 1
    run c
    expect_item "$work/store" 0
    run x
    expect_item "$work/store" 0

    # Temporary files left by killed writers whose process ID comes round
    # again (PID 1 in a new namespace: every container's first process) do
    # not block that process's writes; they are not the tool's to remove.
    if unshare -pf true 2>/dev/null; then
        for n in $(seq 0 99); do : >"$work/store/.$item.1.$n"; done
        unshare -pf "${emulator[@]}" "$tool" s </dev/null >"$work/out" 2>&1
        [ "$(cat "$work/store/$item")" = 1 ] || fail "a write as PID 1 beside 100 stale temporary files was lost"
        [ "$(ls -A "$work/store" | wc -l)" = 101 ] || fail "the store holds more than the item and the stale files"
    else
        echo "skipped: stale temporary files of PID 1 (unshare -pf is not allowed here)"
    fi
    ;;

concurrent)
    # Many writers of both values at once: a reader only ever sees a whole
    # value, every rename lands a whole item, and no temporary file is left.
    export MIPC_STORE_DIR=$work/store
    mkdir "$MIPC_STORE_DIR"
    run s
    (
        seen=
        while [ ! -e "$work/writers-done" ]; do
            IFS= read -r -d '' value <"$MIPC_STORE_DIR/$item"
            case $value in
            $'0\n' | $'1\n') ;;
            *) seen+="'$value' " ;;
            esac
        done
        printf '%s' "$seen" >"$work/reader"
    ) &
    reader=$!
    for round in 1 2 3 4; do
        writers=()
        for i in $(seq 50); do
            if [ $((i % 2)) = 0 ]; then mode=s; else mode=c; fi
            "${emulator[@]}" "$tool" $mode </dev/null >/dev/null 2>&1 &
            writers+=($!)
        done
        wait "${writers[@]}"
        value=$(cat "$MIPC_STORE_DIR/$item")
        case $value in
        0 | 1) ;;
        *) fail "round $round: item holds '$value'" ;;
        esac
        expect_item "$MIPC_STORE_DIR" "$value"
    done
    touch "$work/writers-done"
    wait $reader
    [ -s "$work/reader" ] && fail "a reader saw a part of a value: $(cat "$work/reader")"
    ;;

defaults)
    # No setting: $XDG_RUNTIME_DIR/mipc, else mipc-<uid> in $TMPDIR, made
    # private to the user, whatever the umask of the run that made it.
    mkdir -m 700 "$work/run"
    XDG_RUNTIME_DIR=$work/run run s
    expect_item "$work/run/mipc" 1
    [ "$(stat -c %a "$work/run/mipc")" = 700 ] || fail "$work/run/mipc is not mode 700"

    fallback=$TMPDIR/mipc-$(id -u)
    (umask 277 && run c)
    expect_item "$fallback" 0
    [ "$(stat -c %a "$fallback")" = 700 ] || fail "$fallback, made under umask 277, is not mode 700"
    [ "$(stat -c %u "$fallback")" = "$(id -u)" ] || fail "$fallback is not the user's own"
    run s
    expect_item "$fallback" 1
    ;;

unwritable)
    # A store that cannot be written: the tool's output and status stay the same.
    MIPC_STORE_DIR=/dev/null run s
    MIPC_STORE_DIR=$work/missing/store run c
    [ -e "$work/missing" ] && fail "a missing parent of the store was created"
    touch "$work/file"
    MIPC_STORE_DIR=$work/file run s
    [ "$(stat -c %s "$work/file")" = 0 ] || fail "$work/file was written"
    # The rename fails: the item's name is taken by a folder that is not
    # empty. The temporary file must not be left behind.
    mkdir -p "$work/blocked/$item/inside"
    MIPC_STORE_DIR=$work/blocked run s
    [ "$(ls -A "$work/blocked")" = "$item" ] || fail "a failed rename left: $(ls -A "$work/blocked")"
    if [ "$(id -u)" != 0 ]; then
        mkdir -m 500 "$work/readonly"
        MIPC_STORE_DIR=$work/readonly run s
        expect_empty "$work/readonly"
    fi
    ;;

refused)
    # The two default folders may be in a folder that every user can write
    # to: one that someone else could have put there or can change is not
    # used. Each is tried as a symbolic link, writable by the group or by
    # others, and, as root, owned by another user.
    mkdir -m 1777 "$work/shared"
    for place in xdg fallback; do
        if [ $place = xdg ]; then
            export XDG_RUNTIME_DIR=$work/shared store=$work/shared/mipc
        else
            unset XDG_RUNTIME_DIR
            store=$TMPDIR/mipc-$(id -u)
        fi
        mkdir "$work/elsewhere"
        ln -s "$work/elsewhere" "$store"
        run s
        expect_empty "$work/elsewhere"
        rm "$store"
        rmdir "$work/elsewhere"

        for mode in 720 702; do
            mkdir "$store"
            chmod $mode "$store"
            run s
            expect_empty "$store"
            rmdir "$store"
        done

        if [ "$(id -u)" = 0 ]; then
            mkdir -m 700 "$store"
            chown 65534:65534 "$store"
            run s
            expect_empty "$store"
            rmdir "$store"
        fi
    done
    ;;

*)
    echo "unknown group $group"
    exit 1
    ;;
esac

[ "$failures" = 0 ]
