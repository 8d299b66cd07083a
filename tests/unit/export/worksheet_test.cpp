// The worksheet export: the bytes of every record writer, and what only a
// host or an unusual table reaches: a caller's table, an output path with a
// folder, a data section shorter than the table, and the size limits of the
// records.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../test_files.h"
#include "export/number_text.h"
#include "export/worksheet.h"
#include "export/worksheet_records.h"
#include "platform/numbers.h"

namespace {

using namespace dv;

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

// The bytes one record writer puts out.
template <class Write>
std::string written(Write write) {
  std::string out;
  OutStream s;
  s.open_memory(&out, OutStream::Mode::Binary);
  write(s);
  EXPECT_TRUE(s.close());
  return out;
}

TEST(WorksheetRecords, EachWriterPutsOutItsExactBytes) {
  EXPECT_EQ(written([](OutStream& s) { sheet::write_bof(s); }), bytes({0x09, 0, 0x04, 0, 0x02, 0, 0x10, 0}));
  EXPECT_EQ(written([](OutStream& s) { sheet::write_eof(s); }), bytes({0x0A, 0, 0, 0}));
  EXPECT_EQ(written([](OutStream& s) { sheet::write_xf(s); }), bytes({0x43, 0, 0x04, 0, 0, 0, 0, 0}));
  EXPECT_EQ(written([](OutStream& s) { sheet::write_colwidth(s, 3, 0x0A00); }),
            bytes({0x24, 0, 0x04, 0, 0x03, 0x03, 0x00, 0x0A}));
  // Row 0x0102, column 0x0304: low byte first.
  EXPECT_EQ(written([](OutStream& s) { sheet::write_label(s, 0x0102, 0x0304, sheet::kTextAttributes, "ab"); }),
            bytes({0x04, 0, 0x0A, 0, 0x02, 0x01, 0x04, 0x03, 0x00, 0x40, 0x01, 0x02, 'a', 'b'}));
  EXPECT_EQ(written([](OutStream& s) { sheet::write_label(s, 1, 2, sheet::kSymbolAttributes, ""); }),
            bytes({0x04, 0, 0x08, 0, 0x01, 0, 0x02, 0, 0x00, 0x40, 0x03, 0x00}));
  // -2.5 is 0xC004000000000000.
  EXPECT_EQ(written([](OutStream& s) { sheet::write_number(s, 1, 2, -2.5); }),
            bytes({0x03, 0, 0x0F, 0, 0x01, 0, 0x02, 0, 0x00, 0x00, 0x03, 0, 0, 0, 0, 0, 0, 0x04, 0xC0}));
}

TEST(WorksheetRecords, LabelTextIsCutToWhatItsLengthByteHolds) {
  const std::string text(300, 'x');
  const std::string out = written([&](OutStream& s) { sheet::write_label(s, 0, 0, sheet::kTextAttributes, text); });
  ASSERT_EQ(out.size(), 4u + 8u + 255u);
  EXPECT_EQ(out.substr(0, 4), bytes({0x04, 0, 0x07, 0x01}));  // body of 263 bytes
  EXPECT_EQ(static_cast<unsigned char>(out[11]), 255);
  EXPECT_EQ(out.substr(12), std::string(255, 'x'));
}

// One record of a worksheet file.
struct Cell {
  int type, row, column;
  std::string text;  // LABEL: the text
  double number;     // NUMBER: the value
};

// The LABEL and NUMBER records of a worksheet file, in file order.
std::vector<Cell> cells_of(const std::string& f) {
  std::vector<Cell> cells;
  size_t p = 0;
  auto u16 = [&](size_t at) { return static_cast<unsigned char>(f[at]) | static_cast<unsigned char>(f[at + 1]) << 8; };
  while (p + 4 <= f.size()) {
    const int type = u16(p), length = u16(p + 2);
    const size_t body = p + 4;
    if (type == sheet::kLabelType) {
      cells.push_back({type, u16(body), u16(body + 2), f.substr(body + 8, static_cast<unsigned char>(f[body + 7])), 0});
    } else if (type == sheet::kNumberType) {
      double v;
      std::memcpy(&v, f.data() + body + 7, 8);
      cells.push_back({type, u16(body), u16(body + 2), {}, v});
    }
    p = body + static_cast<size_t>(length);
  }
  return cells;
}

const std::string kTable =
    "CHARSET=\"ANSI\";\nMATRIX=\"M\";\nSUBJECT-AREA=\"S\";\nSUBJECT-CODE=\"S\";\nTITLE=\"T\";\nCONTENTS=\"C\";\n"
    "UNITS=\"u\";\nDECIMALS=1;\nSTUB=\"region\";\nHEADING=\"year\";\nVALUES(\"region\")=\"North\",\"South\";\n"
    "VALUES(\"year\")=\"2001\",\"2002\";\nDATASYMBOL2=\"dd\";\nDATA=\n";

class WorksheetTest : public ::testing::Test, protected test::ScratchDir {
 protected:
  WorksheetTest() : ScratchDir("worksheet") {}
  int32_t run(const char* in, const std::string& out, Table* t = nullptr, int32_t complete_info = 0) {
    return ExcelConv2005(in, out.c_str(), t, ".;..;...;....;.....;......;.......;-", 0, complete_info, "*", 0, 0, 0);
  }
};

TEST_F(WorksheetTest, CallersTableGivesItsCellsAndSymbols) {
  Table t;
  ASSERT_EQ(test::read_dv_text(kTable + "1.25 2 \"..\" \"-\";", t).code(), 0);
  ASSERT_EQ(run(nullptr, path("o.xls"), &t), 0);
  const std::vector<Cell> c = cells_of(read("o.xls"));
  // Title, two headings, then per row its label and two cells.
  ASSERT_EQ(c.size(), 9u);
  EXPECT_EQ(c[4].type, sheet::kNumberType);
  EXPECT_EQ(c[4].row, 4);
  EXPECT_EQ(c[4].column, 1);
  EXPECT_EQ(c[4].number, 1.2);  // one decimal, the tie to even
  EXPECT_EQ(c[7].text, "dd");    // the table's DATASYMBOL2
  EXPECT_EQ(c[8].text, "-");     // the others their default symbols
  EXPECT_EQ(c[8].row, 5);
  EXPECT_EQ(c[8].column, 2);
}

// Every number is its number text (two decimals here, largest three) read
// back, whatever form its token has: plain tokens of up to 15 digits within
// the cell's decimals, longer ones, exponents, signs, ties at two decimals.
TEST_F(WorksheetTest, NumbersAreTheirNumberTextReadBack) {
  std::vector<std::string> tokens = {"-0", "+5", "007", "1.", "0.125", "-0.125", "2.675", "1e3", "-1.5E-2",
                                     "123456789012345", "1234567890123.45", "1234567890123456", "99999999999.995",
                                     "0.1234567890123456", "12345678901234.5", "-999999999999.99", "4503599627370497"};
  std::mt19937_64 random(7);
  for (int i = 0; i < 300; ++i) {
    std::string t = std::to_string(random() % 1000000000000000ULL);
    const size_t point = random() % (t.size() + 1);
    if (point < t.size()) {
      const size_t at = t.size() - std::min<size_t>(point % 4, t.size());
      t = t.substr(0, at) + "." + t.substr(at);
    }
    if (random() % 2) t = "-" + t;
    tokens.push_back(t);
  }
  std::string table =
      "CHARSET=\"ANSI\";\nMATRIX=\"M\";\nSUBJECT-AREA=\"S\";\nSUBJECT-CODE=\"S\";\nTITLE=\"T\";\n"
      "CONTENTS=\"C\";\nUNITS=\"u\";\nDECIMALS=3;\nSHOWDECIMALS=2;\nSTUB=\"row\";\nHEADING=\"col\";\n"
      "VALUES(\"row\")=";
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) table += ',';
    table.append("\"r").append(std::to_string(i)).append("\"");
  }
  table += ";\nVALUES(\"col\")=\"c\";\nDATA=\n";
  for (const std::string& t : tokens) table += t + " \n";
  table += ";";
  ASSERT_EQ(run(write("t.dv", table).c_str(), path("o.xls")), 0);
  std::vector<double> numbers;
  for (const Cell& c : cells_of(read("o.xls")))
    if (c.type == sheet::kNumberType) numbers.push_back(c.number);
  ASSERT_EQ(numbers.size(), tokens.size());
  const NumberStyle style{3, false, false};
  for (size_t i = 0; i < tokens.size(); ++i) {
    SCOPED_TRACE(tokens[i]);
    const double want = parse_number(number_text(parse_number(tokens[i]), 2, style));
    EXPECT_EQ(std::memcmp(&numbers[i], &want, sizeof want), 0) << numbers[i] << " against " << want;
  }
}

TEST_F(WorksheetTest, OutputPathWithAFolderIsOpenedAsGivenAndTheCurrentFolderStays) {
  write("t.dv", kTable + "1 2 3 4;");
  std::filesystem::create_directory(dir() / "sub");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir());
  const int32_t rc = run("t.dv", "sub/o.xls");
  const std::filesystem::path during = std::filesystem::current_path();
  std::filesystem::current_path(before);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(during, dir());
  EXPECT_TRUE(exists("sub/o.xls"));
  EXPECT_FALSE(exists("sub/sub"));
}

TEST_F(WorksheetTest, ADataSectionShortOfCellsWritesNoSheet) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(run(write("t.dv", kTable + "1 2 3;").c_str(), path("o.xls")), kDataTooShort);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(exists("o.xls"));
}

// A table of one stub variable with `rows` values and, when `columns` is
// above 0, one heading variable with that many: its title row, two empty
// rows and a heading row take the rows above the data.
Table sized_table(int32_t rows, int32_t columns) {
  Table t;
  t.title = {"T"};
  std::vector<std::string> texts;
  for (int32_t i = 0; i < rows; ++i) texts.push_back("r");
  t.variables.push_back(test::make_variable("a", texts));
  if (columns > 0) {
    texts.assign(static_cast<size_t>(columns), "c");
    t.variables.push_back(test::make_variable("b", texts));
    t.first_heading = 1;
  }
  return t;
}

TEST_F(WorksheetTest, SheetBeyondTheRecordsRowsOrColumnsIsRefusedBeforeWriting) {
  struct Case {
    int32_t rows, columns, complete_info;
    int32_t code;
  } cases[] = {
      {65532, 1, 0, 0},    // the last data row is 65535
      {65533, 1, 0, 620},  // one row more
      {1, 65535, 0, 0},    // the stub column and 65535 data columns
      {1, 65536, 0, 620},
      {65532, 1, 1, 0},    // complete info without notes writes no row
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.rows) + " rows, " + std::to_string(k.columns) + " columns");
    Table t = sized_table(k.rows, k.columns);
    std::filesystem::remove(path("o.xls"));
    EXPECT_EQ(run(nullptr, path("o.xls"), &t, k.complete_info), k.code);
    EXPECT_EQ(exists("o.xls"), k.code == 0);
  }
  // A note below the last data row that fits takes a row beyond the limit.
  Table t = sized_table(65532, 1);
  t.notex = {"n"};
  EXPECT_EQ(run(nullptr, path("o.xls"), &t, 0), 0);
  EXPECT_EQ(run(nullptr, path("n.xls"), &t, 1), 620);
  EXPECT_FALSE(exists("n.xls"));
}

}  // namespace
