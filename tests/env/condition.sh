#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# Whether an environment of tests/env/environments.tab is what its row
# says, checked from inside its run (its user, mounts, umask and
# environment), in its clone, before anything runs there:
#
#   bash tests/env/condition.sh USER CLONE [SETTING...]
#
# with the row's own fields (tests/env/run.sh runs it so). It prints
# "condition: holds: ..." with what it found, or one line "condition: ..."
# for each part of the row that does not hold, naming what it found, and
# exits 1. tests/env/condition-fails.sh makes each part fail once.

set -u
user=$1 clone=$2
shift 2
# The run's locale, for the tools that must speak it; this script's own
# parses are made in C.
run_lc_all=${LC_ALL-} run_has_lc_all=${LC_ALL+set}
export LC_ALL=C
problems=() found=()
problem() { problems+=("$*"); }

in_run_locale() {
    if [ -n "$run_has_lc_all" ]; then
        LC_ALL=$run_lc_all "$@"
    else
        env -u LC_ALL "$@"
    fi
}

# The user, and a user's home of its own.
uid=$(id -u) name=$(id -un)
if [ "$user" = root ]; then
    want_uid=0
else
    want_uid=$(id -u "$user" 2>/dev/null) || want_uid="(no user $user)"
fi
[ "$uid" = "$want_uid" ] || problem "the run's user is $name (uid $uid), not $user"
found+=("user $name")
if [ "$user" != root ]; then
    home=$(stat -c '%U %a' "$HOME" 2>&1)
    [ "$HOME" = "/home/$user" ] && [ "$home" = "$user 700" ] ||
        problem "HOME is $HOME ($home), not /home/$user, $user's with mode 700"
    found+=("HOME $HOME ($home)")
fi

# The clone's path, byte for byte, with the modes of its folders.
here=$(pwd -P) want=
IFS=/ read -ra parts <<<"${clone#"~/"}"
for part in "${parts[@]}"; do want+=/${part%:[0-7][0-7][0-7]*}; done
# shellcheck disable=SC2088 # the table's own spelling of the user's home
if [[ $clone = '~/'* ]]; then
    [ "$here" = "/home/$user$want" ] || problem "the run is in $(printf %q "$here"), not in $(printf %q "/home/$user$want")"
else
    [ "${here%"$want"}" != "$here" ] || problem "the run is in $(printf %q "$here"), not in a folder ending $(printf %q "$want")"
fi
folder=$here
for ((i = ${#parts[@]} - 1; i >= 0; i--)); do
    if [[ ${parts[i]} =~ :([0-7]{3,4})$ ]]; then
        mode=$(stat -c %a "$folder")
        [ "$((8#$mode))" = "$((8#${BASH_REMATCH[1]}))" ] ||
            problem "the folder $(printf %q "$folder") has mode $mode, not ${BASH_REMATCH[1]}"
        found+=("${folder##*/} mode $mode")
    fi
    folder=${folder%/*}
done
found+=("in $(printf %q "$here")")

for setting; do
    case $setting in
    umask=*)
        want=$(printf %04o "$((8#${setting#umask=}))")
        [ "$(umask)" = "$want" ] || problem "the run's umask is $(umask), not $want"
        file=$(find . -path ./build -prune -o -perm "/$want" -print -quit)
        [ -z "$file" ] ||
            problem "the clone's ${file#./} has mode $(stat -c %a "$file"), which umask $want does not give"
        found+=("umask $(umask)")
        ;;
    tmp=noexec)
        if [ -z "${TMPDIR:-}" ] || [ ! -d "$TMPDIR" ]; then
            problem "TMPDIR is '${TMPDIR-}', no folder"
        else
            options=$(findmnt -no OPTIONS --target "$TMPDIR")
            [[ ,$options, = *,noexec,* ]] || problem "TMPDIR $TMPDIR lies on a mount without noexec ($options)"
            if probe=$(mktemp "$TMPDIR/condition.XXXXXX") && printf '#!/bin/sh\nexit 0\n' >"$probe" &&
                chmod +x "$probe"; then
                ! "$probe" 2>/dev/null || problem "a script in TMPDIR $TMPDIR ran"
                rm -f "$probe"
            else
                problem "no script could be made in TMPDIR $TMPDIR"
            fi
            found+=("TMPDIR $TMPDIR ($options)")
        fi
        ;;
    path=*)
        [ "$PATH" = "${setting#path=}" ] || problem "PATH is $PATH, not ${setting#path=}"
        found+=("PATH $PATH")
        ;;
    sysroot=read-only)
        sysroot=/home/sdk/sysroot
        if [ ! -d "$sysroot/usr/lib" ]; then
            problem "no sysroot at $sysroot"
        else
            writable=$(find "$sysroot" -writable -print -quit 2>/dev/null)
            [ -z "$writable" ] || problem "$name may write $writable in the sysroot"
            ! touch "$sysroot/usr/lib/.condition" 2>/dev/null || problem "$name wrote into $sysroot/usr/lib"
            found+=("sysroot $sysroot, which $name cannot write")
        fi
        ;;
    source=export)
        [ ! -e .git ] || problem "the tree has a .git"
        if top=$(git rev-parse --show-toplevel 2>/dev/null); then
            problem "git finds a checkout of the tree at $top"
        fi
        found+=("no checkout")
        ;;
    owner=*)
        owner=${setting#owner=}
        stranger=$(find . ! -user "$owner" -print -quit 2>&1)
        [ "$(stat -c %U .)" = "$owner" ] && [ -z "$stranger" ] ||
            problem "the clone is not all $owner's: ${stranger:-.} is $(stat -c %U "${stranger:-.}")'s"
        [ "$owner" != "$name" ] || problem "the run's user owns the clone"
        status=$(git status 2>&1)
        [[ $status = *"dubious ownership"* ]] ||
            problem "git does not refuse the clone: git status says ${status%%$'\n'*}"
        found+=("clone $(stat -c %U .)'s, refused by git")
        ;;
    locale=*)
        locale=${setting#locale=}
        given='unset'
        [ -z "$run_has_lc_all" ] || given="'$run_lc_all'"
        [ "$given" = "'$locale'" ] || problem "LC_ALL is $given, not $locale"
        errors=$(in_run_locale locale 2>&1 >/dev/null)
        [ -z "$errors" ] || problem "locale says: ${errors%%$'\n'*}"
        first=$(printf 'B\na\n' | in_run_locale sort | head -n 1)
        [ "$first" = a ] || problem "sort puts B before a, as in the C locale"
        found+=("LC_ALL $run_lc_all")
        # A language other than English: the tools speak it.
        if [ "${locale%%[_.@]*}" != en ]; then
            header=$(in_run_locale readelf -h /bin/true 2>&1 | head -n 1)
            [ "$header" != "ELF Header:" ] || problem "readelf speaks English: $header"
            error=$(in_run_locale bash -c 'set -u; : "$nope"' 2>&1)
            [[ $error != *"unbound variable"* ]] || problem "bash speaks English: $error"
            found+=("readelf: $header" "bash: ${error#*: }")
        fi
        # Turkish: the capital of i is İ, not I.
        if [ "${locale%%[_.@]*}" = tr ]; then
            upper=$(in_run_locale bash -c 'word=i; echo "${word^^}"')
            [ "$upper" = İ ] || problem "the capital of i is $upper, not İ"
            found+=("the capital of i: $upper")
        fi
        ;;
    *) problem "no such setting: $setting" ;;
    esac
done

if [ ${#problems[@]} = 0 ]; then
    printf 'condition: holds: %s' "${found[0]}"
    printf ', %s' "${found[@]:1}"
    echo
    exit 0
fi
printf 'condition: %s\n' "${problems[@]}"
exit 1
