// Fuzz target: selvalues on fuzzed selection strings and, optionally, a
// fuzzed table. The first line of the input holds the selection strings of
// the variables in table order, separated by ";" (an empty one eliminates its
// variable); the rest of the input is the table, or, when there is none, the
// shared small table. Whenever selvalues reports success, its output must
// read back without error.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_harness.h"
#include "model/reader.h"
#include "model/table.h"
#include "ops/selection.h"

namespace {

constexpr size_t kSlots = 16;

// The selection strings (at most kSlots, the rest absent) and the table text.
struct SelectionInput {
  std::vector<std::string> strings;
  std::string table;
};

SelectionInput split_input(std::string_view text) {
  SelectionInput in;
  const size_t line_end = text.find('\n');
  std::string_view line = text.substr(0, line_end);
  const bool has_table = line_end != std::string_view::npos && line_end + 1 < text.size();
  in.table = has_table ? std::string(text.substr(line_end + 1)) : dv::test::kSmallTable;
  while (in.strings.size() < kSlots) {
    const size_t end = line.find(';');
    in.strings.emplace_back(line.substr(0, end));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  return in;
}

// metain and read_dv_data on the file at `path`: 0, or the first code that is not 0.
int32_t read_back(const std::string& path) {
  dv::reader_settings() = dv::ReaderSettings{};
  dv::InStream in;
  if (!in.open(path)) return -1;
  dv::Table t;
  int32_t code = dv::metain(in, t);
  return code != 0 ? code : dv::read_dv_data(t, in);
}

// Tables beyond 65536 cells are refused only above physical memory; keep
// the fuzzer within its memory limit.
bool small_enough(const std::string& table) {
  dv::reader_settings() = dv::ReaderSettings{};
  dv::InStream in;
  in.open_memory(table);
  dv::Table t;
  return dv::metain(in, t) != 0 || dv::compute_cell_count(t) <= (int64_t{1} << 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SelectionInput input = split_input(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!small_enough(input.table)) return 0;

  const dv::fuzz::WorkspaceRun ws;
  const std::string in = ws.write("in.dv", input.table);
  const std::string out = "out.dv";  // in the scratch folder, the working folder of the run
  const char* s[kSlots] = {};
  for (size_t i = 0; i < input.strings.size(); ++i) s[i] = input.strings[i].c_str();
  // The input's size picks the secrecy and description options, so both
  // values of each are reached from any corpus.
  const int32_t secrecy = size % 2;
  const int32_t keep_description = (size / 2) % 2;
  dv::reader_settings() = dv::ReaderSettings{};
  const int32_t code = selvalues(in.c_str(), out.c_str(), "and;by;distributed;x", s[0], s[1], s[2], s[3],
                                 s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13], s[14], s[15],
                                 secrecy, "", keep_description);
  if (code < 1) {
    if (read_back(out) != 0) __builtin_trap();
  }
  return 0;
}
