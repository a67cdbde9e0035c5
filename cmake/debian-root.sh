#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Makes a root of Debian packages from Debian's archive: the C library of a
# Debian release for one target of cmake/targets.tab, which cross builds link
# against and the target's qemu-user runs with, or an older release's CMake
# for the tests. mmdebstrap unpacks the packages (--variant=extract), fetched
# by apt in the root's own apt state with the signatures checked against the
# machine's Debian archive keyring; the machine's own apt state is never
# touched. Needs no root: no package's scripts run.
#
# usage: debian-root.sh SUITE SET [CACHE_DIR]
#        debian-root.sh --cache-dir [CACHE_DIR]
#   SUITE      a Debian release of a release row of cmake/targets.tab
#              (bullseye, Debian 11; bookworm, Debian 12)
#   SET        a root set of cmake/targets.tab, or a Debian architecture one
#              of its targets has: ARCH, that release's glibc for ARCH, from
#              its own packages or its ARCH-cross ones, as the release row
#              says; musl-ARCH, musl's C library for ARCH, with the kernel's
#              headers; cmake (bullseye): that release's CMake;
#              kernel-ARCH-FLAVOUR: that
#              release's kernel (linux-image-FLAVOUR) and busybox-static, for
#              booted systems (a machine's kernel in the table);
#              qemu (bookworm): qemu-user-static for this machine, the
#              table's qemu-user emulators of it
#   CACHE_DIR  where roots are kept: CACHE_DIR/SUITE-SET-HASH, the hash
#              being that of what the root is made from (this script, the
#              architecture, the packages, the keyring), so a change of
#              any makes a new root; empty or left out:
#              $XDG_CACHE_HOME/modeflag/roots, else ~/.cache/modeflag/roots,
#              else /var/tmp/modeflag/roots. --cache-dir prints that folder.
#
# Prints the root's folder on standard output, after making it if it is
# missing; a root is made whole or not at all, in a SUITE-SET-HASH.partial.*
# folder that its maker holds a lock on: one left by a maker that was killed
# is removed by the next maker. The archive is the first Debian archive the
# machine's apt sources name, or MODEFLAG_DEBIAN_MIRROR when that is set.
#
# Sourced (tests/boot/make-system.sh), it gives the same rules and stops:
# root_cache_dir, debian_mirror, make_partial, die, and $keyring.

set -u
debian_root_script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
. "$(dirname "$debian_root_script")/targets.sh"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

die() {
    echo "${maker_name:-debian-root.sh}: $*" >&2
    exit 1
}

# root_cache_dir [CACHE_DIR]: the folder of roots.
root_cache_dir() {
    if [ -n "${1:-}" ]; then
        echo "$1"
    elif [[ ${XDG_CACHE_HOME:-} = /* ]]; then
        echo "$XDG_CACHE_HOME/modeflag/roots"
    elif [[ ${HOME:-} = /* ]]; then
        echo "$HOME/.cache/modeflag/roots"
    else
        echo /var/tmp/modeflag/roots
    fi
}

# debian_mirror: the archive roots and systems are made from.
debian_mirror() {
    local mirror=${MODEFLAG_DEBIAN_MIRROR:-}
    if [ -z "$mirror" ]; then
        # The first Debian archive the machine's apt sources name, in either format.
        mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
            grep -Eo '(https?|file)://[^ ]*/debian/?( |$)' | head -1 | tr -d ' ')
    fi
    [ -n "$mirror" ] || die "no Debian archive is named in this machine's apt sources; set MODEFLAG_DEBIAN_MIRROR to one"
    echo "$mirror"
}

# make_partial DEST: sets work to a new folder DEST.partial.*, which this
# process (and what it starts) holds a lock on until it ends, removed on
# exit; first removes the stale partial folders of the same cache.
make_partial() {
    remove_stale_partials "$(dirname "$1")" keep-lock
    work=$(mktemp -d "$1.partial.XXXXXX") && exec {work_lock}<"$work" && flock -n "$work_lock" ||
        die "cannot make a folder in $(dirname "$1")"
    flock -u "$cache_lock"
    exec {cache_lock}>&-
    trap 'rm -rf "$work"' EXIT
}

# remove_stale_partials CACHE [keep-lock]: removes the partial folders of
# CACHE that no live maker holds, what a killed fetch or build left. A lock
# on the cache's folder covers the moment between a folder's making and its lock
# (kept, with keep-lock, as cache_lock for make_partial).
remove_stale_partials() {
    local partial
    mkdir -p "$1" && exec {cache_lock}<"$1" && flock "$cache_lock" ||
        die "cannot make a folder in $1"
    for partial in "$1"/*.partial.*; do
        [ -d "$partial" ] || continue
        if flock -n "$partial" true; then
            echo "${maker_name:-debian-root.sh}: removing $partial, left by a maker that did not finish" >&2
            chmod -R u+rwx "$partial" 2>/dev/null
            rm -rf "$partial"
        fi
    done
    if [ "${2:-}" != keep-lock ]; then
        flock -u "$cache_lock"
        exec {cache_lock}>&-
    fi
}

[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

# mmdebstrap's setup hook, in the root it is making (exported below:
# debian_root_script, root_packages, root_resolve). apt reads the archive's
# lists, checking their signatures; then what the packages pull in is
# marked as installed in dpkg's status (as the archive lists it, so that apt
# sees nothing to upgrade), and apt fetches the packages alone. A root holds
# the packages named and nothing more: musl-dev would bring glibc and gcc
# into musl's root.
if [ "${1:-}" = --setup-hook ]; then
    set -o pipefail
    export APT_CONFIG=$MMDEBSTRAP_APT_CONFIG
    LC_ALL=C apt-get -q update --error-on=any || exit 1
    wanted=" $root_packages "
    for meta in $root_resolve; do
        # The kernel's metapackage names the versioned package that holds it.
        real=$(LC_ALL=C apt-cache depends --no-recommends --no-suggests "$meta" | sed -n 's/^ *Depends: //p' | head -1)
        [ -n "$real" ] || die "cannot tell which package $meta stands for"
        wanted+="$real "
    done
    # shellcheck disable=SC2086 # a list of package names
    LC_ALL=C apt-get -q install --simulate $root_packages | sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*/\1=\2/p' |
        while IFS='=' read -r name version; do
            [[ $wanted = *" $name "* ]] || echo "$name=$version"
        done | xargs -r env LC_ALL=C apt-cache show --no-all-versions |
        awk '/^$/ { print "Status: install ok installed" } { print }' >>"$2/var/lib/dpkg/status"
    exit
fi

if [ "${1:-}" = --cache-dir ]; then
    root_cache_dir "${2:-}"
    exit 0
fi
suite=${1:?usage: debian-root.sh SUITE SET [CACHE_DIR]} arch=${2:?usage: debian-root.sh SUITE SET [CACHE_DIR]}
cache=$(root_cache_dir "${3:-}")

undefined() {
    echo "debian-root.sh: no root is defined for $suite $arch${1:+: $1}" >&2
    exit 2
}
# The roots of targets are those of the table's root sets (or Debian
# architectures), of the releases its release rows name; the archive holds
# a release's C library for an architecture as the row says (own or cross).
known_sets=" $(modeflag_target_rows target | cut -f2,9 | tr '\t\n' '  ') "
resolve=() # metapackages to replace by the package they depend on
only=()    # the files to keep, where a package holds much more
case $suite/$arch in
bullseye/cmake)
    # Run from the root with its libjsoncpp on LD_LIBRARY_PATH; the rest of
    # what it links is in Debian 12 under the same names.
    packages=(cmake cmake-data libjsoncpp24)
    index_arch=$(dpkg --print-architecture)
    ;;
*/kernel-*-*)
    # The kernel's metapackage names the versioned package that holds it.
    flavour=${arch##*-} index_arch=${arch#kernel-} index_arch=${index_arch%-*}
    archive=$(modeflag_release "$suite" "$index_arch" 2>/dev/null) && [ "$archive" = own ] ||
        undefined "the table $modeflag_targets_table names no release $suite with $index_arch's own packages"
    packages=("linux-image-$flavour" busybox-static)
    resolve=("linux-image-$flavour")
    ;;
bookworm/qemu)
    # The table's user-mode emulators for this machine, unpacked, never
    # installed: the package would have the machine's binfmt_misc run the
    # targets' programs.
    packages=(qemu-user-static)
    index_arch=$(dpkg --print-architecture)
    for qemu in $(modeflag_target_rows machine | cut -f2 | LC_ALL=C sort -u); do
        only+=("usr/bin/$qemu-static" "usr/lib/binfmt.d/$qemu.conf") # of its 300 MB, what the targets need
    done
    ;;
*/*)
    [[ $known_sets = *" $arch "* ]] || undefined "no target of $modeflag_targets_table has it"
    index_arch=${arch#musl-}
    archive=$(modeflag_release "$suite" "$index_arch" 2>/dev/null) ||
        undefined "no release row of $modeflag_targets_table names $suite $index_arch"
    if [[ $arch = musl-* ]]; then
        [ "$archive" = own ] || undefined "musl is in $suite's own $index_arch packages only, which it has not"
        # musl-dev's headers include the kernel's (linux/, asm/), which it
        # does not hold.
        packages=(musl musl-dev linux-libc-dev)
    else
        packages=(libc6 libc6-dev linux-libc-dev libgcc-s1)
    fi
    if [ "$archive" = cross ]; then
        # The Architecture: all ARCH-cross packages, laid out under
        # usr/TRIPLE, listed with this machine's architecture.
        packages=("${packages[@]/%/-$index_arch-cross}")
        index_arch=$(dpkg --print-architecture)
    fi
    ;;
*) undefined ;;
esac
key=$({
    cat "$debian_root_script"
    echo "$index_arch ${packages[*]} ${resolve[*]} ${only[*]}"
    sha256sum <"$keyring" 2>/dev/null
} | sha256sum | cut -c1-12)
dest=$cache/$suite-$arch-$key
remove_stale_partials "$cache"
if [ -e "$dest/.packages" ]; then
    echo "$dest"
    exit 0
fi
suites=("$suite" "$suite-updates")

for command in mmdebstrap apt-get dpkg-deb flock; do
    command -v $command >/dev/null || die "$command is needed to make the $suite $arch root (Debian's mmdebstrap, apt and dpkg)"
done
[ -r "$keyring" ] || die "$keyring is missing (Debian package debian-archive-keyring)"
mirror=$(debian_mirror) || exit 1

make_partial "$dest"
root=$work/root
# A root's modes are its packages', whatever the caller's umask; the
# folders mmdebstrap makes and the filter's parent folders included.
umask 022
# apt reads a local archive's packages in place (file:); copy: brings them
# into the root's apt cache, where mmdebstrap unpacks them from.
sources=()
for s in "${suites[@]}"; do
    sources+=("deb [arch=$index_arch signed-by=$keyring] ${mirror/#file:/copy:} $s main")
done
# How this machine reaches the archive (proxies, retries, a snapshot
# mirror's dates) carries over; nothing else of its apt set-up does.
options=()
while read -r option; do
    options+=("--aptopt=$option")
done < <(apt-config dump | grep -E '^Acquire::(https?::Proxy|ftp::Proxy|Retries|Check-Valid-Until|Check-Date|http::Timeout|https::Timeout)')
if [ ${#only[@]} -gt 0 ]; then
    # Of much more, what the root keeps.
    options+=("--dpkgopt=path-exclude=/*" "${only[@]/#/--dpkgopt=path-include=/}")
else
    options+=("--dpkgopt=path-exclude=/usr/share/"{doc,man,lintian,locale,bug}"*")
fi
export debian_root_script root_packages="${packages[*]}" root_resolve="${resolve[*]}"

echo "fetching the $suite $arch root from $mirror (${suites[*]}): ${packages[*]}" >&2
# Unpacked only (extract): no package's scripts run, so neither root nor a
# chroot is needed; the setup hook is this script's own (above).
# mmdebstrap hands apt a hook of /bin/sh's, "cat >&FD", on the lowest free
# file descriptor: dash reads one digit, so the caller's descriptors above
# 2 (a test driver's, a job server's) are closed first.
close_inherited() {
    local fd fds=(/proc/"$BASHPID"/fd/*)
    for fd in "${fds[@]##*/}"; do
        # (The listing's own descriptor is gone by now.)
        [ "$fd" -le 2 ] || [ ! -e "/proc/$BASHPID/fd/$fd" ] || eval "exec $fd>&-"
    done
}
( close_inherited && exec env LC_ALL=C mmdebstrap --mode=chrootless --variant=extract --format=directory --architectures="$index_arch" \
    --include="${packages[*]}" --skip=check/signed-by,cleanup/apt/cache "${options[@]}" \
    --setup-hook='exec bash "$debian_root_script" --setup-hook "$1"' \
    "$suite" "$root" "${sources[@]}" ) >"$work/mmdebstrap.log" 2>&1 || {
    sed 's/^/  /' "$work/mmdebstrap.log" >&2
    grep -Eq 'is not signed|NO_PUBKEY|EXPKEYSIG|BADSIG|REVKEYSIG' "$work/mmdebstrap.log" &&
        die "refused $mirror: its package lists are not signed by a key of $keyring"
    die "cannot make the $suite $arch root of ${packages[*]} from $mirror (no network, or the archive lacks them)"
}
debs=$root/var/cache/apt/archives
for deb in "$debs"/*.deb; do
    dpkg-deb -W --showformat '${Package} ${Version} ${Architecture}\n' "$deb"
done | LC_ALL=C sort >"$root/.packages"
# A metapackage holds nothing but its name.
for meta in ${resolve[@]+"${resolve[@]}"}; do
    sed -i "/^$meta /d" "$root/.packages"
done
# What the device test installs against: the root's C library, as dpkg knows it.
libc6_deb=$(find "$debs" -maxdepth 1 \( -name 'libc6_*.deb' -o -name "libc6-${arch#musl-}-cross_*.deb" \) | LC_ALL=C sort | head -1)
[ -z "$libc6_deb" ] || dpkg-deb -f "$libc6_deb" Version >"$root/.libc6-version"
# What mmdebstrap set up for the apt it ran, and the device nodes: no
# package's files.
rm -rf "${root:?}"/{dev,tmp,var} "$root"/etc/{apt,dpkg,fstab,hostname,resolv.conf}
rmdir "$root/etc" 2>/dev/null
# Links such as usr/lib/<triple>/libm.so -> /lib/<triple>/libm.so.6 are meant
# for the device; in a sysroot they must stay inside it.
find "$root" -type l -lname '/*' | while read -r link; do
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root$(readlink "$link")")" "$link"
done
# Made whole or not at all; another build may have made it meanwhile.
mv -T "$root" "$dest" 2>/dev/null || [ -e "$dest/.packages" ] || die "cannot move the root to $dest"
{
    echo "made $dest:"
    sed 's/^/  /' "$dest/.packages"
} >&2
echo "$dest"
