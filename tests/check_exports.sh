#!/usr/bin/env bash
# Usage: check_exports.sh [--exactly] PROGRAM EXPORT_LIST
# Every name of the export list (a linker list "{ name; ... };", with /* */
# comments and, in the version-script form, "global:"/"local: *;" labels)
# must be a function that PROGRAM exports. With --exactly, PROGRAM must
# export no other function or object either (the symbols every ELF file
# defines for its own layout aside).
set -eu
exactly=0
if [ "$1" = "--exactly" ]; then exactly=1; shift; fi
program=$1
list=$2
names=$(tr '\n' ' ' <"$list" | sed -e 's,/\*[^*]*\*/,,g' -e 's,global:,,g' -e 's,local: *\*;,,g' |
  tr '{};\t\r ' '\n' | grep -E '^[A-Za-z_][A-Za-z0-9_]*$' || true)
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
if [ $exactly = 1 ]; then
  layout='^(_init|_fini|_edata|_end|__bss_start|_IO_stdin_used|__data_start|data_start|__dso_handle)$'
  while read -r _ _ name; do
    [ -n "$name" ] || continue
    grep -qE "$layout" <<<"$name" && continue
    if ! grep -qx "$name" <<<"$names"; then
      echo "extra export, not in the list: $name"
      missing=1
    fi
  done < <(nm -D --defined-only "$program" | awk 'NF == 3')
  echo "$(wc -w <<<"$names") names in the list"
fi
exit $missing
