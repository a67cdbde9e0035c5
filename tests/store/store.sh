#!/bin/bash
# Tests of the stand-in store, through the built modeflag and through a
# caller of the library that prints the library's own result, both loading
# the stand-in libmipc.so.
#
# usage: store.sh GROUP TOOL CALLER STAND_IN_DIR FAULTS [EMULATOR...]
# GROUP: sequence, order, stale, concurrent, folders, chosen, result,
#        injected, refused or foreign-owner
# FAULTS: the faults library (faults.cpp), preloaded by the injected group
#
# A case that needs what this machine or user does not allow (root, a
# namespace) says "skipped: ..." and the group then exits with 77, which
# ctest reports as skipped; a case that needs a missing tool (strace) fails.

set -u
group=$1 tool=$2 caller=$3 stand_in_dir=$4 faults=$5
shift 5
emulator=("$@")
item=13.1.2.-1
temp_name_pattern="\\.13\\.1\\.2\\.-1\\.[0-9]+\\.[0-9a-f]{16}"

caller_tmpdir=${TMPDIR:-/tmp}
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
unset XDG_RUNTIME_DIR MIPC_STORE_DIR
export LD_LIBRARY_PATH=$stand_in_dir
export TMPDIR=$work/tmp
mkdir "$TMPDIR"
# A writer's usual umask, under which an item is readable by every user
# (a reader of the flag may run as another user than its writer).
umask 022

failures=0 skipped=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
skip() {
    echo "skipped: $*"
    skipped=$((skipped + 1))
}
finish() {
    [ "$failures" = 0 ] || exit 1
    [ "$skipped" = 0 ] || exit 77
    exit 0
}
need_strace() {
    command -v strace >/dev/null && return 0
    fail "strace is missing (Debian package strace): the system calls of a write cannot be checked"
    finish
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
    local mode
    mode=$(stat -c %a "$1/$item" 2>&1)
    [ "$mode" = 644 ] || fail "$1/$item has mode $mode, expected 644 (readable by every user) under umask 022"
}

# expect_empty DIR: the tool left nothing in DIR.
expect_empty() {
    [ -z "$(ls -A "$1" 2>&1)" ] || fail "$1 should be empty, holds: $(ls -A "$1" 2>&1)"
}

# Runs this group again in a mount namespace of its own (as root, or as
# root of a user namespace of this user's, whose mounts it may make);
# false if neither is allowed here.
in_mount_namespace() {
    local how
    for how in -m -rm; do
        if unshare $how true 2>/dev/null; then
            rm -rf "$work"
            exec unshare $how env MODEFLAG_STORE_NAMESPACE=1 TMPDIR="$caller_tmpdir" bash "$0" "$group" "$tool" "$caller" \
                "$stand_in_dir" "$faults" "${emulator[@]}"
        fi
    done
    return 1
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
    ;;

order)
    # The order of one write, as the system calls show it: a new temporary
    # file in the store's folder, created exclusively and never through a
    # link, written, synced, renamed over the item, and then the folder
    # synced, so that the write survives a power cut once it has returned.
    need_strace
    store=$work/store
    mkdir "$store"
    MIPC_STORE_DIR=$store strace -f -qq -o "$work/trace" \
        -e trace=openat,write,fsync,close,rename,renameat,renameat2 "${emulator[@]}" "$tool" s </dev/null >/dev/null 2>&1
    # One call a line, without the process ID and the padding before "=".
    sed -E -e 's/^[0-9]+ +//' -e 's/\) +=/) =/' "$work/trace" | awk -v store="$store" -v item="$item" '
        function step(name) { order[++steps] = name; print "  " $0 }
        index($0, "openat(AT_FDCWD, \"" store "\", ") == 1 && /O_DIRECTORY/ && / = [0-9]+$/ {
            dir = $NF; step("open the folder"); next
        }
        dir != "" && $0 ~ ("^openat\\(" dir ", \"\\.13\\.1\\.2\\.-1\\.[0-9]+\\.[0-9a-f]+\", ") {
            split($0, quoted, "\""); temp_name = quoted[2]; file = $NF
            flags = $0; sub(/^[^,]*, "[^"]*", /, "", flags); sub(/[,)].*/, "", flags)
            split("O_WRONLY O_CREAT O_EXCL O_NOFOLLOW", wanted, " ")
            for (i in wanted) if (("|" flags "|") !~ ("\\|" wanted[i] "\\|")) missing = missing " " wanted[i]
            step("create the temporary file"); next
        }
        file != "" && index($0, "write(" file ", \"1\\n\", 2) = 2") == 1 { step("write it"); next }
        file != "" && index($0, "fsync(" file ") = 0") == 1 && !renamed { step("sync it"); next }
        temp_name != "" && $0 ~ /^rename(at2?)?\(/ && index($0, "\"" temp_name "\"") && index($0, "\"" item "\"") && / = 0$/ {
            renamed = 1; step("rename it over the item"); next
        }
        renamed && index($0, "fsync(" dir ") = 0") == 1 { step("sync the folder"); next }
        END {
            if (missing != "") print "FAIL: the temporary file was created without" missing
            for (i = 1; i <= steps; i++) seen = seen (i > 1 ? ", " : "") order[i]
            print "order: " seen
        }' >"$work/order"
    cat "$work/order"
    expected="order: open the folder, create the temporary file, write it, sync it, rename it over the item, sync the folder"
    grep -qx "$expected" "$work/order" || fail "a write's system calls are not in this order: ${expected#order: }"
    grep -q '^FAIL' "$work/order" && failures=$((failures + 1))
    expect_item "$store" 1

    # A folder that the write makes is synced into its parent before
    # anything goes into it: the item would not outlast a power cut that
    # took the folder with it.
    store=$work/new/store
    mkdir "$work/new"
    parent=$(cd "$work/new" && pwd -P)
    MIPC_STORE_DIR=$store strace -f -qq -y -o "$work/trace-new" -e trace=mkdir,mkdirat,openat,fsync \
        "${emulator[@]}" "$tool" s </dev/null >/dev/null 2>&1
    steps=$(sed -E -e 's/^[0-9]+ +//' -e 's/\) +=/) =/' "$work/trace-new" | awk -v store="$store" -v parent="$parent" -v item="$item" '
        /^mkdir(at)?\(/ && index($0, "\"" store "\"") && / = 0$/ { print "make the folder" }
        /^fsync\(/ && index($0, "<" parent ">) = 0") { print "sync its parent" }
        /^openat\(/ && /O_CREAT/ && index($0, "\"." item ".") { print "create the temporary file" }
    ' | uniq | paste -sd, | sed 's/,/, /g')
    echo "a new folder: $steps"
    expected="make the folder, sync its parent, create the temporary file"
    [ "$steps" = "$expected" ] || fail "a write to a new folder: its system calls are not in this order: $expected"
    expect_item "$store" 1
    ;;

stale)
    # Writers whose process IDs are the same (every container's first
    # process is PID 1): one killed as it synced its temporary file leaves
    # that file behind; the next one must pick another name and write.
    need_strace
    if [ "$(id -u)" = 0 ]; then pid_namespace=(unshare -pf); else pid_namespace=(unshare -rpf); fi
    if ! "${pid_namespace[@]}" true 2>/dev/null; then
        skip "writers as PID 1 (${pid_namespace[*]} is not allowed here)"
        finish
    fi
    export MIPC_STORE_DIR=$work/store
    mkdir "$MIPC_STORE_DIR"
    strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:signal=KILL:when=1 \
        "${pid_namespace[@]}" "${emulator[@]}" "$tool" s </dev/null >/dev/null 2>&1
    stale=$(ls -A "$MIPC_STORE_DIR")
    if ! [[ $stale =~ ^\.13\.1\.2\.-1\.1\.[0-9a-f]{16}$ ]]; then
        fail "the killed writer, PID 1, left '$stale', expected one temporary file of PID 1"
        finish
    fi
    echo "left by the killed writer: $stale"
    strace -f -qq -o "$work/trace" -e trace=openat "${pid_namespace[@]}" "${emulator[@]}" "$tool" s </dev/null >/dev/null 2>&1
    used=$(grep -Eo "\"$temp_name_pattern\", [^)]*O_CREAT" "$work/trace" | cut -d'"' -f2 | tr '\n' ' ')
    echo "used by the next writer, PID 1: $used"
    [ "${used% }" != "$stale" ] && [ -n "$used" ] || fail "the next writer as PID 1 used the name '$used'"
    [ "$(cat "$MIPC_STORE_DIR/$item" 2>&1)" = 1 ] || fail "a write as PID 1 beside the stale file of another PID 1 was lost"
    [ "$(ls -A "$MIPC_STORE_DIR" | sort | tr '\n' ' ')" = "$stale $item " ] ||
        fail "the store holds '$(ls -A "$MIPC_STORE_DIR" | tr '\n' ' ')', expected the stale file and the item"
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

folders)
    # Which folder a write goes to, for each setting: the environment in,
    # the folder out. A setting that is empty or, for the two shared
    # places, not an absolute path is ignored and the next rule holds. The
    # rows run in a mount namespace whose /tmp shows the machine's but
    # keeps every change in a layer of its own, which tells what was
    # written where (and leaves the real /tmp alone).
    if [ -z "${MODEFLAG_STORE_NAMESPACE:-}" ]; then
        in_mount_namespace || skip "the choice of folder (no mount namespace is allowed here)"
        finish
    fi
    mkdir "$work/layer"
    mount -t tmpfs tmpfs "$work/layer" && mkdir "$work/layer/changes" "$work/layer/work" &&
        exec 8<"$work/layer/changes" &&
        mount -t overlay overlay -o "lowerdir=/tmp,upperdir=$work/layer/changes,workdir=$work/layer/work" /tmp || {
        skip "the choice of folder (no overlay on /tmp here)"
        finish
    }
    changes=/proc/$$/fd/8
    uid=$(id -u)
    w=/tmp/modeflag-folders
    # name | umask | environment | folder written (relative to $w unless absolute)
    rows="
        explicit         | 022 | MIPC_STORE_DIR=$w/explicit                                   | explicit
        explicit-first   | 022 | MIPC_STORE_DIR=$w/explicit XDG_RUNTIME_DIR=$w/run TMPDIR=$w/tmp | explicit
        explicit-empty   | 022 | MIPC_STORE_DIR= XDG_RUNTIME_DIR=$w/run TMPDIR=$w/tmp         | run/mipc
        runtime          | 022 | XDG_RUNTIME_DIR=$w/run TMPDIR=$w/tmp                         | run/mipc
        runtime-umask    | 277 | XDG_RUNTIME_DIR=$w/run                                       | run/mipc
        runtime-relative | 022 | XDG_RUNTIME_DIR=run TMPDIR=$w/tmp                            | tmp/mipc-$uid
        runtime-empty    | 022 | XDG_RUNTIME_DIR= TMPDIR=$w/tmp                               | tmp/mipc-$uid
        tmpdir           | 022 | TMPDIR=$w/tmp                                                | tmp/mipc-$uid
        tmpdir-umask     | 277 | TMPDIR=$w/tmp                                                | tmp/mipc-$uid
        tmpdir-relative  | 022 | TMPDIR=tmp                                                   | /tmp/mipc-$uid
        tmpdir-empty     | 022 | TMPDIR=                                                      | /tmp/mipc-$uid
        nothing-set      | 022 | MIPC_STORE_DIR=                                              | /tmp/mipc-$uid
    "
    while IFS='|' read -r name mask environment folder; do
        name=$(echo $name) mask=$(echo $mask) folder=$(echo $folder) environment=$(echo $environment)
        [ -n "$name" ] || continue
        rm -rf "$w" "/tmp/mipc-$uid"
        mkdir -p "$w/cwd/run" "$w/cwd/tmp"
        mkdir -m 700 "$w/run" "$w/tmp"
        [[ $folder = /* ]] || folder=$w/$folder
        (
            cd "$w/cwd" && umask "$mask" &&
                env -u MIPC_STORE_DIR -u XDG_RUNTIME_DIR -u TMPDIR $environment \
                    "${emulator[@]}" "$tool" s </dev/null >"$work/out" 2>&1
        )
        written=$(cd "$changes" && find . -name "$item" | sed 's|^\.|/tmp|' | tr '\n' ' ')
        if [ "$written" = "$folder/$item " ]; then
            echo "ok: $name: $environment -> $folder"
        else
            fail "$name: $environment (umask $mask) wrote '$written', expected $folder/$item"
        fi
        [ "$(cat "$folder/$item" 2>/dev/null)" = 1 ] || fail "$name: $folder/$item does not hold 1"
        [ -s "$work/out" ] && fail "$name: modeflag s printed: $(cat "$work/out")"
        mode=$(stat -c %a "$folder" 2>/dev/null)
        [ "$mode" = 700 ] || fail "$name: $folder, made by the library under umask $mask, has mode $mode, expected 700"
    done <<<"$rows"
    ;;

chosen)
    # A folder named in MIPC_STORE_DIR is the user's choice, not a place
    # someone else may have put there: it is used whatever its mode or owner
    # and through a symbolic link, and its mode is left as it is (a folder
    # shared with a group of readers stays shared).
    # name | the folder named
    rows="
        group-writable | a folder of mode 770
        world-writable | a folder of mode 1777
        shared         | a folder of mode 755
        link           | a symbolic link to a folder of mode 750
        other-owner    | a folder of mode 775 owned by another user and group
    "
    while IFS='|' read -r name folder; do
        name=$(echo $name) folder=$(echo $folder)
        [ -n "$name" ] || continue
        store=$work/$name/store target=$store
        mkdir -p "$work/$name"
        case $name in
        group-writable) mkdir -m 770 "$store" ;;
        world-writable) mkdir -m 1777 "$store" ;;
        shared) mkdir -m 755 "$store" ;;
        link) target=$work/$name/target && mkdir -m 750 "$target" && ln -s target "$store" ;;
        other-owner)
            mkdir -m 775 "$store"
            if ! chown 65534:65534 "$store" 2>/dev/null; then
                skip "$name: $folder (only root can make one)"
                continue
            fi
            ;;
        esac
        mode=$(stat -c %a "$target")
        actual=$(MIPC_STORE_DIR=$store "${emulator[@]}" "$caller" 1 </dev/null 2>&1)
        if [ "$actual" = 0 ]; then
            echo "ok: $name: $folder is used"
        else
            fail "$name: $folder, named in MIPC_STORE_DIR: result '$actual', expected 0"
        fi
        expect_item "$target" 1
        [ "$(stat -c %a "$target")" = "$mode" ] || fail "$name: $folder now has mode $(stat -c %a "$target")"
        [ "$name" != link ] || [ -L "$store" ] || fail "$name: the symbolic link was replaced"
    done <<<"$rows"
    ;;

result)
    # The library's own result for each state of the store: 0 and the value
    # written where the folder is usable; -1 where it is not, with the old
    # value kept and no temporary file left. modeflag's output and status
    # stay the same in every state.
    if [ -z "${MODEFLAG_STORE_NAMESPACE:-}" ]; then
        in_mount_namespace # for the full file system; the other rows run without
    fi
    # Rows that need an unprivileged caller run as root with the
    # capabilities that override file modes dropped.
    unprivileged=()
    [ "$(id -u)" = 0 ] && unprivileged=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner --)
    # name | state | result | item afterwards ("-": none; "old": the 0 it held)
    rows="
        usable         | an existing folder holding 0               |  0 | 1
        created        | a folder to be made                        |  0 | 1
        missing-parent | a folder whose parent is missing           | -1 | -
        file           | a regular file                             | -1 | -
        read-only      | a folder holding 0 that cannot be written  | -1 | old
        blocked        | a folder whose item name is a full folder  | -1 | -
        full           | a folder holding 0 on a full file system   | -1 | old
    "
    while IFS='|' read -r name state result value; do
        name=$(echo $name) state=$(echo $state) result=$(echo $result) value=$(echo $value)
        [ -n "$name" ] || continue
        as=()
        store=$work/$name/store
        mkdir -p "$work/$name"
        case $name in
        usable) mkdir "$store" && echo 0 >"$store/$item" ;;
        created) ;;
        missing-parent) store=$work/$name/missing/store ;;
        file) : >"$store" ;;
        read-only)
            mkdir "$store" && echo 0 >"$store/$item" && chmod 500 "$store"
            as=(${unprivileged[@]+"${unprivileged[@]}"})
            ;;
        blocked) mkdir -p "$store/$item/inside" ;;
        full)
            if [ -z "${MODEFLAG_STORE_NAMESPACE:-}" ] || ! mount -t tmpfs -o size=64k tmpfs "$work/$name"; then
                skip "$name: $state (no mount namespace for a small file system here)"
                continue
            fi
            mkdir "$store" && echo 0 >"$store/$item"
            dd if=/dev/zero of="$work/$name/filler" bs=4k 2>/dev/null
            ;;
        esac
        MIPC_STORE_DIR=$store ${as[@]+"${as[@]}"} "${emulator[@]}" "$tool" c </dev/null >"$work/out" 2>&1
        status=$?
        [ "$status" = 1 ] && [ ! -s "$work/out" ] ||
            fail "$name: modeflag c gave status $status and printed '$(cat "$work/out")'"
        actual=$(MIPC_STORE_DIR=$store ${as[@]+"${as[@]}"} "${emulator[@]}" "$caller" 1 </dev/null 2>&1)
        case $value in
        -) [ -f "$store/$item" ] && actual_value=$(cat "$store/$item") || actual_value=- ;;
        old) actual_value=$(cat "$store/$item" 2>&1) && [ "$actual_value" = 0 ] && actual_value=old ;;
        *) actual_value=$(cat "$store/$item" 2>&1) ;;
        esac
        left=$([ -d "$store" ] && ls -A "$store" | grep -Ev "^$item\$")
        if [ "$actual" = "$result" ] && [ "$actual_value" = "$value" ] && [ -z "$left" ]; then
            echo "ok: $name: $state: result $result, item $value"
        else
            fail "$name: $state: result '$actual', item '$actual_value', left '$left'; expected result $result, item $value, nothing left"
        fi
        [ "$name" = missing-parent ] && [ -e "$work/$name/missing" ] && fail "$name: the missing parent was created"
    done <<<"$rows"
    chmod -R u+w "$work" 2>/dev/null
    umount "$work/full" 2>/dev/null
    ;;

injected)
    # The system calls of a write failing as a file system may make them
    # fail, which this one never does: by strace's fault injection (a fault
    # with a ':', for -e inject=) or by the faults library preloaded. The
    # library's result, and what the store holds afterwards: a write that
    # returned 0 holds the whole value, one that failed returned -1 and,
    # unless its rename had landed, kept the old value; no temporary file is
    # left. strace's report (-y: the file of each descriptor) or the faults
    # library's note shows that the fault was made where the row says.
    need_strace
    # name | fault | store | made at | result | item afterwards ("old": the 0 it held; "-": none)
    rows="
        short-write  | short-write                         | existing | -      |  0 | 1
        temp-fsync   | fsync:error=EIO:when=1              | existing | temp   | -1 | old
        folder-fsync | fsync:error=EIO:when=2              | existing | folder | -1 | 1
        parent-fsync | fsync:error=EIO:when=1              | new      | parent | -1 | -
        rename       | rename,renameat,renameat2:error=EIO | existing | -      | -1 | old
        close-temp   | close-temp                          | existing | -      | -1 | old
    "
    while IFS='|' read -r name fault state made_at result value; do
        name=$(echo $name) fault=$(echo $fault) state=$(echo $state) made_at=$(echo $made_at)
        result=$(echo $result) value=$(echo $value)
        [ -n "$name" ] || continue
        store=$work/$name/store
        mkdir -p "$work/$name"
        if [ "$state" = existing ]; then
            mkdir "$store" && echo 0 >"$store/$item"
        fi
        rm -f "$work/note" "$work/trace"
        if [[ $fault = *:* ]]; then
            # A leak check cannot run under strace's ptrace; the other rows make it.
            MIPC_STORE_DIR=$store ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
                strace -f -qq -y -o "$work/trace" -e trace="${fault%%:*}" -e inject="$fault" \
                "${emulator[@]}" "$caller" 1 </dev/null >"$work/out" 2>"$work/err"
            made=$(grep -F '(INJECTED)' "$work/trace")
        else
            # Under an emulator the guest's loader preloads it, not the host's.
            preload=(LD_PRELOAD="$faults")
            [ ${#emulator[@]} = 0 ] || preload=(QEMU_SET_ENV=LD_PRELOAD="$faults")
            MIPC_STORE_DIR=$store MODEFLAG_FAULT=$fault MODEFLAG_FAULT_NOTE=$work/note \
                ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
                env "${preload[@]}" "${emulator[@]}" "$caller" 1 </dev/null >"$work/out" 2>"$work/err"
            made=$([ -e "$work/note" ] && echo "$fault")
        fi
        case $made_at in
        temp) where=$(cd "$store" && pwd -P)/.$item. ;;
        folder) where=$(cd "$store" && pwd -P)'>)' ;;
        parent) where=$(cd "$work/$name" && pwd -P)'>)' ;;
        *) where= ;;
        esac
        if [ -z "$made" ] || ! grep -qF "$where" <<<"$made"; then
            fail "$name: the fault $fault was not made${where:+ at $where}: ${made:-none}"
            continue
        fi
        actual=$(cat "$work/out")
        # The item's bytes as od shows them ("1\n"), "-" for none.
        case $value in
        -) expected_bytes=- ;;
        old) expected_bytes='0\n' ;;
        *) expected_bytes="$value\\n" ;;
        esac
        actual_bytes=-
        [ -e "$store/$item" ] && actual_bytes=$(od -An -c "$store/$item" 2>&1 | tr -d ' \n')
        left=$([ -d "$store" ] && ls -A "$store" | grep -Ev "^$item\$")
        if [ "$actual" = "$result" ] && [ "$actual_bytes" = "$expected_bytes" ] && [ -z "$left" ]; then
            echo "ok: $name: $fault: result $result, item $expected_bytes"
        else
            fail "$name: $fault: result '$actual', item '$actual_bytes', left '$left'; expected result $result, item $expected_bytes, nothing left"
        fi
        [ -s "$work/err" ] && fail "$name: the caller printed on stderr: $(cat "$work/err")"
    done <<<"$rows"
    ;;

refused | foreign-owner)
    # The two default folders may be in a folder that every user can write
    # to: one that someone else could have put there or can change is not
    # used. Each is tried as a symbolic link and writable by the group or by
    # others (refused), and owned by another user (foreign-owner, which
    # needs root).
    mkdir -m 1777 "$work/shared"
    for place in xdg fallback; do
        if [ $place = xdg ]; then
            export XDG_RUNTIME_DIR=$work/shared store=$work/shared/mipc
        else
            unset XDG_RUNTIME_DIR
            store=$TMPDIR/mipc-$(id -u)
        fi
        if [ "$group" = foreign-owner ]; then
            mkdir -m 700 "$store"
            if chown 65534:65534 "$store" 2>/dev/null; then
                run s
                expect_empty "$store"
            else
                skip "$place: a folder owned by another user (only root can make one)"
            fi
            rmdir "$store"
            continue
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
    done
    ;;

*)
    echo "unknown group $group"
    exit 1
    ;;
esac

finish
