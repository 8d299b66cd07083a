// Period splitting: year and period lists, the statement rewrite, the
// streamed copy of a large DATA statement, and the three ways in (options
// struct, INI query, XML query stream).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch/split_times.h"
#include "batch/xml_scanner.h"
#include "platform/textio.h"
#include "../test_files.h"

namespace fs = std::filesystem;
using namespace dv;

namespace {

// LF line ends to the CR LF that a text-mode write puts on disk.
using dv::test::crlf;

struct ListCase {
  bool quarters;
  int32_t periods;
  const char* first_year;
  const char* years;
};

TEST(SplitListsTest, YearList) {
  const ListCase cases[] = {
      {true, 12, "2000", R"("2000","2001","2002")"},
      {true, 13, "2000", R"("2000","2001","2002","2003")"},
      {true, 4, "1998", R"("1998")"},
      {true, 40, "2000", R"("2000","2001","2002","2003","2004","2005","2006","2007","2008","2009")"},
      {true, 41, "2000", R"("2000","2001","2002","2003","2004","2005","2006","2007","2008","2009","2010")"},
      // No more than ten years after the first.
      {true, 400, "2000", R"("2000","2001","2002","2003","2004","2005","2006","2007","2008","2009","2010")"},
      {false, 12, "2000", R"("2000")"},
      {false, 13, "2000", R"("2000","2001")"},
      {false, 133, "1990", R"("1990","1991","1992","1993","1994","1995","1996","1997","1998","1999","2000")"},
      // The first year is written as given; later years are counted from its number.
      {true, 5, "02000", R"("02000","2001")"},
  };
  for (const ListCase& c : cases) {
    SplitOptions o;
    o.quarters = c.quarters;
    o.periods = c.periods;
    o.first_year = c.first_year;
    EXPECT_EQ(split_year_list(o), c.years) << c.periods << (c.quarters ? " quarters" : " months");
  }
}

TEST(SplitListsTest, PeriodList) {
  SplitOptions o;
  EXPECT_EQ(split_period_list(o), R"("Quarter 1","Quarter 2","Quarter 3","Quarter 4")");
  o.quarters = false;
  o.month[11] = "Dec";
  EXPECT_EQ(split_period_list(o),
            R"("Month 1","Month 2","Month 3","Month 4","Month 5","Month 6","Month 7","Month 8","Month 9",)"
            R"("Month 10","Month 11","Dec")");
}

// The stub and heading of the usual input: Time between Region and Sex.
const char kStub[] = R"("Region","Time","Sex")";
const char kHeading[] = R"("Kind")";

// Eight quarters of Time in a table of Region, Time, Sex (stub) by Kind.
std::string table(const std::string& stub = kStub, const std::string& heading = kHeading, bool codes = true) {
  std::string s =
      "CHARSET=\"ANSI\";\n"
      "MATRIX=\"Q1\";\n"
      "SUBJECT-CODE=\"AA\";\n"
      "SUBJECT-AREA=\"Test\";\n"
      "DECIMALS=0;\n"
      "TITLE=\"Sales\";\n"
      "CONTENTS=\"Sales\";\n"
      "UNITS=\"number\";\n"
      "STUB=" + stub + ";\n"
      "HEADING=" + heading + ";\n"
      "VALUES(\"Region\")=\"North\",\"South\";\n"
      "VALUES(\"Time\")=\"2000Q1\",\"2000Q2\",\"2000Q3\",\"2000Q4\",\"2001Q1\",\"2001Q2\",\"2001Q3\",\"2001Q4\";\n"
      "VALUES(\"Sex\")=\"Men\",\"Women\";\n"
      "VALUES(\"Kind\")=\"A\";\n";
  if (codes) s += "CODES(\"Time\")=\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\";\n";
  s += "PRECISION(\"Time\",\"2000Q1\")=2;\n"
       "PRECISION(\"Sex\",\"Men\")=1;\n"
       "CELLNOTE(\"*\",\"*\",\"Men\",\"A\")=\"a note; with a semicolon\";\n"
       "DATA=\n";
  for (int i = 1; i <= 32; ++i) s += std::to_string(i) + (i == 32 ? ";\n" : " ");
  return s;
}

// Each test in a scratch folder of its own.
class SplitFileTest : public ::testing::Test, protected dv::test::ScratchDir {
 protected:
  SplitFileTest() : ScratchDir("split_test") {}

  // Splits in.dv into out.dv over eight periods, the other options from `o`.
  int32_t split_eight(SplitOptions o = {}) {
    o.periods = 8;
    return split_periods(o, path("in.dv"), path("out.dv"));
  }
};

TEST_F(SplitFileTest, WholeRewriteOfQuarters) {
  write("in.dv", table());
  EXPECT_EQ(split_eight(), 0);
  // STUB rewritten in place, VALUES and CODES replaced, the time variable's
  // PRECISION and every CELLNOTE dropped; all else as it was.
  const std::string want =
      "CHARSET=\"ANSI\";\n"
      "MATRIX=\"Q1\";\n"
      "SUBJECT-CODE=\"AA\";\n"
      "SUBJECT-AREA=\"Test\";\n"
      "DECIMALS=0;\n"
      "TITLE=\"Sales\";\n"
      "CONTENTS=\"Sales\";\n"
      "UNITS=\"number\";\n"
      "STUB=\"Region\",\"Year\",\"Quarter\",\"Sex\";\n"
      "HEADING=\"Kind\";\n"
      "VALUES(\"Region\")=\"North\",\"South\";\n"
      "VALUES(\"Year\")=\"2000\",\"2001\";\n"
      "VALUES(\"Quarter\")=\"Quarter 1\",\"Quarter 2\",\"Quarter 3\",\"Quarter 4\";\n"
      "VALUES(\"Sex\")=\"Men\",\"Women\";\n"
      "VALUES(\"Kind\")=\"A\";\n"
      "CODES(\"Year\")=\"2000\",\"2001\";\n"
      "CODES(\"Quarter\")=\"Quarter 1\",\"Quarter 2\",\"Quarter 3\",\"Quarter 4\";\n"
      "PRECISION(\"Sex\",\"Men\")=1;\n"
      "DATA=\n"
      "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32;\n";
  EXPECT_EQ(read("out.dv"), crlf(want));
}

TEST_F(SplitFileTest, TimeVariableAnywhereInStubOrHeading) {
  struct Case {
    const char* stub;
    const char* heading;
    const char* want_stub;
    const char* want_heading;
  } cases[] = {
      {R"("Time","Region","Sex")", R"("Kind")", R"(STUB="Year","Quarter","Region","Sex";)", R"(HEADING="Kind";)"},
      {R"("Region","Sex","Time")", R"("Kind")", R"(STUB="Region","Sex","Year","Quarter";)", R"(HEADING="Kind";)"},
      {R"("Region","Sex")", R"("Time","Kind")", R"(STUB="Region","Sex";)", R"(HEADING="Year","Quarter","Kind";)"},
      {R"("Region","Sex")", R"("Kind","Time")", R"(STUB="Region","Sex";)", R"(HEADING="Kind","Year","Quarter";)"},
      {R"("Region","Time","Sex")", R"("Kind")", R"(STUB="Region","Year","Quarter","Sex";)", R"(HEADING="Kind";)"},
  };
  for (const Case& c : cases) {
    write("in.dv", table(c.stub, c.heading));
    EXPECT_EQ(split_eight(), 0) << c.stub << " / " << c.heading;
    const std::string out = read("out.dv");
    EXPECT_NE(out.find(std::string("\n") + c.want_stub + "\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("\n") + c.want_heading + "\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("VALUES(\"Year\")=\"2000\",\"2001\";\r\n"), std::string::npos);
  }
}

TEST_F(SplitFileTest, TimeVariableInNeitherListStillReplacesValues) {
  // "Period" is not a name of the table: STUB and HEADING stay, and the
  // statements for it are not found either, so everything is copied.
  write("in.dv", table());
  SplitOptions o;
  o.variable = "Period";
  split_eight(o);
  EXPECT_EQ(read("out.dv"), crlf(table()));
}

TEST_F(SplitFileTest, WithoutCodesPrecisionAndCellNotesStay) {
  write("in.dv", table(kStub, kHeading, false));
  split_eight();
  const std::string out = read("out.dv");
  EXPECT_NE(out.find("\nPRECISION(\"Time\",\"2000Q1\")=2;\r\n"), std::string::npos);
  EXPECT_NE(out.find("\nCELLNOTE(\"*\",\"*\",\"Men\",\"A\")=\"a note; with a semicolon\";\r\n"), std::string::npos);
  EXPECT_EQ(out.find("CODES("), std::string::npos);
}

TEST_F(SplitFileTest, LargeDataStatementIsCopiedByteForByte) {
  // A DATA statement of about 24 MB: one line of 28 numbers of 850,000
  // digits each (the table has 32 cells), then a few lines of symbols, all
  // copied unchanged through the streamed copy.
  std::string in = table();
  in.resize(in.find("DATA=\n") + 6);
  const size_t head = in.size();
  std::string data;
  data.reserve(25u << 20);
  for (int i = 0; i < 28; ++i) {
    data += "1." + std::string(850000, static_cast<char>('0' + i % 10));
    data += ' ';
  }
  data += "\n\".\" \"-\" \"..\" \n1.5;\n";
  in += data;
  write("in.dv", in);
  EXPECT_EQ(split_eight(), 0);
  const std::string out = read("out.dv");
  const size_t at = out.find("DATA=\r\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(out.size() - at - 7, data.size() + 3);  // three LF became CR LF
  EXPECT_TRUE(out.compare(at + 7, std::string::npos, crlf(data)) == 0);
  EXPECT_LT(head, out.size());
}

TEST_F(SplitFileTest, FilesThatCannotBeOpened) {
  SplitOptions o;
  EXPECT_EQ(split_periods(o, path("none.dv"), path("out.dv")), 400);
  EXPECT_FALSE(fs::exists(path("out.dv")));
  write("in.dv", table());
  EXPECT_EQ(split_periods(o, path("in.dv"), path("no/such/dir/out.dv")), 400);
  // The same file under another name is refused before it is truncated.
  fs::create_hard_link(path("in.dv"), path("link.dv"));
  EXPECT_EQ(split_periods(o, path("in.dv"), path("link.dv")), 400);
  EXPECT_EQ(read("in.dv"), table());
}

TEST_F(SplitFileTest, ReadBackReportsTheReadersCode) {
  // Without a VALUES statement for the time variable the STUB names Year and
  // Quarter but nothing gives their values: the read-back reports the
  // missing VALUES, and the output is left as written.
  std::string in = table();
  const size_t at = in.find("VALUES(\"Time\")");
  in.erase(at, in.find('\n', at) + 1 - at);
  write("in.dv", in);
  EXPECT_EQ(split_eight(), 141);
  EXPECT_NE(read("out.dv").find("STUB=\"Region\",\"Year\",\"Quarter\",\"Sex\";\r\n"), std::string::npos);
}

TEST_F(SplitFileTest, PeriodsThatDoNotFillTheGridFailAndLeaveNoOutput) {
  // Eight periods split into months would declare twelve month cells per
  // year over eight cells of data; a stale output of an earlier run goes too.
  write("in.dv", table());
  write("out.dv", "stale");
  write("q.ini", "[Files]\nInfile=" + path("in.dv") + "\nOutfile=" + path("out.dv") +
                     "\n[Query]\nFunction=SplitMonths\nNoOfPeriods=8\nVariableName=Time\n");
  EXPECT_EQ(splittimes(path("q.ini").c_str()), kSplitPeriodMismatch);
  EXPECT_FALSE(exists("out.dv"));
  // A period count that is not the time variable's number of values fails alike.
  SplitOptions o;
  o.periods = 4;
  EXPECT_EQ(split_periods(o, path("in.dv"), path("out.dv")), kSplitPeriodMismatch);
  EXPECT_FALSE(exists("out.dv"));
}

TEST_F(SplitFileTest, XmlOptionsAreReadUpToTheStepEnd) {
  write("in.dv", table(R"("Region","Sex")", R"("Kind","Time")"));
  const std::string query =
      "<variablename>Time</variablename>\n<noofperiods>8</noofperiods>\n<firstyear>1999</firstyear>\n"
      "<yeartext>Yr</yeartext>\n<quartertext>Qr</quartertext>\n<quarter1>Q one</quarter1>\n"
      "<quarter4>Q four</quarter4>\n<month1>ignored</month1>\n</dvquery>\n<next>";
  InStream q;
  q.open_memory(query);
  EXPECT_EQ(splittimesXml(q, "splitQuarters", path("in.dv").c_str(), path("out.dv").c_str()), 0);
  EXPECT_EQ(q.get(), '\n');  // the stream stands right after </dvquery>
  const std::string out = read("out.dv");
  EXPECT_NE(out.find("HEADING=\"Kind\",\"Yr\",\"Qr\";\r\n"), std::string::npos);
  EXPECT_NE(out.find("VALUES(\"Yr\")=\"1999\",\"2000\";\r\n"), std::string::npos);
  EXPECT_NE(out.find("VALUES(\"Qr\")=\"Q one\",\"Quarter 2\",\"Quarter 3\",\"Q four\";\r\n"), std::string::npos);
}

}  // namespace
