#!/bin/bash
# Prints the newest GLIBC_ symbol version that an ELF file requires, as X.Y
# (nothing if it requires none); for a libc.so.6, the newest it defines.
#
# usage: glibc-floor.sh FILE

"${READELF:-readelf}" -VW "$1" | grep -o 'Name: GLIBC_[0-9.]*' | sed 's/Name: GLIBC_//' | sort -V | tail -1
