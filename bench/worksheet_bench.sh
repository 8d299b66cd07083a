#!/usr/bin/env bash
# Time and memory of the worksheet export ("excel") of a large table.
#
#   bench/worksheet_bench.sh [BUILD_DIR]   (default: build; needs dvbatch and dvgen)
#
# Generates a table of 4 million cells with dvgen (stub: region with 400
# values and sex with 100, heading: observations with 100; one decimal, 2%
# data symbols), which the worksheet's 16-bit row and column numbers hold
# (40,000 rows of 100 cells), and runs the INI query with its default options
# through dvbatch. Measures in one run, with hyperfine (or /usr/bin/time when
# hyperfine is missing), the export against `wc -w` on the same file, wall
# and CPU time, and peak RSS with /usr/bin/time -v. A second table of 1
# million cells (a region of 100 values) shows how peak memory grows with the
# input: the cells are streamed, so it should not.
set -euo pipefail
. "$(dirname "$0")/ratio.sh"

bench_init worksheet_bench "${1:-}"

write_query() { # infile outfile
  printf '[Files]\nInfile=%s\nOutfile=%s\nErrorfile=error.txt\n\n[Query]\nFunction=excel\n' "$1" "$2" >"query_$1.ini"
}

# Peak RSS in kB of one run of the query of FILE.
peak_kb() { # file
  rm -f error.txt
  /usr/bin/time -v "$dvbatch" "query_$1.ini" >/dev/null 2>time.txt || { cat time.txt >&2; return 1; }
  grep -q "excel ended OK" error.txt || { echo "excel failed: $(cat error.txt)" >&2; return 1; }
  awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt
}

report() { # label file
  printf '%s: input %.0f MB, worksheet %.0f MB, peak RSS %d kB\n' "$1" \
    "$(awk -v b="$(stat -c %s "$2")" 'BEGIN { print b / 1048576 }')" \
    "$(awk -v b="$(stat -c %s "out_$2.xls")" 'BEGIN { print b / 1048576 }')" "$3"
}

"$dvgen" --stub 400,100 --heading 100 --decimals 1 --seed 7 big.dv
write_query big.dv out_big.dv.xls
big_kb=$(peak_kb big.dv)
report "4M cells" big.dv "$big_kb"
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 1 --runs 5 --export-csv times.csv "wc -w big.dv" "$dvbatch query_big.dv.ini" >/dev/null
else
  echo "command,mean,stddev,median,user,system" >times.csv
  for cmd in "wc -w big.dv" "$dvbatch query_big.dv.ini"; do
    /usr/bin/time -f "%e %U %S" -o t.txt $cmd >/dev/null
    read -r e u s <t.txt
    echo "$cmd,$e,0,$e,$u,$s" >>times.csv
  done
fi
print_ratio excel times.csv "$(stat -c %s big.dv)"

"$dvgen" --stub 100,100 --heading 100 --decimals 1 --seed 7 small.dv
write_query small.dv out_small.dv.xls
small_kb=$(peak_kb small.dv)
report "1M cells" small.dv "$small_kb"
printf 'peak RSS growth per input cell: %.3f bytes\n' "$(awk -v a="$big_kb" -v b="$small_kb" 'BEGIN { print (a - b) * 1024 / 3000000 }')"
