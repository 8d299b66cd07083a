// The text report where the query forms cannot reach it: label wrapping,
// the marker in place of the number, the OEM code page, and cells that
// would run together.
#include <gtest/gtest.h>

#include "../test_files.h"
#include "export/text_report.h"
#include "export/text_report_internal.h"

namespace {

using dv::text_report::wrap_label;

TEST(WrapLabel, LinesEndAfterABlankAtAWordEndOrAtTheLimit) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(wrap_label("abc def", 5), (Lines{"abc ", "def"}));
  // A word that ends exactly at the limit ends the line; the blank after it is not written.
  EXPECT_EQ(wrap_label("abcde fgh", 5), (Lines{"abcde", "fgh"}));
  EXPECT_EQ(wrap_label("ab cd ef", 5), (Lines{"ab cd", "ef"}));
  EXPECT_EQ(wrap_label("abcdefgh", 5), (Lines{"abcde", "fgh"}));
  EXPECT_EQ(wrap_label("abcde ", 5), (Lines{"abcde"}));
  EXPECT_EQ(wrap_label("a b c d e f", 4), (Lines{"a b ", "c d ", "e f"}));
  EXPECT_EQ(wrap_label("", 5), (Lines{""}));
  EXPECT_EQ(wrap_label("abc", 0), (Lines{"a", "b", "c"}));
}

class TextConvTest : public ::testing::Test, protected dv::test::ScratchDir {
 protected:
  TextConvTest() : ScratchDir("textconv") {}
  int32_t run(const std::string& table, int32_t oem, int32_t marker_place, int32_t thousand) {
    write("t.dv", table);
    return TextConv(path("t.dv").c_str(), path("o.txt").c_str(), 100, 100, 0, oem, ".", ".;..;...;....;.....;......;.......;-",
                    0, 0, "*", 0, marker_place, thousand);
  }
};

std::string table(const std::string& values, const std::string& data, const std::string& extra = "") {
  return "CHARSET=\"ANSI\";\nMATRIX=\"M\";\nSUBJECT-AREA=\"S\";\nSUBJECT-CODE=\"S\";\nTITLE=\"T\";\n"
         "CONTENTS=\"C\";\nUNITS=\"u\";\nDECIMALS=0;\nSTUB=\"r\";\nHEADING=\"c\";\n" +
         values + extra + "DATA=\n" + data + ";\n";
}

TEST_F(TextConvTest, AnyOtherMarkerPlaceWritesTheMarkerInPlaceOfTheNumber) {
  ASSERT_EQ(run(table("VALUES(\"r\")=\"x\";\nVALUES(\"c\")=\"a\",\"b\";\n", "1 2 ",
                      "DATANOTECELL(\"x\",\"b\")=\"*\";\n"),
                0, 2, 0),
            0);
  // S 2, C 2, D 2 + 4 for marks, field 7: the unmarked cell keeps its number.
  EXPECT_NE(read("o.txt").find("X       1      *"), std::string::npos) << read("o.txt");
}

TEST_F(TextConvTest, OemFlagConvertsTextsAndCapitalisesInTheOemCodePage) {
  // "\xe4" is a-umlaut in the ANSI code page: 0x84 in the OEM code page, capital 0x8E.
  ASSERT_EQ(run(table("VALUES(\"r\")=\"\xe4ra\";\nVALUES(\"c\")=\"\xe4\";\n", "1 "), 1, 0, 0), 0);
  const std::string out = read("o.txt");
  EXPECT_NE(out.find("\x8e" "ra"), std::string::npos);
  EXPECT_NE(out.find(" \x8e"), std::string::npos);
  EXPECT_EQ(out.find('\xe4'), std::string::npos);
}

TEST_F(TextConvTest, CellsNeverRunTogether) {
  // Sixteen digits take five blanks as separators: one more than the number
  // width leaves room for; the cell still starts after a blank.
  ASSERT_EQ(run(table("VALUES(\"r\")=\"x\";\nVALUES(\"c\")=\"a\",\"b\";\n", "1 -1234567890123456 "), 0, 0, 1), 0);
  EXPECT_NE(read("o.txt").find("1 -1 234 567 890 123 456"), std::string::npos) << read("o.txt");
}

TEST_F(TextConvTest, OutputThatCannotBeCreatedIsCode2) {
  write("t.dv", table("VALUES(\"r\")=\"x\";\nVALUES(\"c\")=\"a\";\n", "1 "));
  EXPECT_EQ(TextConv(path("t.dv").c_str(), path("no/such/dir/o.txt").c_str(), 100, 100, 0, 0, ".", "", 0, 0, "*", 0, 0,
                     0),
            2);
  EXPECT_EQ(TextConv(nullptr, path("o.txt").c_str(), 100, 100, 0, 0, ".", "", 0, 0, "*", 0, 0, 0), 2);
}

}  // namespace

namespace {

// The fields of a large table are made on a second thread in runs of rows
// ahead of the pages; a page whose rows reach back before the runs kept has
// them made where it is written, and a row with a field that fills its whole
// width (written after a blank of its own) or a table with data-note marks
// is written cell by cell. Whatever the runs, the report must be the one
// written without them: pages with column pages and page breaks that fall
// inside runs and across them, the continuous form, symbols (with a symbol
// text outside ASCII, in the OEM code page too), negative numbers, per-value
// decimals, thousand separators, a number too long for its field, and marks.
class RowsAheadTest : public ::testing::Test, protected dv::test::ScratchDir {
 protected:
  RowsAheadTest() : ScratchDir("rows_ahead") {
    std::string rows = "\"r0\"", columns = "\"c0\"", data;
    for (int i = 1; i < 60; ++i) rows += ",\"r" + std::to_string(i) + "\"";
    for (int i = 1; i < 9; ++i) columns += ",\"c" + std::to_string(i) + "\"";
    for (int i = 0; i < 60 * 9; ++i) {
      data += i == 100 ? "-1234567890123456 "
              : i % 23 == 0 ? "\"..\" "
              : i % 31 == 0 ? "\"-\" "
                            : std::to_string((i * 7919 % 20011) - 10000) + "." + std::to_string(i % 100) + " ";
    }
    table_ = "CHARSET=\"ANSI\";\nMATRIX=\"M\";\nSUBJECT-AREA=\"S\";\nSUBJECT-CODE=\"S\";\nTITLE=\"T\";\n"
             "CONTENTS=\"C\";\nUNITS=\"u\";\nDECIMALS=2;\nSHOWDECIMALS=0;\nSTUB=\"r\";\nHEADING=\"c\";\nVALUES(\"r\")=" +
             rows + ";\nVALUES(\"c\")=" + columns + ";\nPRECISION(\"c\",\"c3\")=2;\n";
    data_ = "DATA=\n" + data + ";\n";
  }
  ~RowsAheadTest() override { dv::text_report::ahead_sizes = {}; }

  struct Form {
    int32_t row_length, page_length, thousand, oem;
    bool marked;
  };

  std::string report(const Form& f) {
    write("t.dv", table_ + (f.marked ? "DATANOTECELL(\"r7\",\"c2\")=\"*\";\n" : "") + data_);
    EXPECT_EQ(TextConv(path("t.dv").c_str(), path("o.txt").c_str(), f.row_length, f.page_length, 0, f.oem, ".",
                       ".;\xe4\xe4;...;....;.....;......;.......;-", 0, 0, "*", 0, 0, f.thousand),
              0);
    return read("o.txt");
  }

  std::string table_, data_;
};

TEST_F(RowsAheadTest, ReportIsTheOneWrittenWithoutRunsAhead) {
  const Form forms[] = {{60, 25, 0, 0, false}, {60, 25, 1, 0, false}, {0, 25, 0, 1, false},
                        {200, 40, 3, 0, false}, {60, 25, 1, 0, true}};
  for (const Form& f : forms) {
    dv::text_report::ahead_sizes.least_cells = INT64_MAX;
    const std::string plain = report(f);
    ASSERT_NE(plain.find("-9"), std::string::npos);
    ASSERT_NE(plain.find(f.oem ? "\x84\x84" : "\xe4\xe4"), std::string::npos);
    // Runs of 1, 2 and 13 rows, and one run for the whole table.
    for (int64_t run_cells : {1, 18, 117, 1000}) {
      dv::text_report::ahead_sizes = {run_cells, 0};
      EXPECT_TRUE(report(f) == plain) << "row length " << f.row_length << ", page length " << f.page_length
                                      << ", thousand " << f.thousand << ", oem " << f.oem << ", marked " << f.marked
                                      << ", cells per run " << run_cells;
    }
  }
}

}  // namespace
