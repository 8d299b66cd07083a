// Fuzz target: arbitrary bytes as a DV table, run through every exporter
// built so far whenever the reader accepts the table. Each export writes
// into the scratch folder; every run must end in a result code, without a
// crash, a hang or a read outside a buffer. The input's size picks among
// option sets, so that every set is reached from any corpus.
//
// A new exporter joins with one line in kExporters: its name and its call on
// the input `in` with the options `o`.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "export/cell_file.h"
#include "export/dbase.h"
#include "export/lotus.h"
#include "export/print_matrix.h"
#include "export/print_table.h"
#include "export/relational_matrix.h"
#include "export/text_report.h"
#include "export/time_series.h"
#include "fuzz_harness.h"
#include "model/reader.h"

namespace {

// Options an exporter takes, varied between runs.
struct Options {
  int32_t row_length, page_length, margin, marker, number;  // number: a choice of 0..3 (thousand, double column, ...)
  const char* decimal_point;
  const char* delimiter;
};

constexpr Options kOptionSets[] = {
    {100, 100, 0, 0, 0, ".", " "},
    {30, 12, 2, 1, 1, ",", ";"},
    {3, 4, 3, 2, 2, ",x", "\t"},  // continuous mode; a page that may be too short
    {8, 60, 0, 0, 3, "", ""},     // a stub wider than the row
};

constexpr const char* kSymbols = ".;..;...;....;.....;......;.......;-";

struct Exporter {
  const char* name;
  int32_t (*run)(const char* in, const Options& o);
};

const Exporter kExporters[] = {
    {"TextConv",
     [](const char* in, const Options& o) {
       return TextConv(in, "out.txt", o.row_length, o.page_length, o.margin, o.number % 2, o.decimal_point, kSymbols,
                       o.number, o.number, "*", o.number % 2, o.marker, o.number);
     }},
    {"RelTable",
     [](const char* in, const Options& o) {
       return RelTable(in, "out.rel", o.decimal_point, "'", o.number, kSymbols, o.number % 2, o.marker);
     }},
    {"utgraph graph",
     [](const char* in, const Options& o) {
       return utgraph(in, "out.gra", o.decimal_point, "", o.number, kSymbols, o.number % 2, o.marker);
     }},
    {"utgraph matrix",
     [](const char* in, const Options& o) {
       return utgraph(in, "out.mtx", o.decimal_point, "\"", o.number, kSymbols, o.number % 2, o.marker);
     }},
    {"asmkonv",
     [](const char* in, const Options& o) {
       std::string symbols = kSymbols;
       return asmkonv(in, "out.prn", o.delimiter, o.number % 2, nullptr, symbols.data(), o.number % 2, o.marker);
     }},
    {"astkonv",
     [](const char* in, const Options& o) {
       std::string symbols = kSymbols;
       return astkonv(in, "out.prt", o.delimiter, o.number % 2, nullptr, symbols.data(), o.number % 2, o.marker);
     }},
    {"cellkonv",
     [](const char* in, const Options& o) { return cellkonv(in, "out.cel", o.delimiter, nullptr, kSymbols, o.number % 2); }},
    {"arekonv",
     [](const char* in, const Options& o) { return arekonv(in, "out.ser", o.number % 2, "series.ini", o.number % 2); }},
    {"dbakonv", [](const char* in, const Options&) { return dbakonv(in, "out1.dbf", "unit", 0, nullptr); }},
    {"dbakonv2", [](const char* in, const Options&) { return dbakonv2(in, "out2.dbf", 0, nullptr); }},
    {"dbakonv3", [](const char* in, const Options&) { return dbakonv3(in, "out3.dbf", 0, nullptr); }},
    {"dbaseConv",
     [](const char* in, const Options& o) {
       return dbaseConv(in, "out4.dbf", 0, nullptr, kSymbols, o.number, 0, "*");
     }},
    {"lotkonv",
     [](const char* in, const Options& o) {
       return lotkonv(in, o.number % 2 ? "out.wk1" : "out.wks", nullptr, kSymbols);
     }},
};

// A series file for arekonv that names some series of any table.
constexpr const char* kSeriesFile =
    "[series1]\ndvfile=in.dv\nTSDSelection=\nSeriesName=Total\n"
    "[series2]\ndvfile=IN.DV\nTSDSelection=region=North,\nSeriesName=North\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view table(reinterpret_cast<const char*>(data), size);
  {
    // Tables beyond 65536 cells are refused only above physical memory; keep
    // the fuzzer within its memory limit.
    dv::reader_settings() = dv::ReaderSettings{};
    dv::InStream in;
    in.open_memory(table);
    dv::Table t;
    if (dv::metain(in, t) != 0 || dv::compute_cell_count(t) > (int64_t{1} << 16)) return 0;
  }
  const dv::fuzz::WorkspaceRun ws;
  const std::string in = ws.write("in.dv", table);
  ws.write("series.ini", kSeriesFile);
  const Options& o = kOptionSets[size % (sizeof kOptionSets / sizeof kOptionSets[0])];
  for (const Exporter& e : kExporters) {
    dv::reader_settings() = dv::ReaderSettings{};
    e.run(in.c_str(), o);
  }
  return 0;
}
