#!/usr/bin/env bash
# Speed of the DV reader on a large table.
#
#   bench/read_bench.sh [BUILD_DIR] [FILE.dv]   (default: build; configure it with -DDV_BENCH=ON)
#
# Takes FILE.dv, or generates a table of 10 million cells (with dvgen when it
# is built, else with a small Python generator): stub 100 x 100 x 25, heading
# 8 x 5, one decimal, some data symbols. Then measures in one run, with
# hyperfine (or /usr/bin/time when hyperfine is missing):
#   - `bench_read --read FILE`: metain and read_dv_data of the whole file into memory;
#   - `wc -w FILE`: the cost of splitting the same bytes into words, the baseline.
# Prints MB/s of input for both and the ratio reader / wc -w, for wall and CPU time,
# and the speed of the data tokens alone (BM_DataTokens: no file, no cell block).
set -euo pipefail
. "$(dirname "$0")/ratio.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac
bench=$build/bench/bench_read
[ -x "$bench" ] || { echo "bench_read not found in $build (configure with -DDV_BENCH=ON)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/read_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

if [ $# -ge 2 ]; then
  in=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
elif [ -x "$build/dvgen" ]; then
  in=$work/in.dv
  "$build/dvgen" --stub 2x100,25 --heading 8,5 --decimals 1 --seed 7 "$in"
else
  in=$work/in.dv
  /usr/bin/python3 - "$in" <<'PY'
import random, sys
random.seed(7)
stub = [("r%d" % i, 100) for i in range(2)] + [("s", 25)]
head = [("h", 8), ("y", 5)]
with open(sys.argv[1], "w", newline="\r\n") as f:
    f.write('CHARSET="ANSI";\nMATRIX="BENCH";\nSUBJECT-AREA="Bench";\nSUBJECT-CODE="BE";\n'
            'TITLE="Synthetic table";\nCONTENTS="Bench";\nUNITS="count";\nDECIMALS=1;\n')
    f.write("STUB=%s;\n" % ",".join('"%s"' % n for n, _ in stub))
    f.write("HEADING=%s;\n" % ",".join('"%s"' % n for n, _ in head))
    for n, c in stub + head:
        f.write('VALUES("%s")=%s;\n' % (n, ",".join('"v%d"' % i for i in range(c))))
    f.write("DATA=\n")
    row = 40
    rows = 100 * 100 * 25
    for r in range(rows):
        cells = []
        for _ in range(row):
            x = random.random()
            cells.append('".."' if x < 0.02 else "%.1f" % (x * 100000))
        f.write(" ".join(cells) + " \n")
PY
fi
bytes=$(stat -c %s "$in")
"$bench" --read "$in"
echo "input: $bytes bytes"

if command -v hyperfine >/dev/null; then
  hyperfine --warmup 1 --runs 5 --export-csv "$work/times.csv" \
    "wc -w $in" \
    "$bench --read $in" >/dev/null
else
  # Same columns as hyperfine's CSV (command,mean,stddev,median,user,system), one run each.
  echo "command,mean,stddev,median,user,system" > "$work/times.csv"
  for cmd in "wc -w $in" "$bench --read $in"; do
    /usr/bin/time -f "%e %U %S" -o "$work/t" $cmd >/dev/null
    read -r e u s < "$work/t"
    echo "$cmd,$e,0,$e,$u,$s" >> "$work/times.csv"
  done
fi

print_ratio "reader" "$work/times.csv" "$bytes"
"$bench" --benchmark_filter=BM_DataTokens --benchmark_min_time=1 2>/dev/null | awk '/BM_DataTokens/ { print "data tokens alone: " $NF }'
