/*
 * Checks how a table title is put together and cut into lines. The wrap_text tests pass a string
 * and a width and compare the returned lines; the build_title tests make a small table with
 * titled_table, run build_title and read the table's title field. Its last argument holds words
 * parted by semicolons: the first joins the last two names, the second precedes the names, the
 * third introduces the values of a variable without name. Some tests change a field and build
 * again on the same table, so a call must replace the earlier title.
 */
#include "ops/title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dv {
namespace {

using Lines = std::vector<std::string>;

struct WrapCase {
  const char* what;
  std::string text;
  int width;
  Lines expected;
};

TEST(WrapText, TableOfCases) {
  // A blank within the width wins over one right after it: "aa bbbbbbb cc" has a blank as its
  // eleventh character, yet the break comes after "aa".
  const WrapCase cases[] = {
      {"fits", "short", 10, {"short"}},
      {"exactly the width", "abcdefghij", 10, {"abcdefghij"}},
      {"empty text gives no line", "", 10, {}},
      {"break at the last blank", "aaaa bbbb cccc", 10, {"aaaa bbbb", "cccc"}},
      {"last blank inside the first width characters", "aa bbbbbbb cc", 10, {"aa", "bbbbbbb cc"}},
      {"no blank: hyphen after width-1", "abcdefghijklmno", 10, {"abcdefghi-", "jklmno"}},
      {"blank right after the width: cut there, blank skipped", "abcdefghij klm", 10, {"abcdefghij", "klm"}},
      {"comma as the width-th character", "abcdefghi,jklm", 10, {"abcdefghi,", "jklm"}},
      {"comma after the width: only one skipped", "abcdefghij,,klm", 10, {"abcdefghij", ",klm"}},
      {"period after the width", "abcdefghij.", 10, {"abcdefghij"}},
      {"long word over several lines", std::string(25, 'x'), 10,
       {std::string(9, 'x') + "-", std::string(9, 'x') + "-", std::string(7, 'x')}},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap_text(c.text, c.width), c.expected) << c.what;
}

TEST(WrapText, SplitsAtTheLastBlankBeforeColumn73) {
  // 70 characters, a blank at column 71, then a word: the break falls at column 71.
  std::string first = std::string(30, 'a') + " " + std::string(39, 'b');
  std::string text = first + " cccccc dddd";
  EXPECT_EQ(wrap_text(text, 72), (Lines{first, "cccccc dddd"}));
  // A blank in column 73 does not count: the break is at the last blank before it.
  std::string b41 = std::string(30, 'a') + " " + std::string(41, 'b');
  // b41 fills all 72 columns, so the cut falls at column 31 and the 41 letters move down whole.
  EXPECT_EQ(wrap_text(b41 + " tail", 72), (Lines{std::string(30, 'a'), std::string(41, 'b') + " tail"}));
  std::string word(80, 'w');
  // The hyphen takes column 72, which leaves 71 letters before it and 80 - 71 = 9 for the second
  // line.
  EXPECT_EQ(wrap_text(word, 72), (Lines{std::string(71, 'w') + "-", std::string(9, 'w')}));
}

// A std::nullopt among the names gives a variable without name; values are left for the test to
// add.
Table titled_table(std::vector<Text> names) {
  Table t;
  t.contents = "Population";
  t.units = "persons";
  for (auto& n : names) {
    Variable v;
    v.name = n;
    t.variables.push_back(v);
  }
  return t;
}

TEST(BuildTitle, NamesTheVariablesWithTheTitleWords) {
  struct Case {
    const char* what;
    std::vector<Text> names;
    Lines expected;
  } cases[] = {
      {"three variables", {"region", "sex", "year"}, {"Population by region, sex and year"}},
      {"two variables", {"region", "year"}, {"Population by region and year"}},
      {"one variable", {"region"}, {"Population by region"}},
      {"no variable", {}, {"Population"}},
  };
  for (auto& c : cases) {
    Table t = titled_table(c.names);
    build_title(t, 72, "and;by;distributed by;unused");
    EXPECT_EQ(t.title, c.expected) << c.what;
  }
}

TEST(BuildTitle, UsesUnitsWithoutContentsButNeverTheQuestionMark) {
  Table t = titled_table({"region"});
  t.contents.reset();
  build_title(t, 72, "and;by;distributed by");
  EXPECT_EQ(t.title, Lines{"persons by region"});
  t.units = "?";
  build_title(t, 72, "and;by;distributed by");
  // The "?" counts as no text, but the blank before "by" stays.
  EXPECT_EQ(t.title, Lines{" by region"});
}

TEST(BuildTitle, ListsTheValuesOfTheVariableWithoutName) {
  Table t = titled_table({"region", std::nullopt});
  for (const char* text : {"persons", "households", "dwellings"}) {
    Value val;
    val.text = text;
    t.variables[1].values.push_back(val);
  }
  build_title(t, 72, "and;by;distributed;x");
  // The "by" after "distributed" is the second title word, used once more.
  EXPECT_EQ(t.title, (Lines{"Population by region.", "distributed by persons, households and dwellings."}));

  // With a single value left there is nothing to join, so neither comma nor "and" may appear.
  t.variables[1].values.resize(1);
  build_title(t, 72, "and;by;distributed;x");
  EXPECT_EQ(t.title, (Lines{"Population by region.", "distributed by persons."}));
}

TEST(BuildTitle, WrapsPast72Columns) {
  Table t = titled_table({"region of residence at the end of the year", "sex", "age in one-year classes",
                          "country of birth"});
  build_title(t, 72, "and;by;x");
  // The first line ends at column 69; "one-year" would run to column 78, so it moves down whole.
  EXPECT_EQ(t.title, (Lines{"Population by region of residence at the end of the year, sex, age in",
                            "one-year classes and country of birth"}));
}

TEST(BuildTitle, DescriptionDefaultMakesTheDescriptionTheTitle) {
  Table t = titled_table({"region"});
  t.description = {"Population of the regions", "at the end of the year"};
  build_title(t, 72, "and;by;x");
  EXPECT_EQ(t.title, Lines{"Population by region"});  // DESCRIPTIONDEFAULT not YES
  t.description_default = 1;
  build_title(t, 72, "and;by;x");
  // The description lines are joined with one blank, and the variable names no longer take part.
  EXPECT_EQ(t.title, Lines{"Population of the regions at the end of the year"});
}

TEST(BuildTitle, MissingTitleWordsAreEmpty) {
  Table t = titled_table({"region", "year"});
  build_title(t, 72, "");
  // Each empty word keeps the blank on both sides of it, hence the double blanks.
  EXPECT_EQ(t.title, Lines{"Population  region  year"});
}

}  // namespace
}  // namespace dv
