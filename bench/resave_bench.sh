#!/usr/bin/env bash
# Time and memory of re-saving a large table ("dvfile" with a new subject
# area, the data section in its plain form): the data section is copied from
# the input token by token, never loaded.
#
#   bench/resave_bench.sh [BUILD_DIR]   (default: build; needs dvbatch and dvgen)
#
# Generates a table of 50 million cells with dvgen (stub: region with 1,000
# values and sex with 500, heading: observations with 100; one decimal) and
# re-saves it through dvbatch. Measures in one run, with hyperfine (or
# /usr/bin/time when hyperfine is missing), the re-save against `wc -w` on the
# same file, for wall and CPU time, and peak RSS with /usr/bin/time -v. A table
# of 5 million cells shows that peak memory does not grow with the input.
set -euo pipefail
. "$(dirname "$0")/ratio.sh"

bench_init resave_bench "${1:-}"

write_query() { # infile
  printf '[Files]\nInfile=%s\nOutfile=out.dv\nErrorfile=error.txt\n\n[Query]\nFunction=dvfile\nsubject=Re-saved\n' \
    "$1" >"query.ini"
}

# Peak RSS in kB of one run of a command.
peak_kb() {
  /usr/bin/time -v "$@" >/dev/null 2>time.txt || { cat time.txt >&2; return 1; }
  awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt
}

mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.0f", b / 1048576 }'; }

resave() { # label file
  write_query "$2"
  rm -f out.dv error.txt
  local kb
  kb=$(peak_kb "$dvbatch" query.ini)
  grep -q "dvfile ended OK" error.txt || { echo "dvfile failed: $(cat error.txt)" >&2; exit 1; }
  printf '%s: input %s MB, output %s MB, peak RSS %d kB\n' "$1" "$(mb "$2")" "$(mb out.dv)" "$kb"
}

"$dvgen" --stub 1000,500 --heading 100 --decimals 1 --seed 7 big.dv
resave "50M cells" big.dv
write_query big.dv
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 1 --runs 3 --export-csv times.csv "wc -w big.dv" "$dvbatch query.ini" >/dev/null
else
  echo "command,mean,stddev,median,user,system" >times.csv
  for cmd in "wc -w big.dv" "$dvbatch query.ini"; do
    /usr/bin/time -f "%e %U %S" -o t.txt $cmd >/dev/null
    read -r e u s <t.txt
    echo "$cmd,$e,0,$e,$u,$s" >>times.csv
  done
fi
print_ratio dvfile times.csv "$(stat -c %s big.dv)"
rm -f big.dv out.dv
"$dvgen" --stub 1000,50 --heading 100 --decimals 1 --seed 7 small.dv
resave "5M cells" small.dv
