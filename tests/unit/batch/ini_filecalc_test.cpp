// INI queries of filecalc: the keys that become the arguments of tabselweb,
// with the constant flag derived from Constant and Matchfile.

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
  switch (a.kind) {
    case CallArg::Kind::Text: return a.text;
    case CallArg::Kind::Int: return std::string("#").append(std::to_string(a.num));
    default: return "<null>";
  }
}

class IniFilecalcTest : public ::testing::Test, protected test::ScratchDir {
 protected:
  IniFilecalcTest() : ScratchDir("ini_filecalc") {
    callees_["tabselweb"] = [this](const CallArgs& args) {
      calls_.emplace_back();
      for (const CallArg& a : args) calls_.back().push_back(render(a));
      return 0;
    };
  }

  int32_t run(const std::string& query_keys) {
    write("q.ini", "[Files]\nInfile=in.dv\nOutfile=out.dv\nErrorfile=" + path("e.txt") +
                       "\n[Texts]\nText1=and\nText2=by\nText3=per\nText4=unit\n[Query]\nFunction=FileCalc\n" +
                       query_keys);
    calls_.clear();
    return run_ini_query(path("q.ini"), callees_);
  }

  Callees callees_;
  std::vector<std::vector<std::string>> calls_;
};

TEST_F(IniFilecalcTest, ArgumentsInTheOrderOfTheCall) {
  ASSERT_EQ(run("Option=43x\nMatchfile=m.dv\nNewvar=Source\nNewvalue1=A#1\nNewvalue2=B\nNewvalue3=C\n"
                "InclExcl=Mixed case\n"),
            0);
  ASSERT_EQ(calls_.size(), 1u);
  // InclExcl keeps 9 characters and its case.
  EXPECT_EQ(calls_[0], (std::vector<std::string>{"in.dv", "out.dv", "#0", "m.dv", "#43", "and;by;per;unit", "Source",
                                                 "A#1", "B", "C", "", "Mixed cas"}));
  EXPECT_EQ(read("e.txt"), "FileCalc ended OK ");
}

TEST_F(IniFilecalcTest, ConstantFlag) {
  struct Case {
    const char* keys;
    const char* flag;
    const char* constant;
  };
  const Case cases[] = {
      {"Constant=2.5\n", "#1", "2.5"},
      {"Constant=2.5\nMatchfile=m.dv\n", "#1", "2.5"},
      {"Matchfile=m.dv\n", "#0", ""},
      {"Constant=\nMatchfile=\n", "#1", "1"},  // neither: multiplied by 1
      {"", "#1", "1"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(run(c.keys), 0);
    ASSERT_EQ(calls_.size(), 1u) << c.keys;
    EXPECT_EQ(calls_[0][2], c.flag) << c.keys;
    EXPECT_EQ(calls_[0][10], c.constant) << c.keys;
  }
}

}  // namespace
}  // namespace dv
