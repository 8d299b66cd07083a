#!/usr/bin/env bash
# Runs golden cases: usage run_cases.sh DVBATCH CASE_DIR...
# (all of them: run_cases.sh build/dvbatch tests/cases/*/*/).
#
# A case folder tests/cases/<function>/<case>/ holds a query file (query.ini
# or query.xml), its input files and an expected/ folder. The case is copied
# to a scratch folder, dvbatch runs there, and every file in expected/ must
# exist in the scratch folder with the same bytes; expected/absent lists files
# that must not exist. An expected file named <name>.hex is a hand-written
# byte listing of the file <name> (hex pairs, quoted texts and "#" comments,
# read by hex_bytes.pl), for binary outputs. An optional file "exit" holds the
# expected exit status (default 0); an optional file "stderr" holds what
# dvbatch must print on standard error, exactly. An optional file "env" holds
# NAME=VALUE lines set in dvbatch's environment (SOURCE_DATE_EPOCH fixes the
# date that DBF headers carry). An input that is a link out of the case folder (to a shared
# fixture in tests/data) is copied as the file it points to; a link inside the
# folder stays a link.
set -u
# Outputs stamped with the time of the run (the GESMES/TS interchange) take
# this instant instead: 2026-06-15 10:30 UTC.
export SOURCE_DATE_EPOCH=1781519400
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
  (cd "$work" && env "${env_vars[@]}" "$dvbatch" "$query" >"$work/.stdout" 2>"$work/.stderr")
  status=$?
  want=0
  [ -f "$dir/exit" ] && want=$(tr -d ' \r\n' <"$dir/exit")
  ok=1
  if [ "$status" != "$want" ]; then
    echo "FAIL $name: exit status $status, expected $want"
    ok=0
  fi
  if [ -f "$dir/stderr" ] && ! cmp -s "$dir/stderr" "$work/.stderr"; then
    echo "FAIL $name: standard error differs"
    diff "$dir/stderr" "$work/.stderr" | head -10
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
    if [[ $f == *.hex ]]; then
      f=${f%.hex}
      if ! "$(dirname "$0")/hex_bytes.pl" "$exp" >"$work/.expected_$f"; then
        echo "FAIL $name: $f.hex cannot be read"
        ok=0
        continue
      fi
      exp=$work/.expected_$f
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
