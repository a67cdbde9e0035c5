#!/bin/bash
# The check of lib.sh, the protocol every driver keeps: each row is a
# driver's body, run with lib.sh sourced (with MODEFLAG_NO_SKIPS set, or
# not), and the exit status and whether it printed a FAIL line that ctest
# must see. A protocol that counted a skip as a pass, or let a skip by
# where every test must run, would turn every skipped test green.

set -u
. "$(dirname "$0")/lib.sh"
lib=$(cd "$(dirname "$0")" && pwd)/lib.sh

while IFS='|' read -r name no_skips status failed body; do
    name=$(echo $name) no_skips=$(echo $no_skips) status=$(echo $status) failed=$(echo $failed)
    [ -n "$name" ] || continue
    output=$(env -u MODEFLAG_NO_SKIPS ${no_skips:+MODEFLAG_NO_SKIPS=1} MODEFLAG_TEST_REQUIRES= \
        bash -c ". \"\$1\"; $body" driver "$lib" 2>&1)
    actual=$?
    actual_failed=no
    grep -q '^FAIL: ' <<<"$output" && actual_failed=yes
    if [ "$actual" = "$status" ] && [ "$actual_failed" = "$failed" ]; then
        ok "$name: status $status, FAIL line: $failed"
    else
        fail "$name: status $actual, FAIL line: $actual_failed; expected status $status, FAIL line: $failed"
        quote <<<"$output"
    fi
done <<'ROWS'
passes          |   |  0 | no  | ok one; finish
fails           |   |  1 | yes | fail one; ok two; finish
skips           |   | 77 | no  | skip a reason; finish
skip-and-fail   |   |  1 | yes | skip a reason; fail one; finish
skip-in-ci      | 1 |  1 | yes | skip a reason; finish
dies            |   |  1 | yes | die a reason; ok one; finish
caught          |   |  0 | no  | caught one bash -c "echo FAIL: x; exit 1"; finish
not-caught      |   |  1 | yes | caught one true; finish
caught-status-0 |   |  1 | yes | caught one bash -c "echo FAIL: x; exit 0"; finish
caught-elsewise |   |  1 | yes | caught -m wanted one bash -c "echo FAIL: other; exit 1"; finish
ROWS
finish
