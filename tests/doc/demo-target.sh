#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The README's first command (its first sh block), run on this build: the
# demo's target, by the name the README gives, must end as the README shows
# (its build/host the folder of this build) and leave the flag in the
# demo's store.
#
# usage: demo-target.sh CMAKE BUILD_DIR SOURCE_DIR README

. "$(dirname "$0")/../lib.sh"
cmake=$1 build=$2 source=$3 readme=$4
here=$(dirname "$0")

command=$(awk '/^```sh$/ { inside = 1; next } inside && /^```/ { exit } inside { print }' "$readme")
target=$(sed -n 's/.*cmake --build --preset host --target \([A-Za-z0-9_]*\)$/\1/p' <<<"$command")
[ -n "$target" ] || die "the README's demo command is not 'cmake --build --preset host --target NAME': $command"
shown=$(bash "$here/example.sh" "$readme" "It ends with") || die "no demo output in $readme"
# The build folder as the README's reader sees it, from the source folder.
folder=$(realpath -m --relative-to="$source" "$build")
case $folder in ../*) folder=$(realpath -m "$build") ;; esac
expected=${shown//build\/host\//$folder/}

item=$build/demo-store/13.1.2.-1
rm -f "$item"
"$cmake" --build "$build" --target "$target" >"$work/out" 2>&1
status=$?
if [ "$status" = 0 ] && grep -qxF "$expected" "$work/out" && [ "$(cat "$item" 2>/dev/null)" = 1 ]; then
    ok "cmake --build $folder --target $target: $expected"
else
    fail "cmake --build $folder --target $target should end with '$expected' and leave 1 in $item; status $status, the item holding '$(cat "$item" 2>/dev/null)':"
    quote <"$work/out"
fi
finish
