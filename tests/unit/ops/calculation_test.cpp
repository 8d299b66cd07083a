// The calculation operations through berakna on loaded cells: how two cells,
// a cell and a constant, or a cell and its base combine, where the new value
// goes, and the requests that give no table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/table.h"
#include "ops/calculation.h"
#include "ops/operation.h"
#include "../test_files.h"

using namespace dv;

namespace {

// item: region with four values in the stub (a, b, c, d), year with two in
// the heading; the cells are set per test.
constexpr const char* kTable =
    "CHARSET=\"ANSI\";\nMATRIX=\"C1\";\nSUBJECT-AREA=\"Test\";\nSUBJECT-CODE=\"T\";\nTITLE=\"Calc\";\n"
    "CONTENTS=\"Calc\";\nUNITS=\"tons\";\nDECIMALS=0;\nSTUB=\"item\";\nHEADING=\"year\";\n"
    "VALUES(\"item\")=\"a\",\"b\",\"c\",\"d\";\nVALUES(\"year\")=\"2001\",\"2002\";\nDATA=\n"
    "0 0 \n0 0 \n0 0 \n0 0;\n";

Table table_with(const std::vector<double>& cells) {
  Table t;
  EXPECT_EQ(test::read_dv_text(kTable, t).code(), 0);
  for (size_t i = 0; i < cells.size(); ++i) t.cells[i] = cells[i];
  return t;
}

SelectionItem item(const char* name, std::vector<std::string> values) {
  SelectionItem i;
  i.name = name;
  i.values = std::move(values);
  return i;
}

OperationRequest request(int32_t code, std::vector<SelectionItem> items, char mode = 'm') {
  OperationRequest r;
  r.code = code;
  r.items = std::move(items);
  r.mode = mode;
  r.new_text = "new";
  return r;
}

std::vector<std::string> texts(const Variable& v) {
  std::vector<std::string> out;
  for (const auto& val : v.values) out.push_back(val.text);
  return out;
}

// The cells of the new value (inserted after d with mode "m") for year 2001.
double new_cell(const Table& out) { return out.cells[8]; }

TEST(Calculation, TwoOperandCells) {
  struct Case {
    int32_t code;
    double a, b, want;
  };
  const Case cases[] = {
      {kOpAdd, 5, 7, 12},
      {kOpSubtract, 5, 7, -2},
      {kOpMultiply, 5, 7, 35},
      {kOpDivide, 7, 2, 3.5},
      {kOpDivide, 7, 0, SYMBOL_DOT1},             // division by zero
      {kOpDivide, 7, SYMBOL_DASH, SYMBOL_DOT1},   // and by "-"
      {kOpAdd, SYMBOL_DASH, 4, 4 + SYMBOL_DASH},  // "-" is a number elsewhere
      {kOpAdd, SYMBOL_DOT2, 4, SYMBOL_DOT2},      // a symbol wins over a number
      {kOpDivide, 4, SYMBOL_DOT3, SYMBOL_DOT3},
      {kOpMultiply, SYMBOL_DOT2, SYMBOL_DOT3, SYMBOL_DOT7},  // two different symbols
      {kOpSubtract, SYMBOL_DOT2, SYMBOL_DOT2, SYMBOL_DOT2},
  };
  for (const Case& c : cases) {
    Table t = table_with({0, 0, 0, 0, c.a, 0, c.b, 0});
    auto out = berakna(t, request(c.code, {item("item", {"c", "d"})}), nullptr);
    ASSERT_TRUE(out);
    EXPECT_EQ(new_cell(*out), c.want) << c.code << " " << c.a << " " << c.b;
  }
}

TEST(Calculation, ConstantsAreScaledToWholeNumbers) {
  struct Case {
    int32_t code;
    float constant;
    int32_t decimals;
    double a, want;
  };
  const Case cases[] = {
      // 1.1 in single precision is 1.10000002384...; scaled by 10 it is 11 exactly.
      {kOpMultiply, 1.1f, 1, 3, 3.0 * 11.0 / 10.0},
      {kOpDivide, 1.1f, 1, 3, 3.0 / 11.0 * 10.0},
      {kOpMultiply, 1.5f, 2, 3, 3.0 * 150.0 / 100.0},
      {kOpMultiply, 3.0f, 0, 7, 21},  // no decimals: no scaling
      {kOpDivide, 0.0f, 1, 7, SYMBOL_DOT1},
      {kOpAdd, 1.25f, 2, 7, 8.25},
      {kOpSubtract, 1.25f, 2, 7, 5.75},
      {kOpMultiply, 2.0f, 0, SYMBOL_DOT4, SYMBOL_DOT4},
  };
  for (const Case& c : cases) {
    Table t = table_with({0, 0, 0, 0, 0, 0, c.a, 0});
    OperationRequest r = request(c.code, {item("item", {"d"})});
    r.constant = c.constant;
    r.constant_decimals = c.decimals;
    auto out = berakna(t, r, nullptr);
    ASSERT_TRUE(out);
    EXPECT_EQ(new_cell(*out), c.want) << c.code << " " << c.constant;
  }
}

TEST(Calculation, PlacementOfTheNewValue) {
  struct Case {
    int32_t code;
    std::vector<std::string> operands;
    char mode;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {kOpAdd, {"c", "a"}, 'm', {"a", "b", "c", "new", "d"}},  // after the later one in value order
      {kOpAdd, {"c", "a"}, 'u', {"b", "new", "d"}},            // in place of the later one
      {kOpMultiply, {"b"}, 'x', {"a", "new", "c", "d"}},        // any letter but "m" replaces
      {kOpSum, {"a", "b", "c", "d"}, 'u', {"new"}},
      {kOpSum, {}, 'm', {"a", "b", "c", "d", "new"}},           // the whole variable: at the end
      {kOpRemove, {"b", "d"}, 'u', {"a", "c"}},
  };
  for (const Case& c : cases) {
    Table t = table_with({1, 2, 3, 4, 5, 6, 7, 8});
    auto out = berakna(t, request(c.code, {item("item", c.operands)}, c.mode), nullptr);
    ASSERT_TRUE(out) << c.code;
    EXPECT_EQ(texts(out->variables[0]), c.want) << c.code;
    EXPECT_EQ(out->cells.size(), c.want.size() * 2);
  }
}

TEST(Calculation, SumOfTheWholeVariableWithoutKeepingEliminatesIt) {
  Table t = table_with({1, 2, 3, 4, SYMBOL_DOT2, 6, SYMBOL_DOT3, 8});
  t.variables[0].values[2].precision = 3;
  auto out = berakna(t, request(kOpSum, {item("item", {})}, 'u'), nullptr);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->variables.size(), 1u);
  EXPECT_EQ(*out->variables[0].name, "year");
  EXPECT_EQ(out->first_heading, 0);
  EXPECT_EQ(out->decimals, 3);
  EXPECT_EQ(out->cells, (CellArray{SYMBOL_DOT7, 20}));
}

TEST(Calculation, PercentBases) {
  // item a..d, year 2001 and 2002.
  const std::vector<double> cells = {1, 10, 3, 0, 4, 20, 2, SYMBOL_DOT2};
  {
    // The whole variable: each cell over the sum of its year.
    Table t = table_with(cells);
    auto out = berakna(t, request(kOpPercent, {item("item", {})}, 'u'), nullptr);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->cells, (CellArray{10, SYMBOL_DOT2, 30, SYMBOL_DOT2, 40, SYMBOL_DOT2, 20, SYMBOL_DOT2}));
    EXPECT_EQ(out->units, "new");
  }
  {
    // One listed value: every value over it; a zero base gives ".".
    Table t = table_with(cells);
    auto out = berakna(t, request(kOpPermille, {item("item", {"b"})}, 'u'), nullptr);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->cells, (CellArray{1000.0 / 3, SYMBOL_DOT1, 1000, SYMBOL_DOT1, 4000.0 / 3, SYMBOL_DOT1,
                                     2000.0 / 3, SYMBOL_DOT1}));
  }
  {
    // Items of both variables: every cell over the one cell at their first chosen values (a, 2001).
    Table t = table_with(cells);
    auto out = berakna(t, request(kOpPercent, {item("item", {"a"}), item("year", {})}, 'u'), nullptr);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->cells, (CellArray{100, 1000, 300, 0, 400, 2000, 200, SYMBOL_DOT2}));
  }
}

TEST(Calculation, PercentKeepingCellsAddsTheUnitVariable) {
  Table t = table_with({1, 2, 3, 4, 5, 6, 7, 8});
  t.variables[0].elimination_yes = 1;
  // The operand is the first heading variable: the unit variable ends the stub.
  auto out = berakna(t, request(kOpPercent, {item("year", {"2001"})}, 'm'), nullptr);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->variables.size(), 3u);
  EXPECT_FALSE(out->variables[1].name);
  EXPECT_EQ(texts(out->variables[1]), (std::vector<std::string>{"tons", "new"}));
  EXPECT_EQ(out->variables[1].values[1].precision, 2);
  EXPECT_EQ(out->first_heading, 2);
  EXPECT_FALSE(out->units);
  EXPECT_EQ(out->variables[0].elimination_yes, 1);  // its values and cells stay as they were
  EXPECT_EQ(out->cells, (CellArray{1, 2, 100, 200, 3, 4, 100, 400.0 / 3, 5, 6, 100, 120, 7, 8, 100, 800.0 / 7}));
}

TEST(Calculation, RequestsThatGiveNoTable) {
  struct Case {
    const char* what;
    OperationRequest r;
  };
  OperationRequest no_base_value = request(kOpPercent, {item("item", {"a"})}, 'm');
  no_base_value.base_item = item("", {"tons"});  // the table has no variable without a name
  const Case cases[] = {
      {"three operands", request(kOpAdd, {item("item", {"a", "b", "c"})})},
      {"operand is the whole variable", request(kOpAdd, {item("item", {})})},
      {"no operand", request(kOpSum, {})},
      {"a second variable chosen in part", request(kOpSum, {item("item", {"a"}), item("year", {"2001"})})},
      {"sum with another letter", request(kOpSum, {item("item", {"a"})}, 'x')},
      {"percent with another letter", request(kOpPercent, {item("item", {"a"})}, 'i')},
      {"base value without unit variable", no_base_value},
      {"unknown code", request(17, {item("item", {"a"})})},
  };
  for (const Case& c : cases) {
    Table t = table_with({1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_FALSE(berakna(t, c.r, nullptr)) << c.what;
  }
}

// calcvalues: with one chosen value the value is the operand of a
// calculation with the constant, whatever the order; with two, order 1 takes
// them as the strings give them and any other order puts the first last.
TEST(Calcvalues, OperandOrder) {
  test::ScratchDir dir;
  std::string text = kTable;
  text.replace(text.find("0 0 \n0 0 \n0 0 \n0 0;"), 19, "1 2 \n6 8 \n3 5 \n7 9;");
  const std::string in = dir.write("in.dv", text);
  const std::string out = dir.path("out.dv");
  struct Case {
    int32_t code;
    const char* strings;  // of item
    int32_t order;
    std::vector<double> want;  // the new value's cells, 2001 and 2002
  };
  const Case cases[] = {
      // b (6, 8) and the constant 4.
      {kOpAdd, "2", 0, {10, 12}},      {kOpAdd, "2", 1, {10, 12}},      {kOpAdd, "2", 2, {10, 12}},
      {kOpSubtract, "2", 0, {2, 4}},   {kOpSubtract, "2", 2, {2, 4}},   {kOpMultiply, "2", 0, {24, 32}},
      {kOpMultiply, "2", 3, {24, 32}}, {kOpDivide, "2", 2, {1.5, 2}},   {kOpDivide, "2", 1, {1.5, 2}},
      // b and c (3, 5).
      {kOpSubtract, "2,3", 1, {3, 3}}, {kOpSubtract, "2,3", 2, {-3, -3}}, {kOpSubtract, "3,2", 0, {3, 3}},
      {kOpDivide, "2,3", 1, {2, 1.6}},
  };
  for (const Case& c : cases) {
    const int32_t rc = calcvalues(in.c_str(), out.c_str(), "and;by;by;unit", c.code, "m", c.strings, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr, c.order, "new", "", "4");
    ASSERT_EQ(rc, 0) << c.code << " " << c.strings << " order " << c.order;
    Table t;
    ASSERT_EQ(test::read_dv_text(dir.read("out.dv"), t).code(), 0);
    const std::vector<std::string> items = texts(t.variables[0]);
    const size_t at = static_cast<size_t>(std::find(items.begin(), items.end(), "new") - items.begin());
    ASSERT_LT(at, items.size());
    EXPECT_EQ((std::vector<double>{t.cells[2 * at], t.cells[2 * at + 1]}), c.want)
        << c.code << " " << c.strings << " order " << c.order;
  }
}

}  // namespace
