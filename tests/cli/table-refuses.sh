#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The check of case-table.cmake: a table with one malformed row must stop
# configure with a message naming that row, where it would otherwise become
# no test at all; the same table without it is read whole.
#
# usage: table-refuses.sh CMAKE CASE_TABLE_SCRIPT

set -u
. "$(dirname "$0")/../lib.sh"
cmake=$1 script=$2
good='set | s | pipe | 0 | 1 |  | 13 1 2 -1 1'

# One malformed row a line: why it is refused, then the row.
while IFS='>' read -r why row; do
    [ -n "$why" ] || continue
    printf '# a table\n%s\n\n%s\n' "$good" "$row" >"$work/table"
    output=$("$cmake" -DTABLE="$work/table" -P "$script" 2>&1)
    status=$?
    if [ "$status" != 0 ] && grep -qE "table:4:( |$)" <<<"$output" && grep -qxF "    $row" <<<"$output"; then
        ok "refused, $why: $row"
    else
        fail "$why: the row \"$row\" was not refused by name (status $status):"
        quote <<<"$output"
    fi
done <<'ROWS'
a capital letter>Set-Upper | S | pipe | 0 | 1 |  | -
a name with a blank>set two | s | pipe | 0 | 1 |  | -
no name> | s | pipe | 0 | 1 |  | -
six fields>six | s | pipe | 0 | 1 |
eight fields>eight | s | pipe | 0 | 1 |  | - | -
an unknown stdout target>target | s | pipeline | 0 | 1 |  | -
a status that is no number>word-status | s | pipe | 0 | one |  | -
a result that is no number>word-result | s | pipe | zero | 1 |  | -
a ';', which CMake would split at>semicolon | 's;c' | pipe | 0 | 1 |  | -
a name used before>set | c | pipe | 0 | 1 |  | 13 1 2 -1 0
ROWS

# A table of no rows, its comments and blank lines left, would register
# no case at all.
printf '# a table\n\n  # only comments\n' >"$work/table"
output=$("$cmake" -DTABLE="$work/table" -P "$script" 2>&1)
status=$?
# (CMake wraps a long message: its words are matched with the line breaks taken out.)
if [ "$status" != 0 ] && tr -d '\n' <<<"$output" | tr -s ' ' | grep -qF "/table: no rows"; then
    ok "refused, a table of comments and blank lines only"
else
    fail "a table of no rows was not refused (status $status):"
    quote <<<"$output"
fi

printf '# a table\n%s\n\n  # a comment\nclear | c | pipe | 0 | 1 |  | 13 1 2 -1 0\n' "$good" >"$work/table"
names=$("$cmake" -DTABLE="$work/table" -P "$script" 2>&1)
[ "$names" = "set;clear" ] || fail "a well-formed table was read as '$names', not 'set;clear'"
finish
