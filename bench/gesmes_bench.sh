#!/usr/bin/env bash
# Time and memory of the GESMES/TS interchange ("gesmes") of a large table.
#
#   bench/gesmes_bench.sh [BUILD_DIR]   (default: build; needs dvbatch and dvgen)
#
# Generates a table of 10 million cells with dvgen (stub: region with 1,000
# values and sex with 100, heading: a time variable of 100 years; one
# decimal, 2% data symbols), so 100,000 series of 100 observations, and runs
# the INI query through dvbatch. Measures in one run, with hyperfine (or
# /usr/bin/time when hyperfine is missing), the export against `wc -w` on the
# same file, for wall and CPU time, and peak RSS with /usr/bin/time -v. A
# second table of 5 million cells (50 years) shows how peak memory grows with
# the input: the export loads the cells, 8 bytes each.
set -euo pipefail
. "$(dirname "$0")/ratio.sh"

bench_init gesmes_bench "${1:-}"

write_query() { # infile
  cat >query_gesmes.ini <<QUERY
[Files]
Infile=$1
Outfile=out.ges
Errorfile=error.txt

[Query]
Function=gesmes

[Gesmes]
Sender=SENDER
Receiver=RECEIVER
InterchangeMsg=IREF
MessageRef=MREF
DSN=DATASET
Datastruct=STRUCTURE
Conf=F
ObsStatus=A
CodeListOrg=AGENCY
QUERY
}

peak_kb() {
  /usr/bin/time -v "$@" >/dev/null 2>time.txt || { cat time.txt >&2; return 1; }
  awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt
}

run_case() { # label file
  write_query "$2"
  rm -f out.ges error.txt
  local kb
  kb=$(peak_kb "$dvbatch" query_gesmes.ini)
  grep -q "gesmes ended OK" error.txt || { echo "gesmes failed: $(cat error.txt)" >&2; exit 1; }
  printf '%s: input %.0f MB, interchange %.0f MB, peak RSS %d kB\n' "$1" \
    "$(awk -v b="$(stat -c %s "$2")" 'BEGIN { print b / 1048576 }')" \
    "$(awk -v b="$(stat -c %s out.ges)" 'BEGIN { print b / 1048576 }')" "$kb"
  peak=$kb
}

"$dvgen" --stub 1000,100 --heading 100 --time --decimals 1 --seed 7 big.dv
run_case "10M cells" big.dv
big_peak=$peak
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 1 --runs 5 --export-csv times.csv "wc -w big.dv" "$dvbatch query_gesmes.ini" >/dev/null
else
  echo "command,mean,stddev,median,user,system" >times.csv
  for cmd in "wc -w big.dv" "$dvbatch query_gesmes.ini"; do
    /usr/bin/time -f "%e %U %S" -o t.txt $cmd >/dev/null
    read -r e u s <t.txt
    echo "$cmd,$e,0,$e,$u,$s" >>times.csv
  done
fi
print_ratio gesmes times.csv "$(stat -c %s big.dv)"
"$dvgen" --stub 1000,100 --heading 50 --time --decimals 1 --seed 7 small.dv
run_case "5M cells" small.dv
printf 'peak RSS growth per input cell: %.2f bytes\n' "$(awk -v a="$big_peak" -v b="$peak" 'BEGIN { print (a - b) * 1024 / 5000000 }')"
