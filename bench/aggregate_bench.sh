#!/usr/bin/env bash
# Time and memory of aggvalues grouping a stub variable of a large table.
#
#   bench/aggregate_bench.sh [BUILD_DIR]   (default: build; needs dvgen, and
#                                           dvbatch or bench/aggvalues_run)
#
# Generates a table of 10 million cells with dvgen (stub: region with 1,000
# values and sex with 100, heading: observations with 100), groups region's
# 1,000 values into 10 groups of 100 through an aggregation file (the members
# are region's codes, as the variable shows codes), keeps the other variables
# whole, and measures wall time and peak RSS with /usr/bin/time -v.
# dvbatch runs the INI query when it dispatches aggvalues; otherwise
# aggvalues_run calls the function with the same arguments. Baselines on the
# same file: `wc -w` (the cost of splitting the bytes into words) and `cat`
# to /dev/null (the cost of reading them). A second table of 5 million cells
# (heading of 50 values) shows how peak memory grows with the input: the
# aggregation loads the cells, 8 bytes each, and nothing else grows.
set -euo pipefail
. "$(dirname "$0")/ratio.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac
dvbatch=$build/dvbatch
dvgen=$build/dvgen
runner=$build/bench/aggvalues_run
[ -x "$dvgen" ] || { echo "dvgen not found in $build" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/aggregate_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Ten groups of 100 codes each: R0001..R0100, R0101..R0200, ...
{
  printf '[Aggreg]\nValueset=regions\nName=area\n'
  for g in $(seq 1 10); do printf '%d=G%02d\n' "$g" "$g"; done
  printf '[Aggtext]\n'
  for g in $(seq 1 10); do printf '%d=Area %d\n' "$g" "$g"; done
  for g in $(seq 1 10); do
    printf '[G%02d]\n' "$g"
    for k in $(seq 1 100); do printf '%d=R%04d\n' "$k" $(((g - 1) * 100 + k)); done
  done
} >groups.agg

groups=$(seq -s, 1 10)
positions() { seq -s, 1 "$1"; }

write_query() { # infile heading-count
  {
    printf '[Files]\nInfile=%s\nOutfile=out.dv\nErrorfile=error.txt\n\n' "$1"
    printf '[Query]\nFunction=aggvalues\nClasscat=.\n\n[Data]\nNoOfVar=3\n\n'
    printf '[Texts]\nText1=and\nText2=by\nText3=by\nText4=unit\n\n'
    printf '[Var1]\nValue1=A;groups.agg;%s\n' "$groups"
    printf '[Var2]\nValue1=%s\n' "$(positions 100)"
    printf '[Var3]\nValue1=%s\n' "$(positions "$2")"
  } >query.ini
}

# Runs a command under /usr/bin/time -v; prints "seconds peak_kb".
measure() {
  /usr/bin/time -v "$@" >/dev/null 2>time.txt || { cat time.txt >&2; return 1; }
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i] }
              /Maximum resident set size/ { kb = $2 }
              END { printf "%.2f %d\n", s, kb }' time.txt
}

# Times aggvalues on $1 (heading of $2 values) through dvbatch, or through
# aggvalues_run when dvbatch does not dispatch it; prints "seconds peak_kb how".
time_aggvalues() {
  write_query "$1" "$2"
  rm -f out.dv error.txt
  if [ -x "$dvbatch" ]; then
    local r
    r=$(measure "$dvbatch" query.ini)
    if grep -q "aggvalues ended OK" error.txt 2>/dev/null; then
      echo "$r dvbatch"
      return
    fi
  fi
  [ -x "$runner" ] || { echo "dvbatch does not dispatch aggvalues and $runner is missing (configure with -DDV_BENCH=ON)" >&2; exit 2; }
  local r
  r=$(measure "$runner" "$1" out.dv "and;by;by;unit" . "A;groups.agg;$groups" "$(positions 100)" "$(positions "$2")")
  [ -s out.dv ] || { echo "aggvalues wrote no output" >&2; exit 1; }
  echo "$r aggvalues_run"
}

run_case() { # label file heading-count
  local label=$1 file=$2 heading=$3
  read -r _ kb_agg how < <(time_aggvalues "$file" "$heading")
  local out_cells
  out_cells=$(awk '/^DATA=/ { d = 1; next } d { gsub(/\r/, ""); n += NF } END { print n }' out.dv)
  [ "$out_cells" = $((10 * 100 * heading)) ] || { echo "unexpected output: $out_cells cells" >&2; exit 1; }
  local bytes
  bytes=$(stat -c %s "$file")
  printf '%-24s input %5.0f MB  output cells %7d\n' "$label" "$(awk -v b="$bytes" 'BEGIN { print b / 1048576 }')" "$out_cells"
  printf '  aggvalues (%s): peak RSS %7d kB\n' "$how" "$kb_agg"
  if [ "$how" = dvbatch ]; then
    time_against_wc aggvalues "$file" "$dvbatch" query.ini
  else
    time_against_wc aggvalues "$file" "$runner" "$file" out.dv "and;by;by;unit" . "A;groups.agg;$groups" \
      "$(positions 100)" "$(positions "$heading")"
  fi
  peak_kb=$kb_agg
}

"$dvgen" --stub 1000,100 --heading 100 --seed 7 big.dv
run_case "10M cells, 10 groups" big.dv 100
big_kb=$peak_kb
"$dvgen" --stub 1000,100 --heading 50 --seed 7 small.dv
run_case "5M cells, 10 groups" small.dv 50
small_kb=$peak_kb
printf 'peak RSS growth per input cell: %.2f bytes (%d kB for 5,000,000 more cells)\n' \
  "$(awk -v a="$big_kb" -v b="$small_kb" 'BEGIN { print (a - b) * 1024 / 5000000 }')" $((big_kb - small_kb))
