/*
 * Checks the functions that turn the keys of an INI query into argument values, without running a
 * query or calling any function of the program. Most tests write a query text to a file, load it
 * as a ProfileFile and compare what one reader returns. The cases centre on the difference between
 * a missing key, an empty key and a malformed one, and on the length limits. The time variable
 * test needs no query and works on a Table built in memory.
 */
#include <gtest/gtest.h>

#include <string>

#include "batch/ini_query.h"
#include "../test_files.h"

namespace dv {
namespace {

class IniKeysTest : public ::testing::Test {
 protected:
  // The query file `content`, written to the test's scratch folder and loaded.
  ProfileFile query(const std::string& content) { return ProfileFile(scratch_.write("query.ini", content)); }

  test::ScratchDir scratch_{"ini_keys_test"};
};

TEST_F(IniKeysTest, Delimiter) {
  // Only the exact lower-case word "tab" becomes the tab character; other spellings are taken as
  // literal text. An empty key and a missing one both give a blank.
  struct Case {
    const char* ini;
    const char* want;
  } cases[] = {
      {"[Data]\ndelim=tab\n", "\t"},
      {"[Data]\ndelim=TAB\n", "TAB"},
      {"[Data]\ndelim=Tab\n", "Tab"},
      {"[Data]\ndelim=\n", " "},
      {"[Data]\n", " "},
      {"[Data]\ndelim=;\n", ";"},
      {"[Data]\ndelim=0123456789abc\n", "012345678"},  // 9 characters kept
  };
  for (const Case& c : cases) EXPECT_EQ(delimiter(query(c.ini)), c.want) << c.ini;
}

TEST_F(IniKeysTest, RoundingIsOnOnlyForALeadingOne) {
  // The first character alone decides, not the number: "10" is on, while "01" is off although its
  // value is 1.
  struct Case {
    const char* ini;
    int32_t want;
  } cases[] = {
      {"[Data]\nrounding=10\n", 1}, {"[Data]\nrounding=1\n", 1}, {"[Data]\nrounding=0\n", 0},
      {"[Data]\nrounding=01\n", 0}, {"[Data]\nrounding=\n", 0},  {"[Data]\n", 0},
      {"[Data]\nrounding=yes\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(rounding_flag(query(c.ini)), c.want) << c.ini;
}

TEST_F(IniKeysTest, SymbolList) {
  // By default symbol N is N dots, for 1 to 7, and the nil symbol closes the list as "-".
  EXPECT_EQ(symbol_list(query("[Data]\n")), ".;..;...;....;.....;......;.......;-");
  // An empty Symbol7 stays empty, seen as the two adjacent semicolons, and does not fall back to
  // its seven dots.
  EXPECT_EQ(symbol_list(query("[Data]\nSymbol2=n.a.\nSymbolnil=0\nSymbol7=\n")),
            ".;n.a.;...;....;.....;......;;0");
  // Each symbol keeps 9 characters.
  EXPECT_EQ(symbol_list(query("[data]\nsymbol1=ABCDEFGHIJKL\n")), "ABCDEFGHI;..;...;....;.....;......;.......;-");
}

TEST_F(IniKeysTest, TitleWordsAreCutTo99InAll) {
  // Equal words are both kept, since a word is known by its place in the list.
  EXPECT_EQ(title_words(query("[Texts]\nText1=and\nText2=by\nText3=by\nText4=unit\n")), "and;by;by;unit");
  EXPECT_EQ(title_words(query("")), ";;;");
  std::string long_word(90, 'x');
  std::string t = title_words(query("[Texts]\nText1=" + long_word + "\nText2=" + long_word + "\n"));
  // 90 characters, the semicolon and 8 more make 99, so the cut falls inside the second word and
  // the last two separators are lost.
  EXPECT_EQ(t, long_word + ";" + std::string(8, 'x'));
}

TEST_F(IniKeysTest, NumericKeysUseTheirDefaultTextOnlyWhenMissing) {
  ProfileFile q = query("[Data]\nrowlength=\npagelength=60x\nNoOfVar=abc\n");
  EXPECT_EQ(read_num(q, key::Rowlength), 0);  // present but empty
  EXPECT_EQ(read_num(q, key::Pagelength), 60);
  EXPECT_EQ(read_num(q, key::Stubtype), 1);  // missing: default "1"
  EXPECT_EQ(read_num(q, key::NoOfVar), 0);
  EXPECT_EQ(read_text(q, key::Textfile), "*");
  // has_key is false for a key that is present but empty, whereas read_num above does tell the two
  // apart: empty gives 0, missing gives the default.
  EXPECT_FALSE(has_key(q, key::Rowlength));
}

TEST_F(IniKeysTest, SelectionStrings) {
  // ELIM in any letter case adds no text, and each later value brings its own comma in front. So
  // ELIM then 3 gives ",3", while 2, Elim, 5 gives "2,5". Only the whole word counts: ELIMX is an
  // ordinary value.
  struct Case {
    const char* section;
    const char* want;
  } cases[] = {
      {"Value1=1\nValue2=3\nValue3=4\n", "1,3,4"},
      {"Value1=ELIM\nValue2=3\n", ",3"},
      {"Value1=elim\n", ""},
      {"Value1=2\nValue2=Elim\nValue3=5\n", "2,5"},
      {"Value1=1\nValue2=\nValue3=4\n", "1"},  // stops at the first empty key
      {"Value1=1\nValue3=4\n", "1"},           // and at the first missing key
      {"Value1=ELIMX\n", "ELIMX"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(selection_string(query(std::string("[Var2]\n") + c.section), 2), c.want) << c.section;
  }
}

TEST_F(IniKeysTest, SelectionStringKeepsOnlyWholeEntriesWithin59999) {
  // Entries of five digits: 10,000 of them with their commas fill exactly
  // 59,999 characters; the 10,001st does not fit and is not cut.
  std::string ini = "[Var1]\n";
  // The entries run from 10001 to 20001, so the 10,000th and last one that fits is 20000. The
  // length is 10,000 * 5 digits + 9,999 commas.
  for (int j = 1; j <= 10001; ++j) ini += "Value" + std::to_string(j) + "=" + std::to_string(10000 + j) + "\n";
  std::string s = selection_string(query(ini), 1);
  EXPECT_EQ(s.size(), kSelectionStringMax);
  EXPECT_EQ(s.substr(s.size() - 6), ",20000");
  // A single value of 999 characters comes through whole, and the full list of [Var1] takes
  // nothing from the room of [Var2].
  ini += "[Var2]\nValue1=1\nValue2=" + std::string(999, '9') + "\n";
  EXPECT_EQ(selection_string(query(ini), 2), "1," + std::string(999, '9'));
}

TEST_F(IniKeysTest, TimeOptions) {
  // With 8 periods, option 1 gives the latest one whatever Value1 says. Option 2 counts the keys
  // up to the first empty one and takes that many latest periods: three keys give 6,7,8. Option 3
  // runs from Value1 to the last period, and a start beyond it, such as 9, stands alone.
  struct Case {
    const char* section;
    int32_t option;
    int32_t count;
    const char* want;
  } cases[] = {
      {"Value1=2\n", 1, 8, "8"},
      {"Value1=1\nValue2=2\nValue3=3\n", 2, 8, "6,7,8"},
      {"Value1=x\nValue2=\nValue3=3\n", 2, 8, "8"},
      {"Value1=5\n", 3, 8, "5,6,7,8"},
      {"Value1=9\n", 3, 8, "9"},
      {"Value1=8\n", 3, 8, "8"},
      {"Value1=05\n", 3, 7, "05,6,7"},  // the first entry as written
  };
  for (const Case& c : cases) {
    EXPECT_EQ(time_selection_string(query(std::string("[Var1]\n") + c.section), 1, c.option, c.count), c.want)
        << c.section << " option " << c.option;
  }
}

TEST_F(IniKeysTest, SelectionStringSlots) {
  ProfileFile q = query(
      "[Var1]\nValue1=1\n[Var2]\nValue1=ELIM\n[Var3]\nValue1=2\nValue2=3\n[Var4]\nValue1=7\n");
  // Position 3, counted from 1, with 4 values; its string is therefore s[2].
  TimeVariable tv{3, 4};
  SelectionStrings s = selection_strings(q, 3, 0, tv);
  EXPECT_EQ(s[0], "1");
  EXPECT_EQ(s[1], "");  // eliminated: present but empty
  EXPECT_EQ(s[2], "2,3");
  // A slot beyond the variable count has no value at all, unlike the empty string of an eliminated
  // variable. [Var4] is in the query but the count of 3 leaves it out.
  for (int i = 3; i < kSelectionSlots; ++i) EXPECT_FALSE(s[i].has_value()) << i;

  // Time option 2 rewrites only the time variable's string.
  s = selection_strings(q, 4, 2, tv);
  EXPECT_EQ(s[0], "1");
  // Two keys in [Var3] ask for the two latest of 4 periods, so "2,3" becomes "3,4".
  EXPECT_EQ(s[2], "3,4");
  EXPECT_EQ(s[3], "7");

  // More variables than slots: only 16 strings.
  std::string many;
  for (int i = 1; i <= 20; ++i) many += "[Var" + std::to_string(i) + "]\nValue1=" + std::to_string(i) + "\n";
  s = selection_strings(query(many), 20, 0, TimeVariable{});
  EXPECT_EQ(s[15], "16");
}

TEST_F(IniKeysTest, TimeVariableIsTheFirstWithATimeList) {
  Table t;
  t.variables.resize(3);
  // The three counts differ, so a count taken from the wrong variable would show.
  t.variables[0].value_count = 2;
  t.variables[1].value_count = 5;
  t.variables[2].value_count = 4;
  // Positions count from 1, which leaves 0 free to mean that there is no time variable.
  EXPECT_EQ(find_time_variable(t).position, 0);
  t.variables[2].is_time = 1;
  t.time_list.push_back(TimeEntry{"A1", "2001"});
  TimeVariable tv = find_time_variable(t);
  EXPECT_EQ(tv.position, 3);
  EXPECT_EQ(tv.value_count, 4);
  // A variable flagged for time without a time list is no time variable.
  t.time_list.clear();
  EXPECT_EQ(find_time_variable(t).position, 0);
}

TEST_F(IniKeysTest, CalcOptionChecks) {
  // Newvalue is required with InclExcl m but not with u. Operations 12 and 14 also need Order, and
  // an Order of 0 counts as missing.
  struct Case {
    const char* ini;
    int32_t want;
  } cases[] = {
      {"[Query]\nInclExcl=u\n", kNoOperation},
      {"[Query]\nOperation=11\n", kNoInclExcl},
      {"[Query]\nOperation=11\nInclExcl=M\n", kNoNewvalue},
      {"[Query]\nOperation=11\nInclExcl=m\nNewvalue=\n", kNoNewvalue},
      {"[Query]\nOperation=11\nInclExcl=u\n", 0},
      {"[Query]\nOperation=12\nInclExcl=u\n", kOrderMissing},
      {"[Query]\nOperation=14\nInclExcl=u\nOrder=0\n", kOrderMissing},
      {"[Query]\nOperation=14\nInclExcl=u\nOrder=2\n", 0},
  };
  for (const Case& c : cases) {
    // A new object for each case, so that no option of an earlier query carries over.
    CalcOptions o;
    EXPECT_EQ(read_calc_options(query(c.ini), o), c.want) << c.ini;
  }
  CalcOptions o;
  ASSERT_EQ(read_calc_options(query("[Query]\nOperation=21\nInclExcl=M\nNewvalue=Total\nConstant=2\n"), o), 0);
  EXPECT_EQ(o.operation, 21);
  // InclExcl is lower-cased, whereas Newvalue keeps its case.
  EXPECT_EQ(o.incl_excl, "m");
  EXPECT_EQ(o.newvalue, "Total");
  EXPECT_EQ(o.constant, "2");
}

}  // namespace
}  // namespace dv
