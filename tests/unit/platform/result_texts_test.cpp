#include "platform/result_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace dv {
namespace {

std::string text(std::string_view scope, int32_t code) {
  const char* t = result_text(scope, code);
  return t ? t : "(none)";
}

// A code a function gives its own meaning must not read as another
// function's or as the query checks' meaning of the same number.
TEST(ResultTexts, ScopedMeaningsWinOverSharedAndOtherScopes) {
  struct Case {
    const char* scope;
    int32_t code;
    const char* want;
  };
  const Case cases[] = {
      {"kmlsave", 701, "the table's first variable has no MAP"},
      {"check", 701, "no query file was given on the command line"},
      {"kmlsave3", 700, "the coordinate file cannot be opened"},
      {"kmlsave2", 602, "the table has no variables"},
      {"arekonv", 602, "the table's heading variable is not its time variable"},
      {"gesmes2003", 607, "the table has no heading variable"},
      {"ctvaluesweb", 99, "several value sets serve a DOMAIN: choose one and run again"},
      {"pivot", 99, "the pivot alternative is neither 1 nor 2"},
      {"selvalues", 1, "the selection gave no table (nothing was chosen of some variable)"},
      {"savedvweb", 1, "the input cannot be opened or the output cannot be created"},
      // No scoped text: the reader's shared meaning.
      {"TextConv", 1, "the table has a text followed by \",\" instead of \";\""},
      {"ExcelConv2005", 131, "the table has no MATRIX"},
      {"valueorder", 713, "the input and the output are the same file"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.scope, c.code), c.want) << c.scope << " " << c.code;
}

TEST(ResultTexts, CodesOfOneScopeOnlyHaveNoSharedText) {
  EXPECT_EQ(result_text("", 620), nullptr);  // the worksheet's
  EXPECT_EQ(result_text("utgraph", 605), nullptr);  // the interchange's
  EXPECT_EQ(result_text("TextConv", 702), nullptr);  // a query check's
  EXPECT_EQ(result_text("selvalues", 0), nullptr);  // success has no reason
}

// Two entries with the same code and scope would make the second unreachable.
TEST(ResultTexts, EveryEntryIsReachableAndSaysSomething) {
  std::set<std::pair<int32_t, std::string>> seen;
  for (const ResultText& t : result_texts()) {
    const std::string scope = t.scope ? t.scope : "*";
    EXPECT_TRUE(seen.insert({t.code, scope}).second) << "repeated: " << scope << " " << t.code;
    EXPECT_GT(t.code, 0);
    ASSERT_NE(t.text, nullptr);
    EXPECT_GT(std::string(t.text).size(), 10u) << scope << " " << t.code;
    EXPECT_EQ(result_text(t.scope ? t.scope : "", t.code), std::string(t.text)) << scope << " " << t.code;
  }
}

}  // namespace
}  // namespace dv
