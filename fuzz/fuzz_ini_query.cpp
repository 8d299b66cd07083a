// Fuzz target: arbitrary bytes as an INI query file, run in the scratch folder
// next to two tables: pop.dv, the table of the INI query golden cases (so
// that the corpus made from them reaches the functions), and t.dv, the
// shared small table with a time list and codes. Every run must end in a
// result code, without a crash, a hang or a read outside a buffer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "batch/ini_query.h"
#include "fuzz_harness.h"
#include "model/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string pop = dv::fuzz::fixture("pop.dv");
  const dv::fuzz::WorkspaceRun ws;
  ws.write("pop.dv", pop);
  ws.write("t.dv", dv::test::kSmallTable);
  ws.write("q.ini", dv::fuzz::confined_text(data, size));

  dv::reader_settings() = dv::ReaderSettings{};
  dv::run_ini_query("q.ini");
  return 0;
}
