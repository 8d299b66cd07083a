#!/usr/bin/env bash
# Memory and time of a 1% selection from a large table.
#
#   bench/select_bench.sh [BUILD_DIR]      (default: build; needs dvbatch, and dvgen if present)
#
# Generates a table of 50 million cells (stub 100 x 100 x 50, heading 100),
# selects 10 of the first variable's values and 10 of the second's with
# dvbatch (1% of the cells: 500 000 output cells), and measures peak RSS and
# wall time with /usr/bin/time -v. Baselines on the same file: `wc -w` (the
# cost of splitting the bytes into words) and `cat` to /dev/null (the cost of
# reading them). A second run on a 5 million cell table with the same output
# size shows that peak memory does not grow with the input.
set -euo pipefail
. "$(dirname "$0")/ratio.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac
dvbatch=$build/dvbatch
dvgen=$build/dvgen
[ -x "$dvbatch" ] || { echo "dvbatch not found in $build" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/select_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Writes a table with the given stub value counts (each "N") and one heading
# variable of $2 values. Uses dvgen; without it, a small awk generator.
generate() { # out stub-list heading
  local out=$1 stub=$2 heading=$3
  if [ -x "$dvgen" ]; then
    "$dvgen" --stub "$stub" --heading "$heading" --seed 7 "$out"
  else
    awk -v stub="$stub" -v heading="$heading" 'BEGIN {
      n = split(stub, c, ","); rows = 1; names = ""
      for (i = 1; i <= n; i++) { rows *= c[i]; names = names (i > 1 ? "," : "") "\"v" i "\"" }
      printf "CHARSET=\"ANSI\";\r\nMATRIX=\"BENCH\";\r\nSUBJECT-AREA=\"Bench\";\r\nSUBJECT-CODE=\"B\";\r\n"
      printf "TITLE=\"Bench\";\r\nCONTENTS=\"Bench\";\r\nUNITS=\"number\";\r\nDECIMALS=0;\r\n"
      printf "STUB=%s;\r\nHEADING=\"h\";\r\n", names
      for (i = 1; i <= n; i++) { printf "VALUES(\"v%d\")=", i
        for (k = 1; k <= c[i]; k++) printf "\"%d\"%s", k, (k < c[i] ? "," : ";\r\n") }
      printf "VALUES(\"h\")="
      for (k = 1; k <= heading; k++) printf "\"%d\"%s", k, (k < heading ? "," : ";\r\n")
      printf "DATA=\r\n"; srand(7)
      for (r = 0; r < rows; r++) { line = ""
        for (k = 1; k <= heading; k++) line = line int(rand() * 100000) (k < heading ? " " : "")
        printf "%s%s\r\n", line, (r == rows - 1 ? ";" : "") } }' >"$out"
  fi
}

# A selvalues query: 10 chosen values (every tenth, or all of $2 when it is
# 10) of variables 1 and 2, all values of variables 3 and 4.
write_query() { # infile first-count
  local in=$1 first=$2
  {
    printf '[Files]\nInfile=%s\nOutfile=out.dv\nErrorfile=error.txt\n\n' "$in"
    printf '[Query]\nFunction=selvalues\n\n[Data]\nNoOfVar=4\n\n'
    printf '[Texts]\nText1=and\nText2=by\nText3=by\nText4=unit\n\n'
    printf '[Var1]\n'
    local step=$((first / 10)) k
    for k in $(seq 1 10); do printf 'Value%d=%d\n' "$k" $(((k - 1) * step + 1)); done
    printf '[Var2]\n'
    for k in $(seq 1 10); do printf 'Value%d=%d\n' "$k" $(((k - 1) * 10 + 1)); done
    printf '[Var3]\n'
    for k in $(seq 1 50); do printf 'Value%d=%d\n' "$k" "$k"; done
    printf '[Var4]\n'
    for k in $(seq 1 100); do printf 'Value%d=%d\n' "$k" "$k"; done
  } >query.ini
}

# Runs a command under /usr/bin/time -v; prints "seconds peak_kb".
measure() {
  /usr/bin/time -v "$@" >/dev/null 2>time.txt || { cat time.txt >&2; return 1; }
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i] }
              /Maximum resident set size/ { kb = $2 }
              END { printf "%.2f %d\n", s, kb }' time.txt
}

run_case() { # label file first-count
  local label=$1 file=$2 first=$3
  write_query "$file" "$first"
  rm -f out.dv error.txt
  read -r _ kb_sel < <(measure "$dvbatch" query.ini)
  grep -q "ended OK" error.txt || { echo "selvalues failed: $(cat error.txt)" >&2; exit 1; }
  local out_cells
  out_cells=$(awk '/^DATA=/ { d = 1; next } d { gsub(/\r/, ""); n += NF } END { print n }' out.dv)
  local bytes
  bytes=$(stat -c %s "$file")
  printf '%-22s input %6.0f MB  output cells %7d\n' "$label" "$(awk -v b="$bytes" 'BEGIN { print b / 1048576 }')" "$out_cells"
  printf '  selvalues (dvbatch): peak RSS %7d kB\n' "$kb_sel"
  time_against_wc selvalues "$file" "$dvbatch" query.ini
}

generate big.dv 100,100,50 100
run_case "50M cells, 1%" big.dv 100
generate small.dv 10,100,50 100
run_case "5M cells, same output" small.dv 10
