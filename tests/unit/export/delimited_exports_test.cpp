// The delimited exports where only a host reaches them: the cell file, the
// marker positions that the query forms never pass, a caller's table
// without a data section, the OEM flag, and the symbol list buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "../test_files.h"
#include "export/cell_file.h"
#include "export/print_matrix.h"
#include "export/print_table.h"
#include "export/relational_matrix.h"

namespace {

using dv::test::crlf;

// Region (North, South) by year (2001, 2002), a DATASYMBOL2 text and a marker on North 2002.
const std::string kTable =
    "CHARSET=\"ANSI\";\nMATRIX=\"M\";\nSUBJECT-AREA=\"S\";\nSUBJECT-CODE=\"S\";\nTITLE=\"T\";\nCONTENTS=\"C\";\n"
    "UNITS=\"u\";\nDECIMALS=1;\nSTUB=\"region\";\nHEADING=\"year\";\nVALUES(\"region\")=\"North\",\"\xd6st\";\n"
    "VALUES(\"year\")=\"2001\",\"2002\";\nDATASYMBOL2=\"dd\";\nDATANOTECELL(\"North\",\"2002\")=\"*\";\nDATA=\n";

class DelimitedTest : public ::testing::Test, protected dv::test::ScratchDir {
 protected:
  DelimitedTest() : ScratchDir("delimited") {}
  std::string in(const std::string& data) { return write("t.dv", kTable + data); }
  std::string out() { return path("o.prn"); }
};

TEST_F(DelimitedTest, CellFileHoldsTheCellsAloneWithTheListsSymbols) {
  const char* list = "a;b;c;d;e;f;g;h";
  ASSERT_EQ(cellkonv(in("1.25 \"..\" \n\"-\" 4;").c_str(), out().c_str(), ";", nullptr, list, 1), 0);
  // The table's DATASYMBOL2 does not apply; no markers. Every cell has the
  // largest number of decimals, so there is no tie to round away from zero.
  EXPECT_EQ(read("o.prn"), crlf("1.2;b\nh;4.0\n"));
  // The data ends early: the export fails and writes nothing.
  testing::internal::CaptureStderr();
  EXPECT_EQ(cellkonv(in("1.25;").c_str(), out().c_str(), ";", nullptr, list, 0), dv::kDataTooShort);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(exists("o.prn"));
  EXPECT_EQ(cellkonv(path("none.dv").c_str(), out().c_str(), ";", nullptr, list, 0), 400);
}

TEST_F(DelimitedTest, MarkerBeforeTheCellOrInItsPlace) {
  char list[] = ".;..;...;....;.....;......;.......;-";
  ASSERT_EQ(asmkonv(in("1 2 3 \"..\";").c_str(), out().c_str(), ",", 0, nullptr, list, 0, 1), 0);
  EXPECT_EQ(read("o.prn"), crlf("\"North\",1.0,*2.0\n\"\xd6st\",3.0,dd\n"));
  ASSERT_EQ(asmkonv(in("1 2 3 \"..\";").c_str(), out().c_str(), ",", 0, nullptr, list, 0, 2), 0);
  EXPECT_EQ(read("o.prn"), crlf("\"North\",1.0,*\n\"\xd6st\",3.0,dd\n"));
  // The list stays as the caller gave it.
  EXPECT_STREQ(list, ".;..;...;....;.....;......;.......;-");
  ASSERT_EQ(utgraph(in("1 2 3 4;").c_str(), path("o.txt").c_str(), ".", "", 1, "", 0, 1), 0);
  EXPECT_NE(read("o.txt").find("North\t1.0\t*2.0\r\n"), std::string::npos);
  ASSERT_EQ(RelTable(in("1 2 3 4;").c_str(), path("o.txt").c_str(), ".", "", 0, "", 0, 2), 0);
  EXPECT_NE(read("o.txt").find("North\t1.0\t*\r\n"), std::string::npos);
}

TEST_F(DelimitedTest, OemFlagConvertsTheLabels) {
  char list[] = "";
  ASSERT_EQ(asmkonv(in("1 2 3 4;").c_str(), out().c_str(), " ", 1, nullptr, list, 0, 0), 0);
  EXPECT_EQ(read("o.prn"), crlf("\"North\" 1.0 2.0*\n\"\x99st\" 3.0 4.0\n"));
  ASSERT_EQ(astkonv(in("1 2 3 4;").c_str(), out().c_str(), " ", 1, nullptr, list, 0, 0), 0);
  EXPECT_EQ(read("o.prn"), crlf("\"T\"\n\n\" \" \"2001\" \"2002\"\n\"North\" 1.0 2.0*\n\"\x99st\" 3.0 4.0\n\n"));
}

TEST_F(DelimitedTest, CallersTableWithoutDataGivesLabelsAndDelimiters) {
  dv::Table t;
  ASSERT_EQ(dv::test::read_dv_text(kTable, t, false).meta, 0);
  char list[] = "";
  ASSERT_EQ(asmkonv(nullptr, out().c_str(), ";", 0, &t, list, 0, 0), 0);
  EXPECT_EQ(read("o.prn"), crlf("\"North\";;\n\"\xd6st\";;\n"));
  ASSERT_EQ(cellkonv(nullptr, out().c_str(), ";", &t, "", 0), 0);
  EXPECT_EQ(read("o.prn"), crlf(";\n;\n"));
  t.notex = {"<b>kept</b>"};
  ASSERT_EQ(astkonv(nullptr, out().c_str(), ";", 0, &t, list, 0, 0), 0);
  EXPECT_NE(read("o.prn").find("\"kept\""), std::string::npos);
  EXPECT_EQ(t.notex, dv::TextList{"<b>kept</b>"});  // the caller's table is left as it was
  EXPECT_EQ(asmkonv(nullptr, out().c_str(), ";", 0, nullptr, list, 0, 0), 400);
}

}  // namespace
