#!/bin/sh
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Prints an example of the docs as written: the literal block that follows
# the line beginning with FIRST_WORDS, in a man page (.Bd -literal to .Ed)
# or in Markdown (a fenced block). Fails, saying why, when there is no such
# block, or when a man page's block has roff escapes, which would make it
# read otherwise than it runs.
#
# usage: example.sh FILE FIRST_WORDS

file=$1 lead=$2
block=$(awk -v lead="$lead" '
    index($0, lead) == 1 { found = 1; next }
    found && !inside && (/^\.Bd -literal/ || /^```/) { inside = 1; next }
    inside && (/^\.Ed/ || /^```/) { exit }
    inside { print }
' "$file")
if [ -z "$block" ]; then
    echo "no example after \"$lead\" in $file" >&2
    exit 1
fi
case $file:$block in
*.md:*) ;;
*\\*)
    echo "the example after \"$lead\" in $file has roff escapes; write it so that it reads as it runs" >&2
    exit 1
    ;;
esac
printf '%s\n' "$block"
