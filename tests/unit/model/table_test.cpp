#include "model/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "model/reader_codes.h"

namespace dv {
namespace {

Variable var(int n) {
  Variable v;
  v.name = "v";
  v.values.resize(static_cast<size_t>(n));
  v.value_count = n;
  return v;
}

TEST(Symbols, DashHasTheReservedBitPattern) {
  uint64_t bits;
  std::memcpy(&bits, &SYMBOL_DASH, sizeof bits);
  EXPECT_EQ(bits, 0x3A88C240C4AECB13ULL);
  EXPECT_LT(SYMBOL_DASH, 1e-26);
}

TEST(Symbols, RecognisedByRanges) {
  struct Case {
    double x;
    int symbol;
  } cases[] = {{SYMBOL_DOT1, 1},       {SYMBOL_DOT2 * 1.05, 2}, {-9e19, 2},      {-1.1e20, 0},
               {SYMBOL_DOT7, 7},       {SYMBOL_DASH, 8},        {0.5e-26, 8},    {1e-24, 0},
               {0.0, 0},               {-8.9e18, 0},            {-1e26, 0},      {42.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(symbol_of(c.x), c.symbol) << c.x;
  for (int s = 1; s <= 8; ++s) EXPECT_EQ(symbol_of(symbol_code(s)), s);
}

TEST(Cells, StridesAndCounts) {
  Table t;
  t.variables = {var(2), var(3), var(4), var(5)};
  t.first_heading = 2;
  EXPECT_EQ(compute_cell_count(t), 120);
  EXPECT_EQ(t.variables[0].stride, 60);
  EXPECT_EQ(t.variables[1].stride, 20);
  EXPECT_EQ(t.variables[3].stride, 1);
  EXPECT_EQ(heading_cell_count(t), 20);
  EXPECT_EQ(stub_cell_count(t), 6);
  EXPECT_EQ(cell_count_from(t, 1), 3);
  t.first_heading = kNoHeading;
  EXPECT_EQ(heading_cell_count(t), 1);
  EXPECT_EQ(stub_cell_count(t), 120);
  Table empty;
  EXPECT_EQ(compute_cell_count(empty), 1);
}

TEST(Cells, HugeProductIsRefusedNotOverflowed) {
  Table t;
  for (int i = 0; i < 8; ++i) t.variables.push_back(var(100000));
  EXPECT_EQ(compute_cell_count(t), INT64_MAX);
  EXPECT_EQ(allocate_cells(t), kCellsTooLarge);
  EXPECT_TRUE(t.cells.empty());
}

// New cells are zero however the array came by its block, and a block of
// zeros is not written (its pages stay with the system until a cell on them
// is written).
TEST(Cells, ArrayStartsZeroAndKeepsWhatIsWritten) {
  const size_t big = size_t{1} << 20;  // 8 MiB: a mapped block
  CellArray a(big);
  ASSERT_EQ(a.size(), big);
  EXPECT_EQ(a[0], 0.0);
  EXPECT_EQ(a[big / 2], 0.0);
  EXPECT_EQ(a[big - 1], 0.0);
  a[big - 1] = 5;
  a.assign(big, 2.5);
  EXPECT_EQ(a[big - 1], 2.5);
  a.assign(3, -0.0);  // within the block: written, sign kept
  EXPECT_TRUE(std::signbit(a[2]));

  CellArray b{1, 2, 3, 4};
  b.resize(2);
  b.resize(4);  // the cells given up and taken again are zero, not the old 3 and 4
  EXPECT_EQ(b, (CellArray{1, 2, 0, 0}));
  for (int i = 0; i < 1000; ++i) b.push_back(i);
  ASSERT_EQ(b.size(), 1004u);
  EXPECT_EQ(b[3], 0.0);
  EXPECT_EQ(b[1003], 999.0);
  CellArray c = b;
  EXPECT_EQ(c, b);
  c[0] = 9;
  EXPECT_FALSE(c == b);
  CellArray d = std::move(c);
  EXPECT_TRUE(c.empty());
  EXPECT_EQ(d[0], 9.0);
  d.clear();
  EXPECT_TRUE(d.empty());
  d.resize(2);
  EXPECT_EQ(d, (CellArray{0, 0}));
}

TEST(Lookup, CodeOrText) {
  Variable v = var(3);
  v.values[0].text = "North";
  v.values[0].code = "01";
  v.values[1].text = "South";
  v.values[1].code = "";
  v.values[2].text = "East";
  EXPECT_EQ(code_or_text(v.values[0]), "01");
  EXPECT_EQ(code_or_text(v.values[1]), "South");
  EXPECT_EQ(code_or_text(v.values[2]), "East");
}

// The time variable is the first variable with the table's TIMEVAL list: a
// variable marked without a list is none.
TEST(Lookup, TimeVariableIsTheFirstWithTheTimeList) {
  Table t;
  t.variables = {var(2), var(4), var(5)};
  t.first_heading = 1;
  t.variables[0].is_time = 1;
  EXPECT_EQ(find_time_variable(t).position, 0);  // marked, but the table has no time list
  t.time_list = {{"A1", "2000"}, {"A1", "2001"}, {"A1", "2002"}, {"A1", "2003"}};
  t.variables[0].is_time = 0;
  EXPECT_EQ(find_time_variable(t).position, 0);  // a list, but no variable marked
  t.variables[1].is_time = 1;
  t.variables[2].is_time = 1;
  const TimeVariable tv = find_time_variable(t);
  EXPECT_EQ(tv.position, 2);
  EXPECT_EQ(tv.value_count, 4);
}

TEST(Precision, LargestOfDecimalsAndValuePrecision) {
  Table t;
  t.decimals = 1;
  t.show_decimals = 3;
  t.variables = {var(2)};
  EXPECT_EQ(largest_precision(t), 1);
  EXPECT_EQ(largest_show_precision(t), 3);
  t.variables[0].values[1].precision = 2;
  EXPECT_EQ(largest_precision(t), 2);
  EXPECT_EQ(largest_show_precision(t), 3);
  EXPECT_FALSE(has_codes(t.variables[0]));
  t.variables[0].values[0].code = "";
  EXPECT_FALSE(has_codes(t.variables[0]));
  t.variables[0].values[1].code = "01";
  EXPECT_TRUE(has_codes(t.variables[0]));
}

TEST(Lookup, SortVariableAnswersToItsFileName) {
  Table t;
  t.variables = {var(1), var(1)};
  t.variables[1].name.reset();
  EXPECT_EQ(find_variable(t, "$$SORT"), 1);
  EXPECT_EQ(find_variable(t, "v"), 0);
  EXPECT_EQ(find_variable(t, "w"), -1);
  EXPECT_EQ(DorInit(), 1);
  EXPECT_EQ(DorGFree(), 1);
}

}  // namespace
}  // namespace dv
