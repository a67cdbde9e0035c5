# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The protocol every test driver keeps, sourced first:
#
#   . "$(dirname "$0")/../lib.sh"        (from tests/<group>/)
#
# - ok WHAT, fail WHAT, skip WHY: one line each, "ok: ", "FAIL: ",
#   "skipped: ". A FAIL line fails the test whatever its exit status (the
#   test is registered by modeflag_driver_test, which says so to ctest).
# - quote: a sub-run's output, indented so that its own FAIL lines are
#   shown, not counted.
# - caught [-m REGEX] WHAT COMMAND...: a check of a check. COMMAND is run
#   on a fixture with one fault, and must fail: exit non-zero and print a
#   FAIL line of its own, at the start of a line (one matching REGEX, with
#   -m); a quoted one of a run inside it does not count.
# - checked CHECK...: CHECK, whose verdicts are ok and fail lines, with
#   the status of whether it gave no FAIL: a check for caught whose own
#   status says nothing.
# - rows and next_row: the tables' one reader (cmake/rows.sh). Each row
#   must give a verdict, and each table be read to its end.
# - $work: a folder of the driver's own, removed on exit, also as TMPDIR.
#   It lies in MODEFLAG_TEST_WORK (the build's Testing/work, set by
#   modeflag_driver_test), where the build's own programs may run, and only
#   when that is unset, run by hand, in TMPDIR.
# - PATH: the caller's, with the sbin folders after it.
# - LC_ALL: C for the shell itself (its messages), not exported; the
#   programs it runs get the caller's locale. A driver that parses a
#   program's output says LC_ALL=C where it calls it.
# - finish: the verdict, last: 1 if anything failed, else 77 (skipped) if
#   anything was skipped, else 0.
# - verdict_of STATUS: the verdict, last, of a run of this driver that it
#   handed itself over to (0, 1 or 77); any other status is a FAIL.
# - skip_row WHY: one row of a table that this build cannot have, decided
#   by its configuration as a configure-time skip is (the build's own
#   toolchain file fixes its root, say): "skipped: WHY", and the test goes
#   on; its verdict and MODEFLAG_NO_SKIPS are not touched.
# - elf_facts FILE [KEY]: the one ELF reader's facts of FILE; one it cannot
#   read stops the driver (die).
# - file_uri PATH: PATH as a file:// URI, its blanks as %20, for a tool
#   that splits its lines at blanks (apt's sources).
# - die WHY: a fault of the test itself (a fixture that cannot be made):
#   a FAIL line and status 1 at once, also from a subshell or a $(...).
# - git reads a checkout of another user's too (GIT_CONFIG_GLOBAL).
#
# A driver that ends without its verdict fails: a shell error (an unset
# variable, a command not found, a syntax error), wherever it happens, in
# a loop or a subshell too, is a FAIL line, and so is an exit before
# finish.
#
# What a test needs of the machine is declared where it is registered
# (REQUIRES root, namespaces, strace), and checked here before the driver's
# first step: a need this machine does not meet skips the test with its
# reason. With MODEFLAG_NO_SKIPS set (the test command does so in CI, where
# every need is installed), a skip is a failure.

failures=0 skips=0 verdicts=0
# The shell's own messages in the C locale, which the stderr watch below
# reads; the programs it runs keep the caller's language. bash takes its
# locale from LC_ALL when that is assigned, and a variable that is not
# exported reaches no program: the caller's LC_ALL goes on to them as each
# category it stood for.
if [ -n "${LC_ALL:-}" ]; then
    for category in LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_MESSAGES LC_PAPER LC_NAME \
        LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION; do
        export "$category=$LC_ALL"
    done
    unset category
fi
export -n LC_ALL
LC_ALL=C
# The folder of this file (of the one a link to it names), asked of no other
# program where it can be: every driver, those of nested runs too, starts here.
lib_file=${BASH_SOURCE[0]}
[ ! -L "$lib_file" ] || lib_file=$(readlink -f "$lib_file")
[[ $lib_file = */* ]] || lib_file=./$lib_file
[[ $lib_file = /* ]] || lib_file=$PWD/$lib_file
lib_dir=${lib_file%/*}
unset lib_file
. "$lib_dir/sbin-path.sh"
work_root=${MODEFLAG_TEST_WORK:-${TMPDIR:-/tmp}}
[ -d "$work_root" ] || mkdir -p "$work_root" 2>/dev/null
work=$(mktemp -d "$work_root/modeflag-${0##*/}.XXXXXX") || {
    echo "FAIL: cannot make a work folder in $work_root"
    exit 1
}
unset work_root
# The driver's own process, and its standard output: a verdict given in a
# subshell or a $(...) is written there, and marked for finish.
driver_pid=$$
exec {driver_stdout}>&1
# A fixture may take its own write bits away.
trap 'driver_exit $?' EXIT
export TMPDIR=$work

# Standard error goes through a watch that passes it on and turns each of
# the shell's own errors ("FILE: line N: ...") into a FAIL line.
exec {driver_stderr}>&2
exec 2> >(
    while IFS= read -r line; do
        printf '%s\n' "$line" >&"$driver_stderr"
        case $line in
        *": line "[0-9]*": "*)
            echo "FAIL: a shell error: $line" >&"$driver_stdout"
            # (An error that stopped the driver may have had its work folder removed.)
            { : >"$work/.failed"; } 2>/dev/null
            ;;
        esac
    done
)
stderr_watch=$!

# in_subshell: this is a subshell of the driver (not a run it checks).
in_subshell() { [ "$BASHPID" != "$driver_pid" ] && [ -z "${checking:-}" ]; }

driver_exit() {
    local status=$1
    if [ -z "${finished:-}" ] && [ "$status" != 0 ] && [ -z "${died:-}" ]; then
        echo "FAIL: the driver ended with status $status before its verdict (an error stopped it)" >&"$driver_stdout"
    elif [ -z "${finished:-}" ] && [ -z "${died:-}" ]; then
        echo "FAIL: the driver ended before its verdict (finish)" >&"$driver_stdout"
        status=1
    fi
    # The watch's mark of a shell error lands in $work: it must have
    # ended before $work goes, and its mark fails a verdict of 0 too.
    end_stderr_watch
    if [ "$status" = 0 ] && [ -e "$work/.failed" ]; then
        echo "FAIL: a FAIL was given in a subshell, or the shell reported an error (above)" >&"$driver_stdout"
        status=1
    fi
    # Where a fixture took its folders' write bits away, they get them
    # back, its folders only: a file may be a hard link of another's (a
    # target root copied with cp -al), whose modes are not this test's to
    # change.
    rm -rf "$work" 2>/dev/null || {
        find "$work" -type d ! -perm -u=rwx -exec chmod u+rwx {} + 2>/dev/null
        rm -rf "$work"
    }
    exit "$status"
}

# Each ok, FAIL and skip line is a verdict, counted in $verdicts: a table
# whose row gives none can say so.
ok() {
    echo "ok: $*"
    verdicts=$((verdicts + 1))
}
fail() {
    if in_subshell; then
        echo "FAIL: $*" >&"$driver_stdout"
        : >"$work/.failed"
    elif [ -n "${checking:-}" ]; then
        echo "FAIL: $*" >&"$checking_stdout"
    else
        echo "FAIL: $*"
    fi
    failures=$((failures + 1)) verdicts=$((verdicts + 1))
}
skip() {
    if [ -n "${MODEFLAG_NO_SKIPS:-}" ]; then
        fail "$* (a skip, where every test must run)"
    else
        echo "skipped: $*"
        skips=$((skips + 1)) verdicts=$((verdicts + 1))
    fi
}
skip_row() {
    echo "skipped: $*"
    verdicts=$((verdicts + 1))
}
die() {
    if in_subshell; then
        # The driver stops too, once this subshell has ended.
        echo "FAIL: $*" >&"$driver_stdout"
        : >"$work/.failed"
        kill -USR1 "$driver_pid"
    elif [ -n "${checking:-}" ]; then
        echo "FAIL: $*" >&"$checking_stdout"
    else
        echo "FAIL: $*"
    fi
    died=yes
    exit 1
}
trap 'died=yes; exit 1' USR1
quote() { sed 's/^/  | /'; }
file_uri() {
    local path=${1//%/%25}
    echo "file://${path// /%20}"
}
finish() {
    _row_said
    [ -z "$row_table" ] || fail "$row_table: the table ended after $row_count of its $row_total rows"
    end_stderr_watch
    [ ! -e "$work/.failed" ] || [ "$failures" != 0 ] ||
        fail "a FAIL was given in a subshell, or the shell reported an error (above)"
    finished=yes
    [ "$failures" = 0 ] || exit 1
    [ "$skips" = 0 ] || exit 77
    exit 0
}

# The watch has passed on all of standard error, and made its mark, once
# it has ended.
end_stderr_watch() {
    [ -z "${stderr_watch_ended:-}" ] || return 0
    exec 2>&"$driver_stderr"
    wait "$stderr_watch"
    stderr_watch_ended=yes
}

verdict_of() {
    case $1 in
    0 | 1 | 77)
        finished=yes
        exit "$1"
        ;;
    *) die "the run it handed over to ended with status $1" ;;
    esac
}

# caught [-m REGEX] WHAT COMMAND...
caught() {
    local pattern='' what output status
    if [ "$1" = -m ]; then
        pattern=$2
        shift 2
    fi
    what=$1
    shift
    # What the check says goes to the output taken here even from a part
    # of it whose output it takes itself ($(...), a redirection).
    output=$(
        checking=yes
        exec {checking_stdout}>&1
        "$@" 2>&1
    )
    status=$?
    if [ "$status" != 0 ] && grep -qE "^FAIL: .*$pattern" <<<"$output"; then
        ok "caught: $what (status $status)"
    else
        fail "not caught: $what: the check must fail with a FAIL line${pattern:+ matching '$pattern'}; status $status"
    fi
    quote <<<"$output"
}

# checked CHECK...
checked() {
    local before=$failures
    "$@"
    [ "$failures" = "$before" ]
}

. "$lib_dir/../cmake/rows.sh"

# git reads a checkout that another user owns as it is (root running the
# tests of a user's clone), where it would refuse it as of dubious
# ownership: the tests only read the source's files and history. The
# setting is in a global configuration of the driver's own, which takes
# the user's own in: git passes no -c setting on to the upload-pack of a
# local clone.
printf '[include]\n\tpath = %s\n\tpath = %s\n[safe]\n\tdirectory = *\n' \
    "${GIT_CONFIG_GLOBAL:-${HOME:-/nonexistent}/.gitconfig}" "${XDG_CONFIG_HOME:-${HOME:-/nonexistent}/.config}/git/config" \
    >"$work/.gitconfig"
export GIT_CONFIG_GLOBAL=$work/.gitconfig

# elf_facts FILE [KEY]: what cmake/elf-facts.sh, the one ELF reader, prints
# of FILE (with READELF from the environment). A reader that cannot run or
# read the file stops the driver with a FAIL: an empty fact would pass for
# one the file lacks.
elf_reader=$lib_dir/../cmake/elf-facts.sh
elf_facts() {
    local facts
    facts=$(bash "$elf_reader" "$@" 2>"$work/.elf-facts.err") ||
        die "the ELF reader ($elf_reader) cannot read $1: $(tr '\n' ' ' <"$work/.elf-facts.err")"
    printf '%s\n' "$facts"
}

# The needs declared for this test (MODEFLAG_TEST_REQUIRES, set by
# modeflag_driver_test).
for need in ${MODEFLAG_TEST_REQUIRES:-}; do
    unmet=
    case $need in
    root) [ "$(id -u)" = 0 ] || unmet="it needs root" ;;
    namespaces) unshare -r true 2>/dev/null || unshare -m true 2>/dev/null ||
        unmet="it needs user or mount namespaces, which this machine does not give (unshare -r true fails)" ;;
    strace) command -v strace >/dev/null || unmet="it needs strace (Debian package strace)" ;;
    *) die "unknown need '$need' in MODEFLAG_TEST_REQUIRES" ;;
    esac
    if [ -n "$unmet" ]; then
        skip "$unmet"
        finish
    fi
done
unset need unmet
