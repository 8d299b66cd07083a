// The XML cube's element writers, its data copy and the symbol bands, on
// the parts of a table that the golden cases do not reach: the sort
// variable, a content variable, partitions without a length, wrapped cell
// notes, long copied lines and a data section that ends early.
#include <gtest/gtest.h>

#include "../test_files.h"
#include "export/xml_cube.h"

namespace {

using dv::test::crlf;

// A table with the sort variable, a coded variable with every dimension
// setting, and a content variable whose values have content records.
const std::string kContentTable =
    "CHARSET=\"ANSI\";\nMATRIX=\"M\";\nSUBJECT-AREA=\"S\";\nSUBJECT-CODE=\"S\";\nTITLE=\"T\";\nCONTENTS=\"C\";\n"
    "UNITS=\"dropped with the sort variable\";\nDECIMALS=0;\nSTUB=\"$$SORT\",\"kind\";\nHEADING=\"content\";\nCONTVARIABLE=\"content\";\n"
    "VALUES(\"$$SORT\")=\"u1\";\nVALUES(\"kind\")=\"k1\",\"k2\";\nVALUES(\"content\")=\"Pop\",\"Births\";\n"
    "CODES(\"kind\")=\"1\",\"2\";\nPRESTEXT(\"kind\")=0;\nDOUBLECOLUMN(\"kind\")=YES;\nELIMINATION(\"kind\")=\"k2\";\n"
    "PARTITIONED(\"kind\")=\"P\",2;\nUNITS(\"Pop\")=\"persons\";\nLAST-UPDATED(\"Births\")=\"20240102 09:00\";\n"
    "STOCKFA(\"Pop\")=\"S\";\nSEASADJ(\"Births\")=YES;\n"
    "CELLNOTE(\"u1\",\"*\",\"Pop\")=\"A note long enough to be wrapped: it runs past the sixty characters of a line & on\";\n"
    "DATA=\n1 2 3 4 ;\n";

class CubeWriters : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(dv::test::read_dv_text(kContentTable, t_, false).meta, 0); }
  dv::Table t_;
};

TEST_F(CubeWriters, DimensionsOfTheSortVariableACodedVariableAndTheContentVariable) {
  std::string out;
  for (size_t k = 0; k < 3; ++k) dv::xml_cube::write_dimension(out, t_, k);
  EXPECT_EQ(out, crlf("<dimension code=\"d1\" place=\"stub\" order=\"1\">\n<name>$$SORT</name>\n<dimtype>unit</dimtype>\n"
                      "<values>\n<value code=\"u1\">\n<name>u1</name>\n</value>\n</values>\n</dimension>\n"
                      "<dimension code=\"d2\" place=\"stub\" order=\"2\">\n<name>kind</name>\n"
                      "<doublecolumn>YES</doublecolumn>\n<prestext>0</prestext>\n"
                      "<partitioned>\n<part no=\"1\" start=\"2\">\n<name>P</name>\n</part>\n</partitioned>\n"
                      "<elimination>k2</elimination>\n<values>\n<value code=\"1\">\n<name>k1</name>\n</value>\n"
                      "<value code=\"2\">\n<name>k2</name>\n</value>\n</values>\n</dimension>\n"
                      "<dimension code=\"d3\" place=\"heading\" order=\"1\">\n<name>content</name>\n"
                      "<dimtype>contents</dimtype>\n<values>\n<value code=\"Pop\">\n<name>Pop</name>\n"
                      "<stockfa>S</stockfa>\n<units>persons</units>\n</value>\n<value code=\"Births\">\n"
                      "<name>Births</name>\n<last-updated>20240102 09:00</last-updated>\n<seasadj>YES</seasadj>\n"
                      "</value>\n</values>\n</dimension>\n"));
}

TEST_F(CubeWriters, MetadataWithoutUnitsHasAnEmptyUnitsElement) {
  std::string out;
  dv::xml_cube::write_metadata_head(out, t_);
  EXPECT_NE(out.find("<aggregallowed>YES</aggregallowed>\r\n<units></units>\r\n<decimals>0</decimals>\r\n"),
            std::string::npos)
      << out;
  // No COPYRIGHT statement: no copyright element at all.
  EXPECT_EQ(out.find("copyright"), std::string::npos);
}

TEST_F(CubeWriters, ContentBlockHoldsUnitsOnlyInsideAValue) {
  dv::ContentInfo c;
  c.units = "kg";
  c.cfprices = 'F';
  c.dayadj = 1;
  c.baseperiod = {"20", "00"};
  std::string in_value, table_level;
  dv::xml_cube::write_content_block(in_value, c, true);
  dv::xml_cube::write_content_block(table_level, c, false);
  EXPECT_EQ(in_value, crlf("<cfprices>F</cfprices>\n<dayadj>YES</dayadj>\n<units>kg</units>\n<baseperiod>2000</baseperiod>\n"));
  EXPECT_EQ(table_level, crlf("<cfprices>F</cfprices>\n<dayadj>YES</dayadj>\n<baseperiod>2000</baseperiod>\n"));
}

TEST_F(CubeWriters, CellNoteLinesAreWrappedAtSixtyAndEscaped) {
  std::string out;
  dv::xml_cube::write_cell_notes(out, t_);
  EXPECT_EQ(out, crlf("<cellnote type=\"optional\" d1=\"u1\" d2=\"*\" d3=\"Pop\">\n"
                      "A note long enough to be wrapped: it runs past the sixty \n"
                      "characters of a line &amp; on\n</cellnote>\n"));
}

TEST_F(CubeWriters, CellOfTheNonZeroMode) {
  std::string out;
  dv::xml_cube::write_cell(out, t_, 3, 0.5, 2);
  dv::xml_cube::write_cell(out, t_, 0, dv::SYMBOL_DOT7, 2);
  EXPECT_EQ(out, crlf("<cell d1=\"u1\" d2=\"2\" d3=\"Births\">0.50</cell>\n<cell d1=\"u1\" d2=\"1\" d3=\"Pop\">\".......\"</cell>\n"));
}

TEST(CubeSymbols, BandsOfTheDotSymbolsAndTheDash) {
  struct Case {
    double value;
    const char* text;  // null: a number
  };
  const Case cases[] = {
      {dv::SYMBOL_DOT1, "."},   {-1.09e19, "."},   {-9e18, "."},        {-8.9e18, nullptr},  {-1.1e19, nullptr},
      {dv::SYMBOL_DOT2, ".."},  {-9e20, "..."}, {-9e21, "...."},    {dv::SYMBOL_DOT6, "......"}, {dv::SYMBOL_DOT7, "......."},
      {-1.1e26, nullptr},       {-1e30, nullptr},  {dv::SYMBOL_DASH, "-"}, {0.5e-24, "-"},  {1e-24, nullptr},
      {0, nullptr},             {-5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const char* got = dv::xml_symbol_text(c.value);
    if (c.text == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.text);
    }
  }
}

// Copies a data section of `data` for a table of `cells` cells in rows of
// `columns` columns.
std::pair<int32_t, std::string> copy(const std::string& data, int64_t cells, int64_t columns) {
  dv::Table t;
  std::string head = "CHARSET=\"ANSI\";\nMATRIX=\"M\";\nSUBJECT-AREA=\"A\";\nSUBJECT-CODE=\"A\";\nTITLE=\"T\";\n"
                     "CONTENTS=\"C\";\nUNITS=\"n\";\nDECIMALS=0;\nSTUB=\"r\";\nHEADING=\"c\";\nVALUES(\"r\")=";
  for (int64_t i = 0; i < cells / columns; ++i) head += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  head += ";\nVALUES(\"c\")=";
  for (int64_t i = 0; i < columns; ++i) head += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  head += ";\nDATA=";
  dv::InStream in;
  in.open_memory(head + data);
  EXPECT_EQ(dv::metain(in, t), 0);
  std::string sunk;
  dv::OutStream sink;
  sink.open_memory(&sunk, dv::OutStream::Mode::Binary);
  std::string out;
  testing::internal::CaptureStderr();
  const int32_t rc = dv::copy_data_tokens(in, t, out, sink, columns);
  testing::internal::GetCapturedStderr();
  sink.close();
  return {rc, sunk + out};
}

TEST(CubeDataCopy, TokensSeparatorsAndLineBreaks) {
  // Commas, semicolons and line ends become blanks, a TAB stays, a
  // doubled-quote token loses its outer quotes, and a row of `columns`
  // tokens ends the line.
  EXPECT_EQ(copy("\r\n 1,2;;\n3\t4 \n\"\"..\"\", 5\n", 6, 3),
            std::make_pair(dv::kOk, std::string("1 2 3\t\r\n4 \"..\" 5 \r\n")));
  // The data section must hold exactly the table's cells, as numbers.
  EXPECT_EQ(copy("1 2", 3, 3).first, dv::kDataTooShort);
  EXPECT_EQ(copy("1 2 3 4", 3, 3).first, dv::kDataTooLong);
  EXPECT_EQ(copy("1 a]]>b 3", 3, 3).first, dv::kNotANumber);
  // "]]>" inside a quoted token cannot end the CDATA section; control bytes
  // XML cannot hold become "?".
  EXPECT_EQ(copy("\"a]]>b\" \"\x01\"", 2, 2),
            std::make_pair(dv::kOk, std::string("\"a]]]]><![CDATA[>b\" \"?\"\r\n")));
}

TEST(CubeDataCopy, ALineLongerThanTheLimitIsBroken) {
  // Tokens of 999 characters: the line length counts each token plus one,
  // so the 33rd token takes a line past 32730 and ends it.
  const std::string token(999, '9');
  std::string data;
  for (int i = 0; i < 34; ++i) data += token + " ";
  const auto [rc, text] = copy(data, 34, 34);
  ASSERT_EQ(rc, dv::kOk);
  const size_t first_break = text.find("\r\n");
  EXPECT_EQ(first_break, 33 * 1000u);
  EXPECT_EQ(text.size(), 34 * 1000u + 2);
}

class XmlSaveTest : public ::testing::Test, protected dv::test::ScratchDir {
 protected:
  XmlSaveTest() : ScratchDir("xmlsave") {}
};

TEST_F(XmlSaveTest, ShortDataFailsInBothModesAndWritesNothing) {
  const std::string table =
      "CHARSET=\"ANSI\";\nMATRIX=\"M\";\nSUBJECT-AREA=\"S\";\nSUBJECT-CODE=\"S\";\nTITLE=\"T\";\nCONTENTS=\"C\";\n"
      "UNITS=\"u\";\nDECIMALS=0;\nHEADING=\"h\";\nVALUES(\"h\")=\"a\",\"b\",\"c\";\nDATA=\n1 2 ";
  write("t.dv", table);
  testing::internal::CaptureStderr();
  for (int32_t mode : {0, 1}) {
    EXPECT_EQ(xmlsave(path("t.dv").c_str(), path("o.xml").c_str(), mode), dv::kDataTooShort) << mode;
    EXPECT_FALSE(exists("o.xml"));
  }
  testing::internal::GetCapturedStderr();
}

TEST_F(XmlSaveTest, OutputThatCannotBeCreated) {
  write("t.dv", dv::test::kSmallTable);
  EXPECT_EQ(xmlsave(path("t.dv").c_str(), path("no/such/dir/o.xml").c_str(), 0), 400);
  EXPECT_EQ(xmlsave(nullptr, path("o.xml").c_str(), 0), 400);
  EXPECT_FALSE(exists("o.xml"));
}

}  // namespace
