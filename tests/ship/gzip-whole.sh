#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# cmake/gzip.cmake makes files that others read while it may be making
# them again (packages made at once from one build): a reader sees the old
# file or the new one, whole, at every moment. Each row rewrites a
# compressed file while readers read it, with the output in TMPDIR's own
# file system or on one of its own (a tmpfs, in a mount namespace), where a
# file made elsewhere cannot be renamed into place: it must be made beside
# the output.
#
# usage: gzip-whole.sh CMAKE GZIP_CMAKE

# race OUTPUT_DIR WRITES READERS CMAKE GZIP_CMAKE INPUT EXPECTED: WRITES
# runs of gzip.cmake over OUTPUT_DIR/page.gz while READERS readers read it
# and compare what they read with EXPECTED; prints "reads N damaged N" and
# how the writes ended. Run alone, in a mount namespace for a row.
if [ "${1:-}" = --race ]; then
    shift
    dir=$1 writes=$2 readers=$3 cmake=$4 script=$5 input=$6 expected=$7
    if [ -n "${RACE_TMPFS:-}" ]; then
        mount -t tmpfs tmpfs "$dir" || exit 2
    fi
    cp "$expected" "$dir/page.gz" || exit 2
    : >"$dir/writing"
    # A reader is one program that reads the whole file and compares its
    # bytes every half millisecond or so, some two hundred times in each
    # write, and leaves the cores to the writer between reads: a program
    # started for each read would cost more than the read.
    for ((reader = 0; reader < readers; reader++)); do
        perl -e '
            my ($file, $expected, $writing) = @ARGV;
            my ($want, $got);
            open my $in, "<:raw", $expected or die "cannot read $expected: $!";
            { local $/; $want = <$in>; }
            close $in;
            my ($reads, $damaged) = (0, 0);
            while (-e $writing) {
                # (A read that finds no file is damaged too.)
                undef $got;
                if (open my $page, "<:raw", $file) {
                    # A few large reads, not one for each 8 KiB.
                    $got = "";
                    1 while sysread $page, $got, 1 << 20, length $got;
                }
                $damaged++ unless defined $got && $got eq $want;
                $reads++;
                select undef, undef, undef, 0.0005;
            }
            print "$reads $damaged\n";
        ' "$dir/page.gz" "$expected" "$dir/writing" >"$dir/../reader-$reader" &
    done
    failed=0
    for ((write = 0; write < writes; write++)); do
        "$cmake" -DINPUT="$input" -DOUTPUT="$dir/page.gz" -P "$script" >>"$dir/../writes.log" 2>&1 ||
            failed=$((failed + 1))
    done
    rm "$dir/writing"
    wait
    reads=0 damaged=0
    for ((reader = 0; reader < readers; reader++)); do
        read -r r d <"$dir/../reader-$reader" || exit 2
        reads=$((reads + r)) damaged=$((damaged + d))
    done
    echo "reads $reads damaged $damaged failed-writes $failed left $(find "$dir" -mindepth 1 -maxdepth 1 ! -name page.gz -printf '%f\n' | LC_ALL=C sort | tr '\n' ' ')"
    [ -z "${RACE_TMPFS:-}" ] || umount "$dir"
    exit 0
fi

set -u
. "$(dirname "$0")/../lib.sh"
cmake=$1 script=$2
# Large enough that gzip -9 takes a while at it: a file written in place
# would be read part-made.
seq 1 300000 >"$work/page" || die "cannot make the input"
# What Debian policy asks for, made by gzip itself.
LC_ALL=C gzip -9n -c "$work/page" >"$work/expected.gz" || die "gzip -9n fails"

# A mount namespace of the run's own: root's, else a user's in a user
# namespace of its own, where it may mount a tmpfs too.
mount_namespace=(-m)
unshare -m true 2>/dev/null || mount_namespace=(-r -m)
rewrite() { # name | where the output lies: tmpdir (TMPDIR's file system) or tmpfs (one of its own) | writes | readers
    local name=$1 where=$2 writes=$3 readers=$4 result reads damaged failed left
    rm -rf "$work/row" && mkdir -p "$work/row/out"
    if [ "$where" = tmpfs ]; then
        result=$(RACE_TMPFS=1 unshare "${mount_namespace[@]}" bash "$0" --race "$work/row/out" "$writes" "$readers" "$cmake" "$script" \
            "$work/page" "$work/expected.gz")
    else
        result=$(bash "$0" --race "$work/row/out" "$writes" "$readers" "$cmake" "$script" "$work/page" "$work/expected.gz")
    fi || die "$name: the race could not be run ($result)"
    read -r _ reads _ damaged _ failed _ left <<<"$result"
    [ "$failed" = 0 ] || {
        fail "$name: $failed of $writes writes failed:"
        quote <"$work/row/writes.log"
    }
    [ "$damaged" = 0 ] || fail "$name: $damaged of $reads reads saw a damaged or missing file while it was rewritten"
    [ "$reads" -ge "$writes" ] || fail "$name: only $reads reads in $writes writes: the readers did not overlap them"
    [ -z "$left" ] || fail "$name: left beside the output: $left"
    passed "$name: $reads reads during $writes writes, all whole"
}
passed() {
    [ "$failures" != "$row_failures" ] || ok "$*"
}
while next_row name where writes readers; do
    row_failures=$failures
    rewrite "$name" "$where" "$writes" "$readers"
done < <(rows - 4 <<'ROWS'
    same-file-system  | tmpdir | 12 | 3
    other-file-system | tmpfs  | 12 | 3
ROWS
)
finish
