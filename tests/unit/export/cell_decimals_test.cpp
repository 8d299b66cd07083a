// The cell decimals map: SHOWDECIMALS raised per row and per column by the
// precisions of the cell's values.
#include <gtest/gtest.h>

#include "export/cell_decimals.h"
#include "../test_files.h"

namespace {

// Each cell takes the largest of SHOWDECIMALS, its row's precisions and its column's precisions.
// Row a2b2 has max(3, 2) = 3 and column c1d2 has max(2, 4) = 4, so their cell shows 4. DECIMALS=4
// does not raise a cell by itself: a1b1 under c2d1 has no precision and stays at 1.
TEST(CellDecimals, LargestOfShowDecimalsAndTheValuesPrecisions) {
  dv::Table t;
  const std::string text =
      "CHARSET=\"ANSI\";\nMATRIX=\"M\";\nSUBJECT-AREA=\"S\";\nSUBJECT-CODE=\"S\";\nTITLE=\"T\";\nCONTENTS=\"C\";\n"
      "UNITS=\"u\";\nDECIMALS=4;\nSHOWDECIMALS=1;\nSTUB=\"a\",\"b\";\nHEADING=\"c\",\"d\";\n"
      "VALUES(\"a\")=\"a1\",\"a2\";\nVALUES(\"b\")=\"b1\",\"b2\",\"b3\";\nVALUES(\"c\")=\"c1\",\"c2\";\n"
      "VALUES(\"d\")=\"d1\",\"d2\";\nPRECISION(\"a\",\"a2\")=3;\nPRECISION(\"b\",\"b2\")=2;\n"
      "PRECISION(\"d\",\"d2\")=4;\nPRECISION(\"c\",\"c1\")=2;\nDATA=\n";
  // The text stops at DATA= without any cells, so only the result for the metadata is checked; the
  // map needs nothing more.
  ASSERT_EQ(dv::test::read_dv_text(text, t, false).meta, 0);
  const dv::CellDecimals map(t);
  ASSERT_EQ(map.column_count(), 4);
  ASSERT_EQ(map.row_count(), 6);
  // Columns c1d1 c1d2 c2d1 c2d2: 2 4 1 4. Rows a1b1 .. a2b3: 0 2 0 3 3 3.
  const int expected[6][4] = {{2, 4, 1, 4}, {2, 4, 2, 4}, {2, 4, 1, 4},
                              {3, 4, 3, 4}, {3, 4, 3, 4}, {3, 4, 3, 4}};
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(map.decimals(r, c), expected[r][c]) << r << "," << c;
  // The single index runs row by row over four columns: 7 = 1 * 4 + 3 and 14 = 3 * 4 + 2.
  EXPECT_EQ(map.decimals_at(7), 4);   // row 1, column 3
  EXPECT_EQ(map.decimals_at(14), 3);  // row 3, column 2
}

// SHOWDECIMALS is absent here, so the cells start from DECIMALS=2, and only column c3 is raised,
// to 5.
TEST(CellDecimals, WithoutStubVariablesTheColumnsAlone) {
  dv::Table t;
  const std::string text =
      "CHARSET=\"ANSI\";\nMATRIX=\"M\";\nSUBJECT-AREA=\"S\";\nSUBJECT-CODE=\"S\";\nTITLE=\"T\";\nCONTENTS=\"C\";\n"
      "UNITS=\"u\";\nDECIMALS=2;\nHEADING=\"c\";\nVALUES(\"c\")=\"c1\",\"c2\",\"c3\";\n"
      "PRECISION(\"c\",\"c3\")=5;\nDATA=\n";
  ASSERT_EQ(dv::test::read_dv_text(text, t, false).meta, 0);
  const dv::CellDecimals map(t);
  // An empty stub still counts as one row, so row 0 is a valid argument below.
  EXPECT_EQ(map.row_count(), 1);
  EXPECT_EQ(map.decimals(0, 0), 2);
  EXPECT_EQ(map.decimals(0, 2), 5);
}

}  // namespace
