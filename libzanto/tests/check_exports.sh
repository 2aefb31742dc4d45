#!/bin/sh
# The shared library exports exactly the operations its headers declare.
# usage: check_exports.sh LIBRARY INCLUDE_DIR
set -e
lib=$1
include=$2
declared=$(mktemp)
exported=$(mktemp)
trap 'rm -f "$declared" "$exported"' EXIT
cat "$include"/zanto.h "$include"/zanto/*.h | grep -v '^#' |
  tr '\n' ' ' | grep -o 'ZANTO_API [^(;]*(' | sed 's/($//; s/.*[ *]//' | sort -u >"$declared"
nm -D --defined-only "$lib" | awk '$2 == "T" || $2 == "W" { print $3 }' | sort -u >"$exported"
if ! diff -u "$declared" "$exported"; then
  echo "exports differ from the declarations (- declared only, + exported only)" >&2
  exit 1
fi
echo "$(wc -l <"$declared") operations declared and exported"
