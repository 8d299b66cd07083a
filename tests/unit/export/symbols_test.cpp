// Symbol texts: fields of a symbol list, the field-by-field and whole-list
// rules, the symbol of a cell value and of a quoted data token.
#include <gtest/gtest.h>

#include "export/symbols.h"

namespace {

using dv::SymbolTexts;
using dv::Table;

TEST(SymbolListField, FieldsBetweenSemicolonsAndZeroForMissingOnes) {
  using dv::symbol_list_field;
  EXPECT_EQ(symbol_list_field("a;b;c", 1), "a");
  EXPECT_EQ(symbol_list_field("a;b;c", 3), "c");
  EXPECT_EQ(symbol_list_field("a;b;c", 4), "0");
  EXPECT_EQ(symbol_list_field("a;;c", 2), "");
  // The XML form ends its list with ";": the field after it is empty, the next missing.
  EXPECT_EQ(symbol_list_field("a;b;", 3), "");
  EXPECT_EQ(symbol_list_field("a;b;", 4), "0");
  EXPECT_EQ(symbol_list_field("", 1), "");
  EXPECT_EQ(symbol_list_field("", 2), "0");
}

TEST(SymbolTexts, FieldByFieldTakesTheTablesTextWhereItHasOne) {
  Table t;
  t.datasymbol2 = "X";
  t.datasymbol_nil = "nil";
  const SymbolTexts s = dv::symbol_texts_by_field(t, "a;b;c");
  EXPECT_EQ(s, (SymbolTexts{"a", "X", "c", "0", "0", "0", "0", "nil"}));
}

TEST(SymbolTexts, WholeListComesFromTheTableWhenItHasAnyText) {
  Table t;
  t.datasymbol_sum = "S";
  EXPECT_EQ(dv::symbol_texts_whole_list(t, "a;b;c;d;e;f;g;h"),
            (SymbolTexts{".", "..", "...", "....", ".....", "......", "S", "-"}));
  EXPECT_EQ(dv::table_symbol_list(t), ".;..;...;....;.....;......;S;-;");
  const Table plain;
  EXPECT_FALSE(dv::table_has_symbol_texts(plain));
  EXPECT_EQ(dv::symbol_texts_whole_list(plain, "a;b"), (SymbolTexts{"a", "b", "0", "0", "0", "0", "0", "0"}));
}

TEST(SymbolIndex, RangesOfTheDotSymbolsAndTheExactNilCode) {
  using dv::symbol_index;
  EXPECT_EQ(symbol_index(dv::SYMBOL_DOT1), 0);
  EXPECT_EQ(symbol_index(dv::SYMBOL_DOT6), 5);
  EXPECT_EQ(symbol_index(dv::SYMBOL_DOT7), 6);
  EXPECT_EQ(symbol_index(-9e18), 0);          // upper end of "."
  EXPECT_EQ(symbol_index(-1.05e20), 1);       // inside ".."
  EXPECT_EQ(symbol_index(-5e19), 6);          // between "." and "..": every other symbol value
  EXPECT_EQ(symbol_index(-1e30), 6);
  EXPECT_EQ(symbol_index(dv::SYMBOL_DASH), 7);
  EXPECT_EQ(symbol_index(0.5e-26), 6);        // in the writer's nil range, but not the nil code
}

TEST(QuotedToken, SymbolsByTheirFieldOthersZero) {
  const char* list = "a;b;c;d;e;f;g;h";
  EXPECT_EQ(dv::quoted_token_text("\".\"", list), "a");
  EXPECT_EQ(dv::quoted_token_text("\".......\"", list), "g");
  EXPECT_EQ(dv::quoted_token_text("\"-\"", list), "h");
  EXPECT_EQ(dv::quoted_token_text("\"........\"", list), "0");
  EXPECT_EQ(dv::quoted_token_text("\"x\"", list), "0");
  EXPECT_EQ(dv::quoted_token_text("\"..", list), "0");
  EXPECT_EQ(dv::quoted_token_text("\"..\"", "a"), "0");  // the list has no second field
}

}  // namespace
