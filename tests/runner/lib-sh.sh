#!/bin/bash
# Tests of tests/lib.sh, the protocol every driver keeps, and of
# tests/skip.sh, the skip decided at configure time: one row per case, each a
# driver that sources lib.sh as the real ones do and then runs the row's
# code, checked by its exit status and its lines.
#
# It alone of the drivers does not source lib.sh: a lib.sh whose fail()
# printed and counted nothing would pass its own test. It keeps the same
# protocol (ok: and FAIL: lines, status 1 on a failure) by itself.
#
# usage: lib-sh.sh LIB_SH SKIP_SH

set -u
lib_sh=$1 skip_sh=$2
failures=0
work=$(mktemp -d "${TMPDIR:-/tmp}/modeflag-lib-sh.XXXXXX") || {
    echo "FAIL: cannot make a work folder in ${TMPDIR:-/tmp}"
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
    for tool in mktemp chmod rm sed grep id unshare dirname readlink awk; do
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

# name | environment ("-": none; "+" for a blank) | status | lines it prints, exactly ("!": a line it
# must not print; " && " between; "{q}": the indent of quoted output) | the driver's code after it sources lib.sh
while IFS='|' read -r name environment status lines code; do
    name=$(echo $name) environment=$(echo $environment) status=$(echo $status)
    [ -n "$name" ] || continue
    driver=$work/tests/group/$name.sh
    {
        echo '. "$(dirname "$0")/../lib.sh"'
        echo "$code"
    } >"$driver"
    settings=()
    for setting in $environment; do
        case $setting in
        -) ;;
        PATH=@*) settings+=("PATH=$work/path-${setting#PATH=@}") ;;
        *) settings+=("${setting//+/ }") ;;
        esac
    done
    env -u MODEFLAG_NO_SKIPS -u MODEFLAG_TEST_REQUIRES TMPDIR="$work" SKIP_SH="$skip_sh" \
        ${settings[@]+"${settings[@]}"} "$(type -P bash)" "$driver" >"$work/out" 2>&1 </dev/null
    actual_status=$?
    problems=()
    [ "$actual_status" = "$status" ] || problems+=("exit status $actual_status, expected $status")
    while IFS= read -r line; do
        case $line in
        '') ;;
        '!'*) ! grep -qxF -- "${line#!}" "$work/out" || problems+=("a line '${line#!}'") ;;
        *) grep -qxF -- "$line" "$work/out" || problems+=("no line '$line'") ;;
        esac
    done < <(sed -e 's/ && /\n/g' <<<"$lines" | sed -e 's/^ *//' -e 's/ *$//' -e 's/{q}/  | /')
    # The driver's work folder, which it names, is gone when it ends.
    left=$(sed -n 's/^work=//p' "$work/out")
    [ -z "$left" ] || [ ! -e "$left" ] || problems+=("its work folder $left is left behind")
    if [ ${#problems[@]} = 0 ]; then
        echo "ok: $name: status $actual_status"
    else
        echo "FAIL: $name: $(printf '%s; ' "${problems[@]}")the driver printed:"
        sed 's/^/  | /' "$work/out"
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
    caught-other   | -  | 1  | FAIL: not caught: the RELRO check: the check must fail with a FAIL line matching 'RELRO'; status 1 | caught -m RELRO "the RELRO check" sh -c 'echo "FAIL: no BIND_NOW"; exit 1'; finish
    needs-unknown  | MODEFLAG_TEST_REQUIRES=wings | 1 | FAIL: unknown need 'wings' in MODEFLAG_TEST_REQUIRES && !ok: reached | ok reached; finish
    needs-strace   | MODEFLAG_TEST_REQUIRES=strace PATH=@strace | 0 | ok: reached | ok reached; finish
    needs-no-strace | MODEFLAG_TEST_REQUIRES=strace PATH=@nostrace | 77 | skipped: it needs strace (Debian package strace) && !ok: reached | ok reached; finish
    needs-no-strace-ci | MODEFLAG_TEST_REQUIRES=strace PATH=@nostrace MODEFLAG_NO_SKIPS=1 | 1 | FAIL: it needs strace (Debian package strace) (a skip, where every test must run) && !ok: reached | ok reached; finish
    needs-root     | MODEFLAG_TEST_REQUIRES=root PATH=@root | 0 | ok: reached | ok reached; finish
    needs-root-user | MODEFLAG_TEST_REQUIRES=root PATH=@user | 77 | skipped: it needs root && !ok: reached | ok reached; finish
    needs-two      | MODEFLAG_TEST_REQUIRES=strace+root PATH=@user | 77 | skipped: it needs root && !ok: reached | ok reached; finish
    skip-row       | MODEFLAG_NO_SKIPS=1 | 0 | skipped: a row elsewhere && ok: after it | skip_row "a row elsewhere"; ok "after it"; finish
    skip-row-fail  | -  | 1  | skipped: a row elsewhere && FAIL: another | skip_row "a row elsewhere"; fail another; finish
    skip-sh        | -  | 77 | skipped: no such target here      | exec sh "$SKIP_SH" "no such target here"
    skip-sh-ci     | MODEFLAG_NO_SKIPS=1 | 77 | skipped: no such target here | exec sh "$SKIP_SH" "no such target here"
ROWS

[ "$failures" = 0 ]
