// The time series file: series names (generated, from a series file, left
// out), the two header lines, values five to a line, time-scale groups and
// the table checks.
#include <gtest/gtest.h>

#include "../test_files.h"
#include "export/time_series.h"

namespace {

using dv::test::crlf;

// Checks the time series export in two ways. The fixture tests assemble table text here, run()
// saves it and has arekonv convert it, and the return code or the text of o.txt is compared. The
// TimeScaleGroups tests skip the converter: they take a table built in memory, call
// time_scale_groups and, in one test, hand the groups to write_time_series. The metadata of the
// assembled text is fixed except for the stub, heading and extra statements, so expected series
// start with BE0101 and show Population unless a test replaces it.
std::string table(const std::string& stub_values, const std::string& head, const std::string& data,
                  const std::string& extra = "") {
  return "CHARSET=\"ANSI\";\nMATRIX=\"BE0101\";\nSUBJECT-AREA=\"S\";\nSUBJECT-CODE=\"S\";\nTITLE=\"T\";\n"
         "CONTENTS=\"Population\";\nUNITS=\"u\";\nDECIMALS=0;\nSOURCE=\"Statistics office\";\n" +
         stub_values + head + extra + "DATA=\n" + data;
}

// Two regions by two sexes give four data rows, with sex changing fastest: North men, North women,
// South men, South women.
const std::string kRegionSex =
    "STUB=\"region\",\"sex\";\nHEADING=\"year\";\nVALUES(\"region\")=\"North\",\"South\";\n"
    "VALUES(\"sex\")=\"men\",\"women\";\n";
// TIMEVAL repeats the three years after the scale A1, and this statement is what makes year the
// time variable; a heading with VALUES alone is refused with 600.
const std::string kThreeYears =
    "VALUES(\"year\")=\"2001\",\"2002\",\"2003\";\nTIMEVAL(\"year\")=TLIST(A1),\"2001\",\"2002\",\"2003\";\n";
// One line for each row of kRegionSex, three years wide. The negative, the zero and the fraction
// in the second row exercise the number format.
const std::string kData = "10 11 12 \n-5 0 2.5 \n1 2 3 \n4 5 6;\n";

// The second header line of the three-year series.
const std::string kYears = std::string(16, ' ') + "Statistics offic" + std::string(12, ' ') + "200101  200301  A";

// ScratchDir supplies write(), read(), path() and exists(), so the tests share the fixed names
// t.dv and o.txt inside it.
class TimeSeriesTest : public ::testing::Test, protected dv::test::ScratchDir {
 protected:
  TimeSeriesTest() : ScratchDir("series") {}
  // Returns arekonv's code unchanged, so a test can expect 0 or a specific error. The table and
  // output names go through path(), but series_file is handed over exactly as the test wrote it.
  int32_t run(const std::string& dv, const char* series_file = nullptr, int32_t generated = 1, int32_t oem = 0) {
    write("t.dv", dv);
    return arekonv(path("t.dv").c_str(), path("o.txt").c_str(), oem, series_file, generated);
  }
  // Without a line end, find gives npos and the whole text comes back, so a missing break shows up
  // as a failed comparison.
  std::string first_line() const {
    const std::string out = read("o.txt");
    return out.substr(0, out.find("\r\n"));
  }
};

// A series name is the matrix BE0101 followed by a running number, padded with blanks to 16
// columns. A value takes 15 columns, sign included: three blanks before 1.000000e+01, two before
// -5.000000e+00. kYears stops before the decimals digit, which is why "0\n" is added after it.
TEST_F(TimeSeriesTest, OneSeriesPerRowWithGeneratedNames) {
  ASSERT_EQ(run(table(kRegionSex, kThreeYears, kData)), 0);
  EXPECT_EQ(read("o.txt"),
            crlf("BE01011         Population region=North sex=men \n" + kYears + "0\n"
                 "   1.000000e+01   1.100000e+01   1.200000e+01\n"
                 "BE01012         Population region=North sex=women \n" + kYears + "0\n"
                 "  -5.000000e+00   0.000000e+00   2.500000e+00\n"
                 "BE01013         Population region=South sex=men \n" + kYears + "0\n"
                 "   1.000000e+00   2.000000e+00   3.000000e+00\n"
                 "BE01014         Population region=South sex=women \n" + kYears + "0\n"
                 "   4.000000e+00   5.000000e+00   6.000000e+00\n"));
}

// Eight values fill one line of five and one of three. In the second header line the quarter
// becomes two digits: 20011 is shown as 200101 and 20024 as 200204.
TEST_F(TimeSeriesTest, QuartersFiveValuesToALine) {
  const std::string head =
      "STUB=\"r\";\nHEADING=\"q\";\nVALUES(\"r\")=\"x\";\n"
      "VALUES(\"q\")=\"20011\",\"20012\",\"20013\",\"20014\",\"20021\",\"20022\",\"20023\",\"20024\";\n"
      "TIMEVAL(\"q\")=TLIST(Q1),\"20011\",\"20012\",\"20013\",\"20014\",\"20021\",\"20022\",\"20023\",\"20024\";\n";
  ASSERT_EQ(run(table(head, "", "1 2 3 4 5 6 7 8;\n")), 0);
  EXPECT_EQ(read("o.txt"), crlf("BE01011         Population r=x \n" + std::string(16, ' ') + "Statistics offic" +
                                std::string(12, ' ') + "200101  200204  Q0\n"
                                "   1.000000e+00   2.000000e+00   3.000000e+00   4.000000e+00   5.000000e+00\n"
                                "   6.000000e+00   7.000000e+00   8.000000e+00\n"));
}

// Of the five sections only two take effect. T.DV matches t.dv despite its case and names the
// South women series Last, and series4 has no SeriesName, so South men is written as MISSING. The
// others name nothing: series2 lacks the comma that ends a selection, series3 belongs to another
// table, and series6 follows a gap in the numbering. With generated names off, both North series
// are therefore left out.
TEST_F(TimeSeriesTest, SeriesFileNamesSomeSeriesTheOthersAreLeftOutButCounted) {
  write("s.ini",
        "[series1]\ndvfile=T.DV\nTSDSelection=region=South,sex=women,\nSeriesName=Last\n"
        "[series2]\ndvfile=t.dv\nTSDSelection=region=North,sex=men\nSeriesName=No comma\n"
        "[series3]\ndvfile=other.dv\nTSDSelection=region=North,sex=women,\nSeriesName=Other file\n"
        "[series4]\ndvfile=t.dv\nTSDSelection=region=South,sex=men,\n"
        "[series6]\ndvfile=t.dv\nTSDSelection=region=North,sex=women,\nSeriesName=After a gap\n");
  ASSERT_EQ(run(table(kRegionSex, kThreeYears, kData), "s.ini", 0), 0);
  EXPECT_EQ(read("o.txt"), crlf("MISSING         Population region=South sex=men \n" + kYears + "0\n"
                                "   1.000000e+00   2.000000e+00   3.000000e+00\n"
                                "Last            Population region=South sex=women \n" + kYears + "0\n"
                                "   4.000000e+00   5.000000e+00   6.000000e+00\n"));
  // With generated names the unnamed series keep their numbers.
  ASSERT_EQ(run(table(kRegionSex, kThreeYears, kData), "s.ini", 1), 0);
  const std::string out = read("o.txt");
  // Position 0 means that the first North series, left out of the previous run, now opens the
  // file.
  EXPECT_EQ(out.find("BE01011         Population region=North sex=men "), 0u);
  EXPECT_NE(out.find("BE01012         Population region=North sex=women "), std::string::npos);
  // Switching generated names on does not replace MISSING: a series that a section selects without
  // naming keeps that mark.
  EXPECT_NE(out.find("MISSING         Population region=South sex=men "), std::string::npos);
}

// The decimals start at DECIMALS=0 and take the highest precision among the row's own values.
// North men has none and gives 0, North women gives 3, South men gives 2, and South women gives 3,
// the larger of 2 and 3. The drop from 3 to 2 shows that the women's precision does not carry over
// to the next row.
TEST_F(TimeSeriesTest, DecimalsRiseWithPrecisionAndStayRaisedOnlyOnTheirLevel) {
  const std::string precisions = "PRECISION(\"region\",\"South\")=2;\nPRECISION(\"sex\",\"women\")=3;\n";
  ASSERT_EQ(run(table(kRegionSex, kThreeYears, kData, precisions)), 0);
  const std::string out = read("o.txt");
  size_t at = 0;
  for (const char* decimals : {"A0\r\n", "A3\r\n", "A2\r\n", "A3\r\n"}) {
    // The last period and its two blanks are 8 characters, so the scale letter and the decimals
    // digit start at at + 8.
    at = out.find("200301  ", at);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(out.substr(at + 8, 4), decimals);
    // Moves past this match; otherwise the next search would find the same header line again.
    ++at;
  }
}

// With three stub variables the contents are cut to 11 characters, and variable names and values
// to 10 each, so Northernmost becomes Northernmo. With two, the contents keep 21 characters and a
// value of 40 stays whole.
TEST_F(TimeSeriesTest, ContentsAndPathCutByTheNumberOfStubVariables) {
  const std::string three =
      "STUB=\"regionname\",\"sex\",\"agegroupname\";\nHEADING=\"year\";\n"
      "VALUES(\"regionname\")=\"Northernmost\";\nVALUES(\"sex\")=\"men\";\nVALUES(\"agegroupname\")=\"0-14 years\";\n";
  std::string dv = table(three, kThreeYears, "1 2 3;\n");
  // Swaps the 10 characters of Population for a text of 30, long enough to be cut in both layouts.
  dv.replace(dv.find("Population"), 10, "abcdefghijklmnopqrstuvwxyzABCD");
  ASSERT_EQ(run(dv), 0);
  // C 11, then P of 52: together 64, so P stays whole.
  EXPECT_EQ(first_line(), "BE01011         abcdefghijk regionname=Northernmo sex=men agegroupna=0-14 years ");
  std::string two = table(kRegionSex, kThreeYears, kData);
  two.replace(two.find("Population"), 10, "abcdefghijklmnopqrstuvwxyzABCD");
  ASSERT_EQ(run(two), 0);
  EXPECT_EQ(first_line(), "BE01011         abcdefghijklmnopqrstu region=North sex=men ");
  // A longer path is cut to 63 less the length of C.
  std::string long_path = table(kRegionSex, kThreeYears, kData);
  // The 7 characters replaced include both quotes, so only the value in the VALUES statement can
  // match. Population is 10 long, which leaves 63 - 10 = 53 for the path: 47 for region= and the
  // forty letters, then 6 for " sex=m".
  long_path.replace(long_path.find("\"North\""), 7, "\"" + std::string(40, 'n') + "\"");
  ASSERT_EQ(run(long_path), 0);
  EXPECT_EQ(first_line(), "BE01011         Population region=" + std::string(40, 'n') + " sex=m");
}

// With no stub there is no path, and the first header line ends directly after the contents,
// without the blank that follows a path. The negative first value stands after three blanks here,
// not two as in the series with stub variables.
TEST_F(TimeSeriesTest, WithoutStubVariablesOneSeriesNamedAfterTheTable) {
  ASSERT_EQ(run(table("HEADING=\"year\";\n", kThreeYears, "-1 2 3;\n")), 0);
  EXPECT_EQ(read("o.txt"), crlf("BE01011         Population\n" + kYears + "0\n"
                                "   -1.000000e+00   2.000000e+00   3.000000e+00\n"));
}

// The same letter is 0xD6 in the ANSI code page and 0x99 in the OEM one. The 35 characters
// compared are the padded name (16), the contents and a blank (11), the path (6) and the line end
// (2).
TEST_F(TimeSeriesTest, OemFlagConvertsNamesNotTheSource) {
  const std::string stub = "STUB=\"r\";\nHEADING=\"year\";\nVALUES(\"r\")=\"\xd6st\";\n";
  ASSERT_EQ(run(table(stub, kThreeYears, "1 2 3;\n"), nullptr, 1, 1), 0);
  EXPECT_EQ(read("o.txt").substr(0, 35), "BE01011         Population r=\x99st \r\n");
}

// The codes tell the faults apart: 600 for a table without TIMEVAL, 601 for two heading variables,
// 602 when the time variable is not the heading, whether another variable is there or none at all.
TEST_F(TimeSeriesTest, TableChecksBeforeTheOutputExists) {
  EXPECT_EQ(run(table(kRegionSex, "VALUES(\"year\")=\"2001\";\n", "1 2 3 4;\n")), 600);
  const std::string two_headings =
      "STUB=\"region\";\nHEADING=\"sex\",\"year\";\nVALUES(\"region\")=\"North\";\nVALUES(\"sex\")=\"men\";\n";
  EXPECT_EQ(run(table(two_headings, kThreeYears, "1 2 3;\n")), 601);
  const std::string time_in_stub =
      "STUB=\"year\";\nHEADING=\"sex\";\nVALUES(\"sex\")=\"men\";\n";
  EXPECT_EQ(run(table(time_in_stub, kThreeYears, "1 2 3;\n")), 602);
  const std::string no_heading = "STUB=\"year\";\n";
  EXPECT_EQ(run(table(no_heading, kThreeYears, "1 2 3;\n")), 602);
  // This comes after the refused runs, so it covers them together: a file left behind by one of
  // them would fail it.
  EXPECT_FALSE(exists("o.txt"));
  // Calls arekonv directly because run() would first write the input, and this case needs an input
  // that does not exist.
  EXPECT_EQ(arekonv(path("none.dv").c_str(), path("o.txt").c_str(), 0, nullptr, 1), 400);
}

// Two time scales cannot come from a file the reader reads; the groups and
// their series are built from a table in memory.
dv::Table two_scale_table(std::vector<dv::TimeEntry> times) {
  dv::Table t;
  const std::string meta = table("STUB=\"r\";\nHEADING=\"t\";\nVALUES(\"r\")=\"x\",\"y\";\n",
                                 "VALUES(\"t\")=\"a\",\"b\",\"c\",\"d\";\n", "");
  // An ASSERT macro can only be used in a function returning void, so a table that cannot be read
  // is reported by an exception.
  if (dv::test::read_dv_text(meta, t, false).meta != 0) throw std::runtime_error("table");
  // The heading variable comes last. The text has no TIMEVAL for it, so it is marked as time by
  // hand and gets its periods from the caller.
  t.variables.back().is_time = 1;
  t.time_list = std::move(times);
  return t;
}

// The four columns split into two for A1 and two for Q1, so a data row yields two series, and the
// numbering runs on through both groups: 1 and 2 for x, 3 and 4 for y.
TEST(TimeScaleGroups, TwoGroupsTwoSeriesPerRowCountedApart) {
  const dv::Table t = two_scale_table({{"A1", "2001"}, {"A1", "2002"}, {"Q1", "20031"}, {"Q1", "20032"}});
  std::vector<dv::TimeGroup> groups;
  ASSERT_EQ(dv::time_scale_groups(t, groups), 0);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1].first, "200301");
  EXPECT_EQ(groups[1].last, "200302");
  dv::InStream data;
  // Only the values are in this stream; the metadata was already read into t.
  data.open_memory("1 -2 3 -4 \n5 6 -7 8;");
  std::string out;
  dv::OutStream o;
  o.open_memory(&out, dv::OutStream::Mode::Binary);
  dv::write_time_series(t, groups, data, o, dv::SeriesSettings{});
  o.close();
  const std::string annual = std::string(16, ' ') + "Statistics offic" + std::string(12, ' ') + "200101  200201  A0\n";
  const std::string quarters = std::string(16, ' ') + "Statistics offic" + std::string(12, ' ') + "200301  200302  Q0\n";
  // A negative value takes two blanks in the first group, three in the second.
  EXPECT_EQ(out, crlf("BE01011         Population r=x \n" + annual + "   1.000000e+00  -2.000000e+00\n"
                      "BE01012         Population r=x \n" + quarters + "   3.000000e+00   -4.000000e+00\n"
                      "BE01013         Population r=y \n" + annual + "   5.000000e+00   6.000000e+00\n"
                      "BE01014         Population r=y \n" + quarters + "   -7.000000e+00   8.000000e+00\n"));
}

// A quarter needs a fifth digit, so Q1 with 2002 gives 603. In the second list A1 returns after
// Q1: a group is an unbroken run of one scale, which makes this a third group and gives 604.
// Months already have six digits and pass through unchanged.
TEST(TimeScaleGroups, ShortQuarterAndThirdGroupRefused) {
  std::vector<dv::TimeGroup> groups;
  EXPECT_EQ(dv::time_scale_groups(two_scale_table({{"A1", "2001"}, {"Q1", "2002"}}), groups), 603);
  groups.clear();
  EXPECT_EQ(dv::time_scale_groups(
                two_scale_table({{"A1", "2001"}, {"Q1", "20021"}, {"A1", "2003"}, {"A1", "2004"}}), groups),
            604);
  // Starts the next call with an empty vector, so that groups[0] below belongs to that call.
  groups.clear();
  EXPECT_EQ(dv::time_scale_groups(two_scale_table({{"M1", "200101"}, {"M1", "200112"}}), groups), 0);
  EXPECT_EQ(groups[0].first, "200101");
  EXPECT_EQ(groups[0].last, "200112");
}

}  // namespace
