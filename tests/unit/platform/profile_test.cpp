#include "platform/profile.h"

#include <gtest/gtest.h>

#include <string>

#include "../test_files.h"

namespace dv {
namespace {

// Each test in a scratch folder of its own.
class ProfileTest : public ::testing::Test, protected test::ScratchDir {
 protected:
  ProfileTest() : ScratchDir("profile_test") {}
};

TEST_F(ProfileTest, NamesMatchWithoutCaseAndFirstMatchWins) {
  ProfileFile p(write("q.ini",
                      "[Files]\r\n"
                      "Infile=first.dv\r\n"
                      "INFILE=second.dv\r\n"
                      "[files]\r\n"
                      "Outfile=hidden.dv\r\n"
                      "[Query]\r\n"
                      "function=selvalues\r\n"));
  ASSERT_TRUE(p.loaded());
  EXPECT_EQ(p.get_string("FILES", "infile", "", 1000), "first.dv");
  // Only the first section of a name is searched.
  EXPECT_EQ(p.get_string("Files", "Outfile", "none", 1000), "none");
  EXPECT_EQ(p.get_string("query", "FUNCTION", "", 100), "selvalues");
}

TEST_F(ProfileTest, ValuesAreTrimmedAndLoseOnePairOfQuotes) {
  ProfileFile p(write("q.ini",
                      "  [ Data ]  \n"
                      "  rounding \t=  10  \n"
                      "quoted=\"  a b  \"\n"
                      "twice=\"\"x\"\"\n"
                      "half=\"open\n"
                      "lone=\"\n"
                      "inner=a\"b\"\n"
                      "eq=a=b\n"));
  EXPECT_EQ(p.get_string("Data", "rounding", "", 10), "10");
  EXPECT_EQ(p.get_string("Data", "quoted", "", 100), "  a b  ");
  EXPECT_EQ(p.get_string("Data", "twice", "", 100), "\"x\"");
  EXPECT_EQ(p.get_string("Data", "half", "", 100), "\"open");
  EXPECT_EQ(p.get_string("Data", "lone", "", 100), "\"");
  EXPECT_EQ(p.get_string("Data", "inner", "", 100), "a\"b\"");
  EXPECT_EQ(p.get_string("Data", "eq", "", 100), "a=b");
}

TEST_F(ProfileTest, MissingKeysGiveTheDefaultAndEmptyValuesStayEmpty) {
  ProfileFile p(write("q.ini", "[Files]\nInfile=\nNoEquals\nOutfile=\"\"\nkeyonly=x\n"));
  EXPECT_EQ(p.get_string("Files", "Errorfile", "*", 10), "*");
  EXPECT_EQ(p.get_string("Nosection", "Infile", "*", 10), "*");
  // Present but empty: the empty text, not the default, and not "present".
  EXPECT_EQ(p.get_string("Files", "Infile", "*", 10), "");
  EXPECT_FALSE(p.has("Files", "Infile"));
  EXPECT_FALSE(p.has("Files", "Outfile"));
  EXPECT_TRUE(p.has("Files", "keyonly"));
  // A line without "=" is a key without value: the default.
  EXPECT_EQ(p.get_string("Files", "NoEquals", "*", 10), "*");
  EXPECT_FALSE(p.has("Files", "NoEquals"));
}

TEST_F(ProfileTest, ValueIsCutToSizeLessOne) {
  ProfileFile p(write("q.ini", "[D]\nSymbol1=abcdefghijkl\n"));
  EXPECT_EQ(p.get_string("D", "Symbol1", "", 10), "abcdefghi");
  EXPECT_EQ(p.get_string("D", "Symbol1", "", 1), "");
  EXPECT_EQ(p.get_string("D", "Symbol1", "", 0), "");
  // The default is cut the same way.
  EXPECT_EQ(p.get_string("D", "missing", "0123456789", 4), "012");
}

TEST_F(ProfileTest, IntegersStopAtTheFirstNonDigit) {
  ProfileFile p(write("q.ini", "[D]\na=12abc\nb=abc\nc=\nd= -7\ne=+5\nf=3.9\ng=\"42\"\n"));
  struct Case {
    const char* key;
    int32_t want;
  } cases[] = {{"a", 12}, {"b", 0}, {"c", 99}, {"d", -7}, {"e", 5}, {"f", 3}, {"g", 42}, {"missing", 99}};
  for (const Case& c : cases) EXPECT_EQ(p.get_int("D", c.key, 99), c.want) << c.key;
}

TEST_F(ProfileTest, UnreadableFileIsAnEmptyProfile) {
  ProfileFile p(path("absent.ini"));
  EXPECT_FALSE(p.loaded());
  EXPECT_EQ(p.get_string("Files", "Infile", "def", 100), "def");
  EXPECT_EQ(p.get_int("Data", "NoOfVar", 3), 3);
}

TEST_F(ProfileTest, KeysBeforeAnySectionBelongToNoneAndCommentsAreSkipped) {
  ProfileFile p(write("q.ini", "Infile=x\n[Files]\n; Outfile=comment\n  ;Outfile=comment\nOutfile=y"));
  EXPECT_EQ(p.get_string("Files", "Infile", "-", 10), "-");
  EXPECT_EQ(p.get_string("Files", "Outfile", "-", 10), "y");  // last line without line end
}

TEST_F(ProfileTest, WriteCreatesFileAndSection) {
  const std::string file = path("new.ini");
  ASSERT_TRUE(write_profile_string(file, "Files", "Infile", "a.dv"));
  EXPECT_EQ(read("new.ini"), "[Files]\r\nInfile=a.dv\r\n");
  ASSERT_TRUE(write_profile_string(file, "Query", "Function", "selvalues"));
  ASSERT_TRUE(write_profile_string(file, "files", "Outfile", "b.dv"));
  EXPECT_EQ(read("new.ini"), "[Files]\r\nInfile=a.dv\r\nOutfile=b.dv\r\n[Query]\r\nFunction=selvalues\r\n");
  ProfileFile p(file);
  EXPECT_EQ(p.get_string("Files", "Outfile", "", 100), "b.dv");
}

TEST_F(ProfileTest, WriteReplacesFirstKeyAndKeepsTheRest) {
  const std::string file = write("old.ini", "; comment\n[A]\nx = 1\n\n[B]\nX=first\nx=second\ny=2\n\n[C]\nz=3");
  ASSERT_TRUE(write_profile_string(file, "b", "X", "new"));
  ASSERT_TRUE(write_profile_string(file, "A", "w", "9"));
  ASSERT_TRUE(write_profile_string(file, "C", "q", "4"));
  EXPECT_EQ(read("old.ini"), "; comment\n[A]\nx = 1\nw=9\n\n[B]\nX=new\nx=second\ny=2\n\n[C]\nz=3\nq=4\n");
  EXPECT_FALSE(exists("old.ini.tmp"));
}

TEST_F(ProfileTest, WriteIntoMissingFolderFails) {
  EXPECT_FALSE(write_profile_string(path("no/such.ini"), "A", "b", "c"));
}

}  // namespace
}  // namespace dv
