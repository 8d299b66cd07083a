// Benchmarks of the DV writer.
//
//   bench_write [benchmark flags]      cell formatting and dsave from memory (Google Benchmark)
//   bench_write --write IN OUT [N]     reads IN once, then times msave+dsave of it to OUT, N times
//   bench_write --roundtrip IN OUT     reads IN (metain, read_dv_data) and writes it to OUT
//                                      (msave, dsave); timed from outside, e.g. by hyperfine
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/reader.h"
#include "model/table.h"
#include "model/writer.h"
#include "platform/textio.h"

namespace {

// A mix like the generator's: symbols, zeros, numbers of 1 to 7 digits.
dv::CellArray synthetic_cells(size_t n, int decimals) {
  dv::CellArray cells(n);
  uint64_t s = 12345;
  double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  for (auto& c : cells) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    const uint64_t r = s >> 11;
    if (r % 50 == 0) {
      c = dv::SYMBOL_DOT2;
    } else if (r % 20 == 1) {
      c = 0;
    } else {
      c = static_cast<double>((r >> 8) % 10000000) / scale;
    }
  }
  return cells;
}

void BM_format_data_cell(benchmark::State& state) {
  const int decimals = static_cast<int>(state.range(0));
  const auto cells = synthetic_cells(4096, decimals);
  char buf[dv::kDataCellBufSize];
  size_t i = 0, bytes = 0;
  for (auto _ : state) {
    bytes += dv::format_data_cell(buf, cells[i++ & 4095], decimals, false);
    benchmark::DoNotOptimize(buf);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_format_data_cell)->Arg(0)->Arg(1)->Arg(3);

// dsave from memory of 1M cells into an in-memory stream.
void BM_dsave_memory(benchmark::State& state) {
  const int decimals = static_cast<int>(state.range(0));
  dv::Table t;
  t.cells = synthetic_cells(1 << 20, decimals);
  std::string sink;
  sink.reserve(16 << 20);
  uint64_t bytes = 0;
  for (auto _ : state) {
    sink.clear();
    dv::OutStream out;
    out.open_memory(&sink);
    int64_t n = static_cast<int64_t>(t.cells.size());
    dv::dsave(nullptr, out, t, n, 0, 1, decimals, 40, 0, 0, {});
    out.close();
    bytes += sink.size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(t.cells.size()));
}
BENCHMARK(BM_dsave_memory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int read_table(const char* path, dv::Table& t) {
  dv::InStream in;
  if (!in.open(path)) {
    std::fprintf(stderr, "cannot open %s\n", path);
    return 400;
  }
  int32_t rc = dv::metain(in, t);
  if (rc == 0) rc = dv::read_dv_data(t, in);
  if (rc != 0) std::fprintf(stderr, "reading %s: %d\n", path, rc);
  return rc;
}

int write_table(const char* path, dv::Table& t) {
  dv::OutStream out;
  if (!out.open(path)) {
    std::fprintf(stderr, "cannot create %s\n", path);
    return 400;
  }
  const dv::InputKeys keys = dv::msave(t, out);
  int64_t n = dv::compute_cell_count(t);
  int32_t rc = dv::dsave(nullptr, out, t, n, 0, 1, dv::largest_precision(t), dv::heading_cell_count(t), 0, 0, keys);
  if (!out.close() && rc == 0) rc = dv::kOutputWriteError;
  if (rc != 0) std::fprintf(stderr, "writing %s: %d\n", path, rc);
  return rc;
}

int roundtrip(const char* in_path, const char* out_path) {
  dv::Table t;
  int rc = read_table(in_path, t);
  return rc != 0 ? 1 : (write_table(out_path, t) != 0 ? 1 : 0);
}

int timed_write(const char* in_path, const char* out_path, int repeat) {
  dv::Table t;
  if (read_table(in_path, t) != 0) return 1;
  // Wall time and the process's CPU time (user + system), best of `repeat`;
  // on a busy machine the CPU time is the steadier figure.
  double best = 1e300, best_cpu = 1e300;
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = cpu_seconds();
    if (write_table(out_path, t) != 0) return 1;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpu_seconds() - cpu_start;
    if (s < best) best = s;
    if (cpu < best_cpu) best_cpu = cpu;
  }
  std::FILE* f = std::fopen(out_path, "rb");
  std::fseek(f, 0, SEEK_END);
  const double mb = static_cast<double>(std::ftell(f)) / 1e6;
  std::fclose(f);
  std::printf("write from memory: %zu cells, %.1f MB written, best of %d: %.3f s wall (%.0f MB/s), %.3f s CPU (%.0f MB/s)\n",
              t.cells.size(), mb, repeat, best, mb / best, best_cpu, mb / best_cpu);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--roundtrip") == 0) return roundtrip(argv[2], argv[3]);
  if (argc >= 4 && std::strcmp(argv[1], "--write") == 0)
    return timed_write(argv[2], argv[3], argc >= 5 ? std::atoi(argv[4]) : 5);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
