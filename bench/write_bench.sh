#!/usr/bin/env bash
# Speed of the DV writer on a large table.
#
#   bench/write_bench.sh [BUILD_DIR]     (default: build; configure it with -DDV_BENCH=ON)
#
# Generates a table of 10 million cells with dvgen (stub 100 x 100 x 25,
# heading 8 x 5, one decimal, 2% data symbols), then measures in one run:
#   - writing it from memory (msave + dsave), timed inside bench_write after
#     one untimed read, best of 5;
#   - a read-then-write round trip of the file (metain, read_dv_data, msave,
#     dsave) as a whole process, with hyperfine;
#   - `wc -w` on the same file with hyperfine, the cost of splitting the bytes
#     into words, as the baseline.
# Prints MB/s (input bytes per second for the round trip and wc -w, output
# bytes per second for the write) and the ratio of round trip to wc -w, each
# for wall time and for CPU time.
set -euo pipefail
. "$(dirname "$0")/ratio.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac
dvgen=$build/dvgen
bench=$build/bench/bench_write
[ -x "$dvgen" ] || { echo "dvgen not found in $build" >&2; exit 2; }
[ -x "$bench" ] || { echo "bench_write not found in $build (configure with -DDV_BENCH=ON)" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install -y hyperfine)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/write_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

"$dvgen" --stub 2x100,25 --heading 8,5 --decimals 1 --seed 7 in.dv
bytes=$(stat -c %s in.dv)
echo "input: 10000000 cells, $bytes bytes"

"$bench" --write in.dv written.dv 5

hyperfine --warmup 1 --runs 5 --export-csv times.csv \
  "wc -w in.dv" \
  "$bench --roundtrip in.dv out.dv" >/dev/null

print_ratio "round trip" times.csv "$bytes"
