// selvalues end to end: small DV files in a scratch directory, the output
// compared byte for byte with texts derived by hand.
#include "ops/selection.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "../test_files.h"

namespace {

namespace fs = std::filesystem;

using dv::test::crlf;

// Each test in a scratch folder of its own.
class Selvalues : public ::testing::Test, protected dv::test::ScratchDir {
 protected:
  Selvalues() : ScratchDir("selvalues_test") {}

  // selvalues with up to three selection strings and the usual title words.
  static int32_t run(const std::string& in, const std::string& out, const char* s1, const char* s2 = nullptr,
                     const char* s3 = nullptr, int32_t secrecy = 0, int32_t keep_description = 0) {
    // The selection strings are matched to variables by position, stub variables first and then
    // the heading, so for kPopulation s1 picks regions, s2 sexes and s3 years. Each string lists
    // 1-based value numbers, as in "1,3". The fixed title words supply the "and" and "by" seen in
    // rebuilt titles such as "Population by region and year".
    return selvalues(in.c_str(), out.c_str(), "and;by;distributed;x", s1, s2, s3, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     secrecy, "", keep_description);
  }
};

// Three regions by two sexes give six rows of three years, and the cells are numbered 1 to 18 in
// file order, so an output number tells which input cells it came from: North men hold 1 2 3,
// North women 4 5 6, East women 16 17 18. Other tests cut or replace pieces found by searching for
// "MATRIX", "SUBJECT-AREA" and "4 5 6", so the first occurrence of each has to stay where it is.
const char kPopulation[] =
    "CHARSET=\"ANSI\";\n"
    "MATRIX=\"TAB01\";\n"
    "SUBJECT-AREA=\"Population\";\n"
    "SUBJECT-CODE=\"BE\";\n"
    "TITLE=\"Population by region, sex and year\";\n"
    "CONTENTS=\"Population\";\n"
    "UNITS=\"persons\";\n"
    "DECIMALS=0;\n"
    "STUB=\"region\",\"sex\";\n"
    "HEADING=\"year\";\n"
    "VALUES(\"region\")=\"North\",\"South\",\"East\";\n"
    "VALUES(\"sex\")=\"men\",\"women\";\n"
    "VALUES(\"year\")=\"2001\",\"2002\",\"2003\";\n"
    "TIMEVAL(\"year\")=TLIST(A1),\"2001\",\"2002\",\"2003\";\n"
    "ELIMINATION(\"sex\")=YES;\n"
    "CELLNOTE(\"North\",\"*\",\"2001\")=\"Note A\";\n"
    "CELLNOTE(\"*\",\"men\",\"*\")=\"Note B\";\n"
    "CELLNOTE(\"*\",\"*\",\"2002\")=\"Note C\";\n"
    "DATA=\n"
    "1 2 3 \n4 5 6 \n7 8 9 \n10 11 12 \n13 14 15 \n16 17 18;\n";

TEST_F(Selvalues, SummedEliminationWithTimeRunAndCellNotes) {
  std::string in = write("pop.dv", kPopulation);
  // The empty string for sex picks no value, so the variable leaves the table and its values are
  // added together, which ELIMINATION=YES permits.
  ASSERT_EQ(run(in, path("out.dv"), "1,3", "", "2,3"), 0);
  // North is 2+5=7 and 3+6=9, East is 14+17=31 and 15+18=33. Note A is tied to 2001, which was not
  // chosen, and Note B to men, which no longer exists as a value, so both go. Note C stays, but
  // its key shrinks from three places to two because sex is gone. TITLE is rebuilt from CONTENTS
  // and the remaining variables, and TIMEVAL is cut to the same years as VALUES.
  EXPECT_EQ(read("out.dv"), crlf("CHARSET=\"ANSI\";\n"
                                       "DORVEN-VERSION=\"2006\";\n"
                                       "DECIMALS=0;\n"
                                       "SHOWDECIMALS=0;\n"
                                       "MATRIX=\"TAB01\";\n"
                                       "SUBJECT-AREA=\"Population\";\n"
                                       "SUBJECT-CODE=\"BE\";\n"
                                       "TITLE=\"Population by region and year\";\n"
                                       "CONTENTS=\"Population\";\n"
                                       "UNITS=\"persons\";\n"
                                       "STUB=\"region\";\n"
                                       "HEADING=\"year\";\n"
                                       "VALUES(\"region\")=\"North\",\"East\";\n"
                                       "VALUES(\"year\")=\"2002\",\"2003\";\n"
                                       "TIMEVAL(\"year\")=TLIST(A1),\"2002\",\"2003\";\n"
                                       "CELLNOTE(\"*\", \"2002\")=\"Note C\";\n"
                                       "DATA=\n"
                                       "7 9 \n"
                                       "31 33;\n"));
}

TEST_F(Selvalues, AllValuesChosenKeepTheTableAndEliminationYes) {
  std::string in = write("pop.dv", kPopulation);
  // With sex kept as a variable nothing is summed, so all 18 cells come through unchanged and only
  // their division into lines differs from the input.
  ASSERT_EQ(run(in, path("out.dv"), "1,2,3", "1,2", "1,2,3"), 0);
  std::string out = read("out.dv");
  EXPECT_NE(out.find(crlf("ELIMINATION(\"sex\")=YES;\n")), std::string::npos);
  EXPECT_NE(out.find(crlf("TIMEVAL(\"year\")=TLIST(A1),\"2001\",\"2002\",\"2003\";\n")), std::string::npos);
  EXPECT_NE(out.find(crlf("TITLE=\"Population by region, sex and year\";\n")), std::string::npos);
  // One line per stub cell count (region x sex = 6 cells), three lines.
  EXPECT_NE(out.find(crlf("DATA=\n1 2 3 4 5 6 \n7 8 9 10 11 12 \n13 14 15 16 17 18;\n")), std::string::npos);
}

TEST_F(Selvalues, SortVariableBecomesUnitsAndSecrecyHidesSmallCounts) {
  std::string in = write("share.dv",
                         "CHARSET=\"ANSI\";\n"
                         "MATRIX=\"TAB03\";\n"
                         "SUBJECT-AREA=\"Population\";\n"
                         "SUBJECT-CODE=\"BE\";\n"
                         "TITLE=\"Share\";\n"
                         "CONTENTS=\"Share\";\n"
                         "UNITS=\"x\";\n"
                         "DECIMALS=0;\n"
                         "STUB=\"region\";\n"
                         "HEADING=\"$$SORT\";\n"
                         "VALUES(\"region\")=\"North\",\"South\";\n"
                         "VALUES(\"$$SORT\")=\"persons\",\"percent\";\n"
                         "DATA=\n"
                         "1 2 \n2 50;\n");
  // Picking one value of $$SORT removes that variable and moves its text, "percent", into UNITS in
  // place of "x". The second column, 2 and 50, is what remains; with secrecy set to 1 the 2 is
  // written as 3 while 50 is untouched. With no HEADING left, the two stub cells share one data
  // line.
  ASSERT_EQ(run(in, path("out.dv"), "1,2", "2", nullptr, 1), 0);
  EXPECT_EQ(read("out.dv"), crlf("CHARSET=\"ANSI\";\n"
                                       "DORVEN-VERSION=\"2006\";\n"
                                       "DECIMALS=0;\n"
                                       "SHOWDECIMALS=0;\n"
                                       "MATRIX=\"TAB03\";\n"
                                       "SUBJECT-AREA=\"Population\";\n"
                                       "SUBJECT-CODE=\"BE\";\n"
                                       "TITLE=\"Share by region\";\n"
                                       "CONTENTS=\"Share\";\n"
                                       "UNITS=\"percent\";\n"
                                       "STUB=\"region\";\n"
                                       "VALUES(\"region\")=\"North\",\"South\";\n"
                                       "DATA=\n"
                                       "3 50;\n"));
}

TEST_F(Selvalues, KeyedInputRowsNotGivenAreZero) {
  std::string in = write("keyed.dv",
                         "CHARSET=\"ANSI\";\n"
                         "MATRIX=\"TAB04\";\n"
                         "SUBJECT-AREA=\"Population\";\n"
                         "SUBJECT-CODE=\"BE\";\n"
                         "TITLE=\"Population\";\n"
                         "CONTENTS=\"Population\";\n"
                         "UNITS=\"persons\";\n"
                         "DECIMALS=0;\n"
                         "STUB=\"region\";\n"
                         "HEADING=\"year\";\n"
                         "VALUES(\"region\")=\"North\",\"South\",\"East\";\n"
                         "VALUES(\"year\")=\"2001\",\"2002\";\n"
                         "KEYS(\"region\")=VALUES;\n"
                         "DATA=\n"
                         "\"North\",1 2\n"
                         "\"East\",5 6;\n");
  // South is selected but has no keyed row, so it must appear as 0 0 rather than be skipped or
  // take the next row, which is East's 5 6. The output is in the plain form, without KEYS, so each
  // row's place alone says which region it belongs to.
  ASSERT_EQ(run(in, path("out.dv"), "1,2", "1,2"), 0);
  EXPECT_EQ(read("out.dv"), crlf("CHARSET=\"ANSI\";\n"
                                       "DORVEN-VERSION=\"2006\";\n"
                                       "DECIMALS=0;\n"
                                       "SHOWDECIMALS=0;\n"
                                       "MATRIX=\"TAB04\";\n"
                                       "SUBJECT-AREA=\"Population\";\n"
                                       "SUBJECT-CODE=\"BE\";\n"
                                       "TITLE=\"Population by region and year\";\n"
                                       "CONTENTS=\"Population\";\n"
                                       "UNITS=\"persons\";\n"
                                       "STUB=\"region\";\n"
                                       "HEADING=\"year\";\n"
                                       "VALUES(\"region\")=\"North\",\"South\";\n"
                                       "VALUES(\"year\")=\"2001\",\"2002\";\n"
                                       "DATA=\n"
                                       "1 2 \n"
                                       "0 0;\n"));
}

// Both contents carry their own UNITS and LAST-UPDATED, while the table-wide UNITS says "various",
// so a test can see which record was carried over. The first literal is wrapped in std::string
// because two plain character pointers cannot be joined with +.
std::string trade(bool description_default) {
  return std::string("CHARSET=\"ANSI\";\n"
                     "MATRIX=\"TAB02\";\n"
                     "SUBJECT-AREA=\"Trade\";\n"
                     "SUBJECT-CODE=\"HA\";\n"
                     "TITLE=\"Trade by item and year\";\n"
                     "DESCRIPTION=\"Trade with other countries\";\n") +
         (description_default ? "DESCRIPTIONDEFAULT=YES;\n" : "") +
         "CONTENTS=\"Trade\";\n"
         "UNITS=\"various\";\n"
         "DECIMALS=1;\n"
         "STUB=\"item\";\n"
         "HEADING=\"year\";\n"
         "CONTVARIABLE=\"item\";\n"
         "VALUES(\"item\")=\"Exports\",\"Imports\";\n"
         "VALUES(\"year\")=\"2001\",\"2002\";\n"
         "UNITS(\"Exports\")=\"million\";\n"
         "UNITS(\"Imports\")=\"thousand\";\n"
         "LAST-UPDATED(\"Exports\")=\"20050101 09:00\";\n"
         "LAST-UPDATED(\"Imports\")=\"20050202 10:00\";\n"
         "DATA=\n"
         "1.5 2.5 \n3.5 4.5;\n";
}

// The content variable cut to one value, with DESCRIPTION dropped, kept or made the title.
TEST_F(Selvalues, ContentVariableReducedAndDescription) {
  // SHOWDECIMALS is not in the input; it is written with the value of DECIMALS, here 1.
  const std::string head =
      "CHARSET=\"ANSI\";\n"
      "DORVEN-VERSION=\"2006\";\n"
      "DECIMALS=1;\n"
      "SHOWDECIMALS=1;\n"
      "MATRIX=\"TAB02\";\n"
      "SUBJECT-AREA=\"Trade\";\n"
      "SUBJECT-CODE=\"HA\";\n";
  // With only Imports left, its own records become table-wide: UNITS turns from "various" into
  // "thousand", LAST-UPDATED loses its key, and CONTVARIABLE disappears although item stays in the
  // stub. The stub now has a single cell, so each data line holds one number even though there are
  // two years.
  const std::string tail =
      "UNITS=\"thousand\";\n"
      "STUB=\"item\";\n"
      "HEADING=\"year\";\n"
      "VALUES(\"item\")=\"Imports\";\n"
      "VALUES(\"year\")=\"2001\",\"2002\";\n"
      "LAST-UPDATED=\"20050202 10:00\";\n"
      "DATA=\n"
      "3.5 \n"
      "4.5;\n";
  struct Case {
    const char* what;
    bool description_default;
    int32_t keep;
    // The lines expected between head and tail, the only part that differs between the cases. In
    // the last case DESCRIPTION survives although keep is 0, because DESCRIPTIONDEFAULT=YES makes
    // its text the title.
    std::string middle;
  } cases[] = {
      {"dropped", false, 0, "TITLE=\"Trade by item and year\";\nCONTENTS=\"Trade\";\n"},
      {"kept", false, 1,
       "DESCRIPTION=\"Trade with other countries\";\nTITLE=\"Trade by item and year\";\nCONTENTS=\"Trade\";\n"},
      {"made the title", true, 0,
       "DESCRIPTION=\"Trade with other countries\";\nTITLE=\"Trade with other countries\";\nCONTENTS=\"Trade\";\n"
       "DESCRIPTIONDEFAULT=YES;\n"},
  };
  for (const auto& c : cases) {
    std::string in = write("trade.dv", trade(c.description_default));
    ASSERT_EQ(run(in, path("out.dv"), "2", "1,2", nullptr, 0, c.keep), 0) << c.what;
    EXPECT_EQ(read("out.dv"), crlf(head + c.middle + tail)) << c.what;
  }
}

TEST_F(Selvalues, SameFileForInputAndOutputIsRefused) {
  std::string in = write("pop.dv", kPopulation);
  fs::create_symlink(in, path("link.dv"));
  fs::create_hard_link(in, path("hard.dv"));
  // Four ways to name one file. Comparing path strings catches only the first, and resolving dots
  // and symbolic links still misses the hard link, which is a separate directory entry for the
  // same file; the identity of the file itself has to be compared.
  const std::string outs[] = {in, (dir() / "." / "pop.dv").string(), path("link.dv"), path("hard.dv")};
  for (const auto& out : outs) {
    EXPECT_EQ(run(in, out, "1", "1", "1"), 713) << out;
    // Checked after every attempt, since opening the output for writing before the refusal would
    // already have emptied the input.
    EXPECT_EQ(read("pop.dv"), kPopulation) << out;
  }
}

TEST_F(Selvalues, FailuresLeaveNoOutputFile) {
  std::string in = write("pop.dv", kPopulation);
  EXPECT_EQ(run(path("missing.dv"), path("out.dv"), "1"), 400);
  EXPECT_EQ(run(in, path("no/such/dir/out.dv"), "1"), 400);

  std::string bad = kPopulation;
  // Erases from MATRIX up to SUBJECT-AREA, which removes exactly the MATRIX statement with its
  // line end.
  bad.erase(bad.find("MATRIX"), bad.find("SUBJECT-AREA") - bad.find("MATRIX"));
  EXPECT_EQ(run(write("bad.dv", bad), path("out.dv"), "1"), 131);  // the reader's code
  // This also covers the call with the missing input above, which named the same output path.
  EXPECT_FALSE(fs::exists(path("out.dv")));

  std::string long_token = kPopulation;
  // Turns the 4 of North women, 2001, into a token of thirty digits. The selection below sums the
  // sexes for 2001, so this cell is one that the result needs.
  long_token.replace(long_token.find("4 5 6"), 1, std::string(30, '4'));
  EXPECT_EQ(run(write("long.dv", long_token), path("out.dv"), "1,2,3", "", "1"), 1);
  EXPECT_FALSE(fs::exists(path("out.dv")));
}

// A write that fails part-way (here the file size limit) reports 410 and
// removes the partial output.
TEST_F(Selvalues, FailedWriteReportsOutputErrorAndRemovesTheFile) {
  std::string in = write("pop.dv", kPopulation);
  std::string out = path("out.dv");
  // The size limit applies to a whole process, so it is set in a child and the test runner keeps
  // its own. The input is written before this point because it too is longer than the limit.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write past the limit
    // fail with an error that selvalues can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    // _exit skips destructors, exit handlers and the flushing of stream buffers copied from the
    // parent, none of which may run a second time in the child. The exit status carries the
    // result, as a failed expectation here would not reach the parent.
    _exit(run(in, out, "1,2,3", "1,2", "1,2,3") == 410 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // False if a signal ended the child, in which case the exit status below would mean nothing.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
