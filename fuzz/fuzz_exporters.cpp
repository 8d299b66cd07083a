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

#include "export/asp_page.h"
#include "export/cell_file.h"
#include "export/html_table.h"
#include "export/gesmes.h"
#include "export/kml.h"
#include "export/dbase.h"
#include "export/lotus.h"
#include "export/print_matrix.h"
#include "export/print_table.h"
#include "export/relational_matrix.h"
#include "export/sdmx.h"
#include "export/statinfo_xml.h"
#include "export/text_report.h"
#include "export/time_series.h"
#include "export/xml_cube.h"
#include "export/worksheet.h"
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
    {"htmkonv", [](const char* in, const Options& o) { return htmkonv(in, "out.htm", kSymbols, o.number % 2, o.marker); }},
    {"htmkonv2", [](const char* in, const Options& o) { return htmkonv2(in, "out2.htm", kSymbols, o.number % 2, o.marker); }},
    {"AspConv",  // complete info 0, 3 or 9 (margin 0..3), no-zero and thousand 0..3
     [](const char* in, const Options& o) {
       return AspConv(in, "out.asp", o.number % 2 + 1, kSymbols, o.decimal_point, o.number, 0, o.margin * 3, o.number, "",
                      "1", o.number % 2 ? "1" : "", o.number % 2, o.marker);
     }},
    {"gesmes2003",
     [](const char* in, const Options& o) {
       return gesmes2003(in, "out.ges", "", "S'1", "R+2", "I:3", "M?4", "D", "S", "F", "A", o.number % 2 ? "A" : "T",
                         "O", o.number % 2, o.number % 2 ? "codes.ini" : nullptr, o.number, "K:1", "T?:", "n", "e");
     }},
    {"kmlsave", [](const char* in, const Options&) { return kmlsave(in, "out.kml", "."); }},
    {"kmlsave2", [](const char* in, const Options&) { return kmlsave2(in, "out2.kml", ".", kSymbols); }},
    {"kmlsave3", [](const char* in, const Options&) { return kmlsave3(in, "out.htm", ".", kSymbols); }},
    {"xmlsave", [](const char* in, const Options& o) { return xmlsave(in, "out.xml", o.number % 2); }},
    {"xdfsave",
     [](const char* in, const Options& o) { return xdfsave(in, "out.xdf", o.number, o.delimiter, o.number % 2, o.marker); }},
    {"sdmxsave", [](const char* in, const Options& o) { return sdmxsave(in, "out.sdmx", o.number, o.delimiter); }},
    {"ExcelConv2005",
     [](const char* in, const Options& o) {
       return ExcelConv2005(in, "out.xls", nullptr, kSymbols, o.number, o.number, "*", 1, o.number % 2, o.marker);
     }},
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

// A code file for gesmes2003 and a coordinate file for the map exports of
// a table whose first variable has MAP "map" (values coded "a" and "b").
constexpr const char* kCodeFile = "[region]\nNorth=N?1\nSouth=S'2\n";
constexpr const char* kCoordinateFile =
    "[Style1]\nid=s1\n[Style2]\nid=s2\n[a]\nLon1=1\nLat1=2\nLon2=3\nLat2=4\nlat1=5\nlon1=6\n"
    "[b]\nLon1=x\nlat1=7\n[maps]\npart1=<html>\nwidth=9\n[center]\nlat=1\nlon=2\nzoom=3\n";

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
  ws.write("codes.ini", kCodeFile);
  ws.write("map.txt", kCoordinateFile);
  const Options& o = kOptionSets[size % (sizeof kOptionSets / sizeof kOptionSets[0])];
  for (const Exporter& e : kExporters) {
    dv::reader_settings() = dv::ReaderSettings{};
    e.run(in.c_str(), o);
  }
  return 0;
}
