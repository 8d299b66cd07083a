#!/usr/bin/env bash
# Time and memory of a pivot of a large table.
#
#   bench/pivot_bench.sh [BUILD_DIR]   (default: build; needs dvbatch and dvgen)
#
# Generates a table of 10 million cells with dvgen (stub: a variable of 1,000
# values and one of 100, heading: one of 100), turns it with pivotauto
# alternative 1 (the 1,000-value stub variable goes to the heading, the
# heading variable to the stub) and measures wall time and peak RSS with
# /usr/bin/time -v (the best of $RUNS runs, default 5). Baselines on the same file: `wc -w` (the cost of
# splitting the bytes into words) and `cat` to /dev/null (the cost of reading
# them); and the same table read and written by a manual pivot that keeps
# the order (the part of the work that is not the rearranging). The pivot loads the cells (8 bytes each) and rearranges them into a
# second block of the same size, so its memory is set against the cell block;
# a second table of 5 million cells shows how it grows.
set -euo pipefail
. "$(dirname "$0")/ratio.sh"

bench_init pivot_bench "${1:-}"

write_query() { # infile
  printf '[Files]\nInfile=%s\nOutfile=out.dv\nErrorfile=error.txt\n\n' "$1" >query.ini
  printf '[Query]\nFunction=pivotauto\nPivotAlt=1\n\n' >>query.ini
  printf '[Texts]\nText1=and\nText2=by\nText3=by\nText4=unit\n' >>query.ini
  # The same table read and written without a change of order: a manual
  # pivot that keeps the order rearranges nothing.
  printf '[Files]\nInfile=%s\nOutfile=same.dv\nErrorfile=same.txt\n\n' "$1" >same.ini
  printf '[Query]\nFunction=pivotmanual\nStubOrder=1,2\nHeadOrder=3\n\n' >>same.ini
  printf '[Texts]\nText1=and\nText2=by\nText3=by\nText4=unit\n' >>same.ini
}

# Runs a command $RUNS times (default 5) under /usr/bin/time -v; prints
# "seconds cpu_seconds peak_kb", each the smallest over the runs (the machine
# may be shared, and the smallest is the least disturbed).
measure() {
  local i
  for i in $(seq 1 "${RUNS:-5}"); do
    /usr/bin/time -v "$@" >/dev/null 2>time.txt || { cat time.txt >&2; return 1; }
    awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i] }
                /User time/ { u = $2 } /System time/ { y = $2 }
                /Maximum resident set size/ { kb = $2 }
                END { printf "%.2f %.2f %d\n", s, u + y, kb }' time.txt
  done | sort -n | awk 'NR == 1 { s = $1 } { c = (NR == 1 || $2 < c) ? $2 : c; k = (NR == 1 || $3 < k) ? $3 : k }
                       END { printf "%.2f %.2f %d\n", s, c, k }'
}

run_case() { # label file cells
  local label=$1 file=$2 cells=$3
  write_query "$file"
  rm -f out.dv error.txt
  read -r _ _ kb_piv < <(measure "$dvbatch" query.ini)
  grep -q "pivotauto ended OK" error.txt || { echo "pivotauto failed: $(cat error.txt)" >&2; exit 1; }
  grep -q '^HEADING="region";' out.dv || { echo "the 1,000-value variable is not the heading" >&2; exit 1; }
  local out_cells
  out_cells=$(awk '/^DATA=/ { d = 1; next } d { gsub(/\r/, ""); n += NF } END { print n }' out.dv)
  [ "$out_cells" = "$cells" ] || { echo "unexpected output: $out_cells cells" >&2; exit 1; }
  read -r _ _ kb_same < <(measure "$dvbatch" same.ini)
  grep -q "pivotmanual ended OK" same.txt || { echo "pivotmanual failed: $(cat same.txt)" >&2; exit 1; }
  local bytes block_kb
  bytes=$(stat -c %s "$file")
  block_kb=$((cells * 8 / 1024))
  printf '%-22s input %5.0f MB  cell block %6d kB\n' "$label" "$(awk -v b="$bytes" 'BEGIN { print b / 1048576 }')" "$block_kb"
  printf '  pivotauto peak RSS %7d kB (%.2f x the cell block); read + write only: peak RSS %7d kB\n' "$kb_piv" \
    "$(awk -v a="$kb_piv" -v b="$block_kb" 'BEGIN { print a / b }')" "$kb_same"
  time_against_wc pivotauto "$file" "$dvbatch" query.ini
  time_against_wc "read+write" "$file" "$dvbatch" same.ini
  peak_kb=$kb_piv
}

"$dvgen" --stub 1000,100 --heading 100 --seed 7 big.dv
run_case "10M cells" big.dv 10000000
big_kb=$peak_kb
"$dvgen" --stub 1000,100 --heading 50 --seed 7 small.dv
run_case "5M cells" small.dv 5000000
small_kb=$peak_kb
printf 'peak RSS growth per input cell: %.2f bytes (%d kB for 5,000,000 more cells)\n' \
  "$(awk -v a="$big_kb" -v b="$small_kb" 'BEGIN { print (a - b) * 1024 / 5000000 }')" $((big_kb - small_kb))
