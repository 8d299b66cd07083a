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

// A line without "=" is the first line of its key: it hides a real key line
// after it, in any case.
TEST_F(ProfileTest, KeyLineWithoutEqualsBeforeTheRealKey) {
  ProfileFile p(write("q.ini", "[Files]\nInfile\nInfile=real.dv\nOUTFILE\noutfile=out.dv\nError=e.txt\nerror\n"));
  EXPECT_EQ(p.get_string("Files", "Infile", "*", 100), "*");
  EXPECT_FALSE(p.has("Files", "Infile"));
  EXPECT_EQ(p.get_int("Files", "Infile", 7), 7);
  EXPECT_EQ(p.get_string("Files", "Outfile", "*", 100), "*");
  // After a real key line a line without "=" changes nothing.
  EXPECT_EQ(p.get_string("Files", "ERROR", "*", 100), "e.txt");
}

// Lookups in a section of 100,000 keys: indexed, they take no longer than in
// a small one (bench_profile measures it); searched key by key, this test
// alone would run for minutes.
TEST_F(ProfileTest, LargeSectionKeepsFirstMatchAndCaseRules) {
  constexpr int kKeys = 100000;
  std::string text = "[Big]\r\n";
  for (int i = 0; i < kKeys; ++i) text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  for (int i = 0; i < kKeys; i += 1000) text += "KEY" + std::to_string(i) + "=later\r\n";  // never found
  text += "[big]\r\nKey1=hidden section\r\n[Other]\r\nKey1=other\r\n";
  ProfileFile p(write("big.ini", text));
  ASSERT_TRUE(p.loaded());
  int wrong = 0;
  for (int i = 0; i < kKeys; ++i) {
    const std::string key = (i % 2 ? "key" : "KEY") + std::to_string(i);
    if (p.get_int(i % 3 ? "BIG" : "big", key, -1) != i && ++wrong < 5) ADD_FAILURE() << key;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(p.get_string("Big", "Key100000", "*", 100), "*");
  EXPECT_EQ(p.get_string("OTHER", "key1", "*", 100), "other");
}

// A file larger than the cap is refused whole; an endless device is refused
// after cap + 1 bytes instead of being read without end.
TEST_F(ProfileTest, FileAboveTheSizeCapIsRefused) {
  std::string text = "[Files]\nInfile=a.dv\n";
  text.append(kMaxProfileBytes - text.size(), ';');
  ProfileFile at_cap(write("at.ini", text));
  EXPECT_TRUE(at_cap.loaded());
  EXPECT_FALSE(at_cap.too_large());
  EXPECT_EQ(at_cap.get_string("Files", "Infile", "*", 100), "a.dv");

  const std::string over = write("over.ini", text + ";");
  ProfileFile above(over);
  EXPECT_FALSE(above.loaded());
  EXPECT_TRUE(above.too_large());
  EXPECT_EQ(above.get_string("Files", "Infile", "*", 100), "*");
  EXPECT_FALSE(write_profile_string(over, "Files", "Outfile", "b.dv"));
  EXPECT_EQ(read("over.ini").size(), kMaxProfileBytes + 1);

  ProfileFile endless("/dev/zero");
  EXPECT_FALSE(endless.loaded());
  EXPECT_TRUE(endless.too_large());

  ProfileFile absent(path("absent.ini"));
  EXPECT_FALSE(absent.too_large());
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
