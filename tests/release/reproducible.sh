#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The release tarball (cmake/dist.sh) is the same bytes from two copies of
# the tree in different folders, made under different umasks at different
# times: two clones where the tree is a git checkout (its members then
# those of git archive, which leaves out what .gitattributes marks
# export-ignore), else two copies of it. Then from that tarball unpacked
# twice, with no git, once inside another checkout with a history of its
# own: the same bytes again, each member dated the release's day (NEWS.md),
# never the enclosing checkout's, and so is its Debian package. Then the check of the check: a copy whose
# release is of another day gives other bytes.
#
# usage: reproducible.sh SOURCE_DIR VERSION [CMAKE CPACK]   (with CMAKE and
# CPACK, and on glibc, the Debian package of the tarball so unpacked too)

set -u
. "$(dirname "$0")/../lib.sh"
source_dir=$1 version=$2 cmake=${3:-} cpack=${4:-}
unset SOURCE_DATE_EPOCH
name=modeflag-$version
# The C locale's order and words for every listing read here, in the one
# spelling of it that carries a path outside ASCII too: cpack cannot
# archive the package's files under plain C there.
export LC_ALL=C.UTF-8

# dist NAME UMASK TREE: TREE's tarball as $work/NAME.tar.gz.
dist() {
    (umask "$2" && bash "$3/cmake/dist.sh" "$3" "$work/$1.out" "$version") >"$work/$1.log" 2>&1 || {
        quote <"$work/$1.log"
        fail "$1: cmake/dist.sh failed"
        return 1
    }
    cp "$work/$1.out/$name.tar.gz" "$work/$1.tar.gz"
    (cd "$work/$1.out" && sha256sum -c --quiet "$name.tar.gz.sha256") ||
        fail "$1: $name.tar.gz.sha256 is not the tarball's"
}

# same A B: the two tarballs are the same bytes.
same() {
    (cd "$work" && sha256sum "$1.tar.gz" "$2.tar.gz")
    if cmp -s "$work/$1.tar.gz" "$work/$2.tar.gz"; then
        ok "$1 and $2 are the same bytes"
    else
        diff <(tar -tvzf "$work/$1.tar.gz") <(tar -tvzf "$work/$2.tar.gz") | head -n 20 | quote
        fail "$1 and $2 differ"
        return 1
    fi
}

# members TARBALL: its member names, less the release's folder.
members() { tar -tzf "$1" | sed "s|^$name/||; s|/\$||; /^$name\$/d; /^\$/d" | sort; }

if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source_dir" && pwd -P)" ]; then
    git clone -q "$source_dir" "$work/clone-a"
    (umask 077 && git clone -q "$source_dir" "$work/clone b/inner")
    dist clone-a 022 "$work/clone-a" && sleep 1 && dist clone-b 077 "$work/clone b/inner" && same clone-a clone-b
    git -C "$work/clone-a" archive --format=tar HEAD | tar -t | sed 's|/$||' | sort >"$work/archive.list"
    # (An empty list would be a comparison with nothing.)
    [ -s "$work/archive.list" ] || die "git archive of clone-a listed no files"
    archived() { # TARBALL
        if diff "$work/archive.list" <(members "$1") >"$work/list.diff"; then
            ok "its members are git archive's: $(grep -c . "$work/archive.list") files and folders"
        else
            quote <"$work/list.diff"
            fail "its members are not git archive's (< git archive, > the tarball)"
            return 1
        fi
    }
    archived "$work/clone-a.tar.gz"
    mkdir -p "$work/two-files/$name"
    cp "$source_dir/README.md" "$source_dir/LICENSE" "$work/two-files/$name"
    tar -C "$work/two-files" -czf "$work/two-files.tar.gz" "$name"
    caught -m "git archive's" "a tarball of two files" archived "$work/two-files.tar.gz"
    first=clone-a
else
    for copy in copy-a copy-b; do
        mkdir -p "$work/$copy"
        tar -C "$source_dir" --exclude=./build -cf - . | tar -C "$work/$copy" -xf -
    done
    find "$work/copy-b" -exec touch -h -d '2001-02-03 04:05:06' {} +
    dist copy-a 022 "$work/copy-a" && dist copy-b 077 "$work/copy-b" && same copy-a copy-b
    first='copy-a'
fi

# ordered TARBALL: its members in name order, in the C locale, owned by 0/0.
ordered() {
    local owners before=$failures
    if tar -tzf "$1" | sort -c 2>"$work/order"; then
        ok "its members are in name order"
    else
        fail "its members are not in name order: $(cat "$work/order")"
    fi
    owners=$(tar --numeric-owner -tvzf "$1" | awk '{ print $2 }' | sort -u | tr '\n' ' ')
    [ "$owners" = "0/0 " ] && ok "its members are owned by 0/0" || fail "its members are owned by $owners, not 0/0"
    [ "$failures" = "$before" ]
}
ordered "$work/$first.tar.gz"
mkdir -p "$work/disorder"
tar -C "$source_dir" --owner=1000 --group=1000 --numeric-owner -czf "$work/disorder/a.tar.gz" README.md LICENSE
caught -m 'name order' "a tarball of two files out of order" ordered "$work/disorder/a.tar.gz"
caught -m 'owned by' "a tarball owned by 1000/1000" ordered "$work/disorder/a.tar.gz"

# The tarball unpacked twice, once inside a checkout of another date.
mkdir -p "$work/unpacked-a" "$work/enclosing"
tar -C "$work/unpacked-a" -xzf "$work/$first.tar.gz"
git -C "$work/enclosing" init -q
(umask 077 && tar -C "$work/enclosing" -xzf "$work/$first.tar.gz")
git -C "$work/enclosing" add -A
GIT_COMMITTER_DATE='2001-02-03 04:05:06 +0000' git -C "$work/enclosing" -c user.name=other -c user.email=other@example.org \
    commit -q --date='2001-02-03 04:05:06 +0000' -m other
dist unpacked-a 022 "$work/unpacked-a/$name" && dist unpacked-b 077 "$work/enclosing/$name" && same unpacked-a unpacked-b
release_day=$(sed -n 's/^## modeflag [^ ]* (\([0-9-]*\))$/\1/p' "$source_dir/NEWS.md" | head -n 1)
dates=$(tar --utc -tvzf "$work/unpacked-b.tar.gz" | awk '{ print $4 " " $5 }' | sort -u)
if [ "$dates" = "$release_day 00:00" ]; then
    ok "unpacked inside another checkout, every member is dated the release's day, $dates"
else
    fail "unpacked inside another checkout, its members are dated '$dates', not the release's day $release_day"
fi
if diff <(members "$work/$first.tar.gz") <(members "$work/unpacked-a.tar.gz") >"$work/list.diff"; then
    ok "the unpacked tarball's own tarball has the same members"
else
    quote <"$work/list.diff"
    fail "the unpacked tarball's own tarball has other members (< the first, > its own)"
fi

# The Debian package of the tarball unpacked inside the other checkout is
# dated the release's day too (cmake/deb-config.cmake), never 2001's.
# deb_dated DEB: each of its files dated the release's day.
deb_dated() {
    local dates
    dates=$(dpkg-deb --fsys-tarfile "$1" | tar --utc -tv | awk '{ print $4 }' | sort -u)
    if [ "$dates" = "$release_day" ]; then
        ok "its Debian package's files are dated the release's day, $dates"
    else
        fail "its Debian package's files are dated '$(tr '\n' ' ' <<<"$dates")', not the release's day $release_day"
        return 1
    fi
}
# deb NAME [VAR=VALUE...]: the package of the unpacked tarball in the other checkout.
deb() {
    local name=$1 build=$work/$1-build
    shift
    (env "$@" "$cmake" -S "$work/enclosing/$name_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
        env "$@" "$cmake" --build "$build" && cd "$build" && env "$@" "$cpack" -G DEB -B "$build/out") \
        >"$work/$name.log" 2>&1 || {
        quote <"$work/$name.log"
        fail "$name: the package could not be made"
        return 1
    }
    ls "$build"/out/modeflag_*.deb
}
name_dir=$name
if [ -n "$cmake" ]; then
    if package=$(deb enclosed); then
        deb_dated "$package"
    fi
    if package=$(deb other-epoch SOURCE_DATE_EPOCH=981173166); then
        caught -m "release's day" "a package dated 2001" checked deb_dated "$package"
    fi
fi

mkdir -p "$work/other-day"
tar -C "$work/other-day" -xzf "$work/$first.tar.gz"
sed -i '0,/^## modeflag/s/^\(## modeflag [^ ]*\) (.*)$/\1 (2001-02-03)/' "$work/other-day/$name/NEWS.md"
dist other-day 022 "$work/other-day/$name"
caught -m 'differ' "a release of another day" checked same unpacked-a other-day
finish
