// File calculation: the structure comparison of two tables, the unit cases,
// and what the arithmetic, the overlay and the link make of the notes,
// ELIMINATION values, content records and time lists of both tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/table.h"
#include "ops/filecalc.h"
#include "ops/operation.h"
#include "../test_files.h"

using namespace dv;
using test::make_variable;

namespace {

// A table of the given variables (the first `stub` of them in the stub),
// cells 1, 2, 3 ... and UNITS `units`.
Table table(std::vector<Variable> vars, int32_t stub, const char* units = "euro") {
  Table t;
  t.variables = std::move(vars);
  // A stub that takes in every variable leaves no heading: one variable with stub 1 gives
  // kNoHeading, not index 1.
  t.first_heading = stub < static_cast<int32_t>(t.variables.size()) ? stub : kNoHeading;
  if (units) t.units = units;
  // The count comes from the variables' values, so they must be in place before the cells are
  // sized.
  const int64_t n = compute_cell_count(t);
  t.cells.assign(static_cast<size_t>(n), 0.0);
  // The last variable runs fastest: with region before year, (North, 2001) is 1, (North, 2002) is
  // 2 and (South, 2001) is 3. The expected cells below rest on this.
  for (int64_t i = 0; i < n; ++i) t.cells[static_cast<size_t>(i)] = static_cast<double>(i + 1);
  return t;
}

Variable region(std::vector<std::string> values = {"North", "South"}) { return make_variable("region", values); }
Variable year(std::vector<std::string> values = {"2001", "2002"}) { return make_variable("year", values); }

std::vector<std::string> texts(const Variable& v) {
  std::vector<std::string> out;
  for (const auto& val : v.values) out.push_back(val.text);
  return out;
}

OperationRequest request(int32_t code, char mode, const char* name, std::vector<std::string> values) {
  OperationRequest r;
  r.code = code;
  r.mode = mode;
  // One item is added even when name is null and there are no values, so the calls with nullptr
  // and {} still hand over a request with a single, empty item.
  SelectionItem item;
  if (name) item.name = name;
  item.values = std::move(values);
  r.items.push_back(std::move(item));
  return r;
}

// Adds a CELLNOTE entry with the given references (one per variable).
void add_cell_note(Table& t, std::vector<ValueRef> refs, const std::string& text) {
  // Entry k of every variable's cellnote_refs belongs to entry k of cellnote_texts, so one
  // reference per variable goes in with each text. refs must be at least as long as the variable
  // list.
  for (size_t i = 0; i < t.variables.size(); ++i) t.variables[i].cellnote_refs.push_back(refs[i]);
  t.cellnote_texts.push_back(text);
}

TEST(FileCalc, StructureComparisonCodes) {
  struct Case {
    const char* what;
    std::vector<Variable> t_vars;
    char mode;
    int32_t want;
  };
  // The main table is always region (North, South) by year (2001, 2002). When one value set
  // differs, only mode '=' looks closer: year 2003 alone is kValuesDiffer under 'x' but kDisjoint
  // under '='. Disjoint adds 1 for another variable order and 2 for another value order in the
  // variable that matches, so both give 3. Containment counts in one direction only: T's years
  // inside M's are still a partial overlap, M's inside T's give kMainInMatch even in another
  // order.
  const Case cases[] = {
      {"a third variable", {region(), year(), make_variable("sex", {"m", "f"})}, 'G', fit::kVariableCount},
      {"another name", {make_variable("area", {"North", "South"}), year()}, '=', fit::kNoNamesake},
      {"a variable without a name", {make_variable(std::nullopt, {"North", "South"}), year()}, 'G', fit::kNoNamesake},
      {"two value sets differ", {region({"East"}), year({"2003"})}, '=', fit::kSeveralDiffer},
      {"two value sets differ", {region({"East"}), year({"2003"})}, 'G', fit::kSeveralDiffer},
      {"the same", {region(), year()}, 'G', fit::kSame},
      {"variable order", {year(), region()}, 'G', fit::kVariableOrder},
      {"value order", {region({"South", "North"}), year()}, 'G', fit::kValueOrder},
      {"both orders", {year({"2002", "2001"}), region()}, 'G', fit::kBothOrders},
      {"one value set differs", {region(), year({"2001", "2002", "2003"})}, 'G', fit::kValuesDiffer},
      {"one value set differs, other mode", {region(), year({"2003"})}, 'x', fit::kValuesDiffer},
      {"the same value sets", {year(), region({"South", "North"})}, '=', fit::kSameValueSets},
      {"disjoint", {region(), year({"2003", "2004"})}, '=', fit::kDisjoint},
      {"disjoint, variable order", {year({"2003"}), region()}, '=', fit::kDisjoint + 1},
      {"disjoint, value order", {region({"South", "North"}), year({"2003"})}, '=', fit::kDisjoint + 2},
      {"disjoint, both orders", {year({"2003"}), region({"South", "North"})}, '=', fit::kDisjoint + 3},
      {"partial overlap", {region(), year({"2002", "2003"})}, '=', fit::kPartialOverlap},
      {"T's values all in M's", {region(), year({"2002"})}, '=', fit::kPartialOverlap},
      {"M's values all in T's", {region(), year({"2003", "2001", "2002"})}, '=', fit::kMainInMatch},
  };
  const Table m = table({region(), year()}, 1);
  for (const Case& c : cases) {
    const Table t = table(c.t_vars, 1);
    EXPECT_EQ(compare_structure(m, t, c.mode), c.want) << c.what << " under " << c.mode;
  }
}

TEST(FileCalc, UnitCases) {
  const Table plain = table({region()}, 1);
  const Table other_units = table({region()}, 1, "persons");
  const Table with_unit = table({region(), make_variable(std::nullopt, {"euro", "persons"})}, 1, nullptr);
  // The cases in turn: equal UNITS, different UNITS, a unit variable in both, no second table
  // (with UNITS, then with a unit variable), and a unit variable in just one of the two, which
  // gives 6 whichever side has it.
  EXPECT_EQ(unit_case(plain, &plain), 1);
  EXPECT_EQ(unit_case(plain, &other_units), 2);
  EXPECT_EQ(unit_case(with_unit, &with_unit), 3);
  EXPECT_EQ(unit_case(plain, nullptr), 4);
  EXPECT_EQ(unit_case(with_unit, nullptr), 5);
  EXPECT_EQ(unit_case(plain, &with_unit), 6);
  EXPECT_EQ(unit_case(with_unit, &plain), 6);
}

TEST(FileCalc, ArithmeticKeepingRefersEachTablesNotesToItsValue) {
  Table m = table({region(), year()}, 1);
  Table t = table({year(), region()}, 1);  // other variable order: rearranged first
  add_cell_note(m, {0, kAnyValue}, "from M");
  add_cell_note(t, {1, 1}, "from T");  // 2002, South
  auto out = file_arithmetic(m, &t, request(kOpFileAdd, 'm', "Source", {"M", "T", "Sum"}));
  ASSERT_TRUE(out);
  ASSERT_EQ(out->cellnote_texts, (std::vector<std::string>{"from M", "from T"}));
  // The new variable comes first, and its values follow the request: 0 is M, 1 is T, 2 is the
  // computed sum. Each note is tied to the table it came from, so neither refers to the sum.
  EXPECT_EQ(out->variables[0].cellnote_refs, (std::vector<ValueRef>{0, 1}));
  EXPECT_EQ(out->variables[1].cellnote_refs, (std::vector<ValueRef>{0, 1}));  // region: North, South
  // M's note keeps its wildcard for the year, while T's reference to 2002 has moved along with its
  // variable from first place to last.
  EXPECT_EQ(out->variables[2].cellnote_refs, (std::vector<ValueRef>{kAnyValue, 1}));
  // M's cells 1 2 3 4; T's in M's orders: (North,2001)=1, (North,2002)=3, (South,2001)=2, (South,2002)=4.
  EXPECT_EQ(std::vector<double>(out->cells.begin(), out->cells.end()),
            (std::vector<double>{1, 2, 3, 4, 1, 3, 2, 4, 2, 5, 5, 8}));
}

TEST(FileCalc, EliminationValueNeedsTheSameInBothTables) {
  Table m = table({region({"North", "South", "All"}), year()}, 1);
  m.variables[0].elimination_value = 2;
  // Both copies are taken after the index is set, so they start out agreeing with M on "All"; only
  // the second is then pointed at North.
  Table same = m;
  Table other = m;
  other.variables[0].elimination_value = 0;
  auto kept = file_arithmetic(m, &same, request(kOpFileAdd, 'u', nullptr, {}));
  auto dropped = file_arithmetic(m, &other, request(kOpFileAdd, 'u', nullptr, {}));
  // With a constant there is no second table to disagree, so M's elimination value stays.
  auto constant = file_arithmetic(m, nullptr, request(kOpFileAdd, 'u', nullptr, {}));
  ASSERT_TRUE(kept && dropped && constant);
  EXPECT_EQ(kept->variables[0].elimination_value, 2);
  EXPECT_EQ(dropped->variables[0].elimination_value, kNoValue);
  EXPECT_EQ(constant->variables[0].elimination_value, 2);
}

TEST(FileCalc, ReplacingKeepsShowDecimalsWithinTheNewDecimals) {
  Table m = table({region(), year()}, 1);
  m.decimals = 4;
  m.show_decimals = 3;
  Table t = m;
  // Both tables have four decimals, but the quotient gets two, so the three shown decimals are cut
  // to min(3, 2) = 2. Each cell is divided by itself, giving 1.
  auto out = file_arithmetic(m, &t, request(kOpFileDivide, 'u', nullptr, {}));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->decimals, 2);
  EXPECT_EQ(out->show_decimals, 2);
  // With no name in the request, replacing adds no variable; the next test names one and gets a
  // third.
  EXPECT_EQ(out->variables.size(), 2u);
  EXPECT_EQ(std::vector<double>(out->cells.begin(), out->cells.end()), (std::vector<double>{1, 1, 1, 1}));
}

// Both tables with a unit variable (and, as a caller may give them, UNITS):
// the arithmetic in mode "u" keeps the new variable with the computed value
// only, M's notes referring to it; the overlay makes the new variable the
// content variable only when both tables have UNITS.
TEST(FileCalc, BothTablesWithUnitVariables) {
  Table m = table({region(), make_variable(std::nullopt, {"euro"})}, 1, nullptr);
  // T is copied before the note is added, so the note belongs to M alone.
  Table t = m;
  add_cell_note(m, {1, kAnyValue}, "note");
  auto calc = file_arithmetic(m, &t, request(kOpFileMultiply, 'u', "Kind", {}));
  ASSERT_TRUE(calc);
  ASSERT_EQ(calc->variables.size(), 3u);
  EXPECT_EQ(calc->variables[0].name, Text("Kind"));
  EXPECT_EQ(calc->variables[0].values.size(), 1u);
  // Only the computed value is left in the new variable, so the note must refer to index 0. The
  // cells are the products 1*1 and 2*2.
  EXPECT_EQ(calc->variables[0].cellnote_refs, (std::vector<ValueRef>{0}));
  EXPECT_EQ(std::vector<double>(calc->cells.begin(), calc->cells.end()), (std::vector<double>{1, 4}));

  auto plain = sammans(m, t, request(kOpOverlay, 'm', "Source", {"A", "B"}));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->contvariable);
  // The same tables are overlaid again, now with UNITS set on both; this alone makes "Source" the
  // content variable.
  m.units = "euro";
  t.units = "kronor";
  auto with_units = sammans(m, t, request(kOpOverlay, 'm', "Source", {"A", "B"}));
  ASSERT_TRUE(with_units);
  EXPECT_EQ(with_units->contvariable, Text("Source"));
  // Each table's unit moves to the content record of its own value, M's first, and the result has
  // no UNITS of its own.
  ASSERT_EQ(with_units->content_info.size(), 2u);
  EXPECT_EQ(with_units->content_info[0].units, Text("euro"));
  EXPECT_EQ(with_units->content_info[1].units, Text("kronor"));
  EXPECT_FALSE(with_units->units);
  EXPECT_EQ(with_units->variables[0].cellnote_refs, (std::vector<ValueRef>{0}));
}

TEST(FileCalc, UnitVariableInOneTableOnlyGivesNoResult) {
  Table m = table({region()}, 1);
  Table t = table({make_variable(std::nullopt, {"euro"}), region()}, 1, nullptr);
  Table t2 = table({region()}, 1);
  // The table with the unit variable is tried first as the main table and then as the second; the
  // overlay is refused both ways.
  EXPECT_FALSE(sammans(t, t2, request(kOpOverlay, 'm', "S", {"a", "b"})));
  EXPECT_FALSE(sammans(m, t, request(kOpOverlay, 'm', "S", {"a", "b"})));
}

// A link of the time variable joins both time lists; the values that come
// from T bring their value notes, and T's cell notes come along.
TEST(FileCalc, LinkJoinsTimeListsAndNotes) {
  Table m = table({region(), year()}, 1);
  Table t = table({region(), year({"2003", "2004"})}, 1);
  // The two year lists share no value, so the link can append T's years after M's.
  m.variables[1].is_time = 1;
  m.time_list = {{"A1", "2001"}, {"A1", "2002"}};
  t.variables[1].is_time = 1;
  t.time_list = {{"A1", "2003"}, {"A1", "2004"}};
  t.variables[1].values[0].valuenote = {"First year of the new series"};
  add_cell_note(t, {0, 1}, "Provisional");
  auto out = sammans(m, t, request(kOpLink, 'm', nullptr, {}));
  ASSERT_TRUE(out);
  EXPECT_EQ(texts(out->variables[1]), (std::vector<std::string>{"2001", "2002", "2003", "2004"}));
  ASSERT_EQ(out->time_list.size(), 4u);
  EXPECT_EQ(out->time_list[3].time, "2004");
  EXPECT_EQ(out->variables[1].is_time, 1);
  // T's first year, 2003, is value 2 in the joined variable, and its note has to follow it there.
  EXPECT_EQ(out->variables[1].values[2].valuenote, (std::vector<std::string>{"First year of the new series"}));
  EXPECT_EQ(out->cellnote_texts, (std::vector<std::string>{"Provisional"}));
  // T's note pointed at its year 1, 2004; M's two years come before it, so the reference becomes 1
  // + 2 = 3.
  EXPECT_EQ(out->variables[1].cellnote_refs, (std::vector<ValueRef>{3}));
  // The cells are joined within each region, not table after table: North takes 1 2 from M and 1 2
  // from T, then South takes 3 4 from each.
  EXPECT_EQ(std::vector<double>(out->cells.begin(), out->cells.end()),
            (std::vector<double>{1, 2, 1, 2, 3, 4, 3, 4}));
}

TEST(FileCalc, MergeOfTablesThatDoNotFitGivesNoResult) {
  Table m = table({region(), year()}, 1);
  // Region and year both differ from M's, so there is no single variable along which the tables
  // could be linked.
  Table t = table({region({"East"}), year({"2003"})}, 1);
  EXPECT_FALSE(sammans(m, t, request(kOpLink, 'm', nullptr, {})));
  // Only the year differs here, which a link accepts, as the test above shows. The overlay and the
  // arithmetic pair cells of equal years, and with 2003 against 2001 and 2002 there are none to
  // pair.
  Table later = table({region(), year({"2003"})}, 1);
  EXPECT_FALSE(sammans(m, later, request(kOpOverlay, 'm', "S", {"a", "b"})));
  EXPECT_FALSE(file_arithmetic(m, &later, request(kOpFileAdd, 'u', nullptr, {})));
}

}  // namespace
