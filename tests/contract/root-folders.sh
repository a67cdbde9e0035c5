#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# How cmake/in-root.cmake reads a target's root, held to how the device's
# loader reads it, in each spelling the loader accepts: glibc's ldconfig
# reads etc/ld.so.conf (a "#" ends a line wherever it stands, blank lines
# and leading blanks do not count, "include" takes blank-separated glob
# patterns, a relative one from the including file's folder, matched in the
# root), musl's loader only its etc/ld-musl-ARCH.path, folders separated by
# ":" or a newline, and in place of its own /lib:/usr/local/lib:/usr/lib;
# links, relative or absolute, are followed inside the root. Each row makes
# a root and asks one thing of it.
#
# usage: root-folders.sh CMAKE

set -u
. "$(dirname "$0")/../lib.sh"
cmake=$1
script=$(dirname "$0")/root-folders.cmake

# make_root ROOT SPEC: SPEC's entries, separated by " , ": "PATH/" a folder,
# "PATH -> TARGET" a link, "PATH = TEXT" a file of TEXT (printf %b: "\n").
make_root() {
    local root=$1 entry
    mkdir -p "$root"
    while IFS= read -r entry; do
        [ -n "$entry" ] || continue
        case $entry in
        *' -> '*) mkdir -p "$root/$(dirname "${entry%% -> *}")" && ln -s "${entry#* -> }" "$root/${entry%% -> *}" ;;
        *' = '*) mkdir -p "$root/$(dirname "${entry%% = *}")" && printf '%b' "${entry#* = }" >"$root/${entry%% = *}" ;;
        */) mkdir -p "$root/$entry" ;;
        *) die "a root's entry that is none of PATH/, PATH -> TARGET, PATH = TEXT: $entry" ;;
        esac || die "cannot make $entry in $root"
    done < <(echo "${2// , /$'\n'}" | sed 's/^ *//; s/ *$//')
}

while next_row name spec query expected; do
    root=$work/$name
    make_root "$root" "$spec"
    actual=$(LC_ALL=C "$cmake" -DROOT="$root" -DQUERY="$query" -P "$script" 2>&1 | tr '\n' ' ' | sed 's/ $//')
    if [ "$actual" = "$expected" ]; then
        ok "$name: $query: $actual"
    else
        fail "$name: $query: '$actual', expected '$expected'"
    fi
done < <(rows - 4 <<'ROWS'
    # name | the root | dirs, or a path | the folders in order, or the file
    no-conf             | usr/lib/                                                                                        | dirs | /lib /usr/lib
    plain               | etc/ld.so.conf = /opt/a\n/opt/b/\n                                                              | dirs | /opt/a /opt/b /lib /usr/lib
    comment-lines       | etc/ld.so.conf = # the vendor's\n\n   \n\t# indented\n/opt/a\n                                  | dirs | /opt/a /lib /usr/lib
    trailing-comment    | etc/ld.so.conf = /opt/a # the vendor's\n/opt/b\t#tab\n                                          | dirs | /opt/a /opt/b /lib /usr/lib
    leading-blanks      | etc/ld.so.conf = \t  /opt/a  \n                                                                 | dirs | /opt/a /lib /usr/lib
    semicolon-comment   | etc/ld.so.conf = # was: /opt/old;/opt/older\n/opt/a\n                                           | dirs | /opt/a /lib /usr/lib
    bracket-comment     | etc/ld.so.conf = # see [the notes\n/opt/a\n/opt/b\n                                             | dirs | /opt/a /opt/b /lib /usr/lib
    hwcap-line          | etc/ld.so.conf = hwcap 0 nosegneg\n/opt/a\n                                                     | dirs | /opt/a /lib /usr/lib
    relative-folder     | etc/ld.so.conf = opt/a\n/opt/b\n                                                                | dirs | /opt/b /lib /usr/lib
    include-absolute    | etc/ld.so.conf = include /etc/ld.so.conf.d/*.conf\n , etc/ld.so.conf.d/v.conf = /opt/v\n      | dirs | /opt/v /lib /usr/lib
    include-relative    | etc/ld.so.conf = include ld.so.conf.d/*.conf\n , etc/ld.so.conf.d/v.conf = /opt/v\n            | dirs | /opt/v /lib /usr/lib
    include-tab         | etc/ld.so.conf = include\tld.so.conf.d/v.conf\n , etc/ld.so.conf.d/v.conf = /opt/v\n           | dirs | /opt/v /lib /usr/lib
    include-glob-order  | etc/ld.so.conf = include /etc/d/*.conf\n/opt/last\n , etc/d/b.conf = /opt/b\n , etc/d/a.conf = /opt/a\n , etc/d/c.off = /opt/c\n | dirs | /opt/a /opt/b /opt/last /lib /usr/lib
    include-two         | etc/ld.so.conf = include /etc/d/b.conf /etc/d/a.conf\n , etc/d/b.conf = /opt/b\n , etc/d/a.conf = /opt/a\n | dirs | /opt/b /opt/a /lib /usr/lib
    include-nested      | etc/ld.so.conf = include d/*.conf\n , etc/d/a.conf = include e/*.conf\n , etc/d/e/x.conf = /opt/x\n | dirs | /opt/x /lib /usr/lib
    include-missing     | etc/ld.so.conf = include /etc/none/*.conf\n/opt/a\n                                             | dirs | /opt/a /lib /usr/lib
    include-self        | etc/ld.so.conf = /opt/a\ninclude /etc/ld.so.conf\n                                             | dirs | /opt/a /lib /usr/lib
    include-comment     | etc/ld.so.conf = include /etc/d/*.conf # the vendor's\n , etc/d/a.conf = /opt/a\n              | dirs | /opt/a /lib /usr/lib
    include-absolute-link | etc/ld.so.conf = include /etc/d/*.conf\n , etc/d -> /etc/real , etc/real/a.conf = /opt/a\n | dirs | /opt/a /lib /usr/lib
    conf-d-alone        | etc/ld.so.conf.d/v.conf = /opt/v\n                                                              | dirs | /lib /usr/lib
    multiarch           | lib/arm-linux-gnueabihf/ , usr/lib/arm-linux-gnueabihf/                                        | dirs | /lib/arm-linux-gnueabihf /usr/lib/arm-linux-gnueabihf /lib /usr/lib
    musl-path-lines     | lib/ld-musl-armhf.so.1 = \n , etc/ld-musl-armhf.path = /lib/m\n/usr/lib/m\n                     | dirs | /lib/m /usr/lib/m
    musl-path-colons    | lib/ld-musl-armhf.so.1 = \n , etc/ld-musl-armhf.path = /lib/m:/usr/lib/m::/opt/v\n              | dirs | /lib/m /usr/lib/m /opt/v
    musl-path-mixed     | lib/ld-musl-armhf.so.1 = \n , etc/ld-musl-armhf.path = /opt/a:/opt/b\n\n/opt/c               | dirs | /opt/a /opt/b /opt/c
    musl-no-path        | lib/ld-musl-armhf.so.1 = \n , usr/lib/                                                         | dirs | /lib /usr/local/lib /usr/lib
    musl-other-arch     | lib/ld-musl-armhf.so.1 = \n , etc/ld-musl-armhf.path = /opt/hf\n , etc/ld-musl-arm.path = /opt/sf\n | dirs | /opt/hf
    link-relative       | usr/lib/v/libmipc.so.1.2.3 = x , usr/lib/v/libmipc.so.1 -> libmipc.so.1.2.3                    | /usr/lib/v/libmipc.so.1 | /usr/lib/v/libmipc.so.1.2.3
    link-absolute       | usr/lib/v/libmipc.so.1.2.3 = x , usr/lib/libmipc.so -> /usr/lib/v/libmipc.so.1.2.3             | /usr/lib/libmipc.so | /usr/lib/v/libmipc.so.1.2.3
    link-chain          | usr/lib/libmipc.so.1.2.3 = x , usr/lib/libmipc.so.1 -> libmipc.so.1.2.3 , usr/lib/libmipc.so -> libmipc.so.1 | /usr/lib/libmipc.so | /usr/lib/libmipc.so.1.2.3
    link-up             | opt/v/libmipc.so.1 = x , usr/lib/libmipc.so -> ../../opt/v/libmipc.so.1                        | /usr/lib/libmipc.so | /opt/v/libmipc.so.1
    link-up-past-root   | opt/v/libmipc.so.1 = x , usr/lib/libmipc.so -> ../../../../opt/v/libmipc.so.1                  | /usr/lib/libmipc.so | /opt/v/libmipc.so.1
    link-folder         | opt/v/libmipc.so.1 = x , usr/lib/vendor -> /opt/v                                              | /usr/lib/vendor/libmipc.so.1 | /opt/v/libmipc.so.1
    link-dangling       | usr/lib/libmipc.so -> libmipc.so.1                                                             | /usr/lib/libmipc.so | none
    link-loop           | usr/lib/libmipc.so -> libmipc.so.1 , usr/lib/libmipc.so.1 -> libmipc.so                        | /usr/lib/libmipc.so | none
ROWS
)
finish
