#!/usr/bin/env bash
# Runs golden cases: usage run_cases.sh DVBATCH CASE_DIR...
# (all of them: run_cases.sh build/dvbatch tests/cases/*/*/).
#
# A case folder tests/cases/<function>/<case>/ holds a query file (query.ini
# or query.xml), its input files and an expected/ folder. The case is copied
# to a scratch folder, dvbatch runs there, and every file in expected/ must
# exist in the scratch folder with the same bytes; expected/absent lists files
# that must not exist. An optional file "exit" holds the expected exit status
# (default 0). An optional file "env" holds NAME=VALUE lines set in dvbatch's
# environment (SOURCE_DATE_EPOCH fixes the date that DBF headers carry). An
# input that is a link out of the case folder (to a shared
# fixture in tests/data) is copied as the file it points to; a link inside the
# folder stays a link.
set -u
dvbatch=$1
shift
fail=0
count=0
for dir in "$@"; do
  dir=${dir%/}
  name=$(basename "$(dirname "$dir")")/$(basename "$dir")
  if [ ! -d "$dir/expected" ]; then
    echo "FAIL $name: no expected/ folder"
    fail=$((fail + 1))
    continue
  fi
  count=$((count + 1))
  work=$(mktemp -d)
  cp -r "$dir"/. "$work"/
  rm -rf "$work/expected"
  for f in "$dir"/*; do
    if [ -L "$f" ] && [[ $(readlink "$f") == */* ]]; then
      cp --remove-destination -L "$f" "$work/$(basename "$f")"
    fi
  done
  query=query.ini
  [ -f "$dir/query.xml" ] && query=query.xml
  env_vars=()
  [ -f "$dir/env" ] && mapfile -t env_vars < <(grep -v '^[[:space:]]*$' "$dir/env")
  (cd "$work" && env "${env_vars[@]}" "$dvbatch" "$query" >"$work/.stdout" 2>&1)
  status=$?
  want=0
  [ -f "$dir/exit" ] && want=$(tr -d ' \r\n' <"$dir/exit")
  ok=1
  if [ "$status" != "$want" ]; then
    echo "FAIL $name: exit status $status, expected $want"
    ok=0
  fi
  for exp in "$dir"/expected/*; do
    [ -e "$exp" ] || continue
    f=$(basename "$exp")
    if [ "$f" = "absent" ]; then
      while read -r missing; do
        [ -z "$missing" ] && continue
        if [ -e "$work/$missing" ]; then echo "FAIL $name: $missing should not exist"; ok=0; fi
      done <"$exp"
      continue
    fi
    if ! cmp -s "$exp" "$work/$f"; then
      echo "FAIL $name: $f differs"
      diff <(od -c "$exp") <(od -c "$work/$f" 2>/dev/null) | head -20
      ok=0
    fi
  done
  [ $ok = 1 ] && echo "ok   $name" || fail=$((fail + 1))
  rm -rf "$work"
done
echo "$count cases, $fail failed"
[ $count -gt 0 ] && [ $fail = 0 ]
