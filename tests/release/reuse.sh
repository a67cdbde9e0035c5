#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Machine-readable licensing: reuse lint finds every file's copyright and
# licence (its SPDX header, else .reuse/dep5) and the licence's text in
# LICENSES/; and the Debian package's copyright file says what they say:
# the same copyright lines, and Expat, Debian's name for MIT, with
# LICENSES/MIT.txt's text. Then the check of each check: a file with no
# header, and a copyright file naming another holder.
#
# usage: reuse.sh SOURCE_DIR

set -u
. "$(dirname "$0")/../lib.sh"
source_dir=$1
export LC_ALL=C
command -v reuse >/dev/null || {
    skip "no reuse on this machine (Debian package reuse)"
    finish
}

# copy_tree DIR: the tree's files, without its build folders and .git.
copy_tree() { bash "$(dirname "$0")/../source-copy.sh" "$source_dir" "$1"; }

# A git checkout is linted as it is (reuse leaves out what git ignores);
# any other tree as a copy without its build folders.
if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source_dir" && pwd -P)" ]; then
    tree=$source_dir
else
    tree=$work/tree
    copy_tree "$tree"
fi

# lint TREE
lint() {
    if reuse --root "$1" lint >"$work/lint.log" 2>&1; then
        ok "reuse lint: $(tail -n 1 "$work/lint.log")"
    else
        quote <"$work/lint.log"
        fail "reuse lint: $(tail -n 1 "$work/lint.log")"
    fi
}

# agrees TREE: the copyright file against what reuse reads of the tree.
agrees() {
    local tree=$1 copyright=$1/cmake/debian/copyright before=$failures
    reuse --root "$tree" spdx >"$work/spdx" 2>"$work/spdx.err" || {
        quote <"$work/spdx.err"
        fail "reuse spdx failed"
        return 1
    }
    # REUSE-IgnoreStart
    local holders licences
    holders=$(sed -n 's/^FileCopyrightText: <text>\(SPDX-FileCopyrightText: \)\{0,1\}\(.*\)<\/text>$/\2/p' "$work/spdx" |
        sort -u)
    licences=$(sed -n 's/^LicenseInfoInFile: //p' "$work/spdx" | sort -u)
    # REUSE-IgnoreEnd
    local debian_holders debian_licences
    debian_holders=$(awk '/^Copyright:/ { sub(/^Copyright: */, ""); print; more = 1; next }
                          more && /^ / { sub(/^ +/, ""); print; next } { more = 0 }' "$copyright" | sort -u)
    debian_licences=$(sed -n 's/^License: //p' "$copyright" | sort -u)
    if [ -n "$holders" ] && [ "$debian_holders" = "$holders" ]; then
        ok "cmake/debian/copyright's Copyright: $(tr '\n' ';' <<<"$debian_holders")"
    else
        fail "cmake/debian/copyright's Copyright: '$debian_holders'; the SPDX headers' and .reuse/dep5's: '$holders'"
    fi
    if [ "$licences" = MIT ] && [ "$debian_licences" = Expat ]; then
        ok "licences: MIT in the SPDX headers, Expat (its Debian name) in cmake/debian/copyright"
    else
        fail "licences: '$licences' in the SPDX headers, '$debian_licences' in cmake/debian/copyright, not MIT and Expat"
    fi
    if diff <(sed -n '/^License: Expat/,/^[^ ]/p' "$copyright" | sed -n '/^ /{s/^ //; s/^\.$//; p}') \
        <(sed -n '/^Permission/,$p' "$tree/LICENSES/MIT.txt") >"$work/license.diff"; then
        ok "cmake/debian/copyright's Expat text is LICENSES/MIT.txt's"
    else
        quote <"$work/license.diff"
        fail "cmake/debian/copyright's Expat text is not LICENSES/MIT.txt's"
    fi
    [ "$failures" = "$before" ]
}

lint "$tree"
agrees "$tree"

copy_tree "$work/unlabelled"
echo 'int main() { return 0; }' >"$work/unlabelled/src/unlabelled.cpp"
caught -m 'reuse lint' "a file with no SPDX header" checked lint "$work/unlabelled"
copy_tree "$work/holder"
sed -i 's/^Copyright: .*/Copyright: 2001 Somebody Else/' "$work/holder/cmake/debian/copyright"
caught -m "copyright's Copyright" "a copyright file naming another holder" checked agrees "$work/holder"
finish
