// Benchmarks of the DV reader.
//
//   bench_read [benchmark flags]   keyword scanning and data tokens from memory (Google Benchmark)
//   bench_read --read FILE         reads FILE (metain, read_dv_data) once and prints what it read;
//                                  timed from outside, e.g. by hyperfine
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/reader.h"
#include "model/scanner.h"
#include "model/table.h"
#include "platform/textio.h"

namespace {

// A data section like the writer's: numbers of 1 to 7 digits with one
// decimal, some symbols, a blank between cells and a line end every 40 cells.
std::string synthetic_data(size_t cells) {
  std::string s;
  s.reserve(cells * 7);
  uint64_t r = 12345;
  for (size_t i = 0; i < cells; ++i) {
    r = r * 6364136223846793005ull + 1442695040888963407ull;
    uint64_t x = r >> 33;
    if (x % 50 == 0) {
      s += x % 100 == 0 ? "\"..\"" : "\"-\"";
    } else {
      s += std::to_string(x % 1000000);
      s += '.';
      s += static_cast<char>('0' + x % 10);
    }
    s += (i + 1) % 40 == 0 ? " \r\n" : " ";
  }
  return s;
}

// Metadata that the scanner mostly passes over: unknown statements with long
// values, as in files from newer versions of the format.
std::string skipped_metadata(size_t statements) {
  std::string s;
  for (size_t i = 0; i < statements; ++i)
    s += "EXTRA-INFO-" + std::to_string(i) + "=\"a longer value text that nobody reads here\";\r\n";
  return s + "DATA=";
}

void BM_DataTokens(benchmark::State& state) {
  const std::string text = synthetic_data(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    dv::InStream in;
    in.open_memory(text);
    double sum = 0;
    double v;
    while (dv::read_data_cell(in, v)) sum += v;
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DataTokens)->Arg(1 << 20);

void BM_ScanKeyword(benchmark::State& state) {
  const std::string text = skipped_metadata(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    dv::InStream in;
    in.open_memory(text);
    int k;
    while ((k = dv::scan_keyword(in)) != dv::kw::kData && k != dv::kw::kEof) {
    }
    benchmark::DoNotOptimize(k);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ScanKeyword)->Arg(10000);

int read_file_once(const char* path) {
  dv::InStream in;
  if (!in.open(path)) {
    std::fprintf(stderr, "cannot open %s\n", path);
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  dv::Table t;
  int32_t r = dv::metain(in, t);
  if (r == 0) r = dv::read_dv_data(t, in);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (r != 0) {
    std::fprintf(stderr, "read failed with %d\n", r);
    return 1;
  }
  double sum = 0;
  for (double c : t.cells) sum += c;
  std::printf("%zu cells, checksum %.6g, %.3f s in the reader\n", t.cells.size(), sum, seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--read") == 0) return read_file_once(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
