// Aggregation: reading aggregation files, matching members to values, and
// aggvalues end to end on files in a scratch folder.
#include "ops/aggregation.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ops/value_sets.h"
#include "../test_files.h"

namespace dv {
namespace {

using Texts = std::vector<std::string>;
using test::make_variable;

Texts value_texts(const Variable& v) {
  Texts texts;
  for (const auto& val : v.values) texts.push_back(val.text);
  return texts;
}

// ---- Reading aggregation files ----------------------------------------------

TEST(AggregationFile, GroupsTextsAndMembersInFileOrder) {
  test::ScratchDir dir;
  const std::string path = dir.write("area.agg",
                                     "[Aggreg]\r\nValueset=regions\r\nName=area\r\nMap=areas\r\n"
                                     "1=NE\r\n2=SW\r\n3=\r\n4=XX\r\n"
                                     "[Aggtext]\r\n1=Northeast\r\n"
                                     "[ne]\r\n1=North\r\n2=East\r\n4=West\r\n"
                                     "[SW]\r\n1=South\r\n2=" + std::string(300, 'w') + "\r\n");
  AggregationDef def;
  def.type = 'N';
  ASSERT_EQ(read_aggregation_file(path, def), kAggOk);
  EXPECT_EQ(def.valueset, "regions");
  EXPECT_EQ(def.name, "area");
  EXPECT_EQ(def.map, "areas");
  EXPECT_EQ(def.type, 'N');  // left to the caller
  // The group list ends at the first empty key; members at the first missing key.
  ASSERT_EQ(def.groups.size(), 2u);
  EXPECT_EQ(def.groups[0].code, "NE");
  EXPECT_EQ(def.groups[0].text, "Northeast");
  EXPECT_EQ(def.groups[0].members, (Texts{"North", "East"}));  // section names match without regard to case
  EXPECT_EQ(def.groups[1].code, "SW");
  EXPECT_EQ(def.groups[1].text, "");  // no [Aggtext] entry
  EXPECT_EQ(def.groups[1].members, (Texts{"South", std::string(256, 'w')}));
}

TEST(AggregationFile, FaultyFilesGiveTheirCodes) {
  test::ScratchDir dir;
  struct Case {
    const char* what;
    const char* text;  // null: no file
    int32_t code;
  };
  const Case cases[] = {
      {"missing file", nullptr, kAggCannotOpen},
      {"empty file", "", kAggWithoutValueset},
      {"no Valueset", "[Aggreg]\nName=area\n1=A\n[A]\n1=North\n", kAggWithoutValueset},
      {"empty Valueset", "[Aggreg]\nValueset=\n1=A\n", kAggWithoutValueset},
      {"no groups", "[Aggreg]\nValueset=regions\nName=area\n2=A\n[A]\n1=North\n", kAggWithoutGroups},
      {"group key empty", "[Aggreg]\nValueset=regions\n1=\n", kAggWithoutGroups},
  };
  for (const Case& c : cases) {
    std::string path = dir.path("f.agg");
    std::remove(path.c_str());
    if (c.text) dir.write("f.agg", c.text);
    AggregationDef def;
    EXPECT_EQ(read_aggregation_file(path, def), c.code) << c.what;
  }
  AggregationDef def;
  EXPECT_EQ(read_aggregation_file(dir.dir().string(), def), kAggCannotOpen);  // a folder
}

// ---- Matching members to values -------------------------------------------------

AggregationDef groups_of(char type, std::vector<Texts> members) {
  AggregationDef def;
  def.type = type;
  for (auto& m : members) def.groups.push_back({"text", "CODE", std::move(m)});
  return def;
}

// "value:group" per pick.
Texts picks_of(const Variable& x, const AggregationDef& def) {
  Texts out;
  for (const auto& p : aggregation_picks(x, def)) out.push_back(std::to_string(p.value) + ":" + std::to_string(p.group));
  return out;
}

TEST(AggregationPicks, ExactMembersOverlappingGroupsInValueOrder) {
  Variable x = make_variable("region", {"North", "South", "East", "West", "North"});
  // East in both groups; North named twice in one group; "nowhere" matches
  // nothing; West belongs to no group; the second "North" is never matched.
  AggregationDef def = groups_of('V', {{"East", "North", "North", "nowhere"}, {"South", "East"}});
  EXPECT_EQ(picks_of(x, def), (Texts{"0:0", "1:1", "2:0", "2:1"}));
  EXPECT_TRUE(picks_of(x, groups_of('V', {{"nowhere"}, {}})).empty());
}

TEST(AggregationPicks, PrefixMatchingForTypesNAndH) {
  Variable x = make_variable("code", {"100", "110", "10001", "10002", "2", "21", "211"});
  struct Case {
    char type;
    Texts members;
    Texts picks;
  };
  const Case cases[] = {
      // The first longer length with a match decides: "10" finds "100", not 10001.
      {'N', {"10"}, {"0:0"}},
      {'H', {"1000"}, {"2:0", "3:0"}},
      {'N', {"11"}, {"1:0"}},
      {'N', {"2"}, {"4:0"}},  // an exact match is not extended
      {'N', {"9", "1"}, {"0:0", "1:0"}},
      {'V', {"10", "1000"}, {}},  // other type letters: exact matches only
  };
  for (const Case& c : cases) EXPECT_EQ(picks_of(x, groups_of(c.type, {c.members})), c.picks) << c.members[0];

  // A value text of 20 characters is never found by prefix; one of 21 turns prefix matching off.
  Variable twenty = make_variable("code", {"1000", std::string(20, '1')});
  EXPECT_EQ(picks_of(twenty, groups_of('N', {{"1"}})), (Texts{"0:0"}));
  Variable long_text = make_variable("code", {"1000", std::string(21, '1')});
  EXPECT_TRUE(picks_of(long_text, groups_of('N', {{"1"}})).empty());
}

// ---- aggvalues ------------------------------------------------------------------------

// region (North, South, East, West; MAP "sweden"), sex (men, women; ELIMINATION=YES)
// in the stub, year (2001, 2002) in the heading; cells 1..16 in data order.
const char* const kPopulation =
    "CHARSET=\"ANSI\";\n"
    "MATRIX=\"BE01\";\n"
    "SUBJECT-AREA=\"Population\";\n"
    "SUBJECT-CODE=\"BE\";\n"
    "TITLE=\"Population\";\n"
    "CONTENTS=\"Population\";\n"
    "UNITS=\"persons\";\n"
    "DECIMALS=0;\n"
    "STUB=\"region\",\"sex\";\n"
    "HEADING=\"year\";\n"
    "VALUES(\"region\")=\"North\",\"South\",\"East\",\"West\";\n"
    "VALUES(\"sex\")=\"men\",\"women\";\n"
    "VALUES(\"year\")=\"2001\",\"2002\";\n"
    "%CODES%"
    "MAP(\"region\")=\"sweden\";\n"
    "ELIMINATION(\"sex\")=YES;\n"
    "CELLNOTE(\"*\",\"men\",\"2001\")=\"all regions\";\n"
    "CELLNOTE(\"North\",\"*\",\"*\")=\"north only\";\n"
    "DATA=\n"
    "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16;\n";

std::string population(const std::string& codes = "") {
  std::string s = kPopulation;
  s.replace(s.find("%CODES%"), 7, codes);
  return s;
}

class AggvaluesTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_.write("pop.dv", population()); }

  // The 16 selection strings of a call: `strings`, then none; "@" in a
  // string stands for the scratch folder.
  struct Strings {
    std::array<std::string, 16> text;
    std::array<const char*, 16> p{};
  };
  void fill(const Texts& strings, Strings& sel) const {
    for (size_t i = 0; i < strings.size(); ++i) {
      sel.text[i] = strings[i];
      for (size_t at; (at = sel.text[i].find('@')) != std::string::npos;)
        sel.text[i].replace(at, 1, dir_.dir().string());
      sel.p[i] = sel.text[i].c_str();
    }
  }

  // Runs aggvalues on pop.dv with the given selection strings. Reads the
  // output back into out_.
  int32_t run(const Texts& strings) {
    Strings sel;
    fill(strings, sel);
    const auto& p = sel.p;
    std::remove(dir_.path("out.dv").c_str());
    int32_t rc = aggvalues(dir_.path("pop.dv").c_str(), dir_.path("out.dv").c_str(), "and;by;by;unit",
                           "classes", p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11],
                           p[12], p[13], p[14], p[15], 0, "", 0);
    out_ = Table{};
    if (dir_.exists("out.dv")) {
      test::DvRead r = test::read_dv_text(dir_.read("out.dv"), out_);
      EXPECT_EQ(r.code(), 0);
    }
    return rc;
  }

  const Variable& out_var(size_t i) const { return out_.variables.at(i); }

  test::ScratchDir dir_;
  Table out_;
};

const char* const kAreaFile =
    "[Aggreg]\nValueset=regions\nName=area\nMap=areas\n1=NS\n2=NE\n3=W\n"
    "[Aggtext]\n1=North and South\n2=North and East\n3=West\n"
    "[NS]\n1=North\n2=South\n[NE]\n1=North\n2=East\n[W]\n1=West\n";

TEST_F(AggvaluesTest, GroupsSumTheirMembersWithSelectionAndElimination) {
  dir_.write("area.agg", kAreaFile);
  // Groups 1 and 2 of region; sex eliminated (summed); year 2002 only.
  ASSERT_EQ(run({"A;@/area.agg;1,2", "", "2"}), kAggOk);
  ASSERT_EQ(out_.variables.size(), 2u);
  const Variable& area = out_var(0);
  EXPECT_EQ(area.name, Text("area"));
  EXPECT_EQ(value_texts(area), (Texts{"North and South", "North and East"}));
  EXPECT_EQ(area.values[0].code, Text("NS"));
  EXPECT_EQ(area.prestext, 1);
  EXPECT_EQ(area.map, Text("areas"));  // region had the MAP: it takes the file's Map
  EXPECT_EQ(out_.first_heading, 1);
  // 2002, men + women: North 2+4, South 6+8, East 10+12.
  EXPECT_EQ(out_.cells, (CellArray{6 + 14, 6 + 22}));
  // Only notes with "*" for the aggregated variable (and the eliminated one) survive.
  EXPECT_TRUE(out_.cellnote_texts.empty());
  EXPECT_EQ(classification_directory(), "classes");
}

TEST_F(AggvaluesTest, AllGroupsChosenKeepsCellNotesWithStar) {
  dir_.write("area.agg", kAreaFile);
  ASSERT_EQ(run({"A;@/area.agg;1,2,3", "1,2", "1,2"}), kAggOk);
  EXPECT_EQ(value_texts(out_var(0)), (Texts{"North and South", "North and East", "West"}));
  EXPECT_EQ(out_.cells, (CellArray{6, 8, 10, 12, 10, 12, 14, 16, 13, 14, 15, 16}));
  EXPECT_EQ(out_.cellnote_texts, (TextList{"all regions"}));
  EXPECT_EQ(out_var(0).cellnote_refs, (std::vector<ValueRef>{kAnyValue}));
}

TEST_F(AggvaluesTest, FailuresGiveTheirCodesAndWriteNothing) {
  dir_.write("area.agg", kAreaFile);
  dir_.write("novalueset.agg", "[Aggreg]\nName=area\n1=A\n[A]\n1=North\n");
  dir_.write("nogroups.agg", "[Aggreg]\nValueset=regions\nName=area\n");
  dir_.write("nomatch.agg", "[Aggreg]\nValueset=regions\nName=area\n1=A\n[A]\n1=Nowhere\n");
  struct Case {
    Texts strings;
    int32_t code;
  };
  const Case cases[] = {
      {{"A;@/missing.agg;1"}, kAggCannotOpen},
      {{"A;@/novalueset.agg;1"}, kAggWithoutValueset},
      {{"A;@/nogroups.agg;1"}, kAggWithoutGroups},
      {{"A;@/area.agg"}, kAggPathNotEnded},
      {{"A"}, kAggPathNotEnded},
      {{"A;@/area.agg;"}, kAggNoGroupChosen},
      {{"A;@/area.agg;4,0"}, kAggNoGroupChosen},  // positions outside the groups are passed over
      {{"A;@/nomatch.agg;1"}, kAggNoTable},
      // A later faulty string fails the call after an earlier good one.
      {{"1", "A;@/area.agg;1"}, kAggNoTable},  // sex has no value North
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.strings), c.code) << c.strings.back();
    EXPECT_FALSE(dir_.exists("out.dv")) << c.strings.back();
  }
  EXPECT_EQ(aggvalues(dir_.path("none.dv").c_str(), dir_.path("out.dv").c_str(), "", "", nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, 0, "", 0),
            kAggCannotOpen);
}

TEST_F(AggvaluesTest, MembersAreComparedWithCodesWhenTheVariableShowsCodes) {
  dir_.write("bycode.agg", "[Aggreg]\nValueset=regions\nName=area\n1=X\n[Aggtext]\n1=North and East\n"
                           "[X]\n1=01\n2=East\n3=03\n");
  const std::string codes = "CODES(\"region\")=\"01\",\"02\",\"03\",\"04\";\n";
  dir_.write("pop.dv", population(codes));
  ASSERT_EQ(run({"A;@/bycode.agg;1", "1,2", "1,2"}), kAggOk);
  EXPECT_EQ(out_.cells, (CellArray{1 + 9, 2 + 10, 3 + 11, 4 + 12}));  // "East" is a text, not a code

  // PRESTEXT 0: the codes are not shown, members are compared with the texts.
  dir_.write("pop.dv", population(codes + "PRESTEXT(\"region\")=0;\n"));
  ASSERT_EQ(run({"A;@/bycode.agg;1", "1,2", "1,2"}), kAggOk);
  EXPECT_EQ(out_.cells, (CellArray{9, 10, 11, 12}));
}

TEST_F(AggvaluesTest, AggregationsWithTheSameNameGetDistinctNames) {
  dir_.write("g.agg", "[Aggreg]\nValueset=any\nName=g\n1=A\n[Aggtext]\n1=all\n"
                      "[A]\n1=North\n2=South\n3=East\n4=West\n5=men\n6=women\n7=2001\n8=2002\n");
  ASSERT_EQ(run({"A;@/g.agg;1", "A;@/g.agg;1", "A;@/g.agg;1"}), kAggOk);
  ASSERT_EQ(out_.variables.size(), 3u);
  EXPECT_EQ(out_var(0).name, Text("g"));
  EXPECT_EQ(out_var(1).name, Text("g_1"));
  EXPECT_EQ(out_var(2).name, Text("g_1_2"));
  EXPECT_EQ(out_.first_heading, 2);  // the aggregated heading variable stays in the heading
  EXPECT_EQ(out_.cells, (CellArray{136}));
}

TEST_F(AggvaluesTest, MapOfTheLastVariableWithAMap) {
  dir_.write("area.agg", kAreaFile);
  dir_.write("area_nomap.agg", "[Aggreg]\nValueset=regions\nName=area\n1=NS\n[NS]\n1=North\n2=South\n");
  dir_.write("year_map.agg", "[Aggreg]\nValueset=years\nName=period\nMap=periods\n1=P\n[P]\n1=2001\n2=2002\n");
  dir_.write("year_nomap.agg", "[Aggreg]\nValueset=years\nName=period\n1=P\n[P]\n1=2001\n2=2002\n");
  struct Case {
    const char* what;
    Texts strings;
    Text region_map;  // MAP of the output variable standing for region
    Text period_map;  // MAP of the aggregated year, when present
  };
  const Case cases[] = {
      {"no aggregation", {"1,2", "1,2", "1,2"}, "sweden", std::nullopt},
      {"region aggregated, file with Map", {"A;@/area.agg;1", "1,2", "1,2"}, "areas", std::nullopt},
      {"region aggregated, file without Map", {"A;@/area_nomap.agg;1", "1,2", "1,2"}, std::nullopt, std::nullopt},
      // The map text is that of the last aggregation file read, whatever it aggregates.
      {"year aggregated, file with Map", {"1,2", "1,2", "A;@/year_map.agg;1"}, "periods", std::nullopt},
      {"year aggregated, file without Map", {"1,2", "1,2", "A;@/year_nomap.agg;1"}, std::nullopt, std::nullopt},
      {"region aggregated, then year", {"A;@/area.agg;1", "1,2", "A;@/year_nomap.agg;1"}, std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(run(c.strings), kAggOk) << c.what;
    EXPECT_EQ(out_var(0).map, c.region_map) << c.what;
    EXPECT_EQ(out_var(2).map, c.period_map) << c.what;
  }
  // region eliminated: nothing to give the map to.
  ASSERT_EQ(run({"", "1,2", "A;@/year_map.agg;1"}), kAggOk);
  ASSERT_EQ(out_.variables.size(), 2u);
  EXPECT_FALSE(out_var(0).map);
  EXPECT_FALSE(out_var(1).map);
}

// When aggvalues gives no table, the first aggregated variable of which no
// member of a chosen group matches a value is found again, with how the
// members were compared.
TEST_F(AggvaluesTest, UnmatchedAggregationTellsWhy) {
  dir_.write("area.agg", kAreaFile);
  dir_.write("nomatch.agg", "[Aggreg]\nValueset=regions\nName=area\n1=A\n2=B\n[A]\n1=Nowhere\n[B]\n1=North\n");
  dir_.write("texts.agg", "[Aggreg]\nValueset=regions\nName=area\n1=NE\n[NE]\n1=North\n2=East\n");
  dir_.write("codes.agg", "[Aggreg]\nValueset=regions\nName=area\n1=NE\n[NE]\n1=01\n2=03\n");
  dir_.write("empty.agg", "[Aggreg]\nValueset=regions\nName=area\n1=E\n");
  const std::string codes = "CODES(\"region\")=\"01\",\"02\",\"03\",\"04\";\n";
  struct Case {
    const char* what;
    std::string table;
    Texts strings;
    int32_t code;                               // of aggvalues
    std::optional<UnmatchedAggregation> want;  // file with "@" for the folder
  };
  using U = UnmatchedAggregation;
  const Case cases[] = {
      {"texts compared", population(), {"A;@/nomatch.agg;1"}, kAggNoTable,
       U{"@/nomatch.agg", "region", false, "Nowhere", false}},
      {"only the chosen groups count", population(), {"A;@/nomatch.agg;2"}, kAggOk, std::nullopt},
      {"codes compared, a text given", population(codes), {"A;@/texts.agg;1"}, kAggNoTable,
       U{"@/texts.agg", "region", true, "North", true}},
      {"codes compared, codes given", population(codes), {"A;@/codes.agg;1"}, kAggOk, std::nullopt},
      {"codes not shown, a code given", population(codes + "PRESTEXT(\"region\")=0;\n"), {"A;@/codes.agg;1"},
       kAggNoTable, U{"@/codes.agg", "region", false, "01", true}},
      {"a later variable", population(), {"1", "A;@/area.agg;1"}, kAggNoTable,
       U{"@/area.agg", "sex", false, "North", false}},
      {"a group without members", population(), {"A;@/empty.agg;1"}, kAggNoTable,
       U{"@/empty.agg", "region", false, "", false}},
      {"a file that cannot be read", population(), {"A;@/missing.agg;1"}, kAggCannotOpen, std::nullopt},
  };
  for (const Case& c : cases) {
    dir_.write("pop.dv", c.table);
    ASSERT_EQ(run(c.strings), c.code) << c.what;
    Strings sel;
    fill(c.strings, sel);
    const auto got = find_unmatched_aggregation(dir_.path("pop.dv").c_str(), sel.p.data(), "");
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
    if (!got) continue;
    EXPECT_EQ(got->file, dir_.dir().string() + c.want->file.substr(1)) << c.what;
    EXPECT_EQ(got->variable, c.want->variable) << c.what;
    EXPECT_EQ(got->by_codes, c.want->by_codes) << c.what;
    EXPECT_EQ(got->member, c.want->member) << c.what;
    EXPECT_EQ(got->member_is_other, c.want->member_is_other) << c.what;
  }
}

}  // namespace
}  // namespace dv
