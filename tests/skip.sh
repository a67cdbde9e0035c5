#!/bin/sh
# A test that cannot run for this build: says why, and is reported as skipped.
echo "skipped: $*"
exit 77
