/*
 * Checks how two cells combine when either may hold a dot symbol, a code far below zero stored in
 * place of a number. combine_symbols only settles the symbol and gives 0 when neither cell has
 * one; add_cell follows the same rule on a running total.
 */
#include "ops/combine.h"

#include <gtest/gtest.h>

#include "model/table.h"

namespace dv {
namespace {

struct CombineCase {
  const char* what;
  double a, b, expected;
};

TEST(CombineSymbols, TableOfCases) {
  // A symbol covers a band whose far edge is left out: -1.05e19 still reads as SYMBOL_DOT1, but
  // -1.1e19 with 3.0 gives 0.
  const CombineCase cases[] = {
      {"same dot symbol stays", SYMBOL_DOT1, SYMBOL_DOT1, SYMBOL_DOT1},
      {"two different dot symbols give the sum symbol", SYMBOL_DOT1, SYMBOL_DOT2, SYMBOL_DOT7},
      {"different symbols the other way round", SYMBOL_DOT6, SYMBOL_DOT3, SYMBOL_DOT7},
      {"sum symbol met by itself", SYMBOL_DOT7, SYMBOL_DOT7, SYMBOL_DOT7},
      {"number then symbol gives the symbol", 5.0, SYMBOL_DOT3, SYMBOL_DOT3},
      {"symbol then number gives the symbol", SYMBOL_DOT4, 5.0, SYMBOL_DOT4},
      {"dash counts as a number", SYMBOL_DASH, SYMBOL_DOT2, SYMBOL_DOT2},
      {"value inside a symbol's band is that symbol", -1.05e19, SYMBOL_DOT1, SYMBOL_DOT1},
      {"band edge 1.1 times the code is no symbol", -1.1e19, 3.0, 0.0},
      {"value between bands is no symbol", -1.5e19, 3.0, 0.0},
      {"value between bands meets a symbol", -1.5e19, SYMBOL_DOT5, SYMBOL_DOT5},
      {"neither a symbol gives 0", SYMBOL_DASH, 4.0, 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(combine_symbols(c.a, c.b), c.expected) << c.what;
}

TEST(CombineSymbols, AddCellSumsNumbersAndLetsSymbolsWin) {
  double sum = 0;
  add_cell(sum, 2.5);
  add_cell(sum, 4.0);
  EXPECT_EQ(sum, 6.5);
  add_cell(sum, SYMBOL_DOT1);
  EXPECT_EQ(sum, SYMBOL_DOT1);
  // Once the total is a symbol, numbers no longer change it; a different symbol turns it into
  // SYMBOL_DOT7.
  add_cell(sum, 7.0);
  EXPECT_EQ(sum, SYMBOL_DOT1);
  add_cell(sum, SYMBOL_DOT2);
  EXPECT_EQ(sum, SYMBOL_DOT7);

  double with_dash = 3.0;
  add_cell(with_dash, SYMBOL_DASH);
  EXPECT_EQ(with_dash, 3.0);  // the dash adds as (almost) zero
}

}  // namespace
}  // namespace dv
