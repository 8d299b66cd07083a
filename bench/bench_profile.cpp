// Benchmarks of profile (INI) files: loading a file with one section of N
// keys and looking up every key once, in another case than written. With the
// keys indexed the time per lookup stays flat as N grows; a search key by key
// would make the whole run grow with N squared.
//
//   bench_profile [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/profile.h"
#include "platform/textio.h"

namespace {

// A profile file with one section of `keys` keys, written once per size.
std::string profile_file(int64_t keys) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("bench_profile_" + std::to_string(getpid()) + "_" + std::to_string(keys) + ".ini"))
                               .string();
  std::string text = "[Query]\r\nFunction=selvalues\r\n[Values]\r\n";
  for (int64_t i = 0; i < keys; ++i) text += "Value" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  dv::OutStream out;
  if (!out.open(path, dv::OutStream::Mode::Binary)) return {};
  out.write(text);
  out.close();
  return path;
}

void BM_LoadAndLookUpEveryKey(benchmark::State& state) {
  const int64_t keys = state.range(0);
  const std::string path = profile_file(keys);
  if (path.empty()) {
    state.SkipWithError("cannot write the profile file");
    return;
  }
  int64_t sum = 0;
  for (auto _ : state) {
    dv::ProfileFile p(path);
    for (int64_t i = 0; i < keys; ++i) sum += p.get_int("VALUES", "value" + std::to_string(i), 0);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * keys);
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadAndLookUpEveryKey)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
