#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The suite env: the tests as a newcomer runs them on a machine of their
# own, in the environments of tests/env/environments.tab. Each environment
# gets a clone of this tree (its uncommitted changes included, also where
# it is no git checkout or another user's) in build/env/NAME, made there as
# the environment says (a private folder, a user's home, a path with a
# blank, a umask, an owner), checks from inside its run that it is what its
# row says (tests/env/condition.sh), and runs what the table says in it: a
# preset's configure, build and ctest (of the test groups the environment
# bears on), or the README's commands. Environments run side by side; the
# jobs follow the core count (MODEFLAG_ENV_CORES, else MODEFLAG_JOBS, which
# tests/all.sh sets, else nproc).
#
# usage: bash tests/env/run.sh     MODEFLAG_ENVIRONMENTS="umask-077 ..." picks environments
#
# What it prints, environment by environment in the table's order
# (tests/all.sh reads it):
#   - ctest's own output of each run (its "Test project" line names the
#     build folder as this machine sees it, also where the run saw it at
#     /home), and its JUnit (the test presets' build/PRESET/junit.xml),
#     kept as build/env/NAME/junit/PRESET.RUN.xml, of which the counts are
#     made;
#   - then one line:  "environment NAME: N of N passed" (", N skipped",
#     ", N failed"), or "environment NAME: skipped: REASON" (this machine
#     cannot make it: not root, no mount namespaces, no user nobody), or
#     "environment NAME: not built: REASON" ("condition: WHAT WAS FOUND; ..."
#     where the environment is not what its row says).
# Exit status: 0 when every environment passed, 1 when anything failed or
# was not built, 77 when nothing failed but an environment was skipped.
#
# The user who is not root is nobody, with /home/nobody a home of its own:
# a mount namespace of the run's shows build/env/NAME/home as /home, so the
# machine's users and homes are not touched. A user's run gets a clean
# environment (HOME, USER, LOGNAME, LANG and the table's PATH), and so no
# CI setting: a test that needs root skips there, with its reason.

set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
out=$repo/build/env
cores=${MODEFLAG_ENV_CORES:-${MODEFLAG_JOBS:-$(nproc)}}
. "$repo/cmake/rows.sh"
. "$repo/tests/side-by-side.sh"
. "$repo/cmake/targets.sh"
. "$repo/tests/suites/junit.sh"

environments=()
declare -A user_of clone_of settings_of runs_of
while next_row name user clone settings runs; do
    if [ -n "${MODEFLAG_ENVIRONMENTS:-}" ] && [[ " $MODEFLAG_ENVIRONMENTS " != *" $name "* ]]; then
        continue
    fi
    environments+=("$name")
    user_of[$name]=$user clone_of[$name]=$clone settings_of[$name]=$settings runs_of[$name]=$runs
done < <(rows "$here/environments.tab" 5)
for name in ${MODEFLAG_ENVIRONMENTS:-}; do
    [ -n "${user_of[$name]+set}" ] || {
        echo "environment $name: not built: no such environment in tests/env/environments.tab"
        exit 1
    }
done

# remove FOLDER: a folder of an earlier run, whatever modes it was left with.
remove() {
    [ -e "$1" ] || return 0
    find "$1" -type d ! -perm -u=rwx -exec chmod u+rwx {} + 2>/dev/null
    rm -rf "$1"
}

# why_not NAME: why this machine cannot make the environment, if it cannot.
why_not() {
    local name=$1 settings=" ${settings_of[$1]} "
    if [ "$(id -u)" != 0 ]; then
        echo "it is made as root (its user, its mounts), and this run is not root's"
    elif { [ "${user_of[$name]}" = nobody ] || [[ $settings = *" tmp=noexec "* ]]; } && ! unshare -m true 2>/dev/null; then
        echo "it needs a mount namespace (unshare -m), which this machine does not give"
    elif { [ "${user_of[$name]}" = nobody ] || [[ $settings = *" owner=nobody "* ]]; } && ! id nobody >/dev/null 2>&1; then
        echo "this machine has no user nobody"
    elif [ "${user_of[$name]}" = nobody ] && [ ! -d /home ]; then
        echo "this machine has no /home to show the user's home at"
    else
        return 1
    fi
}

# make_folders BASE PATH: the folders of PATH (NAME or NAME:MODE, "/" between) under
# BASE; prints the whole path.
make_folders() {
    local path=$1 part folder mode parts
    IFS=/ read -ra parts <<<"$2"
    for part in "${parts[@]}"; do
        folder=$part mode=
        if [[ $part =~ ^(.*):([0-7]{3,4})$ ]]; then
            folder=${BASH_REMATCH[1]} mode=${BASH_REMATCH[2]}
        fi
        path=$path/$folder
        mkdir -p "$path" || return 1
        [ -z "$mode" ] || chmod "$mode" "$path" || return 1
    done
    echo "$path"
}

# git in this checkout, which may be another user's (root runs the tests of
# a user's clone): git would refuse to read it without being told it is safe.
git_here() { git -c 'safe.directory=*' -C "$repo" "$@"; }

# source_is_checkout: this tree is a git checkout's own (not a tree
# unpacked from an archive, also not one inside another checkout).
source_is_checkout() {
    [ "$(git_here rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$repo" && pwd -P)" ]
}

# clone DEST [export]: a copy of this tree's files, with what it has not
# committed yet, made under the caller's umask, and a git checkout: with
# this checkout's history where it has one, else of one commit of the
# files. With "export", the files a release holds, as its tarball or git
# archive gives them, and no .git.
clone() {
    if [ "${2-}" = export ]; then
        bash "$repo/tests/source-copy.sh" --release "$repo" "$1"
        return
    fi
    bash "$repo/tests/source-copy.sh" "$repo" "$1" || return 1
    git -c init.defaultBranch=main init -q "$1" || return 1
    if source_is_checkout; then
        git -C "$1" fetch -q --upload-pack="git -c 'safe.directory=*' upload-pack" "$repo" HEAD &&
            git -C "$1" reset -q FETCH_HEAD
    else
        git -C "$1" add -A && git -C "$1" -c user.name=modeflag -c user.email=modeflag@localhost \
            commit -q -m "The tree as it was given"
    fi
}

# seen_from_here: a user's run's output, with the build folders that ctest
# names under /home named as this machine sees them (tests/all.sh reads
# each failed test's output there).
seen_from_here() {
    if [ -n "$home" ]; then
        awk -v home="$home" 'index($0, "Test project /home/") == 1 { $0 = "Test project " home substr($0, 19) } { print }'
    else
        cat
    fi
}

# in_environment SCRIPT: SCRIPT run by bash in the environment's clone as
# the environment says (its user, mounts, environment and umask): the
# condition check and each run of it alike.
in_environment() {
    ${wrapper[@]+"${wrapper[@]}"} bash -c "cd $(printf %q "$inside") && ${umask:+umask $umask && }$1" </dev/null 2>&1
}

# run_environment NAME: everything of one environment; its last line is its verdict.
run_environment() {
    local name=$1 dir=$out/$1 why setting umask='' noexec='' path='' sysroot='' locale='' export='' owner='' home='' clone inside
    local setup=: wrapper=() handed=() script run preset groups log junit result shown status summary total=0 failed=0 skipped=0 problem=''
    local -a counts
    remove "$dir"
    mkdir -p "$dir/junit"
    if why=$(why_not "$name"); then
        echo "environment $name: skipped: $why"
        return
    fi
    for setting in ${settings_of[$name]}; do
        case $setting in
        umask=*) umask=${setting#umask=} ;;
        tmp=noexec) noexec=yes ;;
        path=*) path=${setting#path=} ;;
        sysroot=read-only) sysroot=yes ;;
        locale=*.*) locale=${setting#locale=} ;;
        source=export) export='export' ;;
        owner=*) owner=${setting#owner=} ;;
        *) echo "environment $name: not built: unknown setting '$setting' in tests/env/environments.tab" && return ;;
        esac
    done

    # The clone, made where and as the environment says.
    clone=${clone_of[$name]}
    if [ "${user_of[$name]}" = nobody ]; then
        # shellcheck disable=SC2088 # the table's own spelling of the user's home
        [[ $clone = '~/'* ]] || {
            echo "environment $name: not built: a user's clone lies in its home (~/...), not at $clone"
            return
        }
        home=$dir/home
        mkdir -m 0755 "$home" && mkdir -m 0700 "$home/nobody" &&
            clone=$(make_folders "$home/nobody" "${clone#"~/"}") && inside=/home/nobody${clone#"$home/nobody"}
    else
        clone=$(make_folders "$dir" "$clone") && inside=$clone
    fi || {
        echo "environment $name: not built: its folders could not be made in $dir"
        return
    }
    # (The clone's own folder is made under the environment's umask.)
    rmdir "$clone"
    (
        [ -z "$umask" ] || umask "$umask"
        clone "$clone" $export
    ) >"$dir/clone.log" 2>&1 || {
        cat "$dir/clone.log"
        echo "environment $name: not built: this checkout could not be cloned to $clone"
        return
    }
    [ -z "$owner" ] || chown -R "$owner:" "$clone" || {
        echo "environment $name: not built: its clone could not be given to $owner"
        return
    }
    # A tree unpacked outside any checkout: git looks no further up than
    # the environment's folder, which lies in this checkout.
    [ -z "$export" ] || handed+=(GIT_CEILING_DIRECTORIES="${inside%/*}")
    if [ -n "$locale" ]; then
        # Made in a folder of the run's own: the machine's locales are not touched.
        local locales=${home:-$dir}/locales
        mkdir -p "$locales" && localedef -i "${locale%%.*}" -f "${locale#*.}" "$locales/$locale" >"$dir/locale.log" 2>&1 || {
            cat "$dir/locale.log"
            echo "environment $name: not built: the locale $locale could not be made (localedef, Debian package locales)"
            return
        }
        [ -z "$home" ] || locales=/home/locales
        handed+=(LOCPATH="$locales" LC_ALL="$locale")
    fi
    local configure=()
    [ -z "${MODEFLAG_ROOT_CACHE:-}" ] || [ -n "$home" ] || configure+=("-DMODEFLAG_ROOT_CACHE=$MODEFLAG_ROOT_CACHE")
    if [ -n "$sysroot" ]; then
        # The root the armhf build is pinned to, installed by root: no write
        # bit anywhere.
        local root
        root=$(modeflag_target armhf && bash "$repo/cmake/debian-root.sh" "$target_release" "$target_root_set" \
            "${MODEFLAG_ROOT_CACHE:-}" 2>"$dir/sysroot.log") && mkdir -p "$home/sdk" &&
            cp -a "$root" "$home/sdk/sysroot" && chmod -R a-w "$home/sdk" || {
            cat "$dir/sysroot.log"
            echo "environment $name: not built: the read-only sysroot could not be made"
            return
        }
        configure+=("-DCMAKE_SYSROOT=/home/sdk/sysroot")
    fi
    if [ -n "$home" ]; then
        chown -R nobody: "$home/nobody" || {
            echo "environment $name: not built: its home could not be given to nobody"
            return
        }
        setup+=' && mount --bind "$0" /home'
        wrapper=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups
            env -i HOME=/home/nobody USER=nobody LOGNAME=nobody PATH="${path:-/usr/local/bin:/usr/bin:/bin}"
            ${LANG:+LANG="$LANG"} ${LC_ALL:+LC_ALL="$LC_ALL"} ${handed[@]+"${handed[@]}"})
    elif [ -n "$path" ] || [ ${#handed[@]} != 0 ]; then
        wrapper=(env ${path:+PATH="$path"} ${handed[@]+"${handed[@]}"})
    fi
    local tmp=$dir/tmp
    if [ -n "$noexec" ]; then
        # In the environment's folder (a user's: in its /home), not over
        # /tmp, which may hold the checkout.
        if [ -n "$home" ]; then
            mkdir -m 1777 "$home/tmp" && tmp=/home/tmp
        else
            mkdir -m 1777 "$tmp"
        fi
        setup+=' && mount -t tmpfs -o noexec,nosuid,nodev,mode=1777 tmpfs "$1"'
        wrapper=(env TMPDIR="$tmp" ${wrapper[@]+"${wrapper[@]}"})
    fi
    [ "$setup" = : ] ||
        wrapper=(unshare -m bash -c "$setup"' && shift && exec "$@"' "$home" "$tmp" ${wrapper[@]+"${wrapper[@]}"})

    # The environment is what its row says, seen from inside, or nothing runs.
    # shellcheck disable=SC2086 # the row's settings, a word each
    in_environment "bash tests/env/condition.sh $(printf '%q ' "${user_of[$name]}" "${clone_of[$name]}" \
        ${settings_of[$name]})" >"$dir/condition.log"
    status=$?
    cat "$dir/condition.log"
    if [ "$status" != 0 ]; then
        echo "environment $name: not built: condition: $(awk '/^condition: / {
            sub(/^condition: /, ""); printf "%s%s", sep, $0; sep = "; " }' "$dir/condition.log")"
        return
    fi

    local i=0
    for run in ${runs_of[$name]}; do
        i=$((i + 1))
        preset=${run%%:*} groups=
        [[ $run != *:* ]] || groups=${run#*:}
        case $preset in
        demo) script='cmake --preset host && cmake --build --preset host --target modeflag_demo' ;;
        workflow) script='cmake --workflow --preset host' preset=host ;;
        all.sh) script='MODEFLAG_PRESETS=host bash tests/all.sh; status=$?; cat build/logs/host.log; exit $status' preset=host ;;
        *)
            script="cmake --preset $preset --fresh$(printf ' %q' ${configure[@]+"${configure[@]}"}) &&"
            script+=" cmake --build --preset $preset -j $jobs && ctest --preset $preset -j $jobs"
            [ -z "$groups" ] || script+=" -R '^(${groups//,/|})\.'"
            ;;
        esac
        echo "--- $name, run $i: $run"
        log=$dir/run-$i.log junit=$clone/build/$preset/junit.xml
        rm -f "$junit"
        in_environment "$script" | seen_from_here >"$log"
        status=${PIPESTATUS[0]}
        if [ "$preset" = demo ]; then
            # The README's first command, with no tests: it passes or not,
            # one case of its own in the environment's JUnit.
            result=passed
            [ "$status" = 0 ] || result=failed
            shown=$(grep -v '^\[[0-9]*/[0-9]*\] ' "$log" | tail -n 30)
            printf '%s\n' "$shown"
            printf '%s\n' "$shown" | junit_write "$dir/junit/demo.$i.xml" readme.demo "$result"
            total=$((total + 1))
            [ "$status" = 0 ] || failed=$((failed + 1))
            continue
        fi
        summary=
        if [ -e "$junit" ]; then
            cp "$junit" "$dir/junit/$preset.$i.xml"
            summary=$(junit_counts "$junit")
        fi
        if [ -z "$summary" ]; then
            grep -v '^\[[0-9]*/[0-9]*\] ' "$log" | tail -n 30
            problem="run $i ($run) did not get to its tests (see $log)"
            continue
        fi
        cat "$log"
        read -ra counts <<<"$summary"
        total=$((total + counts[0])) failed=$((failed + counts[1])) skipped=$((skipped + counts[2]))
        [ "$status" = 0 ] || [ "${counts[1]}" != 0 ] ||
            problem="run $i ($run) ended with status $status, with no failed test (see $log)"
    done
    if [ -n "$problem" ]; then
        echo "environment $name: not built: $problem"
        return
    fi
    local line="environment $name: $((total - failed - skipped)) of $total passed"
    [ "$skipped" = 0 ] || line+=", $skipped skipped"
    [ "$failed" = 0 ] || line+=", $failed failed"
    echo "$line"
}

mkdir -p "$out"
side_by_side environment run_environment "$cores" "$out" "${environments[@]}"
