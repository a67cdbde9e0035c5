#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Runs the docs' boot script as written, under sh -e, against a stand-in
# "modeflag" on PATH for each way a run can end, and checks that the script
# goes on after a good run and stops, saying so on standard error, after
# anything else: the loader's refusal (status 1 with its message), a
# missing library (127) and usage (255).
#
# usage: boot-script.sh FILE FIRST_WORDS
#   the script is the literal block after the line of FILE that begins
#   with FIRST_WORDS

. "$(dirname "$0")/../lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/example.sh" "$1" "$2" >"$work/example" 2>"$work/example.err" || die "$(cat "$work/example.err")"
{
    cat "$work/example"
    echo 'echo reached >"$END"'
} >"$work/script"
mkdir "$work/bin"
cat >"$work/bin/modeflag" <<'STUB'
#!/bin/sh
echo "$@" >"$STUB/arguments"
cat "$STUB/stdout"
cat "$STUB/stderr" >&2
exit "$(cat "$STUB/status")"
STUB
chmod 755 "$work/bin/modeflag"

# case | what modeflag prints on stdout | on stderr | its status | the script then
while next_row name stdout stderr status expect; do
    printf '%b' "$stdout" >"$work/stdout"
    printf '%b' "$stderr" >"$work/stderr"
    echo "$status" >"$work/status"
    rm -f "$work/end" "$work/arguments"
    STUB=$work END=$work/end PATH="$work/bin:/usr/bin:/bin" sh -e "$work/script" >"$work/out" 2>"$work/err"
    ran=$?
    arguments=$(cat "$work/arguments" 2>/dev/null)
    [ "$arguments" = s ] || fail "$name: the script ran modeflag with '$arguments', not 's'"
    ended="it ended with status $ran$([ -f "$work/end" ] && echo ' at its end' || echo ' before its end')"
    ended="$ended, stdout '$(cat "$work/out")', stderr '$(cat "$work/err")'"
    if [ "$expect" = "goes on" ]; then
        if [ "$ran" = 0 ] && [ -f "$work/end" ] && [ ! -s "$work/err" ] && [ ! -s "$work/out" ]; then
            ok "$name: the script goes on, silently"
        else
            fail "$name: the script should go on silently; $ended"
        fi
    elif [ "$ran" != 0 ] && [ ! -f "$work/end" ] && grep -q "($status)" "$work/err" &&
        grep -qF "$(head -n 1 "$work/stderr")" "$work/err"; then
        ok "$name: the script stops with status $ran: $(head -n 1 "$work/err")"
    else
        fail "$name: the script should stop, naming status $status and the tool's message on stderr; $ended"
    fi
done < <(rows - 5 <<'CASES'
written|||1|goes on
loader refusal||modeflag: /lib/arm-linux-gnueabihf/libc.so.6: version `GLIBC_2.34' not found (required by modeflag)\n|1|stops
library missing||modeflag: error while loading shared libraries: libmipc.so: cannot open shared object file: No such file or directory\n|127|stops
usage|Error Usage .\nPlease give me modeflag "s" or "c"\n||255|stops
CASES
)
finish
