#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The order of one write, as the system calls show it (strace -y: the file
# of each descriptor): a new temporary file in the store's folder, created
# exclusively and never through a link, written, synced, renamed over the
# item, and then the folder synced, so that the write survives a power cut
# once it has returned. A folder that the write makes is synced into its
# parent first, whichever way its name is spelt: the item would not outlast
# a power cut that took the folder with it.
#
# The rows run in a root of their own: a store may be made in "/".

set -u
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/harness.sh"
in_own_root

write() { # name | MIPC_STORE_DIR, set in the folder /NAME | the store's folder | its parent, synced ("-": none is made)
    local name=$1 setting=$2 store=$3 parent=$4 expected steps line
    mkdir "/$name"
    if [ -z "$parent" ]; then
        mkdir -p "$store"
        expected="open the folder"
    else
        mkdir -p "$parent"
        expected="make the folder, sync its parent, open the folder"
        [ "$parent" = / ] && parent=$target_slash
    fi
    expected+=", create the temporary file, write it, sync it, rename it over the item, sync the folder"
    (cd "/$name" && MIPC_STORE_DIR=$setting strace -f -qq -y -o "$work/trace.$name" \
        -e trace=mkdir,mkdirat,openat,write,fsync,rename,renameat,renameat2 \
        "${emulator[@]}" "$tool" s </dev/null >/dev/null 2>&1)
    # One call a line, without the process ID and the padding before "=".
    sed -E -e 's/^(\[pid +)?[0-9]+\]? +//' -e 's/\) +=/) =/' "$work/trace.$name" |
        awk -v setting="$setting" -v store="$store" -v parent="$parent" -v item="$item" '
        function step(name) { order[++steps] = name; print "  " $0 }
        /^mkdir(at)?\(/ && index($0, "\"" setting "\"") && / = 0$/ { step("make the folder"); next }
        /^fsync\(/ && index($0, "<" parent ">) = 0") && dir == "" { step("sync its parent"); next }
        /^openat\(AT_FDCWD/ && index($0, ", \"" setting "\", ") && /O_DIRECTORY/ && index($NF, "<" store ">") {
            dir = $NF; step("open the folder"); next
        }
        dir != "" && index($0, "openat(" dir ", \".13.1.2.-1.") == 1 {
            split($0, quoted, "\""); temp_name = quoted[2]; file = $NF
            flags = $0; sub(/^[^"]*"[^"]*", /, "", flags); sub(/[,)].*/, "", flags)
            split("O_WRONLY O_CREAT O_EXCL O_NOFOLLOW", wanted, " ")
            for (i in wanted) if (("|" flags "|") !~ ("\\|" wanted[i] "\\|")) missing = missing " " wanted[i]
            step("create the temporary file"); next
        }
        file != "" && index($0, "write(" file ", \"1\\n\", 2) = 2") == 1 { step("write it"); next }
        file != "" && index($0, "fsync(" file ") = 0") == 1 && !renamed { step("sync it"); next }
        temp_name != "" && /^rename(at2?)?\(/ && index($0, "\"" temp_name "\"") && index($0, "\"" item "\"") && / = 0$/ {
            renamed = 1; step("rename it over the item"); next
        }
        renamed && index($0, "fsync(" dir ") = 0") == 1 { step("sync the folder"); next }
        /^(fsync|mkdir(at)?)\(/ { print "  (no step) " $0 }
        END {
            if (missing != "") print "FAIL: the temporary file was created without" missing
            for (i = 1; i <= steps; i++) seen = seen (i > 1 ? ", " : "") order[i]
            print "order: " seen
        }' >"$work/order.$name"
    steps=$(sed -n 's/^order: //p' "$work/order.$name")
    if [ "$steps" != "$expected" ]; then
        quote <"$work/order.$name"
        diff -u --label expected --label actual <(echo "${expected//, /$'\n'}") <(echo "${steps//, /$'\n'}")
        fail "$name: MIPC_STORE_DIR=$setting: a write's system calls are not in this order: $expected"
    fi
    while IFS= read -r line; do
        fail "$name: ${line#FAIL: }"
    done < <(grep '^FAIL: ' "$work/order.$name")
    expect_item "$store" 1
    [ -z "$4" ] || steps="the new folder's parent $parent synced first"
    [ -n "$4" ] || steps="into the folder there"
    passed "$name: MIPC_STORE_DIR=$setting: in order, $steps"
}
table write 4 <<'ROWS'
    existing       | /existing/store        | /existing/store       | -
    new            | /new/store             | /new/store            | /new
    bare           | store                  | /bare/store           | /bare
    dot            | ./store                | /dot/store            | /dot
    trailing-slash | /trailing-slash/store/ | /trailing-slash/store | /trailing-slash
    doubled-slash  | store//                | /doubled-slash/store  | /doubled-slash
    nested-slash   | a/store/               | /nested-slash/a/store | /nested-slash/a
    top-level      | /store                 | /store                | /
ROWS
finish
