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
#   FAIL line (one matching REGEX, with -m).
# - $work: a folder of the driver's own, removed on exit, also as TMPDIR.
# - finish: the verdict, last: 1 if anything failed, else 77 (skipped) if
#   anything was skipped, else 0.
# - skip_row WHY: one row of a table that this build cannot have, decided
#   by its configuration as a configure-time skip is (the build's own
#   toolchain file fixes its root, say): "skipped: WHY", and the test goes
#   on; its verdict and MODEFLAG_NO_SKIPS are not touched.
# - die WHY: a fault of the test itself (a fixture that cannot be made):
#   a FAIL line and status 1 at once.
#
# What a test needs of the machine is declared where it is registered
# (REQUIRES root, namespaces, strace), and checked here before the driver's
# first step: a need this machine does not meet skips the test with its
# reason. With MODEFLAG_NO_SKIPS set (the test command does so in CI, where
# every need is installed), a skip is a failure.

failures=0 skips=0 verdicts=0
work=$(mktemp -d "${TMPDIR:-/tmp}/modeflag-${0##*/}.XXXXXX") || {
    echo "FAIL: cannot make a work folder in ${TMPDIR:-/tmp}"
    exit 1
}
# A fixture may take its own write bits away.
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
export TMPDIR=$work

# Each ok, FAIL and skip line is a verdict, counted in $verdicts: a table
# whose row gives none can say so.
ok() {
    echo "ok: $*"
    verdicts=$((verdicts + 1))
}
fail() {
    echo "FAIL: $*"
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
skip_row() { echo "skipped: $*"; }
die() {
    echo "FAIL: $*"
    exit 1
}
quote() { sed 's/^/  | /'; }
finish() {
    [ "$failures" = 0 ] || exit 1
    [ "$skips" = 0 ] || exit 77
    exit 0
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
    output=$("$@" 2>&1)
    status=$?
    if [ "$status" != 0 ] && grep -qE "^FAIL: .*$pattern" <<<"$output"; then
        ok "caught: $what (status $status)"
    else
        fail "not caught: $what: the check must fail with a FAIL line${pattern:+ matching '$pattern'}; status $status"
    fi
    quote <<<"$output"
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
