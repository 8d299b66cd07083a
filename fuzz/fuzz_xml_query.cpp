// Fuzz target: arbitrary bytes as an XML query file, run against a small
// table in a private temporary folder.
//
// File names in a query are contents, which never hold "<"; every "/" that
// does not follow a "<" (and every "\") is turned into "_" so that all files
// the query names stay inside the folder. The folder is emptied after every
// run so that runs do not see each other's outputs.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "batch/xml_query.h"
#include "model/reader.h"

namespace fs = std::filesystem;

namespace {

const char kTable[] =
    "CHARSET=\"ANSI\";\n"
    "MATRIX=\"BE01\";\n"
    "SUBJECT-AREA=\"Population\";\n"
    "SUBJECT-CODE=\"BE\";\n"
    "TITLE=\"Population by region, sex and year\";\n"
    "CONTENTS=\"Population\";\n"
    "UNITS=\"persons\";\n"
    "DECIMALS=0;\n"
    "STUB=\"region\",\"sex\";\n"
    "HEADING=\"year\";\n"
    "VALUES(\"region\")=\"North\",\"South\";\n"
    "VALUES(\"sex\")=\"men\",\"women\";\n"
    "VALUES(\"year\")=\"2001\",\"2002\",\"2003\",\"2004\";\n"
    "TIMEVAL(\"year\")=TLIST(A1),\"2001\",\"2002\",\"2003\",\"2004\";\n"
    "CODES(\"region\")=\"01\",\"02\";\n"
    "PRECISION(\"sex\",\"men\")=1;\n"
    "CELLNOTE(\"North\",\"*\",\"2001\")=\"note; with semicolon\";\n"
    "DATA=\n"
    "1 2 3 4 5 6 7 8\n"
    "9 10 \"..\" 12 13 14 15 \"-\";\n";

fs::path g_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/fuzz_xml_query.XXXXXX";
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
  std::string query(reinterpret_cast<const char*>(data), size);
  for (size_t i = 0; i < query.size(); ++i) {
    if (query[i] == '\\' || (query[i] == '/' && (i == 0 || query[i - 1] != '<'))) query[i] = '_';
  }
  std::ofstream(g_dir / "t.dv", std::ios::binary) << kTable;
  std::ofstream(g_dir / "q.xml", std::ios::binary) << query;

  dv::reader_settings() = dv::ReaderSettings{};
  dv::run_xml_query("q.xml");

  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(g_dir, ec)) fs::remove_all(entry.path(), ec);
  return 0;
}
