#!/bin/sh
# SPDX-FileCopyrightText: 2026 The modeflag authors
# SPDX-License-Identifier: MIT
# A test that this build cannot have, decided at configure time from the
# target: says why, and is reported as skipped wherever it runs (a skip at
# run time goes through lib.sh's skip instead).
echo "skipped: $*"
exit 77
