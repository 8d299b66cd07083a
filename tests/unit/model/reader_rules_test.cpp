// Reading rules checked one by one against hand-made DV texts: time list
// successors and separators, ELIMINATION values, KEYS=, and data tokens that
// are not decimal numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/reader.h"
#include "model/scanner.h"
#include "../test_files.h"

namespace dv {
namespace {

using test::read_dv_text;

// A 2 x 3 table with `extra` statements placed before VALUES of "year" (so a
// TIMEVAL there may create the values when `year_values` is empty).
std::string rules_table(const std::string& extra, const std::string& year_values = "\"2000\",\"2001\",\"2002\"",
                        const std::string& data = "DATA=\n1 2 3\n4 5 6;\n") {
  std::string s =
      "CHARSET=\"ANSI\";\nMATRIX=\"M1\";\nSUBJECT-AREA=\"Area\";\nSUBJECT-CODE=\"AR\";\nTITLE=\"Title\";\n"
      "CONTENTS=\"Cont\";\nUNITS=\"kr\";\nDECIMALS=1;\nSTUB=\"region\";\nHEADING=\"year\";\n"
      "VALUES(\"region\")=\"North\",\"South\";\n";
  if (!year_values.empty()) s += "VALUES(\"year\")=" + year_values + ";\n";
  return s + extra + data;
}

class ReaderRules : public ::testing::Test {
 protected:
  void SetUp() override { reader_settings() = ReaderSettings{}; }
  void TearDown() override { reader_settings() = ReaderSettings{}; }
};

// ---- time lists ----

// A period digit other than the last of the year is followed by the next
// number, whatever it is; only the last period of the year goes on to the
// next year.
TEST_F(ReaderRules, SuccessorAddsOneUnlessAtTheLastPeriodOfTheYear) {
  struct Case {
    const char* scale;
    const char* time;
    const char* next;
  };
  const Case cases[] = {
      {"H1", "19993", "19994"},   {"Q1", "19995", "19996"},   {"Q1", "19990", "19991"},
      {"M1", "199913", "199914"}, {"W1", "199953", "199954"}, {"Q1", "19994", "20001"},
  };
  for (const auto& c : cases) {
    std::string next;
    ASSERT_TRUE(next_period(c.scale, c.time, next)) << c.scale << c.time;
    EXPECT_EQ(next, c.next) << c.scale << c.time;
  }
}

TEST_F(ReaderRules, TimevalConsecutivePeriodsFollowTheSuccessorRule) {
  struct Case {
    const char* values;
    const char* timeval;
    bool kept;
  };
  const Case cases[] = {
      // 5 then 6: the number plus one.
      {"\"2000Q5\",\"2000Q6\",\"2000Q7\"", "TLIST(Q1),\"20005\",\"20006\",\"20007\";", true},
      // Period 1 of the next year only follows the fourth quarter.
      {"\"2000Q5\",\"2001Q1\",\"2001Q2\"", "TLIST(Q1),\"20005\",\"20011\",\"20012\";", false},
      {"\"2000M13\",\"2000M14\",\"2000M15\"", "TLIST(M1,\"200013\"-\"200015\");", true},
  };
  for (const auto& c : cases) {
    Table t;
    const std::string extra = std::string("TIMEVAL(\"year\")=") + c.timeval + "\n";
    ASSERT_EQ(read_dv_text(rules_table(extra, c.values), t).code(), kOk) << c.timeval;
    EXPECT_EQ(t.variables[1].is_time, c.kept ? 1 : 0) << c.timeval;
    EXPECT_EQ(t.time_list.size(), c.kept ? 3u : 0u) << c.timeval;
  }
}

// The time values of the list form are separated by ","; a line end directly
// after a time value does not separate them.
TEST_F(ReaderRules, TimeListValuesAreSeparatedByCommas) {
  reader_settings().charset_ansi = true;
  InStream in;
  in.open_memory("TLIST(A1),\"2000\"\n\"2001\";");
  std::vector<TimeEntry> list;
  EXPECT_EQ(read_time_list(in, list), kSyntaxError);

  Table t;
  const std::string extra = "TIMEVAL(\"year\")=TLIST(A1),\"2000\",\"2001\"\n\"2002\";\n";
  ASSERT_EQ(read_dv_text(rules_table(extra), t).code(), kOk);
  EXPECT_EQ(t.variables[1].is_time, 0);
  EXPECT_TRUE(t.time_list.empty());
}

// The scale code is kept as written: a lower-case code is none of the known
// scales, so the time list is dropped.
TEST_F(ReaderRules, TimeScaleIsKeptAsWritten) {
  reader_settings().charset_ansi = true;
  InStream in;
  in.open_memory("TLIST(a1),\"2000\";");
  std::vector<TimeEntry> list;
  ASSERT_EQ(read_time_list(in, list), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].scale, "a1");

  Table t;
  ASSERT_EQ(read_dv_text(rules_table("TIMEVAL(\"year\")=TLIST(a1),\"2000\",\"2001\",\"2002\";\n"), t).code(), kOk);
  EXPECT_EQ(t.variables[1].is_time, 0);
  EXPECT_TRUE(t.time_list.empty());
}

// ---- ELIMINATION ----

// A quoted value names the elimination value whatever follows the closing
// quote.
TEST_F(ReaderRules, EliminationQuotedValueFollowedByAnySeparator) {
  const char* statements[] = {
      "ELIMINATION(\"region\")=\"South\";\n",
      "ELIMINATION(\"region\")=\"South\"\n;\n",
      "ELIMINATION(\"region\")=\"South\",;\n",
  };
  for (const char* s : statements) {
    Table t;
    ASSERT_EQ(read_dv_text(rules_table(s), t).code(), kOk) << s;
    EXPECT_EQ(t.variables[0].elimination_value, 1) << s;
    EXPECT_EQ(t.variables[0].elimination_yes, 0) << s;
  }
  // ")" is kept with the text, which then names no value.
  Table t;
  EXPECT_EQ(read_dv_text(rules_table("ELIMINATION(\"region\")=\"South\");\n"), t).meta, kNoEliminationValue);
}

// ---- KEYS= ----

// The first non-blank character must be N: a TAB or a line end is not a blank.
TEST_F(ReaderRules, KeysNoIsTheFirstNonBlankCharacter) {
  struct Case {
    const char* statement;
    int32_t code;
  };
  const Case cases[] = {
      {"KEYS=NO;\n", kOk},
      {"KEYS=  no;\n", kOk},
      {"KEYS=\tNO;\n", kBadKeys},
      {"KEYS=\nNO;\n", kBadKeys},
      {"KEYS=YES;\n", kBadKeys},
  };
  for (const auto& c : cases) {
    Table t;
    EXPECT_EQ(read_dv_text(rules_table(c.statement), t, false).meta, c.code) << c.statement;
  }
}

// ---- data tokens ----

// Data tokens are decimal numbers: text that only reads as infinity, "not a
// number" or a hexadecimal number is no number, and the data section fails.
TEST_F(ReaderRules, DataTokensThatAreNotDecimalNumbersAreFaults) {
  testing::internal::CaptureStderr();
  for (const char* token : {"inf", "-INF", "nan", "Infinity", "+nan(1)", "0x1A", "1e", "1.2.3", "--1"}) {
    Table t;
    const std::string text =
        rules_table("", "\"2000\",\"2001\",\"2002\"", std::string("DATA=\n1 2 ") + token + " \n4 5 2e1;\n");
    EXPECT_EQ(read_dv_text(text, t).code(), kNotANumber) << token;
  }
  testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace dv
