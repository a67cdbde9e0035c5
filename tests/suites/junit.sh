# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The reader of the JUnit files ctest writes (ctest --output-junit, or a
# test preset's outputJUnitFile), sourced by the report (tests/suites/report.sh)
# and by the drivers that count a ctest run of their own (tests/sdk/run.sh,
# tests/env/run.sh).
#
# ctest writes its JUnit one element a line: a <testcase ...> line with the
# name and status, a <failure .../> or <skipped message="..."/> line, and
# <system-out> holding the test's output, escaped, over as many lines as it
# has. That is regular enough for awk, which every Debian system has (mawk
# is Priority: required; xmllint and python3 are not in a minimal system).
#
# junit_cases FILE...: one record a line, tab-separated:
#   file  FILE                       at the start of each file
#   case  RESULT  NAME  MESSAGE      at the end of each test case
#   out   LINE                       each line of that case's output, before its case line
# RESULT is passed, failed, skipped (its SKIP_RETURN_CODE or
# SKIP_REGULAR_EXPRESSION, or disabled) or notrun (ctest could not run it:
# its command is missing, a fixture it needs failed); MESSAGE is ctest's.
junit_cases() {
    LC_ALL=C awk '
        function attribute(line, key) {
            if (!match(line, " " key "=\"[^\"]*\"")) return ""
            return text(substr(line, RSTART + length(key) + 3, RLENGTH - length(key) - 4))
        }
        function text(s) {
            gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
            gsub(/&amp;/, "\\&", s)
            return s
        }
        function output(s) { lines[++n] = "out\t" text(s) }
        FNR == 1 { print "file\t" FILENAME }
        /^[[:space:]]*<testcase / {
            name = attribute($0, "name"); status = attribute($0, "status"); message = ""; n = 0; inside = 0
        }
        /^[[:space:]]*<(failure|skipped) / { message = attribute($0, "message") }
        inside && index($0, "</system-out>") { s = substr($0, 1, index($0, "</system-out>") - 1); if (s != "") output(s); inside = 0; next }
        inside { output($0); next }
        /<system-out>/ {
            s = substr($0, index($0, "<system-out>") + 12)
            if (index(s, "</system-out>")) { s = substr(s, 1, index(s, "</system-out>") - 1); if (s != "") output(s) }
            else { inside = 1; if (s != "") output(s) }
        }
        /^[[:space:]]*<\/testcase>/ {
            if (status == "run") result = "passed"
            else if (status == "fail") result = "failed"
            else if (status == "disabled" || message ~ /^SKIP_/) result = "skipped"
            else result = "notrun"
            for (i = 1; i <= n; i++) print lines[i]
            print "case\t" result "\t" name "\t" message
        }
    ' "$@"
}

# junit_read FILE...: the test cases of FILEs, read once: junit_total,
# junit_failed and junit_skipped as ctest counts them (a test it could not
# run failed), junit_results (a "RESULT<tab>NAME" each, in order) and
# junit_output_of (the output of the first case of each name, at "kNAME").
junit_read() {
    local record rest result name kept=''
    junit_total=0 junit_failed=0 junit_skipped=0 junit_results=()
    declare -gA junit_output_of=()
    while IFS= read -r record; do
        case $record in
        out$'\t'*) kept+=${record#out$'\t'}$'\n' ;;
        case$'\t'*)
            rest=${record#case$'\t'} result=${rest%%$'\t'*}
            rest=${rest#*$'\t'} name=${rest%%$'\t'*}
            junit_total=$((junit_total + 1))
            case $result in
            failed | notrun) junit_failed=$((junit_failed + 1)) ;;
            skipped) junit_skipped=$((junit_skipped + 1)) ;;
            esac
            junit_results+=("$result"$'\t'"$name")
            [ -n "${junit_output_of[k$name]+set}" ] || junit_output_of[k$name]=$kept
            kept=''
            ;;
        *) kept='' ;;
        esac
    done < <(junit_cases "$@")
}

# junit_counts FILE...: "TOTAL FAILED SKIPPED" of the test cases in FILEs.
junit_counts() {
    junit_read "$@"
    echo "$junit_total $junit_failed $junit_skipped"
}

# junit_write FILE NAME RESULT: a JUnit file as ctest writes it, of one test
# case NAME (RESULT passed or failed) with standard input as its output, for
# a check a driver makes itself.
junit_write() {
    local status=run failures=0 failure=
    [ "$3" = passed ] || status=fail failures=1 failure=$'\t\t<failure message=""/>\n'
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="%s"\n\ttests="1"\n\tfailures="%s"\n\t>\n' "$2" "$failures"
        printf '\t<testcase name="%s" classname="%s" time="0" status="%s">\n%s\t\t<system-out>' "$2" "$2" "$status" "$failure"
        LC_ALL=C sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'
        printf '</system-out>\n\t</testcase>\n</testsuite>\n'
    } >"$1"
}
