#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The release tarball: OUTPUT_DIR/modeflag-VERSION.tar.gz, its files under
# modeflag-VERSION/, and modeflag-VERSION.tar.gz.sha256 beside it, in
# sha256sum's format. The same files give the same bytes, whatever the
# folder, the umask, the owner or the time it is made: members in name
# order (C locale), owned by 0/0 with no names, modes 0644 or 0755, every
# time stamp the release's, gzip with no name or time of its own.
#
# Which files, and which date:
# - in a git checkout of this tree (its own, not one it was unpacked
#   into): the tracked files, less those .gitattributes marks
#   export-ignore, as git archive would take them; the date of the last
#   commit that changed them (git log -1 --format=%ct, less the paths
#   export-ignore leaves out);
# - elsewhere (an unpacked release tarball): every file of the tree but
#   build/ and what .gitattributes marks export-ignore; the date of the
#   release, NEWS.md's newest entry, at 00:00 UTC.
# The files are packed as the working tree has them: a release is made
# from a clean checkout, and a checkout with changes says so.
#
# usage: dist.sh SOURCE_DIR OUTPUT_DIR VERSION

set -eu
export LC_ALL=C
source_dir=$(cd "$1" && pwd -P) output_dir=$2 version=$3
name=modeflag-$version

die() {
    echo "dist: $*" >&2
    exit 1
}

# NEWS.md's newest entry is the release: "## modeflag VERSION (YYYY-MM-DD)".
entry=$(grep -m 1 '^## ' "$source_dir/NEWS.md") || die "NEWS.md has no entry"
[[ $entry =~ ^"## modeflag "([^ ]+)" ("([0-9]{4}-[0-9]{2}-[0-9]{2})")"$ ]] ||
    die "NEWS.md's newest entry is not '## modeflag VERSION (YYYY-MM-DD)': $entry"
[ "${BASH_REMATCH[1]}" = "$version" ] ||
    die "NEWS.md's newest entry is ${BASH_REMATCH[1]}, the build's version is $version: write the release's entry"
release_day=${BASH_REMATCH[2]}

# The folders .gitattributes keeps out of a release, for a tree without git.
ignored=()
if [ -f "$source_dir/.gitattributes" ]; then
    while read -r pattern attributes; do
        pattern=${pattern#/}
        [[ " $attributes " = *" export-ignore "* ]] && ignored+=("${pattern%/\*\*}")
    done < <(grep -v '^#' "$source_dir/.gitattributes")
fi

list=$(mktemp)
trap 'rm -f "$list" "$list.all"' EXIT
top_level=$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null || true)
if [ -n "$top_level" ] && [ "$(cd "$top_level" && pwd -P)" = "$source_dir" ]; then
    # The last commit that changed the release's files: a commit of what
    # export-ignore leaves out (the recipes' hashes) changes no release.
    excluded=()
    for path in ${ignored[@]+"${ignored[@]}"}; do
        excluded+=(":(exclude)$path")
    done
    date=$(git -C "$source_dir" log -1 --format=%ct -- . ${excluded[@]+"${excluded[@]}"})
    git -C "$source_dir" ls-files | git -C "$source_dir" check-attr --stdin export-ignore |
        sed -n 's/: export-ignore: unspecified$//p' >"$list"
    [ -z "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ] ||
        echo "dist: the checkout has uncommitted changes: they are in $name.tar.gz" >&2
else
    date=$(date -u -d "$release_day" +%s)
    (cd "$source_dir" && find . -path ./build -prune -o -path ./.git -prune -o ! -type d -print) |
        sed 's|^\./||' >"$list.all"
    for path in ${ignored[@]+"${ignored[@]}"}; do
        grep -v -e "^${path%/}\$" -e "^${path%/}/" "$list.all" >"$list" || true
        mv "$list" "$list.all"
    done
    mv "$list.all" "$list"
fi
[ -s "$list" ] || die "no files to pack in $source_dir"

# Each file with the folders above it (named with a slash at the end, as
# tar names them), all under the release's folder, in name order.
awk '{ path = $0; print "./" path; while (sub("/[^/]*$", "", path)) print "./" path "/" } END { print "./" }' "$list" |
    sort -u >"$list.all"
mkdir -p "$output_dir"
tar -C "$source_dir" --create --format=gnu --no-recursion --files-from="$list.all" \
    --transform="s,^\\.,$name," --owner=0 --group=0 --numeric-owner --mtime="@$date" \
    --mode=u+rw,go-w,a+rX | gzip -9n >"$output_dir/$name.tar.gz.part"
mv "$output_dir/$name.tar.gz.part" "$output_dir/$name.tar.gz"
(cd "$output_dir" && sha256sum "$name.tar.gz" >"$name.tar.gz.sha256")
echo "dist: $output_dir/$name.tar.gz, $(wc -l <"$list") files, dated $(date -u -d "@$date" '+%Y-%m-%d %H:%M:%S UTC')"
