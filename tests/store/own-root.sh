#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Runs COMMAND with ROOT as its root folder, in the mount namespace this is
# started in (by harness.sh's in_own_root): the machine's top-level folders
# are bound in as they are, so that its programs and tools run, but /tmp is
# an empty file system of its own, which shows of the machine's /tmp only
# the folders KEEP (the test's work folder and its programs' folders). So
# nothing another user or an earlier run left in /tmp decides a row, and
# "/" itself is a folder of the test's, which a store may be made in.
#
# usage: own-root.sh ROOT KEEP... -- COMMAND...

set -eu
root=$1
shift
keep=()
while [ "$1" != -- ]; do
    keep+=("$1")
    shift
done
shift

mkdir "$root"
for entry in /*; do
    name=${entry#/}
    if [ -L "$entry" ]; then
        cp -P "$entry" "$root/$name"
    elif [ "$name" = tmp ]; then
        mkdir "$root/tmp"
        mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    elif [ -d "$entry" ]; then
        mkdir "$root/$name"
        mount --rbind "$entry" "$root/$name"
    fi
done
for folder in ${keep[@]+"${keep[@]}"}; do
    folder=$(realpath -e "$folder")
    [ -d "$folder" ] || folder=$(dirname "$folder")
    case $folder in
    /tmp/*)
        mkdir -p "$root$folder"
        # Not --rbind: the work folder holds ROOT and its mounts.
        mount --bind "$folder" "$root$folder"
        ;;
    esac
done
exec chroot "$root" "$@"
