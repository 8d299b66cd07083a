#!/usr/bin/env bash
# Usage: check_exports.sh PROGRAM EXPORT_LIST
# Every name of the export list (a linker list "{ name; ... };", with /* */
# comments and, in the version-script form, "global:"/"local: *;" labels)
# must be a function that PROGRAM exports.
set -eu
program=$1
list=$2
names=$(tr '\n' ' ' <"$list" | sed -e 's,/\*[^*]*\*/,,g' | tr '{};\t\r ' '\n' |
  grep -E '^[A-Za-z_][A-Za-z0-9_]*$' || true)
[ -n "$names" ] || { echo "no names in $list"; exit 1; }
symbols=$(nm -D --defined-only "$program")
missing=0
for name in $names; do
  if grep -q " T $name\$" <<<"$symbols"; then
    echo "exported $name"
  else
    echo "missing export $name"
    missing=1
  fi
done
exit $missing
