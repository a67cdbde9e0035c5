# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The one reader of the recipes' values, sourced by release.recipes, which
# holds them to this tree, and by the sdk suite, which builds the release
# with the options they give.

# bb_value FILE VARIABLE: a recipe's assignment "VARIABLE = "VALUE"", its
# continuation lines joined.
# shellcheck disable=SC2001 # a bracket class, which no expansion has
bb_value() {
    sed -e ':a' -e '/\\$/{N;s/\\\n//;ba' -e '}' "$1" |
        sed -n "s/^$(sed 's/[][]/\\&/g' <<<"$2") *?*= *\"\\(.*\\)\"\$/\\1/p" | tr -s ' '
}
# mk_value FILE VARIABLE: a Buildroot makefile's "VARIABLE = VALUE".
mk_value() { sed -n "s/^$2 *= *//p" "$1"; }
