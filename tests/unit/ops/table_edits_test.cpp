// The table edits called directly: what every edit writes reads back, the
// re-save copies (and keeps) KEYS data, the text and code exchange continues
// through a chosen value set, and the table catalogue with its host messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/reader.h"
#include "model/table.h"
#include "ops/table_catalogue.h"
#include "ops/table_edits.h"
#include "ops/value_sets.h"
#include "platform/host.h"
#include "../test_files.h"

using namespace dv;

namespace {

// DECIMALS above 6 without SHOWDECIMALS: the reader takes SHOWDECIMALS from
// DECIMALS, which the writer must not write back as it is.
constexpr const char* kManyDecimals =
    "CHARSET=\"ANSI\";\nMATRIX=\"E1\";\nSUBJECT-AREA=\"Test\";\nSUBJECT-CODE=\"T\";\nTITLE=\"Old\";\n"
    "CONTENTS=\"Stock\";\nUNITS=\"tons\";\nDECIMALS=9;\nSTUB=\"item\",\"kind\";\nHEADING=\"year\";\n"
    "VALUES(\"item\")=\"a\",\"b\";\nVALUES(\"kind\")=\"x\",\"y\";\nVALUES(\"year\")=\"2001\",\"2002\";\n"
    "CODES(\"item\")=\"A\",\"B\";\nDATA=\n1 2 0 0 \n0 0 7 8.25;\n";

// The same cells in the KEYS form (the rows of zeros left out).
constexpr const char* kKeyed =
    "CHARSET=\"ANSI\";\nMATRIX=\"E1\";\nSUBJECT-AREA=\"Test\";\nSUBJECT-CODE=\"T\";\nTITLE=\"Old\";\n"
    "CONTENTS=\"Stock\";\nUNITS=\"tons\";\nDECIMALS=2;\nSTUB=\"item\",\"kind\";\nHEADING=\"year\";\n"
    "VALUES(\"item\")=\"a\",\"b\";\nVALUES(\"kind\")=\"x\",\"y\";\nVALUES(\"year\")=\"2001\",\"2002\";\n"
    "CODES(\"item\")=\"A\",\"B\";\nKEYS(\"item\")=CODES;\nKEYS(\"kind\")=VALUES;\nDATA=\n"
    "\"A\",\"x\",1 2 \n\"B\",\"y\",7 8.25;\n";

const std::vector<double> kCells = {1, 2, 0, 0, 0, 0, 7, 8.25};

// Reads the file at `path` with its cells; the reader's code (0 when clean).
int32_t read_back(const std::string& path, Table& t) {
  InStream in;
  if (!in.open(path)) return -1;
  const int32_t rc = metain(in, t);
  return rc != 0 ? rc : read_dv_data(t, in);
}

std::vector<double> cells_of(const Table& t) { return std::vector<double>(t.cells.begin(), t.cells.end()); }

// Every edit, run on a table whose SHOWDECIMALS the reader took from a
// DECIMALS above 6, writes a file the reader reads back without a warning,
// with SHOWDECIMALS at most DECIMALS and at most 6.
TEST(TableEdits, EveryEditWritesWhatTheReaderReadsBack) {
  test::ScratchDir dir;
  const std::string in = dir.write("in.dv", kManyDecimals);
  const std::string out = dir.path("out.dv");
  char domain[kDomainRoom] = {};
  struct Run {
    const char* name;
    int32_t rc;
  };
  const Run runs[] = {
      {"savedvweb plain", savedvweb(in.c_str(), out.c_str(), "and;by;;", "A description", "", "0", "", "0")},
      {"savedvweb keys", savedvweb(in.c_str(), out.c_str(), "and;by;;", "", "", "2", "", "0")},
      {"DvReSave", DvReSave(in.c_str(), out.c_str(), 1)},
      {"chgtxtcontdescr", chgtxtcontdescr(in.c_str(), out.c_str(), "Goods", "and;by;;", 2)},
      {"chgtxtweb", chgtxtweb(in.c_str(), out.c_str(), "product;sort;period", "Goods", "kg", "and;by;;")},
      {"vardeleteweb", vardeleteweb(in.c_str(), out.c_str(), "1,2", "kind", "", "and;by;;", 0, "")},
      {"ctvaluesweb", ctvaluesweb(in.c_str(), "", out.c_str(), 0, "", "2", domain)},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    ASSERT_EQ(r.rc, 0);
    Table t;
    ASSERT_EQ(read_back(out, t), 0);
    EXPECT_LE(t.show_decimals, t.decimals);
    EXPECT_LE(t.show_decimals, 6);
  }
}

// A plain data section written in the KEYS form and back keeps every cell;
// KEYS output through savedvweb leaves out the rows of zeros (mode 1).
TEST(TableEdits, SavedvwebChangesTheFormOfTheDataSectionBothWays) {
  test::ScratchDir dir;
  const std::string plain = dir.write("plain.dv", kManyDecimals);
  const std::string keyed = dir.path("keyed.dv");
  const std::string again = dir.path("again.dv");
  ASSERT_EQ(savedvweb(plain.c_str(), keyed.c_str(), "", "", "", "1", "", "0"), 0);
  const std::string text = dir.read("keyed.dv");
  EXPECT_NE(text.find("KEYS(\"item\")=VALUES;\r\nKEYS(\"kind\")=VALUES;"), std::string::npos) << text;
  EXPECT_EQ(text.find("0.000000000 0.000000000"), std::string::npos) << "a row of zeros was written";
  ASSERT_EQ(savedvweb(keyed.c_str(), again.c_str(), "", "", "", "0", "", "0"), 0);
  EXPECT_EQ(dir.read("again.dv").find("KEYS"), std::string::npos);
  for (const std::string& p : {keyed, again}) {
    Table t;
    ASSERT_EQ(read_back(p, t), 0) << p;
    EXPECT_EQ(cells_of(t), kCells) << p;
  }
}

// KEYS written as codes for a variable whose labels are not shown as codes
// alone (PRESTEXT 0 or 2): the file must read back with the same cells.
TEST(TableEdits, SavedvwebCodeKeysReadBackWhateverThePresentation) {
  test::ScratchDir dir;
  for (const char* prestext : {"0", "2"}) {
    SCOPED_TRACE(prestext);
    std::string table = kManyDecimals;
    table.insert(table.find("DATA="), std::string("PRESTEXT(\"item\")=") + prestext + ";\n");
    const std::string in = dir.write("coded.dv", table);
    const std::string out = dir.path("keyed.dv");
    ASSERT_EQ(savedvweb(in.c_str(), out.c_str(), "", "", "", "2", "", "0"), 0);
    EXPECT_NE(dir.read("keyed.dv").find("\"B\",\"y\","), std::string::npos) << dir.read("keyed.dv");
    Table t;
    ASSERT_EQ(read_back(out, t), 0);
    EXPECT_EQ(cells_of(t), kCells);
  }
}

// DvReSave copies a KEYS data section byte for byte and keeps its KEYS
// statements; its own result codes stand for the failures of the write.
TEST(TableEdits, DvReSaveCopiesKeysDataAndReportsItsOwnCodes) {
  test::ScratchDir dir;
  const std::string keyed = dir.write("keyed.dv", kKeyed);
  const std::string out = dir.path("out.dv");
  ASSERT_EQ(DvReSave(keyed.c_str(), out.c_str(), 1), 0);
  const std::string text = dir.read("out.dv");
  EXPECT_NE(text.find("KEYS(\"item\")=CODES;\r\nKEYS(\"kind\")=VALUES;\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("DATA=\r\n\"A\",\"x\",1 2 \r\n\"B\",\"y\",7 8.25;\r\n"), std::string::npos) << text;
  Table t;
  ASSERT_EQ(read_back(out, t), 0);
  EXPECT_EQ(cells_of(t), kCells);

  EXPECT_EQ(DvReSave(dir.path("none.dv").c_str(), out.c_str(), 1), 1);
  // Four of eight cells: the data section ends early.
  std::string shortened = kManyDecimals;
  shortened.replace(shortened.find("1 2 0 0 \n0 0 7 8.25;"), 20, "1 2 0 0;");
  const std::string cut = dir.write("short.dv", shortened);
  testing::internal::CaptureStderr();
  EXPECT_EQ(DvReSave(cut.c_str(), dir.path("short_out.dv").c_str(), 1), kDataTooShort);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(cut + ": line "), std::string::npos);
  EXPECT_FALSE(dir.exists("short_out.dv"));
}

// Two value sets serve the DOMAIN: the first call names it and stops with
// 99; the call that continues with the chosen file fills the codes from it.
// A later call that is no continuation asks again.
TEST(TableEdits, TextCodeExchangeContinuesThroughTheChosenValueSet) {
  test::ScratchDir dir;
  const std::string in = dir.write(
      "in.dv",
      "CHARSET=\"ANSI\";\nMATRIX=\"E2\";\nSUBJECT-AREA=\"Test\";\nSUBJECT-CODE=\"T\";\nTITLE=\"Old\";\n"
      "CONTENTS=\"Stock\";\nUNITS=\"tons\";\nDECIMALS=0;\nSTUB=\"item\";\nHEADING=\"year\";\n"
      "VALUES(\"item\")=\"1\",\"2\";\nVALUES(\"year\")=\"2001\";\nDOMAIN(\"item\")=\"Goods\";\nDATA=\n3 4;\n");
  const std::string vs = "[Descr]\nName=%\nType=V\n[Domain]\n1=goods\n[Valuecode]\n1=1\n2=2\n[Valuetext]\n";
  dir.write("a.vs", std::string(vs).replace(vs.find('%'), 1, "Old") + "1=iron\n2=tin\n");
  dir.write("b.vs", std::string(vs).replace(vs.find('%'), 1, "New") + "1=steel\n2=zinc\n");
  const std::string out = dir.path("out.dv");
  char domain[kDomainRoom] = {};
  ASSERT_EQ(ctvaluesweb(in.c_str(), dir.dir().c_str(), out.c_str(), 0, "", "2", domain), 99);
  EXPECT_STREQ(domain, "Goods");
  EXPECT_FALSE(dir.exists("out.dv"));

  ASSERT_EQ(ctvaluesweb(in.c_str(), dir.dir().c_str(), out.c_str(), kTextcodeContinue, "b.vs", "2", domain), 0);
  Table t;
  ASSERT_EQ(read_back(out, t), 0);
  ASSERT_EQ(t.variables[0].values.size(), 2u);
  EXPECT_EQ(t.variables[0].values[0].text, "steel");
  EXPECT_EQ(t.variables[0].values[1].text, "zinc");
  EXPECT_EQ(t.variables[0].values[1].code.value_or(""), "2");
  EXPECT_EQ(cells_of(t), (std::vector<double>{3, 4}));

  EXPECT_EQ(ctvaluesweb(in.c_str(), dir.dir().c_str(), out.c_str(), 0, "", "2", domain), 99);
}

// Showing codes of a content variable with KEYS data: the cells are those
// the keys name in the input, the per-content records follow the new texts.
TEST(TableEdits, TextCodeExchangeOfAKeyedContentVariable) {
  test::ScratchDir dir;
  const std::string in = dir.write(
      "in.dv",
      "CHARSET=\"ANSI\";\nMATRIX=\"E3\";\nSUBJECT-AREA=\"Test\";\nSUBJECT-CODE=\"T\";\nTITLE=\"Old\";\n"
      "CONTENTS=\"Trade\";\nUNITS=\"t\";\nDECIMALS=0;\nSTUB=\"flow\";\nHEADING=\"year\";\nCONTVARIABLE=\"flow\";\n"
      "VALUES(\"flow\")=\"Import\",\"Export\";\nVALUES(\"year\")=\"2001\",\"2002\";\nCODES(\"flow\")=\"I\",\"E\";\n"
      "UNITS(\"Import\")=\"tonnes\";\nUNITS(\"Export\")=\"kg\";\nKEYS(\"flow\")=VALUES;\nDATA=\n"
      "\"Export\",3 4 \n\"Import\",1 2;\n");
  const std::string out = dir.path("out.dv");
  char domain[kDomainRoom] = {};
  ASSERT_EQ(ctvaluesweb(in.c_str(), "", out.c_str(), 0, "", "20", domain), 0);
  Table t;
  ASSERT_EQ(read_back(out, t), 0);
  const Variable& flow = t.variables[0];
  ASSERT_EQ(flow.values.size(), 2u);
  EXPECT_EQ(flow.values[0].text, "I");
  EXPECT_EQ(flow.values[0].code.value_or(""), "Import");
  EXPECT_EQ(flow.prestext, 0);
  ASSERT_EQ(t.content_info.size(), 2u);
  EXPECT_EQ(t.content_info[0].content.value_or(""), "I");
  EXPECT_EQ(t.content_info[0].units.value_or(""), "tonnes");
  EXPECT_EQ(t.content_info[1].content.value_or(""), "E");
  EXPECT_EQ(t.content_info[1].units.value_or(""), "kg");
  EXPECT_EQ(cells_of(t), (std::vector<double>{1, 2, 3, 4}));
}

// An in-memory host: the messages it was shown.
std::vector<std::string>& shown() {
  static std::vector<std::string> messages;
  return messages;
}
int32_t remember_message(void*, const char* text, const char* caption) {
  shown().push_back(std::string(caption) + "|" + text);
  return 1;
}

// Titles in directory order, from TITLE or DESCRIPTION whichever comes
// first, in the code page the file's CHARSET names; a file without a title
// before DATA= is passed over; a CHARSET that is neither ends the catalogue
// with 163.
TEST(TableCatalogue, ListsTitlesAndStopsAtAnUnreadableCharset) {
  test::ScratchDir dir;
  dir.write("b.dv", "CHARSET=\"OEM\";\nMATRIX=\"B\";\nDESCRIPTION=\"Fl\x94" "de\";\nTITLE=\"Later\";\nDATA=\n1;\n");
  dir.write("A.DV", "MATRIX=\"A\";\nTITLE=\"First \"\n\"table\";\nDATA=\n1;\n");
  dir.write("c.dv", "MATRIX=\"C\";\nDATA=\n1;\nTITLE=\"After the data\";\n");
  dir.write("notes.txt", "TITLE=\"Not a table\";\n");
  free_table_catalogue();
  ASSERT_EQ(read_table_catalogue(dir.dir().string()), kCatalogueRead);
  const std::vector<CatalogueEntry>& list = table_catalogue();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].file, "A.DV");
  EXPECT_EQ(list[0].title, "First table");
  EXPECT_EQ(list[1].file, "b.dv");
  EXPECT_EQ(list[1].title, "Fl\xF6" "de");
  free_table_catalogue();
  EXPECT_TRUE(table_catalogue().empty());

  dir.write("d.dv", "CHARSET=\"UTF8\";\nTITLE=\"T\";\nDATA=\n1;\n");
  EXPECT_EQ(read_table_catalogue(dir.dir().string()), kCatalogueBadCharset);
  free_table_catalogue();
  test::ScratchDir empty;
  EXPECT_EQ(read_table_catalogue(empty.dir().string()), kCatalogueNoFiles);
}

// A registered host receives the messages and list box calls together with
// its own pointer; without one, a message goes to standard error and a list
// box message does nothing (no entries, no focus).
TEST(HostLayer, MessagesReachTheRegisteredHostOrStandardError) {
  std::vector<std::string> box;
  auto send = [](void* host, intptr_t list_box, uint32_t msg, uintptr_t, intptr_t lparam) -> intptr_t {
    auto* boxes = static_cast<std::vector<std::string>*>(host);
    boxes->push_back(std::to_string(list_box) + ":" + reinterpret_cast<const char*>(lparam));
    return msg == LB_ADDSTRING ? 7 : -5;
  };
  register_host(&box, send, remember_message);
  shown().clear();
  EXPECT_EQ(show_message("Kan ej", "Fel"), 1);
  EXPECT_EQ(send_list_message(3, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>("a.dv")), 7);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Fel|Kan ej"}));
  EXPECT_EQ(box, (std::vector<std::string>{"3:a.dv"}));

  register_host(nullptr, nullptr, nullptr);
  testing::internal::CaptureStderr();
  show_message("Kan ej", "Fel");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fel: Kan ej\n");
  EXPECT_EQ(send_list_message(3, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(send_list_message(3, LB_GETSEL, 0, 0), 0);
  EXPECT_EQ(send_list_message(3, LB_GETCURSEL, 0, 0), kNoFocus);
  EXPECT_EQ(shown().size(), 1u);
  EXPECT_EQ(box.size(), 1u);
}

}  // namespace
