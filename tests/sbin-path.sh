# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Debian keeps some of the tools the tests use (chroot, mkfs.ext4, debugfs,
# ldconfig) in the sbin folders, which a user's PATH lacks. The test command
# (tests/all.sh) and every driver (tests/lib.sh) source this, so that the
# tools are found however the tests are started: the sbin folders go after
# the caller's PATH.
for sbin in /usr/local/sbin /usr/sbin /sbin; do
    [[ :$PATH: = *:$sbin:* ]] || PATH=$PATH:$sbin
done
export PATH
unset sbin
