// Fuzz target: arbitrary bytes as an XML query file, run in the scratch folder
// next to two tables: pop.dv, the table of the XML query golden cases (so
// that the corpus made from them reaches deep into each step), and t.dv, the
// shared small table with a time list and codes. Every run must end in a
// result code, without a crash, a hang or a read outside a buffer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "batch/xml_query.h"
#include "fuzz_harness.h"
#include "model/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string pop = dv::fuzz::fixture("pop_coded.dv");
  const dv::fuzz::WorkspaceRun ws;
  ws.write("pop.dv", pop);
  ws.write("t.dv", dv::test::kSmallTable);
  ws.write("q.xml", dv::fuzz::confined_text(data, size));

  dv::reader_settings() = dv::ReaderSettings{};
  dv::run_xml_query("q.xml");
  return 0;
}
