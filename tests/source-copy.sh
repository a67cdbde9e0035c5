#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# A copy of the source tree as it is, for a test that needs a second one:
# made from its files, not cloned, so that it is there however the tree
# arrived (a clone, an unpacked archive with no .git, a checkout of another
# user's that git refuses to read as ours). Where git can list the tree's
# files, the copy holds those it tracks or would track, as the working tree
# has them; else every file but the build folders (each folder holding a
# CMakeCache.txt, and build/). The copy is the caller's, whoever owns the
# tree, and its modes are under the caller's umask, as a clone's would be.
#
# usage: source-copy.sh [--with-git] SOURCE DEST
#   --with-git  the tree's .git too (its history), where it has one
#   DEST        made if missing

set -u
with_git=
[ "${1:-}" != --with-git ] || { with_git=yes && shift; }
[ $# = 2 ] || { echo "usage: source-copy.sh [--with-git] SOURCE DEST" >&2 && exit 2; }
source=$(cd "$1" && pwd -P) || exit 1
dest=$2
mkdir -p "$dest" || exit 1

# git only reads the folder's index and lists; another owner's checkout is
# read as it is.
git_of() { git -c safe.directory='*' -C "$source" "$@"; }

builds=(build)
while IFS= read -r -d '' cache; do
    folder=${cache%/CMakeCache.txt}
    [ "$folder" = "$source" ] || builds+=("${folder#"$source"/}")
done < <(find "$source" \( -path "$source/.git" -o -path "$source/build" \) -prune -o -name CMakeCache.txt -print0)
in_build() {
    local build
    for build in "${builds[@]}"; do
        case $1 in "$build"/*) return 0 ;; esac
    done
    return 1
}

if command -v git >/dev/null && [ "$(git_of rev-parse --show-toplevel 2>/dev/null)" = "$source" ]; then
    git_of ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            ! in_build "$file" && { [ -e "$source/$file" ] || [ -L "$source/$file" ]; } && printf '%s\0' "$file"
        done
else
    prune=(-path ./.git)
    for build in "${builds[@]}"; do prune+=(-o -path "./$build"); done
    (cd "$source" && find . \( "${prune[@]}" \) -prune -o ! -type d -printf '%P\0')
fi | tar -C "$source" --null --no-recursion -T - -cf - |
    tar -C "$dest" --no-same-owner --no-same-permissions -xf - || exit 1
if [ -n "$with_git" ] && [ -e "$source/.git" ]; then
    tar -C "$source" -cf - .git | tar -C "$dest" --no-same-owner -xf - || exit 1
fi
