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
