#!/usr/bin/env bash
# Time and memory of the dBase export "dbase1" (one record per cell) and the
# Lotus export "lotus" on tables as large as their formats hold.
#
#   bench/dbase_lotus_bench.sh [BUILD_DIR]   (default: build; needs dvbatch and dvgen)
#
# dbase1: a DBF file of just under 2 GiB, the largest file a dBase III reader
# addresses: 45 million cells (stub: 1,000 and 100 values, heading: 450; one
# decimal), 45-byte records. A table of 5 million cells (heading 50) shows how
# peak memory grows with the input.
# lotus: the largest WK1 sheet, 8,192 rows by 256 columns: 8,000 data rows
# (one stub variable) of 255 columns, 2.04 million cells.
#
# Each export runs once, with `wc -w` once on the same file (the cost of
# splitting the bytes into words), under /usr/bin/time -v: wall and CPU time
# and peak RSS. The output files are removed after each run.
set -euo pipefail
. "$(dirname "$0")/ratio.sh"

bench_init dbase_lotus_bench "${1:-}"

# Runs a command once under /usr/bin/time -v; appends "label,wall,0,wall,user,sys"
# to the CSV and prints the peak RSS in kB.
timed() { # csv label command...
  local csv=$1 label=$2
  shift 2
  /usr/bin/time -v "$@" >/dev/null 2>time.txt || { cat time.txt >&2; return 1; }
  awk -F': ' -v label="$label" '
    /User time/ { u = $2 } /System time/ { s = $2 }
    /Elapsed \(wall clock\)/ { n = split($2, p, ":"); w = 0; for (i = 1; i <= n; i++) w = w * 60 + p[i] }
    /Maximum resident set size/ { kb = $2 }
    END { printf "%s,%s,0,%s,%s,%s\n", label, w, w, u, s >> "'"$csv"'"; print kb }' time.txt
}

run() { # function input output
  local fn=$1 in=$2 out=$3 csv=times_$1_$(basename "$2" .dv).csv
  printf '[Files]\nInfile=%s\nOutfile=%s\nErrorfile=error.txt\n\n[Query]\nFunction=%s\n' "$in" "$out" "$fn" >query.ini
  echo "command,mean,stddev,median,user,system" >"$csv"
  timed "$csv" "wc -w" wc -w "$in" >/dev/null
  rm -f "$out" error.txt
  local kb
  kb=$(timed "$csv" "$fn" "$dvbatch" query.ini)
  grep -q "$fn ended OK" error.txt || { echo "$fn failed: $(cat error.txt)" >&2; exit 1; }
  printf '%s: input %.0f MB, output %.0f MB, peak RSS %d kB\n' "$fn" \
    "$(awk -v b="$(stat -c %s "$in")" 'BEGIN { print b / 1048576 }')" \
    "$(awk -v b="$(stat -c %s "$out")" 'BEGIN { print b / 1048576 }')" "$kb"
  print_ratio "$fn" "$csv" "$(stat -c %s "$in")"
  rm -f "$out"
}

"$dvgen" --stub 1000,100 --heading 450 --decimals 1 --seed 7 dbase_big.dv
run dbase1 dbase_big.dv out.dbf
rm -f dbase_big.dv
"$dvgen" --stub 1000,100 --heading 50 --decimals 1 --seed 7 dbase_small.dv
run dbase1 dbase_small.dv out.dbf
rm -f dbase_small.dv
"$dvgen" --stub 8000 --heading 255 --decimals 1 --seed 7 lotus_big.dv
run lotus lotus_big.dv out.wk1
