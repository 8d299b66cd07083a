#!/bin/sh
# The dynamic symbols libdvops.so defines must be exactly the names of the
# expected list (one per line): no export missing, nothing internal leaking.
set -e
lib="$1"
expected="$2"
actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
wanted=$(grep -v '^#' "$expected" | sed '/^$/d' | sort)
if [ "$actual" != "$wanted" ]; then
  echo "exports of $lib differ from $expected:"
  printf '%s\n' "$wanted" > /tmp/dvops_wanted.$$
  printf '%s\n' "$actual" | diff /tmp/dvops_wanted.$$ - || true
  rm -f /tmp/dvops_wanted.$$
  exit 1
fi
echo "$(printf '%s\n' "$actual" | wc -l) exports as expected"
