// Value positions of an INI query that name nothing: which [VarK] keys the
// selection, aggregation and calculation would pass over, and how the
// warning reads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/ini_positions.h"
#include "../test_files.h"

namespace dv {
namespace {

// region (3 values) and sex (2) in the stub, year (3, the time variable) in the heading.
const char* const kTable =
    "CHARSET=\"ANSI\";\nMATRIX=\"P1\";\nSUBJECT-AREA=\"Test\";\nSUBJECT-CODE=\"T\";\nTITLE=\"Population\";\n"
    "CONTENTS=\"Population\";\nUNITS=\"persons\";\nDECIMALS=0;\nSTUB=\"region\",\"sex\";\nHEADING=\"year\";\n"
    "VALUES(\"region\")=\"North\",\"South\",\"East\";\nVALUES(\"sex\")=\"men\",\"women\";\n"
    "VALUES(\"year\")=\"2001\",\"2002\",\"2003\";\nTIMEVAL(\"year\")=TLIST(A1),\"2001\",\"2002\",\"2003\";\n"
    "DATA=\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0;\n";

using Texts = std::vector<std::string>;

class PassedOverPositions : public ::testing::Test, protected test::ScratchDir {
 protected:
  PassedOverPositions() : ScratchDir("positions") { EXPECT_EQ(test::read_dv_text(kTable, t_, false).meta, 0); }

  // The texts for a query whose [VarK] sections are `sections`.
  Texts check(const std::string& sections, PositionRules rules) {
    write("q.ini", "[Data]\nNoOfVar=3\n" + sections);
    return passed_over_positions(ProfileFile(path("q.ini")), t_, rules);
  }

  Table t_;
};

TEST_F(PassedOverPositions, PositionsBeyondTheValuesOrNotNumbers) {
  struct Case {
    const char* sections;
    Texts want;
  };
  const Case cases[] = {
      {"[Var1]\nValue1=1\nValue2=3\n[Var2]\nValue1=2\n[Var3]\nValue1=1,2,3\n", {}},
      {"[Var2]\nValue1=1\nValue5=9\nValue2=5\n",  // Value5 is not read: Value3 is missing
       {"[Var2] Value2=5: the variable \"sex\" has 2 values; the position is passed over"}},
      {"[Var1]\nValue1=0\nValue2=-1\n",
       {"[Var1] Value1=0: the variable \"region\" has 3 values; the position is passed over",
        "[Var1] Value2=-1: the variable \"region\" has 3 values; the position is passed over"}},
      {"[Var2]\nValue1=men\n",
       {"[Var2] Value1=men: \"men\" is not a position (the variable \"sex\" has 2 values); it is passed over"}},
      // Several positions in one key: the one passed over is named.
      {"[Var3]\nValue1=1,4,2\n",
       {"[Var3] Value1=1,4,2: the variable \"year\" has 3 values; the position 4 is passed over"}},
      // ELIM eliminates the variable on purpose; a trailing text after digits still reads as its number.
      {"[Var1]\nValue1=ELIM\n[Var2]\nValue1=elim\n[Var3]\nValue1=2x\n", {}},
      // Only the NoOfVar sections are read: a fourth section does not count.
      {"[Var4]\nValue1=9\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.sections, {3, 0, 0, false}), c.want) << c.sections;

  // NoOfVar limits the sections read.
  EXPECT_EQ(check("[Var3]\nValue1=9\n", {2, 0, 0, false}), Texts{});
}

// Time options 1 and 2 use the time variable's keys only as a count (option
// 2 asks for as many latest periods as there are keys), so nothing names a
// position there; option 3 starts at the period Value1 names.
TEST_F(PassedOverPositions, TimeOptions) {
  const std::string year = "[Var1]\nValue1=1\n[Var3]\nValue1=7\nValue2=8\nValue3=9\nValue4=x\n";
  EXPECT_EQ(check(year, {3, 1, 3, false}), Texts{});
  EXPECT_EQ(check(year, {3, 2, 3, false}), Texts{});
  EXPECT_EQ(check(year, {3, 3, 3, false}),
            Texts{"[Var3] Value1=7: the variable \"year\" has 3 values; the position is passed over"});
  EXPECT_EQ(check("[Var3]\nValue1=2\nValue2=9\n", {3, 3, 3, false}), Texts{});  // Value2 is not read
  // Another variable's keys are positions whatever the time option.
  EXPECT_EQ(check("[Var1]\nValue1=4\n", {3, 2, 3, false}),
            Texts{"[Var1] Value1=4: the variable \"region\" has 3 values; the position is passed over"});
}

// aggvalues: the positions of an aggregation string choose among the file's
// groups. Any other function takes the string as value positions.
TEST_F(PassedOverPositions, AggregationGroups) {
  write("area.agg", "[Aggreg]\nValueset=regions\nName=area\n1=NS\n2=E\n[NS]\n1=North\n2=South\n[E]\n1=East\n");
  const std::string area = path("area.agg");
  const std::string sections = "[Var1]\nValue1=A;" + area + ";1,3\nValue2=2\nValue3=0\n";
  const std::string file = "the aggregation file \"" + area + "\" of the variable \"region\" has 2 groups";
  EXPECT_EQ(check(sections, {3, 0, 0, true}),
            (Texts{"[Var1] Value1=A;" + area + ";1,3: " + file + "; the position 3 is passed over",
                   "[Var1] Value3=0: " + file + "; the position is passed over"}));
  EXPECT_EQ(check(sections, {3, 0, 0, false}),
            (Texts{"[Var1] Value1=A;" + area + ";1,3: \"A;" + area +
                       ";1\" is not a position (the variable \"region\" has 3 values); it is passed over",
                   "[Var1] Value3=0: the variable \"region\" has 3 values; the position is passed over"}));
  // A file that cannot be read, or a string without the path's end, is the function's to report.
  EXPECT_EQ(check("[Var1]\nValue1=A;" + path("none.agg") + ";5\n", {3, 0, 0, true}), Texts{});
  EXPECT_EQ(check("[Var1]\nValue1=A;" + area + "\n", {3, 0, 0, true}), Texts{});
  // With one group the count reads in the singular.
  write("one.agg", "[Aggreg]\nValueset=regions\nName=area\n1=N\n[N]\n1=North\n");
  EXPECT_EQ(check("[Var1]\nValue1=A;" + path("one.agg") + ";2\n", {3, 0, 0, true}),
            Texts{"[Var1] Value1=A;" + path("one.agg") + ";2: the aggregation file \"" + path("one.agg") +
                  "\" of the variable \"region\" has 1 group; the position is passed over"});
}

}  // namespace
}  // namespace dv
