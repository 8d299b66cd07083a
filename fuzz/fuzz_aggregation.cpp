// Fuzz target: arbitrary bytes as the profile files of aggregation and value
// sets, in a private temporary folder that is also the classification
// directory.
//
// The input is split at its first two NUL bytes into a profile file, a code
// companion file and a text companion file. The profile file is read as an
// aggregation file (its members then matched against a small variable, with
// the type letter V, N or H by the input size) and, as "x.vs", listed, fetched
// by DOMAIN and used to fill value codes. Every "/" and "\" of the profile
// file becomes "_", so that the file names it holds stay inside the folder.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "ops/aggregation.h"
#include "ops/value_sets.h"

namespace fs = std::filesystem;

namespace {

fs::path g_dir;

void write(const char* name, std::string_view bytes) {
  std::ofstream(g_dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

dv::Variable variable() {
  dv::Variable v;
  v.name = "region";
  v.domain = "Region";
  for (const char* text : {"01", "02", "0201", "North", "South", "", "1234567890123456789", "01"}) {
    dv::Value val;
    val.text = text;
    v.values.push_back(val);
  }
  v.value_count = static_cast<int32_t>(v.values.size());
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/fuzz_aggregation.XXXXXX";
  if (!::mkdtemp(tmpl)) std::abort();
  g_dir = tmpl;
  if (::chdir(tmpl) != 0) std::abort();
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_dir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t a = in.find('\0');
  const size_t b = a == std::string_view::npos ? a : in.find('\0', a + 1);
  std::string profile(in.substr(0, a));
  for (char& c : profile)
    if (c == '/' || c == '\\') c = '_';
  write("x.agg", profile);
  write("x.vs", profile);
  write("x.vsc", a == std::string_view::npos ? "" : in.substr(a + 1, b == std::string_view::npos ? b : b - a - 1));
  write("x.vsn", b == std::string_view::npos ? "" : in.substr(b + 1));

  dv::AggregationDef def;
  if (dv::read_aggregation_file("x.agg", def) == dv::kAggOk) {
    def.type = "VNH"[size % 3];
    dv::aggregation_picks(variable(), def);
  }
  dv::classification_directory() = g_dir.string();
  dv::varreg_struct();
  dv::Variable v = variable();
  dv::fetch_valuetext(v);
  dv::Variable w = variable();
  dv::fill_valuetexts(w, "x.vs");
  return 0;
}
