#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The root maker takes packages only from an archive whose signature the
# machine's Debian keyring verifies. A local mirror (file://) that is
# unsigned, or signed with a key of nobody's, is refused with a message, and
# nothing is left in the root cache. The mirror itself is sound: a copy of
# the maker that does not ask for the signature (trusted=yes) makes its
# root, so a refusal is the signature's and nothing else's.
#
# A root is kept under a key of what it is made from: a copy of the maker
# whose keyring is the throwaway key that signed the mirror makes its root,
# takes it again from the cache when nothing has changed, and makes a new
# one when its keyring or its own making changes (cache-key).
#
# usage: archive-trust.sh CASE ROOT_MAKER
#   CASE  unsigned, foreign-key, sound-mirror or cache-key

. "$(dirname "$0")/../lib.sh"
set -u
case=$1 maker=$2
export LC_ALL=C
for command in mmdebstrap apt-get dpkg-deb sha256sum; do
    command -v $command >/dev/null || skip "no $command here"
done
if [[ $case = @(foreign-key|cache-key) ]] && ! command -v gpg >/dev/null; then
    skip "no gpg here to sign the mirror with"
fi
[ "$skips" = 0 ] || finish

# A mirror of the musl-armhf root's three packages, each a one-file .deb,
# for both suites the maker reads; musl-dev depends on gcc, as Debian's
# does, which the root must not hold.
suite=bookworm set=musl-armhf
mirror=$work/mirror
mkdir -p "$mirror/pool"
for package in musl musl-dev linux-libc-dev gcc; do
    tree=$work/tree/$package
    mkdir -p "$tree/DEBIAN" "$tree/usr/include"
    echo "/* $package */" >"$tree/usr/include/$package.h"
    printf '%s\n' "Package: $package" "Version: 1.0" "Architecture: armhf" \
        "Maintainer: Nobody <nobody@invalid>" "Description: $package, one file" >"$tree/DEBIAN/control"
    [ $package != musl-dev ] || echo "Depends: musl (= 1.0), gcc" >>"$tree/DEBIAN/control"
    # A package's modes are its own, not the umask's (dpkg-deb refuses a
    # control folder that others cannot read).
    chmod -R u=rwX,go=rX "$tree"
    dpkg-deb --root-owner-group -b "$tree" "$mirror/pool/${package}_1.0_armhf.deb" >/dev/null ||
        die "$case: cannot make the mirror's $package package"
done
for dist in $suite $suite-updates; do
    lists=$mirror/dists/$dist/main/binary-armhf
    mkdir -p "$lists"
    : >"$lists/Packages"
    if [ "$dist" = "$suite" ]; then
        for deb in "$mirror"/pool/*.deb; do
            dpkg-deb -f "$deb"
            echo "Filename: pool/${deb##*/}"
            echo "Size: $(stat -c %s "$deb")"
            echo "SHA256: $(sha256sum "$deb" | cut -d' ' -f1)"
            echo
        done >"$lists/Packages"
    fi
    {
        echo "Suite: $dist"
        echo "Codename: $dist"
        echo "Date: $(date -Ru)"
        echo "Architectures: armhf"
        echo "Components: main"
        echo "SHA256:"
        echo " $(sha256sum "$lists/Packages" | cut -d' ' -f1) $(stat -c %s "$lists/Packages") main/binary-armhf/Packages"
    } >"$mirror/dists/$dist/Release"
done

if [[ $case = @(foreign-key|cache-key) ]]; then
    # The agent's sockets lie in GNUPGHOME, and a socket's path may be no
    # longer than 107 bytes, which the work folder's may be (a build deep
    # in a tree): a short one of its own, in /tmp.
    GNUPGHOME=$(mktemp -d /tmp/modeflag-gnupg.XXXXXX) || die "$case: cannot make a folder in /tmp for gpg"
    export GNUPGHOME
    trap 'status=$?; gpgconf --kill gpg-agent 2>/dev/null; rm -rf "$GNUPGHOME"; driver_exit $status' EXIT
    signed=true
    gpg -q --batch --passphrase '' --quick-gen-key 'Throwaway <throwaway@invalid>' ed25519 sign never 2>/dev/null ||
        signed=false
    for dist in $suite $suite-updates; do
        release=$mirror/dists/$dist/Release
        $signed && gpg -q --batch --clearsign -o "${release%/*}/InRelease" "$release" &&
            gpg -q --batch -abs -o "$release.gpg" "$release" || signed=false
    done
    $signed || die "$case: cannot sign the mirror with a throwaway key"
fi
# The mirror's modes too are its own, whatever the umask.
chmod -R u=rwX,go=rX "$mirror"

maker_used=$maker
# edit_maker SED_SCRIPT WHY: the maker with one edit, as $maker_used, beside
# the table of targets it reads and the tables' reader; WHY stops the test
# where the edit changes nothing.
edit_maker() {
    mkdir "$work/trusting"
    cp "$(dirname "$maker")"/targets.* "$(dirname "$maker")"/rows.sh "$work/trusting/"
    maker_used=$work/trusting/debian-root.sh
    sed "$1" "$maker" >"$maker_used"
    ! cmp -s "$maker" "$maker_used" || die "$case: $2"
}
if [ "$case" = sound-mirror ]; then
    edit_maker 's/signed-by=\$keyring/trusted=yes/' \
        "no signed-by=\$keyring in $maker to take out; this check must learn how the maker asks apt for the signature"
fi
cache=$work/cache
# make_root: a run of the maker used against the mirror, the root's folder on standard output.
make_root() { MODEFLAG_DEBIAN_MIRROR=$(file_uri "$mirror") bash "$maker_used" $suite $set "$cache" 2>"$work/err"; }

if [ "$case" = cache-key ]; then
    # Its keyring the throwaway key alone.
    edit_maker 's|^keyring=.*|keyring=$test_keyring|' \
        "no keyring= line in $maker to replace; this check must learn how the maker names its keyring"
    # In the short folder of its own: apt splits a sources line at blanks,
    # which the work folder may have.
    export test_keyring=$GNUPGHOME/keyring.gpg
    gpg -q --batch --export >"$test_keyring" || die "$case: cannot export the throwaway key"
    made=$(make_root) && [ -e "$made/.packages" ] || {
        quote <"$work/err"
        die "$case: a mirror signed by the maker's own key made no root; the rows below prove nothing"
    }
    folders=$made
    # what changes before the next run | the root's folder then
    while next_row change expect; do
        case $change in
        "nothing, and the archive gone") mv "$mirror" "$mirror.gone" ;;
        "the keyring: a second key added")
            gpg -q --batch --passphrase '' --quick-gen-key 'Second <second@invalid>' ed25519 sign never 2>/dev/null &&
                gpg -q --batch --export >"$test_keyring" || die "$case: cannot add a second key to the keyring"
            ;;
        "the maker's making: a line added") echo ': a change of the making' >>"$maker_used" ;;
        *) die "$case: no change '$change'" ;;
        esac
        root=$(make_root)
        status=$?
        [ ! -d "$mirror.gone" ] || mv "$mirror.gone" "$mirror"
        if [ $status -ne 0 ] || [ ! -e "$root/.packages" ]; then
            fail "$change: no root (status $status)"
            quote <"$work/err"
        elif [ "$expect" = same ] && [ "$root" = "$made" ]; then
            ok "$change: the root is taken from the cache, $root"
        elif [ "$expect" = new ] && ! grep -qxF "$root" <<<"$folders"; then
            ok "$change: a new root, $root"
        else
            fail "$change: the root should be $([ "$expect" = same ] && echo "$made" || echo "a new one"), not $root (made before: ${folders//$'\n'/ })"
        fi
        folders+=$'\n'$root
    done < <(rows - 2 <<'CASES'
nothing, and the archive gone    | same
the keyring: a second key added  | new
the maker's making: a line added | new
CASES
    )
    finish
fi

make_root >"$work/out"
status=$?

if [ "$case" = sound-mirror ]; then
    root=$(cat "$work/out")
    if [ $status -ne 0 ] || [ ! -e "$root/.packages" ]; then
        fail "with its signature not asked for, the mirror made no root (status $status); the refusals prove nothing"
        quote <"$work/err"
    elif [ "$(cut -d' ' -f1 "$root/.packages" | tr '\n' ' ')" != "linux-libc-dev musl musl-dev " ] ||
        [ "$(cd "$root/usr/include" && ls)" != "$(printf '%s\n' linux-libc-dev.h musl-dev.h musl.h)" ]; then
        fail "the root holds other packages than the three named: $(tr '\n' ' ' <"$root/.packages")$(cd "$root" && find usr -type f | LC_ALL=C sort | tr '\n' ' ')"
    fi
else
    if [ $status -eq 0 ]; then
        fail "a root was made from an archive the keyring does not verify: $(cat "$work/out")"
    fi
    if [ -s "$work/out" ]; then
        fail "a root's folder was printed: $(cat "$work/out")"
    fi
    left=$(ls -A "$cache" 2>/dev/null)
    if [ -n "$left" ]; then
        fail "left in the root cache: $left"
    fi
    grep -q '^debian-root.sh: .*not signed by a key of ' "$work/err" ||
        fail "no message of the maker's own that the signature failed"
    [ $failures -eq 0 ] || quote <"$work/err"
fi
[ $failures -eq 0 ] && ok "$case"
finish
