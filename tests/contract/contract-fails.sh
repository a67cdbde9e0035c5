#!/bin/bash
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# The check of elf-contract.sh's --expect-reject, on which every rejects-
# test rests: a rejection the binary does not give, and a check it fails
# beside the one expected, must each fail the run. A contract that let
# either go would pass a fixture whose fault it no longer sees. And the
# contract with no reader of its facts fails.
#
# usage: contract-fails.sh TOOL NO_PIE_FIXTURE

set -u
. "$(dirname "$0")/../lib.sh"
contract=$(dirname "$0")/elf-contract.sh
tool=$1 no_pie=$2

caught -m "not caught: no failed check matches" "a rejection the tool does not give" \
    bash "$contract" --no-run-path --expect-reject '^PIE \(' "$tool"
caught -m "DT_NEEDED .*its one fault is elsewhere" "a check failed beside the one expected" \
    bash "$contract" --no-run-path --needed libnone.so --expect-reject '^PIE \(' "$no_pie"
# A reader that cannot run reads no facts: that is a FAIL of its own, not
# a binary without them.
caught -m "the ELF reader .* cannot read" "a readelf that is not there" \
    env READELF="$work/no-readelf" bash "$contract" --no-run-path "$tool"
finish
