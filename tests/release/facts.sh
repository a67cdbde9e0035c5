#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The release's own facts, against the build's version (project(VERSION)):
# NEWS.md's newest entry names it and the release's date; the Debian
# changelog's newest entry (what the package carries) has the same version
# and day, and so has the man page (.Dd, .Os). Then the check of each
# check, on a copy with one fact wrong.
#
# usage: facts.sh SOURCE_DIR VERSION

set -u
. "$(dirname "$0")/../lib.sh"
source_dir=$1 version=$2
export LC_ALL=C

expect() {
    if [ "$2" = "$3" ]; then
        ok "$1: $2"
    else
        fail "$1: '$2', the release's is '$3'"
    fi
}

# check_tree TREE: the facts of the tree TREE.
check_tree() {
    local tree=$1 entry day
    entry=$(grep -m 1 '^## ' "$tree/NEWS.md")
    if [[ $entry =~ ^"## modeflag "([^ ]+)" ("([0-9]{4}-[0-9]{2}-[0-9]{2})")"$ ]]; then
        expect "NEWS.md's newest entry" "${BASH_REMATCH[1]}" "$version"
        day=${BASH_REMATCH[2]}
    else
        fail "NEWS.md's newest entry is not '## modeflag VERSION (YYYY-MM-DD)': $entry"
        return 1
    fi
    expect "cmake/debian/changelog's version" "$(dpkg-parsechangelog -l "$tree/cmake/debian/changelog" -S Version)" "$version"
    expect "cmake/debian/changelog's day" \
        "$(date -u -d "$(dpkg-parsechangelog -l "$tree/cmake/debian/changelog" -S Date)" +%F)" "$day"
    expect "the man page's .Dd" "$(date -u -d "$(sed -n 's/^\.Dd //p' "$tree/doc/modeflag.1")" +%F)" "$day"
    expect "the man page's .Os" "$(sed -n 's/^\.Os //p' "$tree/doc/modeflag.1")" "modeflag $version"

}

check_tree "$source_dir"

# A copy with one fact wrong, each.
fixture() { # NAME SED FILE
    mkdir -p "$work/$1/cmake/debian" "$work/$1/doc"
    for file in NEWS.md cmake/debian/changelog doc/modeflag.1; do
        cp "$source_dir/$file" "$work/$1/$file"
    done
    sed -i "$2" "$work/$1/$3"
}
fixture news 's/^## modeflag [^ ]* /## modeflag 0.9.9 /' NEWS.md
caught -m "NEWS.md's newest entry" "NEWS.md naming another version" checked check_tree "$work/news"
fixture changelog '1s/(.*)/(0.9.9)/' cmake/debian/changelog
caught -m "changelog's version" "a changelog of another version" checked check_tree "$work/changelog"
fixture man 's/^\.Dd .*/.Dd January 1, 2001/' doc/modeflag.1
caught -m "man page's .Dd" "a man page of another date" checked check_tree "$work/man"
finish
