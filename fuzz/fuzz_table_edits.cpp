// Fuzz target: the table edits on a fuzzed argument and, optionally, a
// fuzzed table. The first line of the input is the argument the edit takes
// from its caller (variable names, a new text, decimals, value positions or
// the option digits of the text and code exchange); the rest of the input is
// the table, or, when there is none, the shared small table. The input's size
// picks the edit and its mode. Whenever an edit reports success, its output
// must read back without any code when the input does: an edit never writes
// a file the reader refuses.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_harness.h"
#include "model/reader.h"
#include "model/table.h"
#include "ops/table_edits.h"

namespace {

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
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t line_end = text.find('\n');
  const std::string arg(text.substr(0, line_end));
  const bool has_table = line_end != std::string_view::npos && line_end + 1 < text.size();
  const std::string table = has_table ? std::string(text.substr(line_end + 1)) : dv::test::kSmallTable;
  if (!small_enough(table)) return 0;

  const dv::fuzz::WorkspaceRun ws;
  const std::string in = ws.write("in.dv", table);
  const char* out = "out.dv";
  const char* words = "and;by;distributed;unit";
  const char* a = arg.c_str();
  const std::string mode = std::to_string((size / 8) % 5);
  char domain[dv::kDomainRoom] = {};
  dv::reader_settings() = dv::ReaderSettings{};
  int32_t code = 0;
  switch (size % 8) {
    case 0: code = savedvweb(in.c_str(), out, words, a, a, mode.c_str(), a, "1"); break;
    case 1: code = DvReSave(in.c_str(), out, static_cast<int32_t>(size / 8 % 2)); break;
    case 2: code = chgtxtcontdescr(in.c_str(), out, a, words, static_cast<int32_t>(size / 8 % 3)); break;
    case 3: code = chgtxtweb(in.c_str(), out, a, "Contents", "units", words); break;
    case 4: code = chgdecweb(in.c_str(), out, a); break;
    case 5:
      code = vardeleteweb(in.c_str(), out, a, "Region", "unit", words, static_cast<int32_t>(size / 8 % 2), "");
      break;
    case 6: code = vardeleteweb(in.c_str(), out, "1,2", a, "unit", words, 0, a); break;
    default: code = ctvaluesweb(in.c_str(), "", out, 0, "", a, domain); break;
  }
  if (code < 1 && read_back(out) != 0 && read_back(in) == 0) __builtin_trap();
  return 0;
}
