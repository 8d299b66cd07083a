#!/usr/bin/env bash
# Time and memory of the text report ("text") and the relational table
# ("reltable") of a large table.
#
#   bench/export_bench.sh [BUILD_DIR]   (default: build; needs dvbatch and dvgen)
#
# Generates a table of 10 million cells with dvgen (stub: region with 1,000
# values and sex with 100, heading: observations with 100; one decimal, 2% data
# symbols) and runs the two INI queries with their default options through
# dvbatch. Measures in one run, with hyperfine (or /usr/bin/time when
# hyperfine is missing), each export against `wc -w` on the same file (the
# cost of splitting the bytes into words), for wall and CPU time, and peak RSS
# with /usr/bin/time -v. A second table of 5 million cells (heading of 50
# values) shows how peak memory grows with the input: both exports load the
# cells, 8 bytes each.
set -euo pipefail
. "$(dirname "$0")/ratio.sh"

bench_init export_bench "${1:-}"

write_query() { # function infile outfile
  printf '[Files]\nInfile=%s\nOutfile=%s\nErrorfile=error_%s.txt\n\n[Query]\nFunction=%s\n' "$2" "$3" "$1" "$1" \
    >"query_$1.ini"
}

# Peak RSS in kB of one run of a command.
peak_kb() {
  /usr/bin/time -v "$@" >/dev/null 2>time.txt || { cat time.txt >&2; return 1; }
  awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt
}

# Times `wc -w FILE` and the query of FUNCTION in one run; prints the ratios.

run_case() { # label file
  local label=$1 file=$2 fn
  printf '%s: input %.0f MB\n' "$label" "$(awk -v b="$(stat -c %s "$file")" 'BEGIN { print b / 1048576 }')"
  for fn in text reltable; do
    write_query "$fn" "$file" "out_$fn.txt"
    rm -f "out_$fn.txt" "error_$fn.txt"
    local kb
    kb=$(peak_kb "$dvbatch" "query_$fn.ini")
    grep -q "$fn ended OK" "error_$fn.txt" || { echo "$fn failed: $(cat "error_$fn.txt")" >&2; exit 1; }
    printf '  %-8s output %4.0f MB, peak RSS %7d kB\n' "$fn" \
      "$(awk -v b="$(stat -c %s "out_$fn.txt")" 'BEGIN { print b / 1048576 }')" "$kb"
    eval "peak_$fn=$kb"
  done
}

"$dvgen" --stub 1000,100 --heading 100 --decimals 1 --seed 7 big.dv
run_case "10M cells" big.dv
big_text=$peak_text big_rel=$peak_reltable
time_against_wc text big.dv "$dvbatch" query_text.ini
time_against_wc reltable big.dv "$dvbatch" query_reltable.ini
"$dvgen" --stub 1000,100 --heading 50 --decimals 1 --seed 7 small.dv
run_case "5M cells" small.dv
printf 'peak RSS growth per input cell: text %.2f bytes, reltable %.2f bytes\n' \
  "$(awk -v a="$big_text" -v b="$peak_text" 'BEGIN { print (a - b) * 1024 / 5000000 }')" \
  "$(awk -v a="$big_rel" -v b="$peak_reltable" 'BEGIN { print (a - b) * 1024 / 5000000 }')"
