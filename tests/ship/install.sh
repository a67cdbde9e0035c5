#!/bin/bash
# Installs as an integrator does, under umask 077, and checks what was put
# into the root filesystem (check-rootfs.sh), one row each:
#   staged  DESTDIR=ROOT --prefix /usr --strip, as a CI job makes a root
#           filesystem; ROOT, which the install makes, is its "/" and gets
#           0755 as well;
#   prefix  --prefix PARENT/usr without DESTDIR, by a user who owns PARENT
#           (mode 0750) and the folder above it (0311: to be entered, not
#           listed), which the install did not make: both keep their
#           modes. As root, the user is nobody, with root's right to read and
#           write files (the build folder's) but not to change the modes of
#           folders it does not own: / and the folders above stay as they
#           are whatever the install does.
#
# usage: install.sh CMAKE BUILD_DIR ARCH

set -u
. "$(dirname "$0")/../lib.sh"
cmake=$1 build=$2 arch=$3
here=$(dirname "$0")

# stripped WHAT TOOL: an install --strip left no symbol table (cmake
# ignores a strip that fails, as one for another machine's code does).
stripped() {
    if [ "$(bash "$here/../../cmake/elf-facts.sh" "$2" symtab)" = no ]; then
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

prefix() {
    local top=$work/prefix/top as_user=()
    mkdir -p "$top/parent"
    if [ "$(id -u)" = 0 ]; then
        chmod 0755 "$work" "$work/prefix"
        chown nobody: "$top" "$top/parent"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=+dac_override
            --ambient-caps=+dac_override)
    fi
    chmod 0750 "$top/parent"
    chmod 0311 "$top"
    local install_cmake=$cmake in_namespace=()
    if [ "$(id -u)" = 0 ] && ! "${as_user[@]}" test -x "$cmake"; then
        # A CMake kept where nobody cannot reach it (a root's home): the
        # same CMake, its whole tree seen at a folder of this test's.
        mkdir "$work/cmake-tree"
        install_cmake=$work/cmake-tree/${cmake#"$(dirname "$(dirname "$(dirname "$cmake")")")"/}
        in_namespace=(unshare -m sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' bind
            "$(dirname "$(dirname "$(dirname "$cmake")")")" "$work/cmake-tree")
    fi
    (umask 077 && env -u DESTDIR ${in_namespace[@]+"${in_namespace[@]}"} "${as_user[@]}" "$install_cmake" \
        --install "$build" --prefix "$top/parent/usr" >"$work/prefix.log" 2>&1) || {
        quote <"$work/prefix.log"
        fail "prefix: the install failed"
        return
    }
    ok "prefix: installed${as_user[*]:+ as nobody}"
    local modes
    modes=$(stat -c '%a %n' "$top" "$top/parent" | sed "s|$work/prefix/||")
    if [ "$modes" = "$(printf '311 top\n750 top/parent')" ]; then
        ok "prefix: the folders above the prefix keep their modes (top 0311, top/parent 0750)"
    else
        fail "prefix: the install changed the modes of folders it did not make: $(tr '\n' ' ' <<<"$modes")"
    fi
    chmod 0755 "$top"
    bash "$here/check-rootfs.sh" "$top/parent" "$arch" || fail "prefix: check-rootfs.sh"
}

staged
prefix
finish
