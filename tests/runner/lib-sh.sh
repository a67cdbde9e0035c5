#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Tests of tests/lib.sh, the protocol every driver keeps, and of
# tests/skip.sh, the skip decided at configure time: one row per case, each a
# driver that sources lib.sh as the real ones do and then runs the row's
# code, checked by its exit status and its lines.
#
# It alone of the drivers does not source lib.sh: a lib.sh whose fail()
# printed and counted nothing would pass its own test. It keeps the same
# protocol (ok: and FAIL: lines, status 1 on a failure) by itself.
#
# It reads its own table by itself too, for the same reason: the reader it
# would use (cmake/rows.sh, which lib.sh sources) is among what it tests.
#
# usage: lib-sh.sh LIB_SH SKIP_SH [DRIVER_TEST_CMAKE CTEST]
#   with the last two, also drivers registered by modeflag_driver_test and
#   run by ctest

set -u
lib_sh=$1 skip_sh=$2 driver_test=${3:-} ctest=${4:-}
failures=0
# Where lib.sh makes its drivers' (the stubs it makes must run there).
work_root=${MODEFLAG_TEST_WORK:-${TMPDIR:-/tmp}}
mkdir -p "$work_root" 2>/dev/null
work=$(mktemp -d "$work_root/modeflag-lib-sh.XXXXXX") || {
    echo "FAIL: cannot make a work folder in $work_root"
    exit 1
}
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
die() {
    echo "FAIL: $*"
    exit 1
}
mkdir -p "$work/tests/group" && ln -s "$lib_sh" "$work/tests/lib.sh" || die "cannot make the drivers' tree in $work"

# PATHs of their own for the needs lib.sh checks: @strace has strace,
# @nostrace lacks it, @user and @root have strace and an id that says so.
for path in strace nostrace user root; do
    mkdir -p "$work/path-$path"
    for tool in mktemp mkdir chmod rm sed grep id unshare dirname readlink awk; do
        ln -s "$(type -P $tool)" "$work/path-$path/$tool" || die "no $tool here"
    done
done
for path in strace user root; do
    printf '#!/bin/sh\nexit 0\n' >"$work/path-$path/strace"
done
rm "$work/path-user/id" "$work/path-root/id"
printf '#!/bin/sh\necho 1000\n' >"$work/path-user/id"
printf '#!/bin/sh\necho 0\n' >"$work/path-root/id"
# (Only the stubs: the links are this machine's own tools.)
find "$work"/path-* -type f -exec chmod +x {} +

# A locale whose language bash speaks, made with localedef in a folder of
# this run's own (the machine's locales are left alone), under LOCPATH
# $work/locales: translated NAME fails where this machine cannot make it or
# bash does not speak it there.
translated() {
    local name=$1 said
    [ -d "$work/locales/$name.UTF-8" ] ||
        { mkdir -p "$work/locales" && localedef -i "$name" -f UTF-8 "$work/locales/$name.UTF-8"; } >/dev/null 2>&1 ||
        return 1
    said=$(LOCPATH=$work/locales LC_ALL=$name.UTF-8 bash -c 'set -u; : $nope' 2>&1)
    case $said in *": line 1: "*) return 1 ;; esac
}
skips=0

# name | environment ("-": none; "+" for a blank; "LOCALE=xx_XX": a locale whose language bash speaks) | status | lines it prints, exactly ("!": a line it
# must not print; " && " between; "{q}": the indent of quoted output; "{d}": the driver's path; "{bar}": a
# "|") | the
# driver's code after it sources lib.sh, run in a folder of its own
while IFS='|' read -r name environment status lines code; do
    # shellcheck disable=SC2086,SC2116 # echo trims a field and folds its blanks
    name=$(echo $name) environment=$(echo $environment) status=$(echo $status)
    [ -n "$name" ] || continue
    driver=$work/tests/group/$name.sh
    {
        echo '. "$(dirname "$0")/../lib.sh"'
        echo "$code"
    } >"$driver"
    rm -rf "$work/here" && mkdir "$work/here"
    settings=()
    for setting in $environment; do
        case $setting in
        -) ;;
        PATH=@*) settings+=("PATH=$work/path-${setting#PATH=@}") ;;
        LOCALE=*)
            translated "${setting#LOCALE=}" || {
                echo "skipped: $name: no ${setting#LOCALE=}.UTF-8 locale whose language bash speaks can be made here (localedef, Debian package locales)"
                skips=$((skips + 1))
                continue 2
            }
            settings+=("LOCPATH=$work/locales" "LC_ALL=${setting#LOCALE=}.UTF-8")
            ;;
        *) settings+=("${setting//+/ }") ;;
        esac
    done
    (cd "$work/here" && env -u MODEFLAG_NO_SKIPS -u MODEFLAG_TEST_REQUIRES TMPDIR="$work" SKIP_SH="$skip_sh" \
        ${settings[@]+"${settings[@]}"} "$(type -P bash)" "$driver" >"$work/out" 2>&1 </dev/null)
    actual_status=$?
    problems=()
    [ "$actual_status" = "$status" ] || problems+=("exit status $actual_status, expected $status")
    while IFS= read -r line; do
        line=${line//'{d}'/$driver}
        case $line in
        '') ;;
        '!'*) ! grep -qxF -- "${line#!}" "$work/out" || problems+=("a line '${line#!}'") ;;
        *) grep -qxF -- "$line" "$work/out" || problems+=("no line '$line'") ;;
        esac
    done < <(echo "${lines// && /$'\n'}" | sed -e 's/^ *//' -e 's/ *$//' -e 's/{q}/  | /' -e 's/{bar}/|/g')
    # The driver's work folder, which it names, is gone when it ends.
    left=$(sed -n 's/^work=//p' "$work/out")
    [ -z "$left" ] || [ ! -e "$left" ] || problems+=("its work folder $left is left behind")
    if [ ${#problems[@]} = 0 ]; then
        echo "ok: $name: status $actual_status"
    else
        echo "FAIL: $name: $(printf '%s; ' "${problems[@]}")the driver printed:"
        cut -c -300 "$work/out" | sed 's/^/  | /'
        failures=$((failures + 1))
    fi
done <<'ROWS'
    ok-only        | -  | 0  | ok: fine                          | ok fine; finish
    fail           | -  | 1  | FAIL: broken                      | fail broken; finish
    fail-then-ok   | -  | 1  | FAIL: one && ok: two                | fail one; ok two; finish
    skip           | -  | 77 | skipped: no widget here           | skip "no widget here"; finish
    fail-and-skip  | -  | 1  | skipped: y && FAIL: x               | skip y; fail x; finish
    no-skips       | MODEFLAG_NO_SKIPS=1 | 1 | FAIL: no widget here (a skip, where every test must run) && !skipped: no widget here | skip "no widget here"; finish
    die            | -  | 1  | FAIL: no fixture && !ok: not reached | die "no fixture"; ok "not reached"; finish
    quote          | -  | 0  | {q}FAIL: quoted && !FAIL: quoted    | echo "FAIL: quoted" | quote; finish
    work-folder    | -  | 0  | ok: TMPDIR is the work folder     | echo "work=$work"; [ "$TMPDIR" = "$work" ] && [ -d "$work" ] && ok "TMPDIR is the work folder"; mkdir "$work/kept"; touch "$work/kept/file"; chmod 0500 "$work/kept"; finish
    caught         | -  | 0  | ok: caught: a fault (status 1) && {q}FAIL: the fault | caught "a fault" sh -c 'echo "FAIL: the fault"; exit 1'; finish
    caught-passing | -  | 1  | FAIL: not caught: a passing check: the check must fail with a FAIL line; status 0 | caught "a passing check" true; finish
    caught-silent  | -  | 1  | FAIL: not caught: a silent check: the check must fail with a FAIL line; status 1 | caught "a silent check" false; finish
    caught-status-0 | - | 1  | FAIL: not caught: a FAIL line alone: the check must fail with a FAIL line; status 0 | caught "a FAIL line alone" sh -c 'echo "FAIL: said"'; finish
    caught-matching | - | 0  | ok: caught: the RELRO check (status 1) | caught -m RELRO "the RELRO check" sh -c 'echo "FAIL: no RELRO"; exit 1'; finish
    caught-quoted  | -  | 1  | FAIL: not caught: a quoted FAIL: the check must fail with a FAIL line; status 1 | caught "a quoted FAIL" sh -c 'echo "  | FAIL: nested"; exit 1'; finish
    caught-other   | -  | 1  | FAIL: not caught: the RELRO check: the check must fail with a FAIL line matching 'RELRO'; status 1 | caught -m RELRO "the RELRO check" sh -c 'echo "FAIL: no BIND_NOW"; exit 1'; finish
    error-in-loop  | -  | 1  | ok: a && FAIL: a shell error: {d}: line 2: nope: unbound variable && ok: after | set -u; printf 'a\nb\n' | while read -r x; do ok "$x"; echo $nope; done; ok after; finish
    error-stops    | -  | 1  | FAIL: a shell error: {d}: line 2: nope: unbound variable && FAIL: the driver ended with status 1 before its verdict (an error stopped it) && !ok: reached | set -u; echo $nope; ok reached; finish
    error-stops-late-watch | - | 1 | FAIL: a shell error: {d}: line 2: nope: unbound variable && FAIL: the driver ended with status 1 before its verdict (an error stopped it) && !ok: reached | set -u; head -c 100000 /dev/zero | tr '\0' w >&2; echo >&2; echo $nope; ok reached; finish
    verdict-of-after-error | - | 1 | FAIL: a shell error: {d}: line 2: no-such-command-here: command not found && FAIL: a FAIL was given in a subshell, or the shell reported an error (above) | no-such-command-here; verdict_of 0
    not-found      | -  | 1  | ok: after && FAIL: a FAIL was given in a subshell, or the shell reported an error (above) | no-such-command-here; ok after; finish
    exit-early     | -  | 1  | ok: one && FAIL: the driver ended before its verdict (finish) | ok one; exit 0
    die-in-substitution | - | 1 | FAIL: no fixture && !ok: reached | x=$(die "no fixture"); ok "reached $x"; finish
    fail-in-subshell | - | 1  | FAIL: inner && ok: outer && FAIL: a FAIL was given in a subshell, or the shell reported an error (above) | (fail inner); ok outer; finish
    verdict-of     | -  | 77 | !FAIL: the driver ended before its verdict (finish) | verdict_of 77
    verdict-of-other | - | 1 | FAIL: the run it handed over to ended with status 2 | verdict_of 2
    rows-fields    | -  | 0  | ok: [x][][y z] && ok: [w][v][] | printf ' x | - |  y z \n  # a note\n\nw|v|\n' >t; while next_row a b c; do ok "[$a][$b][$c]"; done < <(rows t 3); finish
    rows-array     | -  | 0  | ok: 3: [][b][] | printf '|b|\n' >t; while next_row -a f; do ok "${#f[@]}: [${f[0]}][${f[1]}][${f[2]}]"; done < <(rows t 3); finish
    rows-kind      | -  | 0  | ok: ab && ok: de && !ok: c | printf 'k|a|b\nm|c\nk | d | e\n' >t; while next_row x y; do ok "$x$y"; done < <(rows -k k t 2); finish
    rows-stdin     | -  | 0  | ok: in the table in rows-stdin.sh:2 | while next_row x; do ok "in $row_where"; done < <(rows - 1 <<<$'# note\none'); finish
    rows-count     | -  | 1  | FAIL: t:2: 1 fields, not 2: c && ok: a && ok: d | printf 'a|b\nc\nd|e\n' >t; while next_row x y; do ok "$x"; done < <(rows t 2); finish
    rows-too-many  | -  | 1  | FAIL: t:2: 3 fields, not 2: c{bar}x{bar}y && ok: a && ok: d | printf 'a|b\nc|x|y\nd|e\n' >t; while next_row x y; do ok "$x"; done < <(rows t 2); finish
    rows-stray-bar | -  | 1  | FAIL: t:1: 3 fields, not 2: a{bar}b{bar} && FAIL: t: no rows | printf 'a|b|\n' >t; while next_row x y; do ok "$x"; done < <(rows t 2); finish
    rows-few-names | -  | 1  | FAIL: t:1: next_row was given 1 names for a row of 2 fields && !ok: a | printf 'a|b\n' >t; while next_row x; do ok "$x"; done < <(rows t 2); finish
    rows-many-names | - | 1  | FAIL: t:1: next_row was given 3 names for a row of 2 fields && !ok: a | printf 'a|b\n' >t; while next_row x y z; do ok "$x"; done < <(rows t 2); finish
    rows-kind-exact | - | 0  | ok: b && !ok: c && !ok: d | printf 'k|b\nkk|c\n k2 |d\n' >t; while next_row x; do ok "$x"; done < <(rows -k k t 1); finish
    rows-no-verdict | - | 1  | FAIL: t:1: the row gave no verdict && ok: b | printf 'a\nb\n' >t; while next_row x; do [ "$x" = a ] || ok "$x"; done < <(rows t 1); finish
    rows-skip-row  | MODEFLAG_NO_SKIPS=1 | 0 | skipped: a && ok: b | printf 'a\nb\n' >t; while next_row x; do if [ "$x" = a ]; then skip_row "$x"; else ok "$x"; fi; done < <(rows t 1); finish
    rows-break     | -  | 1  | ok: a && FAIL: t: the table ended after 1 of its 2 rows | printf 'a\nb\n' >t; while next_row x; do ok "$x"; break; done < <(rows t 1); finish
    rows-break-then-other | - | 1 | ok: a && ok: c && FAIL: t: the table ended after 1 of its 2 rows | printf 'a\nb\n' >t; printf 'c\n' >u; while next_row x; do ok "$x"; break; done < <(rows t 1); while next_row x; do ok "$x"; done < <(rows u 1); finish
    rows-two-tables | - | 0  | ok: a && ok: b && ok: c | printf 'a\nb\n' >t; printf 'c\n' >u; while next_row x; do ok "$x"; done < <(rows t 1); while next_row x; do ok "$x"; done < <(rows u 1); finish
    rows-none      | -  | 1  | FAIL: t: no rows && ok: after | printf '# only a note\n' >t; while next_row x; do ok "$x"; done < <(rows t 1); ok after; finish
    rows-missing   | -  | 1  | FAIL: rows: cannot read the table t | while next_row x; do ok "$x"; done < <(rows t 1); finish
    rows-cut-short | -  | 1  | ok: a && FAIL: t: its reader ended before the table did (rows did not run to its end) | while next_row x; do ok "$x"; done < <(printf 'H\037t\0372\nR\037t:1\037a\037\n'); finish
    needs-unknown  | MODEFLAG_TEST_REQUIRES=wings | 1 | FAIL: unknown need 'wings' in MODEFLAG_TEST_REQUIRES && !ok: reached | ok reached; finish
    needs-strace   | MODEFLAG_TEST_REQUIRES=strace PATH=@strace | 0 | ok: reached | ok reached; finish
    needs-no-strace | MODEFLAG_TEST_REQUIRES=strace PATH=@nostrace | 77 | skipped: it needs strace (Debian package strace) && !ok: reached | ok reached; finish
    needs-no-strace-ci | MODEFLAG_TEST_REQUIRES=strace PATH=@nostrace MODEFLAG_NO_SKIPS=1 | 1 | FAIL: it needs strace (Debian package strace) (a skip, where every test must run) && !ok: reached | ok reached; finish
    needs-root     | MODEFLAG_TEST_REQUIRES=root PATH=@root | 0 | ok: reached | ok reached; finish
    needs-root-user | MODEFLAG_TEST_REQUIRES=root PATH=@user | 77 | skipped: it needs root && !ok: reached | ok reached; finish
    needs-two      | MODEFLAG_TEST_REQUIRES=strace+root PATH=@user | 77 | skipped: it needs root && !ok: reached | ok reached; finish
    sbin-path      | PATH=@user | 0 | ok: the sbin folders after the caller's PATH | case :$PATH: in :*/path-user:/usr/local/sbin:/usr/sbin:/sbin:) ok "the sbin folders after the caller's PATH" ;; esac; finish
    skip-row       | MODEFLAG_NO_SKIPS=1 | 0 | skipped: a row elsewhere && ok: after it | skip_row "a row elsewhere"; ok "after it"; finish
    skip-row-fail  | -  | 1  | skipped: a row elsewhere && FAIL: another | skip_row "a row elsewhere"; fail another; finish
    skip-sh        | -  | 77 | skipped: no such target here      | exec sh "$SKIP_SH" "no such target here"
    skip-sh-ci     | MODEFLAG_NO_SKIPS=1 | 77 | skipped: no such target here | exec sh "$SKIP_SH" "no such target here"
    error-german   | LOCALE=de_DE | 1 | FAIL: a shell error: {d}: line 2: nope: unbound variable && !ok: reached | set -u; echo $nope; ok reached; finish
    error-turkish  | LOCALE=tr_TR | 1 | ok: a && FAIL: a shell error: {d}: line 2: nope: unbound variable && ok: after | set -u; (ok a; echo $nope); x=$(echo $nope); ok after; finish
    not-found-german | LOCALE=de_DE | 1 | ok: after && FAIL: a FAIL was given in a subshell, or the shell reported an error (above) | no-such-command-here; ok after; finish
    programs-german | LOCALE=de_DE | 0 | ok: nope ist nicht gesetzt. | said=$(bash -c 'set -u; : $nope' 2>&1); ok "${said##*: }"; finish
ROWS

# Drivers registered by modeflag_driver_test and run by ctest: a FAIL line
# after the first fails the test whatever its status, and a need this
# machine does not meet (strace, on a PATH without it) skips the test with
# its reason.
if [ -n "$driver_test" ]; then
    project=$work/registered
    mkdir -p "$project/tests/group" && ln -s "$lib_sh" "$project/tests/lib.sh" || die "cannot make the registered drivers' tree"
    printf '%s\n' '. "$(dirname "$0")/../lib.sh"' 'ok first' 'echo "FAIL: late"' 'finish' >"$project/tests/group/late-fail.sh"
    printf '%s\n' '. "$(dirname "$0")/../lib.sh"' 'ok reached' 'finish' >"$project/tests/group/needs-strace.sh"
    {
        echo 'cmake_minimum_required(VERSION 3.18)'
        echo 'project(registered NONE)'
        echo 'enable_testing()'
        echo "include([==[$driver_test]==])"
        echo "modeflag_driver_test(late-fail COMMAND [==[$(type -P bash)]==] [==[$project/tests/group/late-fail.sh]==])"
        echo "modeflag_driver_test(needs-strace COMMAND [==[$(type -P bash)]==] [==[$project/tests/group/needs-strace.sh]==] REQUIRES strace)"
    } >"$project/CMakeLists.txt"
    if ! "$(dirname "$ctest")/cmake" -S "$project" -B "$project/build" >"$work/configure.out" 2>&1; then
        echo "FAIL: the registered drivers cannot be configured:"
        sed 's/^/  | /' "$work/configure.out"
        failures=$((failures + 1))
    else
        (cd "$project/build" && env -u MODEFLAG_NO_SKIPS PATH="$work/path-nostrace" "$ctest" --output-on-failure) \
            >"$work/ctest.out" 2>&1
        problems=()
        grep -qE 'late-fail .*\*\*\*Failed' "$work/ctest.out" ||
            problems+=("late-fail, a FAIL line after the first and status 0, did not fail")
        grep -qE 'needs-strace .*\*\*\*Skipped' "$work/ctest.out" ||
            problems+=("needs-strace, on a PATH without strace, was not skipped")
        grep -qxF 'skipped: it needs strace (Debian package strace)' "$project/build/Testing/Temporary/LastTest.log" ||
            problems+=("needs-strace did not give its reason")
        if [ ${#problems[@]} = 0 ]; then
            echo "ok: registered: a late FAIL line fails the test, and an unmet need skips it with its reason"
        else
            echo "FAIL: registered: $(printf '%s; ' "${problems[@]}")ctest printed:"
            sed 's/^/  | /' "$work/ctest.out"
            failures=$((failures + 1))
        fi
    fi
fi

[ "$failures" = 0 ] || exit 1
if [ "$skips" != 0 ]; then
    [ -z "${MODEFLAG_NO_SKIPS:-}" ] || die "$skips rows skipped, where every test must run"
    exit 77
fi
