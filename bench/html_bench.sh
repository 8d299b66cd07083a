#!/usr/bin/env bash
# Time and memory of the HTML page ("html1") of a large table.
#
#   bench/html_bench.sh [BUILD_DIR]   (default: build; needs dvbatch and dvgen)
#
# Generates a table of 10 million cells with dvgen (stub: region with 1,000
# values and sex with 100, heading: observations with 100; one decimal, 2% data
# symbols), the same table as bench/export_bench.sh, and runs the "html1" INI
# query through dvbatch. Measures in one run, with hyperfine (or /usr/bin/time
# when hyperfine is missing), the export against `wc -w` on the same file, for
# wall and CPU time, and peak RSS with /usr/bin/time -v. A second table of 5
# million cells (heading of 50 values) shows that peak memory does not grow
# with the input: the page streams the cells.
set -euo pipefail
. "$(dirname "$0")/ratio.sh"

bench_init html_bench "${1:-}"

# Peak RSS in kB of one run of a command.
peak_kb() {
  /usr/bin/time -v "$@" >/dev/null 2>time.txt || { cat time.txt >&2; return 1; }
  awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt
}

run_case() { # label file
  local label=$1 file=$2
  printf '[Files]\nInfile=%s\nOutfile=out.htm\nErrorfile=error.txt\n\n[Query]\nFunction=html1\n' "$file" >query.ini
  rm -f out.htm error.txt
  local kb
  kb=$(peak_kb "$dvbatch" query.ini)
  grep -q "html1 ended OK" error.txt || { echo "html1 failed: $(cat error.txt)" >&2; exit 1; }
  printf '%s: input %.0f MB, page %.0f MB, peak RSS %d kB\n' "$label" \
    "$(awk -v b="$(stat -c %s "$file")" 'BEGIN { print b / 1048576 }')" \
    "$(awk -v b="$(stat -c %s out.htm)" 'BEGIN { print b / 1048576 }')" "$kb"
  peak=$kb
}

"$dvgen" --stub 1000,100 --heading 100 --decimals 1 --seed 7 big.dv
run_case "10M cells" big.dv
big_peak=$peak
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 1 --runs 5 --export-csv times.csv "wc -w big.dv" "$dvbatch query.ini" >/dev/null
else
  echo "command,mean,stddev,median,user,system" >times.csv
  for cmd in "wc -w big.dv" "$dvbatch query.ini"; do
    /usr/bin/time -f "%e %U %S" -o t.txt $cmd >/dev/null
    read -r e u s <t.txt
    echo "$cmd,$e,0,$e,$u,$s" >>times.csv
  done
fi
print_ratio html1 times.csv "$(stat -c %s big.dv)"
"$dvgen" --stub 1000,100 --heading 50 --decimals 1 --seed 7 small.dv
run_case "5M cells" small.dv
printf 'peak RSS growth per input cell: %.3f bytes\n' "$(awk -v a="$big_peak" -v b="$peak" 'BEGIN { print (a - b) * 1024 / 5000000 }')"
