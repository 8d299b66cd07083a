#!/usr/bin/env bash
# Time and memory of the XML cube ("DVML", the data section copied into a
# CDATA section) of a large table.
#
#   bench/xml_bench.sh [BUILD_DIR]   (default: build; needs dvbatch and dvgen)
#
# Generates the table of 10 million cells that bench/export_bench.sh uses
# (stub: region with 1,000 values and sex with 100, heading: observations
# with 100; one decimal, data symbols) and runs the INI query "DVML" with its
# default mode through dvbatch. Measures in one run, with hyperfine (or
# /usr/bin/time when hyperfine is missing), the export against `wc -w` on the
# same file, for wall and CPU time, and peak RSS with /usr/bin/time -v, also
# for a table of 5 million cells: the copy streams the data section, so its
# memory does not grow with the input.
set -euo pipefail
. "$(dirname "$0")/ratio.sh"

bench_init xml_bench "${1:-}"

run_case() { # label file
  local label=$1 file=$2
  printf '[Files]\nInfile=%s\nOutfile=out.xml\nErrorfile=error.txt\n\n[Query]\nFunction=DVML\n' "$file" >query.ini
  rm -f out.xml error.txt
  /usr/bin/time -v "$dvbatch" query.ini >/dev/null 2>time.txt || { cat time.txt >&2; exit 1; }
  grep -q "DVML ended OK" error.txt || { echo "DVML failed: $(cat error.txt)" >&2; exit 1; }
  printf '%s: input %.0f MB, output %.0f MB, peak RSS %d kB\n' "$label" \
    "$(awk -v b="$(stat -c %s "$file")" 'BEGIN { print b / 1048576 }')" \
    "$(awk -v b="$(stat -c %s out.xml)" 'BEGIN { print b / 1048576 }')" \
    "$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)"
}

"$dvgen" --stub 1000,100 --heading 50 --decimals 1 --seed 7 small.dv
run_case "5M cells" small.dv
"$dvgen" --stub 1000,100 --heading 100 --decimals 1 --seed 7 big.dv
run_case "10M cells" big.dv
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
print_ratio DVML times.csv "$(stat -c %s big.dv)"
