#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Installs as an integrator does, under umask 077, and checks what was put
# into the root filesystem (check-rootfs.sh), one row each:
#   staged  DESTDIR=ROOT --prefix /usr --strip, as a CI job makes a root
#           filesystem; ROOT, which the install makes, is its "/" and gets
#           0755 as well;
#   prefix  --prefix PARENT/usr without DESTDIR, by a user who owns PARENT
#           (mode 0750) and the folder above it (0311: to be entered, not
#           listed), which the install did not make: both keep their
#           modes. As root, the user is nobody, in a root of its own that
#           shows it what it must reach, however private the checkout is,
#           and in which it cannot change the modes of folders it does not
#           own: / and the folders above stay as they are whatever the
#           install does.
#
# usage: install.sh CMAKE BUILD_DIR ARCH

set -u
. "$(dirname "$0")/../lib.sh"
cmake=$1 build=$2 arch=$3
here=$(dirname "$0")

# stripped WHAT TOOL: an install --strip left no symbol table (cmake
# ignores a strip that fails, as one for another machine's code does).
stripped() {
    if [ "$(elf_facts "$2" symtab)" = no ]; then
        ok "$1: the tool is stripped"
    else
        fail "$1: install --strip left the tool's symbol table"
    fi
}

staged() {
    (umask 077 && DESTDIR=$work/rootfs "$cmake" --install "$build" --prefix /usr --strip >"$work/staged.log" 2>&1) || {
        quote <"$work/staged.log"
        fail "staged: the install failed"
        return
    }
    ok "staged: installed"
    local mode
    mode=$(stat -c %a "$work/rootfs")
    if [ "$mode" = 755 ]; then
        ok "staged: DESTDIR, made by the install, has mode 755"
    else
        fail "staged: DESTDIR, made by the install under umask 077, has mode $mode, not 755"
    fi
    stripped staged "$work/rootfs/usr/bin/modeflag"
    bash "$here/check-rootfs.sh" "$work/rootfs" "$arch" || fail "staged: check-rootfs.sh"
}

# nobody_root VIEW: VIEW, the root that nobody installs in, as root makes
# it: the machine's folders are bound in as they are, but the folders on
# the way to the source, the build, CMake's own and this test's work folder
# are folders of mode 0755 of VIEW's own, whatever the modes of theirs (a
# checkout in a private home), and the source and build folders are copies
# that nobody owns, of modes u=rwX,go=rX (the install writes its manifest
# there; under umask 077 theirs are 0700). Sets binds, pairs FOLDER
# FOLDER_IN_VIEW for a mount namespace to bind.
nobody_root() {
    local view=$1 path folder
    local -A on_way copied
    source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
    [ -d "$source_dir" ] || return 1
    copied[$source_dir]=1 copied[$build]=1
    for path in "$source_dir" "$build" "$(dirname "$(dirname "$cmake")")" "$work/prefix"; do
        # (Each folder above it, an absolute path, cut off by the shell.)
        folder=${path%/}
        while folder=${folder%/*} && [ -n "$folder" ]; do
            on_way[$folder]=1
        done
    done
    binds=()
    place() { # FOLDER: its entries in VIEW
        local entry
        for entry in "${1%/}"/* "${1%/}"/.[!.]*; do
            if [ ! -e "$entry" ] && [ ! -L "$entry" ] || [ -n "${copied[$entry]-}" ] || [ "$entry" = "$view" ]; then
                continue
            elif [ -n "${on_way[$entry]-}" ] && [ ! -L "$entry" ]; then
                mkdir -m 0755 "$view$entry" && place "$entry"
            elif [ -L "$entry" ]; then
                cp -P "$entry" "$view$entry"
            elif [ -d "$entry" ]; then
                mkdir "$view$entry" && binds+=("$entry" "$view$entry")
            fi || return 1
        done
    }
    mkdir -m 0755 "$view" && place / || return 1
    (
        umask 022
        mkdir -p "$view$source_dir" "$view$build" &&
            bash "$here/../source-copy.sh" "$source_dir" "$view$source_dir" &&
            tar -C "$build" --exclude=./Testing -cf - . | tar -C "$view$build" -xf - &&
            chown -R nobody: "$view$source_dir" "$view$build" &&
            chmod -R u=rwX,go=rX "$view$source_dir" "$view$build" &&
            mkdir -p "$view$work/prefix"
    )
}

prefix() {
    local top=$work/prefix/top as_user=() in_root=() view=$work/nobody-root binds
    if [ "$(id -u)" = 0 ]; then
        unshare -m true 2>/dev/null || {
            skip "prefix: as root, the install is nobody's, in a root of its own, which needs a mount namespace (unshare -m)"
            return
        }
        nobody_root "$view" || {
            fail "prefix: the root that nobody installs in could not be made in $view"
            return
        }
        top=$view$work/prefix/top
        as_user=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups)
        # (A folder that has gone meanwhile, another's in /tmp, is not needed.)
        in_root=(unshare -m bash -c 'while [ "$1" != -- ]; do mount --rbind "$1" "$2" || [ ! -e "$1" ] || exit 1
            shift 2; done; shift; exec chroot "$@"' bind "${binds[@]}" -- "$view"
            /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME="$work/prefix" LC_ALL=C
            ${LD_LIBRARY_PATH:+"LD_LIBRARY_PATH=$LD_LIBRARY_PATH"})
    fi
    mkdir -p "$top/parent"
    [ -z "${as_user[*]}" ] || chown nobody: "$top" "$top/parent"
    chmod 0750 "$top/parent"
    chmod 0311 "$top"
    (umask 077 && ${in_root[@]+"${in_root[@]}"} ${as_user[@]+"${as_user[@]}"} env -u DESTDIR -u TMPDIR "$cmake" \
        --install "$build" --prefix "$work/prefix/top/parent/usr" >"$work/prefix.log" 2>&1) || {
        quote <"$work/prefix.log"
        fail "prefix: the install failed"
        return
    }
    ok "prefix: installed${as_user[*]:+ as nobody}"
    local modes
    modes="$(stat -c %a "$top") $(stat -c %a "$top/parent")"
    if [ "$modes" = "311 750" ]; then
        ok "prefix: the folders above the prefix keep their modes (top 0311, top/parent 0750)"
    else
        fail "prefix: the install changed the modes of folders it did not make: top $modes (top, top/parent)"
    fi
    chmod 0755 "$top"
    bash "$here/check-rootfs.sh" "$top/parent" "$arch" || fail "prefix: check-rootfs.sh"
}

staged
prefix
finish
