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
