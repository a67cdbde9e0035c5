#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The report of a run of the suites project (tests/suites/CMakeLists.txt),
# made from its JUnit files alone: FOLDER/junit.xml, the verdict of each
# suite, part and fixture; FOLDER/junit/TEST/LABEL.xml, those of each
# ctest run of a test (LABEL: the build it ran in, or the part and build).
#
# usage: report.sh FOLDER NOTE SUITE...
#   SUITE  the suites chosen, in the order of the report; a suite's tests
#          are the test of its name and those named SUITE.PART
#   NOTE   a line printed before the closing one (the run's time)
#
# It prints the output of each failed test once (a test that failed in
# several suites is named for the others), then a line for each suite
# ("suite armhf: N of N passed", ", N skipped"), each skipped test with its
# reason, each part's verdict ("  shape NAME: ..."), and ends with
# "modeflag: N passed, N failed, N skipped". Status 1 when a test failed,
# when a suite or part did not get to its tests, when a suite's command
# failed with no failed test, when no test ran, and in CI (CI set to
# anything but "false" or "0") when a suite or part was skipped.

set -u
here=.
[[ $0 != */* ]] || here=${0%/*}
. "$here/junit.sh"
dir=$1 note=$2
shift 2
in_ci() { [[ ! ${CI:-false} =~ ^(false|0)$ ]]; }

declare -A result_of output_of
tests=() buffer=
while IFS= read -r record; do
    case $record in
    out$'\t'*) buffer+=${record#out$'\t'}$'\n' ;;
    case$'\t'*)
        IFS=$'\t' read -r _ result name _ <<<"$record"
        result_of[$name]=$result output_of[$name]=$buffer
        tests+=("$name") buffer=
        ;;
    *) buffer= ;;
    esac
done < <([ ! -e "$dir/junit.xml" ] || junit_cases "$dir/junit.xml")

passed=0 failed=0 skipped=0 not_built=() ended_in_error=() skipped_in_ci=() shown_failures=" "
failure_notes=() report=() early=()

# quoted TEXT: TEXT's lines as quoted output, the first 80.
quoted() {
    [ -n "$1" ] || return 0
    local lines
    mapfile -t -n 80 lines <<<"${1%$'\n'}"
    printf '  | %s\n' "${lines[@]}"
}

# inner SUITE TEST...: counts the ctest runs of TESTs; sets total,
# suite_failed, suite_skipped, skip lines and failure notes.
inner() {
    local suite=$1 test file base label key reason t f s result name entry seen line output
    shift
    total=0 suite_failed=0 suite_skipped=0 skip_lines=() empty_runs=()
    local -A reasons_of where_of
    local skipped_tests=()
    for test; do
        for file in "$dir/junit/$test"/*.xml; do
            [ -e "$file" ] || continue
            base=${file##*/} base=${base%.xml} label=$base
            [[ ! $label =~ ^(.*)\.[0-9]+$ ]] || label=${BASH_REMATCH[1]}
            [ "$label" != "$suite" ] || label=
            junit_read "$file"
            t=$junit_total f=$junit_failed s=$junit_skipped
            [ "$t" != 0 ] || empty_runs+=("$test")
            total=$((total + t)) suite_failed=$((suite_failed + f)) suite_skipped=$((suite_skipped + s))
            for entry in ${junit_results[@]+"${junit_results[@]}"}; do
                result=${entry%%$'\t'*} name=${entry#*$'\t'}
                case $result in
                skipped)
                    # Its "skipped: " lines, each once, "; " between.
                    reason='' seen=$'\n'
                    while IFS= read -r line; do
                        [[ $line = "skipped: "* ]] || continue
                        line=${line#skipped: }
                        [[ $seen = *$'\n'"$line"$'\n'* ]] || reason+=$line';' seen+=$line$'\n'
                    done <<<"${junit_output_of[k$name]%$'\n'}"
                    reason=${reason%;} reason=${reason//;/; }
                    [ -n "$reason" ] || reason="(no reason in its recorded output)"
                    key=$name$'\037'$reason
                    if [ -z "${where_of[$key]+set}" ]; then
                        [ -n "${reasons_of[$name]+set}" ] || skipped_tests+=("$name")
                        reasons_of[$name]+=$reason$'\037' where_of[$key]=
                    fi
                    [[ ", ${where_of[$key]}, " = *", $label, "* ]] || where_of[$key]+=${label:+${where_of[$key]:+, }$label}
                    ;;
                failed | notrun)
                    if [[ $shown_failures = *" $name "* ]]; then
                        failure_notes+=("$name failed in $suite too")
                    else
                        shown_failures+="$name "
                        output=${junit_output_of[k$name]}
                        while [[ $output = *$'\n' ]]; do
                            output=${output%$'\n'}
                        done
                        failure_notes+=("$name failed in $suite:"$'\n'"$(quoted "$output")")
                    fi
                    ;;
                esac
            done
        done
    done
    for name in ${skipped_tests[@]+"${skipped_tests[@]}"}; do
        IFS=$'\037' read -ra list <<<"${reasons_of[$name]}"
        for reason in "${list[@]}"; do
            key=$name$'\037'$reason
            skip_lines+=("  skipped $name: $reason${where_of[$key]:+ (in ${where_of[$key]})}")
        done
    done
}

for suite; do
    case $suite in
    sdk) part=shape ;;
    env) part=environment ;;
    *) part= ;;
    esac
    mine=() ran=() part_lines=() parts_skipped=0 whole_skip='' line='' stop=''
    for test in ${tests[@]+"${tests[@]}"}; do
        [ "$test" = "$suite" ] || [[ $test = "$suite".* ]] || continue
        mine+=("$test")
        result=${result_of[$test]} output=${output_of[$test]} log=build/logs/$test.log
        if [ -n "$part" ]; then
            part_name=${test#"$suite".}
            verdict=$(grep -E "^$part $part_name: " <<<"$output" | tail -n 1)
            [ "$result" != notrun ] || verdict="$part $part_name: not built: ${output%$'\n'}"
            [ -n "$verdict" ] || verdict="$part $part_name: not built: its run ended with no verdict (see $log)"
            part_lines+=("  $verdict")
            case $verdict in
            *": skipped: "*)
                parts_skipped=$((parts_skipped + 1))
                in_ci && skipped_in_ci+=("$suite $part_name")
                ;;
            *": not built: "*) not_built+=("$suite $part_name") ;;
            esac
            [ "$result" = notrun ] || [ "$result" = skipped ] || ran+=("$test")
            continue
        fi
        case $result in
        skipped) whole_skip=$(sed -n 's/^skipped: //p' <<<"$output" | tail -n 1) ;;
        notrun) stop="not built: ${output%$'\n'}" ;;
        *) ran+=("$test") ;;
        esac
    done
    [ ${#mine[@]} -gt 0 ] || continue
    skipped=$((skipped + parts_skipped))
    if [ -n "$stop" ]; then
        line="suite $suite: $stop"
        not_built+=("$suite")
    elif [ ${#ran[@]} = 0 ] && [ -n "$part" ]; then
        if in_ci; then
            line="suite $suite: not built: every $part was skipped, and in CI each must be made"
            not_built+=("$suite")
        else
            line="suite $suite: skipped: every $part was skipped"
        fi
    elif [ ${#ran[@]} = 0 ]; then
        if in_ci; then
            line="suite $suite: not built: $whole_skip"
            not_built+=("$suite")
        else
            line="suite $suite: skipped: $whole_skip"
        fi
    else
        inner "$suite" "${ran[@]}"
        if [ ${#empty_runs[@]} -gt 0 ]; then
            line="suite $suite: not built: a test run found no tests (see build/logs/${empty_runs[0]}.log)"
            not_built+=("$suite")
        elif [ "$total" = 0 ]; then
            line="suite $suite: not built (see build/logs/${ran[0]}.log)"
            [ -n "$part" ] || not_built+=("$suite")
            for test in "${ran[@]}"; do
                [ -z "${output_of[$test]}" ] ||
                    early+=("$test did not get to its tests; the end of build/logs/$test.log:"$'\n'"$(quoted "${output_of[$test]}")")
            done
        else
            passed=$((passed + total - suite_failed - suite_skipped)) failed=$((failed + suite_failed))
            skipped=$((skipped + suite_skipped))
            line="suite $suite: $((total - suite_failed - suite_skipped)) of $total passed"
            [ "$suite_skipped" = 0 ] || line+=", $suite_skipped skipped"
            if [ -z "$part" ] && [ "$suite_failed" = 0 ]; then
                for test in "${ran[@]}"; do
                    [ "${result_of[$test]}" = failed ] || continue
                    status=$(sed -n 's/^its command ended with status \([0-9]*\).*/\1/p' <<<"${output_of[$test]}" | tail -n 1)
                    line+=", and its command ended with status ${status:-unknown} (see build/logs/$test.log)"
                    ended_in_error+=("$suite")
                    break
                done
            fi
            for skip_line in ${skip_lines[@]+"${skip_lines[@]}"}; do
                line+=$'\n'$skip_line
            done
        fi
    fi
    for part_line in ${part_lines[@]+"${part_lines[@]}"}; do
        line+=$'\n'$part_line
    done
    report+=("$line")
done

for note_line in ${early[@]+"${early[@]}"}; do
    echo "$note_line"
done
echo "==="
[ ${#failure_notes[@]} = 0 ] || printf '%s\n' "${failure_notes[@]}" "==="
[ ${#report[@]} = 0 ] || printf '%s\n' "${report[@]}"
[ ${#not_built[@]} = 0 ] || echo "suites that did not get to their tests: ${not_built[*]}"
[ ${#ended_in_error[@]} = 0 ] || echo "suites whose command failed with no failed test: ${ended_in_error[*]}"
[ ${#skipped_in_ci[@]} = 0 ] || echo "skipped, where in CI each must run: ${skipped_in_ci[*]}"
counted=$((passed + failed))
[ "$counted" != 0 ] || echo "no test ran"
[ -z "$note" ] || echo "$note"
echo "modeflag: $passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ] && [ ${#not_built[@]} = 0 ] && [ ${#ended_in_error[@]} = 0 ] &&
    [ ${#skipped_in_ci[@]} = 0 ] && [ "$counted" != 0 ]
