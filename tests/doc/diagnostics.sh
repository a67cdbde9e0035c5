#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The man page's DIAGNOSTICS as this build's loader gives them: the tool run
# with no libmipc.so, and with one that lacks LIB_Set_IPC_int, must print
# one of the messages the page lists (its "..." standing for any text) and
# end with the status the page gives for it. Then a check of the check: a
# page without the second message fails.
#
# usage: diagnostics.sh [--cases] MAN_PAGE TOOL NO_OPERATION_DIR EMULATOR...

. "$(dirname "$0")/../lib.sh"
cases_only=
if [ "$1" = --cases ]; then
    cases_only=1
    shift
fi
page=$1 tool=$2 no_operation=$3
shift 3

# message|status, one a line, from the page's DIAGNOSTICS list entries.
awk '
    /^\.Sh / { inside = ($2 == "DIAGNOSTICS"); next }
    !inside { next }
    /^\.It Li "/ || /^\.El/ { if (message != "") print message "|" status; message = "" }
    /^\.It Li "/ { message = $0; sub(/^\.It Li "/, "", message); sub(/"$/, "", message); status = "" }
    message != "" && match($0, /status [0-9]+/) { status = substr($0, RSTART + 7, RLENGTH - 7) }
' "$page" >"$work/listed"
[ -s "$work/listed" ] || die "no messages in the DIAGNOSTICS of $page"

mkdir "$work/empty"
while next_row name library; do
    LD_LIBRARY_PATH=$library "$@" "$tool" s >"$work/out" 2>"$work/err"
    status=$?
    message=$(head -n 1 "$work/err")
    listed=
    while IFS='|' read -r text page_status; do
        [[ $message == *${text//.../*}* ]] && listed=$page_status && break
    done <"$work/listed"
    if [ -z "$listed" ]; then
        fail "$name: the loader's message is not in the page's DIAGNOSTICS: '$message' (status $status)"
    elif [ "$status" != "$listed" ]; then
        fail "$name: status $status, where the page gives $listed for '$message'"
    elif [ -s "$work/out" ]; then
        fail "$name: the tool printed on standard output: $(cat "$work/out")"
    else
        ok "$name: status $status, '$message'"
    fi
done < <(rows - 2 <<CASES
no libmipc.so|$work/empty
a libmipc.so without LIB_Set_IPC_int|$no_operation
CASES
)

if [ -z "$cases_only" ]; then
    grep -v 'undefined symbol\|symbol not found' "$page" >"$work/page"
    caught -m 'not in the page' "a page without the message of a missing operation" \
        bash "$0" --cases "$work/page" "$tool" "$no_operation" "$@"
fi
finish
