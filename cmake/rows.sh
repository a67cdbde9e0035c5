# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The shell's reader of the project's tables, sourced (tests/lib.sh does so
# for every test driver; CMake's reader is cmake/rows.cmake):
#
#   while next_row name stdout status calls; do
#       ...
#   done < <(rows tests/cli/cases.tab 4)
#
# A table is lines of fields separated by "|". The blanks around a field do
# not count, "-" is an empty field, and blank lines and lines whose first
# non-blank is "#" are not rows.
#
# rows [-k KIND] FILE FIELDS: the rows of FILE ("-": standard input, as a
#   here-document in the driver), each of FIELDS fields; with -k, only the
#   rows whose first field is KIND, without that field. What it prints is
#   for next_row alone.
# next_row [-u FD] [-a ARRAY | NAME...]: the next row's fields, as the
#   variables NAME... or the array ARRAY, read from standard input (or FD);
#   status 1 at the table's end. $row_where is the row's file and line.
#   Its NAMEs are as many as the table's fields, or it fails.
#   - A row with another number of fields is not handed out: it is a
#     failure naming its file and line.
#   - In a test driver (tests/lib.sh), every row must give a verdict (ok,
#     FAIL, skip or skip_row) before the next is read, and the table must be
#     read to its end: finish, or the next table's reading, fails a table
#     left part-way (a loop ended by an error, a stray break).
# Elsewhere a bad row or table prints its fault on stderr and stops the
# script (status 1).

rows() {
    local kind=
    if [ "$1" = -k ]; then
        kind=$2
        shift 2
    fi
    local file=$1 fields=$2 label=$1
    if [ "$file" = - ]; then
        file=/dev/stdin label="the table in ${0##*/}"
    fi
    [[ $fields =~ ^[1-9][0-9]*$ ]] || {
        printf 'F\037rows: %s: a number of fields, not "%s"\n' "$label" "$fields"
        return 1
    }
    [ -r "$file" ] || {
        printf 'F\037rows: cannot read the table %s\n' "$label"
        return 1
    }
    # A record a line: "H" with the table and its number of rows first,
    # then "R" with a row's place and its fields, each ended by \037, "F"
    # for a row that is not well formed, and "E" last.
    awk -F'|' -v fields="$fields" -v kind="$kind" -v label="$label" '
        /^[ \t]*(#|$)/ { next }
        {
            first = 1
            if (kind != "") {
                field = $1
                gsub(/^[ \t]+|[ \t]+$/, "", field)
                if (field != kind) next
                first = 2
            }
            count = NF - first + 1
            if (count != fields) {
                out[++n] = sprintf("F\037%s:%d: %d fields, not %d: %s", label, FNR, count, fields, $0)
                next
            }
            record = "R\037" label ":" FNR "\037"
            for (i = first; i <= NF; i++) {
                field = $i
                gsub(/^[ \t]+|[ \t]+$/, "", field)
                if (field == "-") field = ""
                record = record field "\037"
            }
            out[++n] = record
            good++
        }
        END {
            # The faults first: a table read part-way still shows them.
            printf "H\037%s\037%d\n", label, good
            for (i = 1; i <= n; i++) if (out[i] ~ /^F/) print out[i]
            for (i = 1; i <= n; i++) if (out[i] !~ /^F/) print out[i]
            print "E"
        }' "$file"
}

# What next_row knows of the table it reads: its name, its rows, the rows
# handed out, and the verdicts given when the last one was.
row_table='' row_total=0 row_count=0 row_where='' row_mark=0

next_row() {
    local fd=0 record kind rest fields=() i
    if [ "$1" = -u ]; then
        fd=$2
        shift 2
    fi
    _row_said
    while IFS= read -r -u "$fd" record; do
        kind=${record%%$'\037'*} rest=${record#?$'\037'}
        case $kind in
        H)
            # A table left part-way (a stray break) is not forgotten when
            # the next one is read.
            [ -z "$row_table" ] ||
                _row_fault "$row_table: the table ended after $row_count of its $row_total rows"
            row_table=${rest%$'\037'*} row_total=${rest##*$'\037'} row_count=0 row_where=''
            [ "$row_total" != 0 ] || _row_fault "$row_table: no rows"
            ;;
        R)
            row_where=${rest%%$'\037'*} rest=${rest#*$'\037'}
            IFS=$'\037' read -r -a fields <<<"$rest"
            row_count=$((row_count + 1)) row_mark=${verdicts:-0}
            if [ "$1" = -a ]; then
                eval "$2=(\"\${fields[@]}\")"
            elif [ "$#" != "${#fields[@]}" ]; then
                _row_fault "$row_where: next_row was given $# names for a row of ${#fields[@]} fields"
                return 1
            else
                for ((i = 1; i <= $#; i++)); do
                    printf -v "${!i}" '%s' "${fields[i - 1]-}"
                done
            fi
            return 0
            ;;
        F) _row_fault "$rest" ;;
        E)
            [ "$row_count" = "$row_total" ] ||
                _row_fault "$row_table: $row_count of its $row_total rows read"
            row_table='' row_where=''
            return 1
            ;;
        *) _row_fault "rows: a line that is not the reader's: $record" ;;
        esac
    done
    _row_fault "${row_table:-a table}: its reader ended before the table did (rows did not run to its end)"
    row_table='' row_where=''
    return 1
}

# The row just read gave a verdict (only drivers count them).
_row_said() {
    [ -n "$row_where" ] && [ -n "${verdicts+set}" ] || return 0
    [ "$verdicts" != "$row_mark" ] || fail "$row_where: the row gave no verdict"
    row_where=''
}

_row_fault() {
    if [ -n "${verdicts+set}" ]; then
        fail "$*"
    else
        echo "$*" >&2
        exit 1
    fi
}
