# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # the names are its callers'
# The names of the stand-in's default store folders, as the tests expect
# them, sourced (by harness.sh, and by the drivers that do not source it);
# the rule itself is the man page's, doc/modeflag.1, ENVIRONMENT:
#
#   $XDG_RUNTIME_DIR/$store_runtime_name
#   ${TMPDIR:-/tmp}/$store_tmp_name
store_runtime_name=mipc
store_tmp_name=mipc-$(id -u)
