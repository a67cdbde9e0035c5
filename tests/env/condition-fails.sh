#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The env suite's condition check, tests/env/condition.sh, in environments
# made wrong on purpose: each row is an environment as a row of
# tests/env/environments.tab gives it (user, clone, settings), made as the
# env suite makes it but for one fault, and the check must fail with a
# line that names what it found. Made with no fault, it holds.
#
# usage: condition-fails.sh CONDITION_SH

. "$(dirname "$0")/../lib.sh"
condition=$1
for command in setpriv unshare mount findmnt git localedef readelf; do
    command -v "$command" >/dev/null || {
        skip "it needs $command"
        finish
    }
done
[ -e /usr/share/i18n/locales/fr_FR ] || {
    skip "it needs the locales' sources (Debian package locales) for localedef"
    finish
}
id nobody >/dev/null 2>&1 || {
    skip "this machine has no user nobody"
    finish
}
[ -d /home ] || {
    skip "this machine has no /home to show a user's home at"
    finish
}

# The locale the rows are handed, and one of that name that sorts as C.
locales=$work/locales
mkdir -p "$locales/right" "$locales/c-collation" "$locales/ascii-case" &&
    localedef -i fr_FR -f UTF-8 "$locales/right/fr_FR.UTF-8" &&
    localedef -i tr_TR -f UTF-8 "$locales/right/tr_TR.UTF-8" &&
    localedef -i C -f UTF-8 "$locales/c-collation/fr_FR.UTF-8" &&
    localedef -i fr_FR -f UTF-8 "$locales/ascii-case/tr_TR.UTF-8" ||
    die "cannot make the locales with localedef (Debian package locales)"
user_path=/usr/local/bin:/usr/bin:/bin

# check CASE FAULT USER CLONE SETTINGS: the condition check, in the
# environment of USER, CLONE and SETTINGS made wrong by FAULT (in
# $work/CASE); its "condition:" lines as FAIL lines where it fails.
check() {
    local dir=$work/$1 fault=$2 user=$3 clone=$4 settings=$5 setting part mode folder base inside script
    local umask=0022 clone_umask run_umask locale='' output status
    local home=$dir/home setup='' handed=() runner=() parts
    for setting in $settings; do
        case $setting in
        umask=*) umask=${setting#umask=} ;;
        locale=*) locale=${setting#locale=} ;;
        esac
    done
    clone_umask=$umask run_umask=$umask
    [ "$fault" != run-umask ] || run_umask=0022
    [ "$fault" != clone-umask ] || clone_umask=0022

    # The clone's folders, and the clone: a few files, a checkout where
    # git must refuse or find it.
    mkdir -p "$home" && cp "$condition" "$home/condition.sh" || die "cannot make $home"
    base=$dir part=$clone
    if [ "$user" = nobody ]; then
        base=$home/nobody part=${clone#"~/"}
        mkdir -m 0700 "$base"
        [ "$fault" != home-mode ] || chmod 0755 "$base"
    fi
    [ "$fault" != blank-lost ] || part=${part// /}
    [ "$fault" != letter-decomposed ] || part=${part//ä/a$'\xcc\x88'}
    IFS=/ read -ra parts <<<"$part"
    folder=$base
    for part in "${parts[@]}"; do
        mode=
        [[ ! $part =~ ^(.*):([0-7]{3,4})$ ]] || part=${BASH_REMATCH[1]} mode=${BASH_REMATCH[2]}
        [ "$fault" != folder-mode ] || [ -z "$mode" ] || mode=0755
        folder=$folder/$part
        mkdir -p "$folder" && { [ -z "$mode" ] || chmod "$mode" "$folder"; } || die "cannot make $folder"
    done
    rmdir "$folder"
    (
        umask "$clone_umask"
        mkdir -p "$folder/tests" && echo tree >"$folder/tests/file" || exit 1
        case " $settings :$fault" in
        *" owner="* | *:export-with-git) git -c init.defaultBranch=main init -q "$folder" ;;
        *:export-inside-checkout) git -c init.defaultBranch=main init -q "$dir" ;;
        esac
    ) || die "cannot make the clone $folder"
    inside=$folder
    if [ "$user" = nobody ]; then
        chown -R nobody: "$home/nobody" || die "cannot give $home/nobody to nobody"
        inside=/home/nobody${folder#"$home/nobody"}
    fi

    for setting in $settings; do
        case $setting in
        owner=*)
            [ "$fault" = owned-by-runner ] || chown -R "${setting#owner=}:" "$folder"
            [ "$fault" != git-trusts ] ||
                handed+=(GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0='*')
            ;;
        source=export) [ "$fault" = export-inside-checkout ] || handed+=(GIT_CEILING_DIRECTORIES="${inside%/*}") ;;
        tmp=noexec)
            mkdir -m 1777 "$home/tmp"
            if [ "$fault" = tmp-exec ]; then
                setup+=" && mount -t tmpfs -o nosuid,nodev,mode=1777 tmpfs /home/tmp"
            else
                setup+=" && mount -t tmpfs -o noexec,nosuid,nodev,mode=1777 tmpfs /home/tmp"
            fi
            [ "$fault" = tmp-not-handed ] || handed+=(TMPDIR=/home/tmp)
            ;;
        sysroot=read-only)
            [ "$fault" != no-sysroot ] || continue
            mkdir -p "$home/sdk/sysroot/usr/lib"
            if [ "$fault" = sysroot-writable ]; then
                chown -R nobody: "$home/sdk"
            else
                chmod -R a-w "$home/sdk"
            fi
            ;;
        locale=*)
            case $fault in
            locale-unset) handed+=(LOCPATH="$locales/right") ;;
            locale-not-made) handed+=(LOCPATH="$work/no-locales" LC_ALL="$locale") ;;
            c-collation) handed+=(LOCPATH="$locales/c-collation" LC_ALL="$locale") ;;
            ascii-case) handed+=(LOCPATH="$locales/ascii-case" LC_ALL="$locale") ;;
            *) handed+=(LOCPATH="$locales/right" LC_ALL="$locale") ;;
            esac
            # A machine without the language's messages of a tool.
            [ "$fault" != readelf-english ] || setup+=" && mount --bind /dev/null /usr/share/locale/${locale%%_*}/LC_MESSAGES/binutils.mo"
            [ "$fault" != bash-english ] || setup+=" && mount --bind /dev/null /usr/share/locale/${locale%%_*}/LC_MESSAGES/bash.mo"
            ;;
        esac
    done

    # shellcheck disable=SC2086 # the row's settings, a word each
    script="cd $(printf %q "$inside") && umask $run_umask && bash /home/condition.sh $(printf '%q ' "$user" "$clone" $settings)"
    if [ "$user" = nobody ]; then
        [ "$fault" = caller-path ] || handed+=(PATH="$user_path")
        [ "$fault" = caller-path ] && handed+=(PATH="$PATH")
        runner=(env -i HOME=/home/nobody ${handed[@]+"${handed[@]}"})
        [ "$fault" = root-user ] || runner=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups "${runner[@]}")
    else
        # Nothing of the caller's locale, git or TMPDIR but what is handed.
        runner=(env -i PATH="$PATH" HOME="$HOME" ${handed[@]+"${handed[@]}"})
    fi
    output=$(unshare -m bash -c "mount --bind $(printf %q "$home") /home$setup"' && exec "$@"' - \
        "${runner[@]}" bash -c "$script" 2>&1)
    status=$?
    quote <<<"$output"
    [ "$status" = 0 ] || grep '^condition: ' <<<"$output" | while IFS= read -r line; do fail "$line"; done
    return "$status"
}

# The same environments made right: the check holds, so each fault above
# is what it caught.
while next_row name user clone settings; do
    if output=$(check "$name" - "$user" "$clone" "$settings") && grep -q '^  | condition: holds: ' <<<"$output"; then
        ok "holds: $name"
    else
        fail "does not hold: $name, made right"
    fi
    quote <<<"$output"
done < <(rows - 4 <<EOF
right-root             | root   | private:0700/Gerät 2/mode flag | umask=077 tmp=noexec locale=fr_FR.UTF-8
right-user             | nobody | ~/mode flag           | path=$user_path tmp=noexec sysroot=read-only
right-owner            | root   | modeflag              | owner=nobody
right-export           | root   | modeflag              | source=export
right-turkish          | root   | modeflag              | locale=tr_TR.UTF-8
EOF
)

while next_row name fault user clone settings found; do
    caught -m "$found" "$name" check "$name" "$fault" "$user" "$clone" "$settings"
done < <(rows - 6 <<EOF
# case                 | fault                  | user   | clone                 | settings                       | found
umask-of-the-run       | run-umask              | root   | modeflag              | umask=077                      | the run's umask is 0022, not 0077
umask-of-the-clone     | clone-umask            | root   | modeflag              | umask=077                      | the clone's .* has mode [0-7]+, which umask 0077 does not give
tmp-mount              | tmp-exec               | root   | modeflag              | tmp=noexec                     | lies on a mount without noexec
tmp-script             | tmp-exec               | root   | modeflag              | tmp=noexec                     | a script in TMPDIR .* ran
no-tmp                 | tmp-not-handed         | nobody | ~/modeflag            | path=$user_path tmp=noexec     | TMPDIR is '', no folder
user                   | root-user              | nobody | ~/modeflag            | path=$user_path                | the run's user is root \(uid 0\), not nobody
caller-path            | caller-path            | nobody | ~/modeflag            | path=$user_path                | PATH is .*sbin.*, not $user_path
home-mode              | home-mode              | nobody | ~/modeflag            | path=$user_path                | HOME is /home/nobody \(nobody 755\)
folder-mode            | folder-mode            | root   | private:0700/modeflag | -                              | the folder .*/private'? has mode 755, not 0700
blank                  | blank-lost             | root   | Gerät 2/mode flag     | -                              | the run is in .*/Ger.*t2/modeflag', not in a folder ending
letter                 | letter-decomposed      | root   | Gerät 2/mode flag     | -                              | the run is in .*Gera\\\\314\\\\210t 2/mode flag
user-clone-path        | blank-lost             | nobody | ~/mode flag           | path=$user_path                | the run is in /home/nobody/modeflag, not in /home/nobody/mode\\\\ flag
sysroot-find           | sysroot-writable       | nobody | ~/modeflag            | path=$user_path sysroot=read-only | nobody may write /home/sdk/sysroot in the sysroot
sysroot-write          | sysroot-writable       | nobody | ~/modeflag            | path=$user_path sysroot=read-only | nobody wrote into /home/sdk/sysroot/usr/lib
no-sysroot             | no-sysroot             | nobody | ~/modeflag            | path=$user_path sysroot=read-only | no sysroot at /home/sdk/sysroot
lc-all                 | locale-unset           | root   | modeflag              | locale=fr_FR.UTF-8             | LC_ALL is unset, not fr_FR.UTF-8
locale-made            | locale-not-made        | root   | modeflag              | locale=fr_FR.UTF-8             | locale says: locale: Cannot set
collation              | c-collation            | root   | modeflag              | locale=fr_FR.UTF-8             | sort puts B before a
readelf                | readelf-english        | root   | modeflag              | locale=fr_FR.UTF-8             | readelf speaks English: ELF Header:
bash                   | bash-english           | root   | modeflag              | locale=fr_FR.UTF-8             | bash speaks English: .*unbound variable
dotless-i              | ascii-case             | root   | modeflag              | locale=tr_TR.UTF-8             | the capital of i is I, not İ
owner                  | owned-by-runner        | root   | modeflag              | owner=nobody                   | the clone is not all nobody's: \. is root's
owner-is-user          | -                      | nobody | ~/modeflag            | path=$user_path owner=nobody   | the run's user owns the clone
git-refuses            | git-trusts             | root   | modeflag              | owner=nobody                   | git does not refuse the clone
export-git             | export-with-git        | root   | modeflag              | source=export                  | the tree has a .git
export-around          | export-inside-checkout | root   | modeflag              | source=export                  | git finds a checkout of the tree at
setting                | -                      | root   | modeflag              | colour=blue                    | no such setting: colour=blue
EOF
)
finish
