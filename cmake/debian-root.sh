#!/bin/bash
# Makes a root of Debian packages from Debian's archive: the C library of a
# Debian release for one ARM ABI, which cross builds link against and
# qemu-arm runs with, or an older release's CMake for the tests. The
# packages are fetched by apt with an apt state folder of its own
# (signatures checked with the machine's Debian archive keyring; the
# machine's own apt state is never touched) and unpacked with dpkg-deb.
#
# usage: debian-root.sh SUITE SET [CACHE_DIR]
#   SUITE      bullseye (Debian 11) or bookworm (Debian 12)
#   SET        armhf or armel: a target root; musl-armhf (bookworm): a
#              target root of musl's C library for armhf, with the kernel's
#              headers; cmake: that release's CMake;
#              kernel: that release's armhf kernel for qemu's virt board
#              (linux-image-armmp) and busybox-static, for booted systems;
#              qemu (bookworm): qemu-user-static for this machine
#   CACHE_DIR  where roots are kept: CACHE_DIR/SUITE-SET-HASH, the hash
#              being that of this script, so a changed package list makes
#              a new root; empty or left out: $XDG_CACHE_HOME/modeflag/roots,
#              else ~/.cache/modeflag/roots, else /var/tmp/modeflag/roots
#
# Prints the root's folder on standard output, after making it if it is
# missing; a root is made whole or not at all. The archive is the first
# Debian archive the machine's apt sources name, or MODEFLAG_DEBIAN_MIRROR
# when that is set.

set -u
suite=$1 arch=$2 cache=${3:-}
if [ -z "$cache" ]; then
    if [[ ${XDG_CACHE_HOME:-} = /* ]]; then
        cache=$XDG_CACHE_HOME/modeflag/roots
    elif [[ ${HOME:-} = /* ]]; then
        cache=$HOME/.cache/modeflag/roots
    else
        cache=/var/tmp/modeflag/roots
    fi
fi
dest=$cache/$suite-$arch-$(sha256sum "$0" | cut -c1-12)
if [ -e "$dest/.packages" ]; then
    echo "$dest"
    exit 0
fi

# The packages of each root, in one place. Debian 11 has no armel binary
# packages; its Architecture: all *-armel-cross packages hold the same C
# library, laid out under usr/arm-linux-gnueabi.
resolve=() # metapackages to replace by the package they depend on
only=()    # the files to keep, where a package holds much more
case $suite/$arch in
bullseye/armhf | bookworm/armhf | bookworm/armel)
    packages=(libc6 libc6-dev linux-libc-dev libgcc-s1)
    index_arch=$arch
    ;;
bookworm/musl-armhf)
    # musl-dev's headers include the kernel's (linux/, asm/), which it
    # does not hold.
    packages=(musl musl-dev linux-libc-dev)
    index_arch=armhf
    ;;
bullseye/armel)
    packages=(libc6-armel-cross libc6-dev-armel-cross linux-libc-dev-armel-cross libgcc-s1-armel-cross)
    index_arch=$(dpkg --print-architecture) # where the archive lists them
    ;;
bullseye/cmake)
    # Run from the root with its libjsoncpp on LD_LIBRARY_PATH; the rest of
    # what it links is in Debian 12 under the same names.
    packages=(cmake cmake-data libjsoncpp24)
    index_arch=$(dpkg --print-architecture)
    ;;
bullseye/kernel | bookworm/kernel)
    # The kernel's metapackage names the versioned package that holds it.
    packages=(linux-image-armmp busybox-static)
    resolve=(linux-image-armmp)
    index_arch=armhf
    ;;
bookworm/qemu)
    # qemu-arm-static for this machine, unpacked, never installed: the
    # package would have the machine's binfmt_misc run ARM programs.
    packages=(qemu-user-static)
    index_arch=$(dpkg --print-architecture)
    only=(usr/bin/qemu-arm-static usr/lib/binfmt.d/qemu-arm.conf) # of its 300 MB, what ARM needs
    ;;
*)
    echo "debian-root.sh: no root is defined for $suite $arch" >&2
    exit 2
    ;;
esac
suites=("$suite" "$suite-updates")
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

fail() {
    echo "debian-root.sh: $*" >&2
    exit 1
}

for command in apt-get apt-config dpkg dpkg-deb; do
    command -v $command >/dev/null || fail "$command is needed to make the $suite $arch root (Debian's apt and dpkg)"
done
[ -r "$keyring" ] || fail "$keyring is missing (Debian package debian-archive-keyring)"

mirror=${MODEFLAG_DEBIAN_MIRROR:-}
if [ -z "$mirror" ]; then
    # The first Debian archive the machine's apt sources name, in either format.
    mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
        grep -Eo '(https?|file)://[^ ]*/debian/?( |$)' | head -1 | tr -d ' ')
fi
[ -n "$mirror" ] || fail "no Debian archive is named in this machine's apt sources; set MODEFLAG_DEBIAN_MIRROR to one"

mkdir -p "$cache" && work=$(mktemp -d "$dest.partial.XXXXXX") || fail "cannot make a folder in $cache"
trap 'rm -rf "$work"' EXIT
state=$work/apt
mkdir -p "$state"/etc/apt/apt.conf.d "$state"/etc/apt/preferences.d "$state"/etc/apt/sources.list.d \
    "$state"/var/lib/apt/lists/partial "$state"/var/cache/apt/archives/partial "$state"/var/lib/dpkg "$work/debs"
: >"$state/var/lib/dpkg/status"
for s in "${suites[@]}"; do
    echo "deb [arch=$index_arch signed-by=$keyring] $mirror $s main"
done >"$state/etc/apt/sources.list"
{
    echo "Dir \"$state/\";"
    echo "APT::Architecture \"$index_arch\";"
    echo "APT::Architectures { \"$index_arch\"; };"
    # Its folders are private to this run; apt's download user could not
    # enter them.
    echo "APT::Sandbox::User \"$(id -un)\";"
    # How this machine reaches the archive (proxies, retries, a snapshot
    # mirror's dates) carries over; nothing else of its apt set-up does.
    apt-config dump | grep -E '^Acquire::(https?::Proxy|ftp::Proxy|Retries|Check-Valid-Until|Check-Date|http::Timeout|https::Timeout)'
} >"$state/apt.conf"
export APT_CONFIG=$state/apt.conf

echo "fetching the $suite $arch root from $mirror (${suites[*]}): ${packages[*]}" >&2
LC_ALL=C apt-get -q update >"$work/apt.log" 2>&1 && grep -q "^Package: ${packages[0]}\$" "$state"/var/lib/apt/lists/*_Packages 2>/dev/null || {
    sed 's/^/  /' "$work/apt.log" >&2
    grep -Eq 'is not signed|NO_PUBKEY|EXPKEYSIG|BADSIG|REVKEYSIG' "$work/apt.log" &&
        fail "refused $mirror: its package lists are not signed by a key of $keyring"
    fail "cannot read the $suite $arch package lists from $mirror (no network, or the archive lacks them)"
}
for meta in ${resolve[@]+"${resolve[@]}"}; do
    real=$(apt-cache depends --no-recommends --no-suggests "$meta" 2>>"$work/apt.log" | sed -n 's/^ *Depends: //p' | head -1)
    [ -n "$real" ] || fail "cannot tell which package $meta stands for in $suite"
    packages=("${packages[@]/#$meta/$real}")
done
(cd "$work/debs" && apt-get -q download "${packages[@]}") >>"$work/apt.log" 2>&1 || {
    sed 's/^/  /' "$work/apt.log" >&2
    fail "cannot download ${packages[*]} from $mirror"
}

root=$work/root
mkdir "$root"
for deb in "$work"/debs/*.deb; do
    dpkg-deb -x "$deb" "$root" || fail "cannot unpack $deb"
    dpkg-deb -W --showformat '${Package} ${Version} ${Architecture}\n' "$deb" >>"$root/.packages"
done
sort -o "$root/.packages" "$root/.packages"
if [ ${#only[@]} -gt 0 ]; then
    mkdir "$work/kept"
    (cd "$root" && cp --parents -a "${only[@]}" .packages "$work/kept/") || fail "cannot keep ${only[*]}"
    rm -rf "$root" && mv "$work/kept" "$root"
fi
rm -rf "$root"/usr/share/{doc,man,lintian,locale}
# Links such as usr/lib/<triple>/libm.so -> /lib/<triple>/libm.so.6 are meant
# for the device; in a sysroot they must stay inside it.
find "$root" -type l -lname '/*' | while read -r link; do
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root$(readlink "$link")")" "$link"
done
# What the device test installs against: the root's C library, as dpkg knows it.
libc6_deb=$(ls "$work"/debs/libc6_*.deb "$work"/debs/libc6-armel-cross_*.deb 2>/dev/null | head -1)
[ -z "$libc6_deb" ] || dpkg-deb -f "$libc6_deb" Version >"$root/.libc6-version"
# Made whole or not at all; another build may have made it meanwhile.
mv -T "$root" "$dest" 2>/dev/null || [ -e "$dest/.packages" ] || fail "cannot move the root to $dest"
{
    echo "made $dest:"
    sed 's/^/  /' "$dest/.packages"
} >&2
echo "$dest"
