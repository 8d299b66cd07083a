// INI query runs: how the driver reads NoOfVar before a selection.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "batch/ini_query.h"
#include "../test_files.h"

namespace dv {
namespace {

const char* const kIniRulesTable =
    "CHARSET=\"ANSI\";\n"
    "MATRIX=\"T1\";\n"
    "SUBJECT-CODE=\"AA\";\n"
    "SUBJECT-AREA=\"Test\";\n"
    "DECIMALS=0;\n"
    "TITLE=\"Population\";\n"
    "CONTENTS=\"Population\";\n"
    "UNITS=\"number\";\n"
    "STUB=\"Region\";\n"
    "HEADING=\"Sex\";\n"
    "VALUES(\"Region\")=\"North\",\"South\";\n"
    "VALUES(\"Sex\")=\"Men\",\"Women\";\n"
    "DATA=\n"
    "1 2 3 4;\n";

class IniRulesTest : public ::testing::Test, protected test::ScratchDir {
 protected:
  IniRulesTest() : ScratchDir("ini_rules") {}
};

// Only a NoOfVar of 0 (or missing) refuses the selection with 705. Any other
// value runs it; a negative count builds no selection string, so every
// variable would be eliminated: that leaves no table (1) and no output.
TEST_F(IniRulesTest, OnlyNoOfVarZeroIs705) {
  write("in.dv", kIniRulesTable);
  for (const char* n : {"0", "-1"}) {
    std::remove(path("out.dv").c_str());
    write("q.ini", "[Files]\nInfile=" + path("in.dv") + "\nOutfile=" + path("out.dv") + "\nErrorfile=" +
                       path("e.txt") + "\n[Query]\nFunction=selvalues\n[Data]\nNoOfVar=" + n + "\n");
    const int32_t code = run_ini_query(path("q.ini"));
    if (std::string(n) == "0") {
      EXPECT_EQ(code, kNoVariables);
      EXPECT_EQ(read("e.txt"), "Error from check: 705");
      EXPECT_FALSE(exists("out.dv"));
    } else {
      EXPECT_EQ(code, 1);
      EXPECT_EQ(read("e.txt"), "Error from selvalues: 1");
      EXPECT_FALSE(exists("out.dv"));
    }
  }
}

}  // namespace
}  // namespace dv
