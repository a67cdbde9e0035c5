#!/bin/bash
# Runs one case of a case table against a built modeflag that loads the
# recording double, and shows each difference from the expected as a diff.
#
# usage: run-case.sh TABLE NAME TOOL DOUBLE_DIR [EMULATOR...]

set -u
table=$1 name=$2 tool=$3 double_dir=$4
shift 4
emulator=("$@")

trim() {
    local text=$1
    text=${text#"${text%%[![:space:]]*}"}
    printf '%s' "${text%"${text##*[![:space:]]}"}"
}

found=
while IFS='|' read -r row_name args stdout_to result status stdout calls; do
    if [ "$(trim "$row_name")" = "$name" ]; then
        found=1
        break
    fi
done <"$table"
if [ -z "$found" ]; then
    echo "no case named $name in $table"
    exit 1
fi
args=$(trim "$args") stdout_to=$(trim "$stdout_to") result=$(trim "$result")
status=$(trim "$status") stdout=$(trim "$stdout") calls=$(trim "$calls")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The double records calls here. The stand-in library, if it were the one
# loaded, would create its store folder instead.
export LD_LIBRARY_PATH=$double_dir
export MIPC_DOUBLE_LOG=$work/calls MIPC_DOUBLE_RESULT=$result
export MIPC_STORE_DIR=$work/store TMPDIR=$work
unset XDG_RUNTIME_DIR

eval "set -- $args"
case $stdout_to in
pipe) "${emulator[@]}" "$tool" "$@" <&- >"$work/stdout" 2>"$work/stderr" ;;
closed) "${emulator[@]}" "$tool" "$@" <&- >&- 2>"$work/stderr" ;;
full) "${emulator[@]}" "$tool" "$@" <&- >/dev/full 2>"$work/stderr" ;;
broken)
    # A pipe whose reader has gone before the tool starts; SIGPIPE as a
    # shell leaves it, whatever this script inherited.
    mkfifo "$work/pipe"
    exec 3<>"$work/pipe" 4>"$work/pipe" 3<&-
    env --default-signal=PIPE "${emulator[@]}" "$tool" "$@" <&- >&4 2>"$work/stderr"
    ;;
*)
    echo "$name: unknown stdout target '$stdout_to'"
    exit 1
    ;;
esac
actual_status=$?

failed=0
check() { # what expected-file actual-file
    if ! diff -u --label "expected $1" --label "actual $1" "$2" "$3"; then
        failed=1
    fi
}

if [ "$stdout_to" = pipe ]; then
    printf '%b' "$stdout" >"$work/expected-stdout"
    check stdout "$work/expected-stdout" "$work/stdout"
fi
check stderr /dev/null "$work/stderr"
check status <(echo "$status") <(echo "$actual_status")
[ "$calls" = - ] && calls=
printf '%s' "${calls:+$calls$'\n'}" >"$work/expected-calls"
touch "$work/calls"
check calls "$work/expected-calls" "$work/calls"
if [ -e "$work/store" ]; then
    echo "the stand-in library was loaded, not the recording double in $double_dir"
    failed=1
fi

exit $failed
