// The selection step on tables built in memory, with the data section
// streamed from a memory block.
#include "ops/selbas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ops/operation.h"
#include "../test_files.h"

namespace dv {
namespace {

using Texts = std::vector<std::string>;

using test::make_variable;

// region (North, South, East) and sex (men, women) in the stub, year
// (2001..2003) in the heading; cells 1..18 in data order; year is the time
// variable, sex may be eliminated (ELIMINATION=YES).
Table population() {
  Table t;
  t.matrix = "TAB01";
  t.contents = "Population";
  t.units = "persons";
  t.variables.push_back(make_variable("region", {"North", "South", "East"}));
  t.variables.push_back(make_variable("sex", {"men", "women"}));
  t.variables.push_back(make_variable("year", {"2001", "2002", "2003"}));
  // The positions used here and throughout the tests are 0 for region, 1 for sex and 2 for year.
  t.variables[1].elimination_yes = 1;
  t.variables[2].is_time = 1;
  t.time_list = {{"A1", "2001"}, {"A1", "2002"}, {"A1", "2003"}};
  // Index of the first heading variable; those before it form the stub.
  t.first_heading = 2;
  // Comes after the variables are in place, since the count is derived from their values: 3 * 2 *
  // 3 = 18.
  compute_cell_count(t);
  return t;
}

// Each line is one region and sex over the three years. Counting from 0, a cell holds 6 * region +
// 3 * sex + year + 1, so South, women, 2001 is 6 + 3 + 0 + 1 = 10. The expected sums below can be
// worked out from this.
const char* const kPopulationData = "1 2 3 \r\n4 5 6 \r\n7 8 9 \r\n10 11 12 \r\n13 14 15 \r\n16 17 18;\r\n";

// With no values given, the item takes the variable whole. A variable that has no item in the
// request at all is eliminated.
SelectionItem item(Text name, Texts values = {}) {
  SelectionItem it;
  it.name = std::move(name);
  it.values = std::move(values);
  return it;
}

OperationRequest request(std::vector<SelectionItem> items) {
  OperationRequest r;
  r.code = kOpSelect;
  r.items = std::move(items);
  return r;
}

// Runs the selection with the data section streamed from `data`.
std::unique_ptr<Table> select(Table& t, const OperationRequest& r, const std::string& data) {
  // The stream lives for this one call. The table is passed as non-const because the operation may
  // change its input, as the test of aggregated groups shows.
  InStream in;
  in.open_memory(data);
  return berakna(t, r, &in);
}

Texts value_texts(const Variable& v) {
  Texts texts;
  for (const auto& val : v.values) texts.push_back(val.text);
  return texts;
}

// Sex has no item and no ELIMINATION value, so men and women are added for each region and year
// that remain.
TEST(Selbas, EliminatedVariableIsSummedOverItsValues) {
  Table t = population();
  auto out = select(t, request({item("region", {"North", "East"}), item("year", {"2002", "2003"})}), kPopulationData);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->variables.size(), 2u);
  EXPECT_EQ(value_texts(out->variables[0]), (Texts{"North", "East"}));
  EXPECT_EQ(value_texts(out->variables[1]), (Texts{"2002", "2003"}));
  // The index drops from 2 to 1 because the stub has lost sex.
  EXPECT_EQ(out->first_heading, 1);
  // North: 2+5, 3+6; East: 14+17, 15+18.
  EXPECT_EQ(out->cells, (CellArray{7, 9, 31, 33}));
  // The stride is the distance between the cells of neighbouring values: 1 for year, the fastest
  // variable, and 2 for region, as two years are left.
  EXPECT_EQ(out->variables[1].stride, 1);
  EXPECT_EQ(out->variables[0].stride, 2);
}

// With an ELIMINATION value set, the cells of that value are taken as they are and nothing is
// added: North gives 4, 5, 6 from the women's line, not the sums 5, 7, 9.
TEST(Selbas, EliminationValueStandsForTheVariable) {
  Table t = population();
  t.variables[1].elimination_value = 1;  // women
  t.variables[1].values[1].precision = 2;
  t.decimals = 1;
  auto out = select(t, request({item("region"), item("year")}), kPopulationData);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->cells, (CellArray{4, 5, 6, 10, 11, 12, 16, 17, 18}));
  EXPECT_EQ(out->decimals, 2);  // raised to the ELIMINATION value's PRECISION
}

// Men alone have a PRECISION here. It still sets the decimals of the result, since their cells go
// into each sum.
TEST(Selbas, DecimalsRiseToTheGreatestPrecisionOfASummedVariable) {
  Table t = population();
  t.variables[1].values[0].precision = 3;
  auto out = select(t, request({item("region"), item("year")}), kPopulationData);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->decimals, 3);
}

TEST(Selbas, SymbolsMeetingInSums) {
  Table t;
  t.variables.push_back(make_variable("region", {"a", "b", "c"}));
  t.variables.push_back(make_variable("year", {"1", "2", "3", "4", "5", "6"}));
  t.first_heading = 1;
  // Each column is one case, added down the three regions because region has no item. The columns
  // give 1+2+3; 1, ".", 3; ".", "..", 1; "-", 2, 3; ".", ".", 4; and "...", 1, "x".
  const std::string data =
      "1 1 \".\" \"-\" \".\" \"...\" \n"
      "2 \".\" \"..\" 2 \".\" 1 \n"
      "3 3 1 3 4 \"x\";\n";
  auto out = select(t, request({item("year")}), data);
  ASSERT_TRUE(out);
  // Region was the whole stub, so the heading now starts at the first variable.
  EXPECT_EQ(out->first_heading, 0);
  ASSERT_EQ(out->cells.size(), 6u);
  EXPECT_EQ(out->cells[0], 6);
  EXPECT_EQ(out->cells[1], SYMBOL_DOT1);  // a number plus a symbol gives the symbol
  EXPECT_EQ(out->cells[2], SYMBOL_DOT7);  // two different symbols give "......."
  EXPECT_EQ(out->cells[3], 5);            // the dash adds as a number
  EXPECT_EQ(out->cells[4], SYMBOL_DOT1);  // the same symbol twice stays
  EXPECT_EQ(out->cells[5], SYMBOL_DOT3);  // other quoted text counts as 0
}

// Year is added away, which leaves 1+2+3, 4+5+6, 7+8+9 and 10+11+12 for the two regions by sex.
TEST(Selbas, EliminatingTheOnlyHeadingVariableLeavesOnlyStub) {
  Table t = population();
  auto out = select(t, request({item("region", {"North", "South"}), item("sex")}), kPopulationData);
  ASSERT_TRUE(out);
  // With no heading variable left the index becomes kNoHeading, not the number of variables.
  EXPECT_EQ(out->first_heading, kNoHeading);
  EXPECT_EQ(out->cells, (CellArray{6, 15, 24, 33}));
  EXPECT_TRUE(out->time_list.empty());  // the time variable is gone
  EXPECT_EQ(out->variables[1].elimination_yes, 1);  // sex kept whole keeps ELIMINATION=YES
}

TEST(Selbas, TimeListKeptForARunDroppedForAGap) {
  {
    Table t = population();
    // 2002 and 2003 follow each other in the time list, so their two entries stay and year remains
    // the time variable.
    auto out = select(t, request({item("region"), item("sex"), item("year", {"2002", "2003"})}), kPopulationData);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->time_list.size(), 2u);
    EXPECT_EQ(out->time_list[0].time, "2002");
    EXPECT_EQ(out->time_list[1].time, "2003");
    EXPECT_EQ(out->variables[2].is_time, 1);
  }
  {
    Table t = population();
    // Taking the variable whole keeps the complete list.
    auto out = select(t, request({item("region"), item("sex"), item("year")}), kPopulationData);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->time_list.size(), 3u);
    EXPECT_EQ(out->variables[2].is_time, 1);
  }
  {
    Table t = population();
    // Leaving out 2002 breaks the run. The list and the is_time mark must go together, while the
    // cells of 2001 and 2003 are still picked correctly.
    auto out = select(t, request({item("region"), item("sex"), item("year", {"2001", "2003"})}), kPopulationData);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->time_list.empty());
    EXPECT_EQ(out->variables[2].is_time, 0);
    EXPECT_EQ(out->cells[0], 1);
    EXPECT_EQ(out->cells[1], 3);
  }
}

TEST(Selbas, PartialChoiceDropsEliminationYesButKeepsAChosenEliminationValue) {
  Table t = population();
  t.variables[0].elimination_value = 2;  // East
  t.variables[0].elimination_yes = 1;
  auto out = select(t, request({item("region", {"South", "East"}), item("sex"), item("year")}), kPopulationData);
  ASSERT_TRUE(out);
  // ELIMINATION=YES goes because North is missing from the choice. The named value East was
  // chosen, so it stays, and its index moves from 2 to 1.
  EXPECT_EQ(out->variables[0].elimination_yes, 0);
  EXPECT_EQ(out->variables[0].elimination_value, 1);  // East, now second

  Table t2 = population();
  // Here the ELIMINATION value itself is left out, so no value may be marked in its place.
  t2.variables[0].elimination_value = 0;  // North, not chosen
  auto out2 = select(t2, request({item("region", {"South", "East"}), item("sex"), item("year")}), kPopulationData);
  ASSERT_TRUE(out2);
  EXPECT_EQ(out2->variables[0].elimination_value, kNoValue);
}

TEST(Selbas, CellNotesKeptWhenTheirValuesSurvive) {
  Table t = population();
  // Entries: (North,*,2001) (*,men,*) (*,*,2002) (East,*,*)
  t.cellnote_texts = {"Note A", "Note B", "Note C", "Note D"};
  // The lists run in parallel: entry j of each variable's list belongs to note j. Removing a note
  // must therefore remove the same entry from each variable, and the references left are
  // renumbered to the new value positions.
  t.variables[0].cellnote_refs = {0, kAnyValue, kAnyValue, 2};
  t.variables[1].cellnote_refs = {kAnyValue, 0, kAnyValue, kAnyValue};
  t.variables[2].cellnote_refs = {0, kAnyValue, 1, kAnyValue};
  t.datanotecell_texts = {"a", "b"};
  // Read across the variables, "a" is (*,*,2003) and "b" is (South,*,*).
  t.variables[0].datanotecell_refs = {kAnyValue, 1};
  t.variables[1].datanotecell_refs = {kAnyValue, kAnyValue};
  t.variables[2].datanotecell_refs = {2, kAnyValue};
  auto out = select(t, request({item("region", {"North", "East"}), item("year", {"2002", "2003"})}), kPopulationData);
  ASSERT_TRUE(out);
  // A: 2001 is gone; B: names a value of the eliminated sex; C and D survive.
  EXPECT_EQ(out->cellnote_texts, (TextList{"Note C", "Note D"}));
  // Note C has no region. Note D named East, which was value 2 and is now value 1.
  EXPECT_EQ(out->variables[0].cellnote_refs, (std::vector<ValueRef>{kAnyValue, 1}));
  EXPECT_EQ(out->variables[1].cellnote_refs, (std::vector<ValueRef>{0, kAnyValue}));
  // DATANOTECELL: the first survives with 2003 now at position 1; the second names South.
  EXPECT_EQ(out->datanotecell_texts, TextList{"a"});
  EXPECT_EQ(out->variables[1].datanotecell_refs, std::vector<ValueRef>{1});
  ASSERT_EQ(out->datanote_marks.size(), 2u);
  // One flag per value left: 0 for 2002 and 1 for 2003. They agree with the has_datanote marks
  // checked below.
  EXPECT_EQ(out->datanote_marks[1].flags, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(out->datanote_marks[1].marker, Text("a"));
  EXPECT_EQ(out->variables[1].values[1].has_datanote, 1);
  EXPECT_EQ(out->variables[1].values[0].has_datanote, 0);
}

// Covers the three outcomes for a content variable: cut to one value, cut to several, and
// eliminated.
TEST(Selbas, ContentInformationReducedToTheValuesLeft) {
  auto trade = [] {
    Table t;
    t.variables.push_back(make_variable("item", {"Exports", "Imports", "Balance"}));
    t.variables.push_back(make_variable("year", {"2001"}));
    t.first_heading = 1;
    t.contvariable = "item";
    // Empties the list first, so that the table holds just the two records added below, whatever a
    // new Table starts with. Balance gets none on purpose.
    t.content_info.clear();
    for (const char* c : {"Exports", "Imports"}) {
      ContentInfo info;
      info.content = c;
      info.units = std::string(c) + " units";
      t.content_info.push_back(info);
    }
    return t;
  };
  {
    Table t = trade();
    // With one content left there is nothing to tell apart: the variable's role ends, and the
    // record of Imports becomes the table's single one.
    auto out = select(t, request({item("item", {"Imports"}), item("year")}), "1 2 3;");
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->contvariable);
    ASSERT_EQ(out->content_info.size(), 1u);
    EXPECT_EQ(out->content_info[0].units, Text("Imports units"));
    EXPECT_EQ(out->cells, CellArray{2});
  }
  {
    Table t = trade();
    // Several values keep the role, and the records follow the chosen values in order, one for
    // each, even for Balance, which had none.
    auto out = select(t, request({item("item", {"Imports", "Balance"}), item("year")}), "1 2 3;");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->contvariable, Text("item"));
    ASSERT_EQ(out->content_info.size(), 2u);
    EXPECT_EQ(out->content_info[0].units, Text("Imports units"));
    EXPECT_EQ(out->content_info[1].content, Text("Balance"));  // an empty record named after the value
    EXPECT_FALSE(out->content_info[1].units);
  }
  {
    Table t = trade();
    // Adding 1 + 2 + 3 mixes the contents, so neither the units of Exports nor those of Imports
    // may be kept.
    auto out = select(t, request({item("year")}), "1 2 3;");
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->contvariable);
    ASSERT_EQ(out->content_info.size(), 1u);
    EXPECT_FALSE(out->content_info[0].units);
    EXPECT_EQ(out->cells, CellArray{6});
  }
}

TEST(Selbas, SortVariableCutToOneValueBecomesTheUnits) {
  Table t;
  t.variables.push_back(make_variable("region", {"North", "South"}));
  t.variables.push_back(make_variable(std::nullopt, {"persons", "percent"}));
  t.first_heading = 1;
  // The item without a name picks the variable without a name. Cut to "percent", it leaves the
  // table and its value text becomes the units; the cells are the second of each pair, 50 and 50.
  auto out = select(t, request({item("region"), item(std::nullopt, {"percent"})}), "10 50 30 50;");
  ASSERT_TRUE(out);
  ASSERT_EQ(out->variables.size(), 1u);
  EXPECT_EQ(out->units, Text("percent"));
  EXPECT_EQ(out->first_heading, kNoHeading);
  EXPECT_EQ(out->cells, (CellArray{50, 50}));
}

TEST(Selbas, SortVariableCutToSeveralValuesStaysAVariable) {
  Table t;
  t.variables.push_back(make_variable("region", {"North"}));
  t.variables.push_back(make_variable(std::nullopt, {"persons", "percent", "index"}));
  t.first_heading = 1;
  // Two values are left, so the variable must stay to tell them apart. The cell 50 of "percent" is
  // skipped.
  auto out = select(t, request({item("region"), item(std::nullopt, {"persons", "index"})}), "10 50 7;");
  ASSERT_TRUE(out);
  ASSERT_EQ(out->variables.size(), 2u);
  EXPECT_EQ(out->cells, (CellArray{10, 7}));
  EXPECT_EQ(compute_cell_count(*out), 2);
}

TEST(Selbas, StreamedDataSection) {
  Table t = population();
  auto r = request({item("region", {"East"}), item("sex", {"women"}), item("year")});
  // Separators of every kind; a line end ends a token as a blank does.
  auto out = select(t, r, "1,2;3\t4 5 \r\n6 \n7 8 9 10 11 12 13 14 15 16 \n17 \n18");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->cells, (CellArray{16, 17, 18}));
  Table t2 = population();
  // The line end splits 16 into the tokens 1 and 6. With the 15 before them and the 17 after, that
  // makes 18 cells, and the last three are 1, 6 and 17.
  auto out2 = select(t2, r, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 1\n6 17");
  ASSERT_TRUE(out2);
  EXPECT_EQ(out2->cells, (CellArray{1, 6, 17}));
}

TEST(Selbas, StreamedDataSectionMustHoldEveryCell) {
  // Also where the faulty tokens lie beyond the last cell the selection takes.
  auto r = request({item("region", {"North"}), item("sex", {"men"}), item("year")});
  // The table needs 18 cells. The data hold 16, then 19, then 18 of which the last is no number,
  // while the selection itself takes just the first three.
  const struct {
    const char* data;
    int32_t fault;
  } cases[] = {
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16;", kDataTooShort},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19;", kDataTooLong},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 1x8;", kNotANumber},
  };
  // Keeps whatever the failing runs write to stderr out of the test output; the captured text is
  // dropped at the end.
  testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    Table t = population();
    InStream in;
    in.open_memory(c.data);
    // Starts as kOk, so the expected fault can only come from the call.
    int32_t fault = kOk;
    EXPECT_FALSE(berakna(t, r, &in, &fault)) << c.data;
    EXPECT_EQ(fault, c.fault) << c.data;
  }
  testing::internal::GetCapturedStderr();
}

TEST(Selbas, TokenLongerThan29CharactersFails) {
  Table t = population();
  auto r = request({item("region"), item("sex"), item("year")});
  std::string data = "1 2 " + std::string(30, '7') + " 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18";
  // Starts as -1, so finding kOk afterwards shows that the call set it.
  int32_t fault = -1;
  InStream in;
  in.open_memory(data);
  EXPECT_FALSE(berakna(t, r, &in, &fault));
  EXPECT_EQ(fault, kOk);  // no fault of the data section: the selection's own failure
  Table t2 = population();
  // A 1 and 28 zeros make 29 characters, the longest token that is accepted.
  data = "1 2 1" + std::string(28, '0') + " 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18";
  auto out = select(t2, r, data);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->cells[2], 1e28);  // 29 characters are still read
}

TEST(Selbas, CellsAlreadyInMemory) {
  Table t = population();
  for (int i = 1; i <= 18; ++i) t.cells.push_back(i);
  // A null stream makes the operation use t.cells. Region and year have no items, so the nine
  // cells of women are added into one: 15 + 33 + 51 = 99.
  auto out = berakna(t, request({item("sex", {"women"})}), nullptr);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->cells, CellArray{4 + 5 + 6 + 10 + 11 + 12 + 16 + 17 + 18});
}

TEST(Selbas, EqualValueTextsTakeTheFirstValue) {
  Table t;
  t.variables.push_back(make_variable("k", {"a", "b", "a"}));
  // The text "a" finds the first of its two values, so the cell 3 of the other one is not used.
  // The result follows the order of the request, not that of the table.
  auto out = select(t, request({item("k", {"b", "a"})}), "1 2 3;");
  ASSERT_TRUE(out);
  EXPECT_EQ(value_texts(out->variables[0]), (Texts{"b", "a"}));
  EXPECT_EQ(out->cells, (CellArray{2, 1}));
}

TEST(Selbas, EqualValueTextsInAnOuterVariableStillReadTheRightCells) {
  Table t;
  t.variables.push_back(make_variable("k", {"a", "b", "a"}));
  t.variables.push_back(make_variable("h", {"x", "y"}));
  t.first_heading = 1;
  // Both choices of "a" lead to the first one, whose cells are 1 and 2. The second "a" would have
  // given 5 and 6. A choice made twice gives its cells twice.
  auto out = select(t, request({item("k", {"a", "a"}), item("h")}), "1 2 3 4 5 6;");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->cells, (CellArray{1, 2, 1, 2}));
}

TEST(Selbas, AggregatedGroupsSumTheirMembers) {
  Table t = population();
  for (int i = 1; i <= 18; ++i) t.cells.push_back(i);
  SelectionItem agg = item("region");
  AggregationDef def;
  def.name = "area";
  // Groups may overlap, and a member that matches no value, such as "nowhere", is passed over as
  // long as the request finds others.
  def.groups = {{"Northeast", "NE", {"North", "East"}}, {"Southeast", "SE", {"South", "East", "nowhere"}}};
  agg.aggregation = def;
  auto out = berakna(t, request({agg, item("year", {"2001"})}), nullptr);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->variables.size(), 2u);
  EXPECT_EQ(out->variables[0].name, Text("area"));
  EXPECT_EQ(value_texts(out->variables[0]), (Texts{"Northeast", "Southeast"}));
  EXPECT_EQ(out->variables[0].values[1].code, Text("SE"));
  // 2001 over both sexes: North 1+4, South 7+10, East 13+16; East counts in both groups.
  EXPECT_EQ(out->cells, (CellArray{5 + 29, 17 + 29}));
  EXPECT_EQ(t.variables[0].name, Text("area"));  // the input variable takes the aggregation's name

  Table t2 = population();
  for (int i = 1; i <= 18; ++i) t2.cells.push_back(i);
  // Now the only group has no member in the table, and the operation must give no table instead of
  // an empty or zero one.
  def.groups = {{"none", "X", {"nowhere"}}};
  agg.aggregation = def;
  EXPECT_FALSE(berakna(t2, request({agg}), nullptr));  // no member matches a value
}

TEST(Berakna, UnknownOperationGivesNoTable) {
  Table t = population();
  // The item is valid, so the unknown code is the one reason for the missing result.
  OperationRequest r = request({item("region")});
  r.code = 99;
  EXPECT_FALSE(select(t, r, kPopulationData));
}

}  // namespace
}  // namespace dv
