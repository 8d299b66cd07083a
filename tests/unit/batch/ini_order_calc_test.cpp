// INI queries of pivotauto, pivotmanual, valueorder and calcvalues: which
// keys become which arguments of the call, recorded by stand-in callees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/calls.h"
#include "batch/ini_query.h"
#include "../test_files.h"

namespace dv {
namespace {

// An argument as text: "<null>" for an absent text, "#n" for an integer.
std::string render(const CallArg& a) {
  // Each kind gets its own rendering, so an empty text ("") can be told from an absent one when
  // the recorded calls are compared.
  switch (a.kind) {
    case CallArg::Kind::Text: return a.text;
    case CallArg::Kind::Absent: return "<null>";
    case CallArg::Kind::Int: return std::string("#").append(std::to_string(a.num));
    case CallArg::Kind::NoTable: return "<notable>";
  }
  // Reached only by a kind outside the four cases; without it control could run off the end of a
  // function that must return a string.
  return "?";
}

class IniOrderCalcTest : public ::testing::Test, protected test::ScratchDir {
 protected:
  IniOrderCalcTest() : ScratchDir("ini_order_calc") {
    write("t.dv", test::kSmallTable);
    // These are callee names, which can differ from the query's function names: PivotAuto calls
    // pivot, and pivotmanual calls variableorder.
    for (const char* name : {"pivot", "variableorder", "valueorder", "calcvalues"}) {
      std::string callee = name;
      // The name is captured by copy because the loop's string is gone by the time the callee
      // runs. Returning 0 makes the call a success, so any other code from run() comes from the
      // driver's own checks.
      callees_[callee] = [this, callee](const CallArgs& args) {
        std::vector<std::string> texts{callee};
        for (const CallArg& a : args) texts.push_back(render(a));
        calls_.push_back(texts);
        return 0;
      };
    }
  }

  // Runs an INI query with the given function and further sections.
  int32_t run(const std::string& function, const std::string& rest) {
    // `rest` follows directly after the Function line, so its leading keys belong to [Query] until
    // it opens a section of its own.
    write("q.ini", "[Files]\nInfile=" + path("t.dv") + "\nOutfile=" + path("o.dv") + "\nErrorfile=" + path("e.txt") +
                       "\n[Texts]\nText1=and\nText2=by\nText3=per\nText4=unit\n[Query]\nFunction=" + function +
                       "\n" + rest);
    // Makes the recorded calls those of this run alone, which the size checks in the tests rely
    // on.
    calls_.clear();
    return run_ini_query(path("q.ini"), callees_);
  }

  Callees callees_;
  std::vector<std::vector<std::string>> calls_;  // callee name, then its arguments
};

TEST_F(IniOrderCalcTest, PivotAndManualPivot) {
  const std::string in = path("t.dv"), out = path("o.dv");
  ASSERT_EQ(run("PivotAuto", "PivotAlt=2x\nUnitVar=Unit\n"), 0);
  ASSERT_EQ(calls_.size(), 1u);
  // "2x" is read as the number 2, and the four [Texts] words arrive joined into one argument.
  EXPECT_EQ(calls_[0], (std::vector<std::string>{"pivot", in, out, "#2", "Unit", "and;by;per;unit"}));
  // The record carries the function name as the query spells it, not the name of the callee.
  EXPECT_EQ(read("e.txt"), "PivotAuto ended OK ");

  ASSERT_EQ(run("pivotmanual", "StubOrder=3,1\nHeadOrder=2\n"), 0);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0], (std::vector<std::string>{"variableorder", in, out, "3,1", "2", "", "and;by;per;unit"}));
}

TEST_F(IniOrderCalcTest, ValueOrderListEndsAtTheFirstMissingOrEmptyKey) {
  const std::string first(300, '1');  // Value1 keeps 259 characters, later keys 99
  const std::string later(120, '2');
  ASSERT_EQ(run("valueorder", "VariableValues=Region\nUnitVar=u\n[ValueList]\nValue1=" + first + "\nValue2=" + later +
                                  "\nValue3=3\nValue4=\nValue5=5\n"),
            0);
  ASSERT_EQ(calls_.size(), 1u);
  // Index 0 is the callee, 1 and 2 are the files, and 3 is the list. The empty Value4 ends it, so
  // Value5 is dropped: 259 + 1 + 99 + 2 = 361 characters.
  EXPECT_EQ(calls_[0][3], first.substr(0, 259) + "," + later.substr(0, 99) + ",3");
  EXPECT_EQ(calls_[0][4], "Region");
  EXPECT_EQ(calls_[0][5], "u");
}

TEST_F(IniOrderCalcTest, CalculationArguments) {
  // NoOfVar 2: two selection strings, the other slots absent; no NoOfVar
  // check for a calculation; InclExcl lower-cased.
  ASSERT_EQ(run("calcvalues", "Operation=12\nInclExcl=MX\nOrder=2\nNewvalue=Diff#D\nBetavalue=b\nConstant=1.5\n"
                              "[Data]\nNoOfVar=2\n[Var1]\nValue1=3\nValue2=1\n[Var2]\nValue1=ELIM\n"),
            0);
  ASSERT_EQ(calls_.size(), 1u);
  // "3,1" keeps the order of the keys rather than sorting them, and the eliminated second variable
  // is an empty text, not an absent one.
  std::vector<std::string> want = {"calcvalues", path("t.dv"), path("o.dv"), "and;by;per;unit", "#12", "mx",
                                   "3,1", ""};
  // There are 16 selection slots and two are filled, which leaves 14 absent.
  for (int i = 0; i < 14; ++i) want.push_back("<null>");
  want.insert(want.end(), {"#2", "Diff#D", "b", "1.5"});
  EXPECT_EQ(calls_[0], want);

  ASSERT_EQ(run("calcvalues", "Operation=33\nInclExcl=u\n"), 0);
  ASSERT_EQ(calls_.size(), 1u);
  // Index 6 is the first selection slot, after the callee, two files, title words, operation and
  // InclExcl. With no [Data] section even this one is absent, and the call still goes ahead.
  EXPECT_EQ(calls_[0][6], "<null>");
}

TEST_F(IniOrderCalcTest, CalculationChecksCallNothing) {
  struct Case {
    const char* keys;
    int32_t code;
  } cases[] = {
      {"InclExcl=u\n", kNoOperation},
      {"Operation=11\n", kNoInclExcl},
      {"Operation=11\nInclExcl=M\n", kNoNewvalue},
      {"Operation=14\nInclExcl=u\nNewvalue=q\n", kOrderMissing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run("calcvalues", c.keys), c.code) << c.keys;
    // The options are checked before the callee is reached, so a refused query must leave no call
    // recorded.
    EXPECT_TRUE(calls_.empty()) << c.keys;
    // The record names "check" instead of calcvalues, which tells a refused query from a
    // calculation that ran and failed.
    EXPECT_EQ(read("e.txt"), "Error from check: " + std::to_string(c.code)) << c.keys;
  }
}

}  // namespace
}  // namespace dv
