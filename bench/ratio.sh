# Sourced by the benchmark scripts. print_ratio LABEL CSV BYTES prints MB/s
# of `wc -w` (row 2 of a hyperfine CSV export) and of the measured command
# (row 3), and their ratio, for wall time and for CPU time (user + system);
# on a busy machine the CPU ratio is the steadier one.
# CSV columns: command,mean,stddev,median,user,system,min,max.
print_ratio() {
  awk -F, -v label="$1" -v bytes="$3" '
    NR == 2 { wc = $2; wc_cpu = $5 + $6 }
    NR == 3 { t = $2; t_cpu = $5 + $6 }
    END {
      mb = bytes / 1e6
      printf "%-11s %.3f s wall (%4.0f MB/s)  %.3f s CPU (%4.0f MB/s)\n", "wc -w:", wc, mb / wc, wc_cpu, mb / wc_cpu
      printf "%-11s %.3f s wall (%4.0f MB/s)  %.3f s CPU (%4.0f MB/s)\n", label ":", t, mb / t, t_cpu, mb / t_cpu
      printf "%s / wc -w: %.2f x wall, %.2f x CPU\n", label, t / wc, t_cpu / wc_cpu
    }' "$2"
}

# time_against_wc LABEL FILE COMMAND...: the one timing method of the
# benchmarks. Times COMMAND against `wc -w FILE` with hyperfine (a warm-up run,
# then $RUNS runs each, default 5; /usr/bin/time once each when hyperfine is
# missing) and prints both and their ratio with print_ratio. Peak memory is
# measured apart, with /usr/bin/time -v.
time_against_wc() {
  local label=$1 file=$2
  shift 2
  local cmd csv="times_${label//[^A-Za-z0-9_]/_}.csv"
  cmd=$(printf '%q ' "$@")
  if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs "${RUNS:-5}" --export-csv "$csv" "wc -w $(printf '%q' "$file")" "$cmd" >/dev/null
  else
    echo "command,mean,stddev,median,user,system" >"$csv"
    local c e u s
    for c in "wc -w $(printf '%q' "$file")" "$cmd"; do
      /usr/bin/time -f "%e %U %S" -o t.txt bash -c "$c" >/dev/null
      read -r e u s <t.txt
      echo "$c,$e,0,$e,$u,$s" >>"$csv"
    done
  fi
  print_ratio "$label" "$csv" "$(stat -c %s "$file")"
}

# bench_init NAME [BUILD_DIR]: what every benchmark script sets up first.
# Finds dvbatch and dvgen in BUILD_DIR (default build; relative to the
# repository), checks for /usr/bin/time, and moves into a scratch folder
# removed at exit. Sets root, build, dvbatch, dvgen and work.
bench_init() {
  root=$(cd "$(dirname "$0")/.." && pwd)
  build=${2:-$root/build}
  case $build in /*) ;; *) build=$root/$build ;; esac
  dvbatch=$build/dvbatch
  dvgen=$build/dvgen
  [ -x "$dvbatch" ] || { echo "dvbatch not found in $build" >&2; exit 2; }
  [ -x "$dvgen" ] || { echo "dvgen not found in $build" >&2; exit 2; }
  [ -x /usr/bin/time ] || { echo "/usr/bin/time is needed" >&2; exit 2; }
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cd "$work"
}
