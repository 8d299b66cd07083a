// Files are never destroyed and failures never read as success: the error
// file as one of the tables, stale outputs after failed steps, query files
// and paths out of bounds, memory failures, and bounded work on short data.

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <sstream>
#include <string>

#include "batch/driver.h"
#include "batch/driver_codes.h"
#include "batch/ini_query.h"
#include "batch/registry.h"
#include "batch/xml_codes.h"
#include "batch/xml_query.h"
#include "platform/codepage.h"
#include "../test_files.h"

namespace dv {
namespace {

const char kTable[] =
    "CHARSET=\"ANSI\";\n"
    "MATRIX=\"T1\";\n"
    "SUBJECT-AREA=\"Test\";\n"
    "SUBJECT-CODE=\"T\";\n"
    "TITLE=\"Test\";\n"
    "CONTENTS=\"Test\";\n"
    "UNITS=\"number\";\n"
    "DECIMALS=0;\n"
    "STUB=\"region\";\n"
    "HEADING=\"year\";\n"
    "VALUES(\"region\")=\"North\",\"South\";\n"
    "VALUES(\"year\")=\"2001\",\"2002\";\n"
    "DATA=\n"
    "1 2 3 4;\n";

class Reliability : public ::testing::Test, protected test::ScratchDir {
 protected:
  Reliability() : ScratchDir("reliability") {}
  void SetUp() override { write("in.dv", kTable); }

  std::string ini(const std::string& errorfile, const std::string& outfile = "out.dv") {
    return "[Files]\nInfile=" + path("in.dv") + "\nOutfile=" + path(outfile) + "\nErrorfile=" + errorfile +
           "\n[Query]\nFunction=selvalues\n[Data]\nNoOfVar=1\n[Var1]\nValue1=1\n";
  }
  std::string xml_step(const std::string& function, const std::string& in, const std::string& out,
                       const std::string& err) {
    return "<dvquery step=\"1\">\n<function>" + function + "</function>\n<infile>" + path(in) +
           "</infile>\n<outfile>" + path(out) + "</outfile>\n<errorfile>" + path(err) + "</errorfile>\n";
  }
};

TEST_F(Reliability, ErrorFileNamingATableIsRefusedAndWritesNothing) {
  // The input, under another spelling of its name; then the output.
  for (const std::string& errorfile : {path("IN.dv"), path("./in.dv"), path("out.dv")}) {
    write("out.dv", "earlier output");
    write("q.ini", ini(errorfile));
    EXPECT_EQ(run_ini_query(path("q.ini")), kSameInOut) << errorfile;
    EXPECT_EQ(read("in.dv"), kTable);
    EXPECT_EQ(read("out.dv"), "earlier output");
  }
  write("q.xml", xml_step("selection", "in.dv", "out.dv", "in.dv") + "<noofvar>0</noofvar>\n");
  EXPECT_EQ(run_xml_query(path("q.xml")), kSameInOut);
  EXPECT_EQ(read("in.dv"), kTable);
}

TEST_F(Reliability, OutputOrErrorFileNamingTheQueryIsRefused) {
  // INI: the output, then the error file, named as the query itself.
  const std::string ini_query = path("q.ini");
  for (const bool as_output : {true, false}) {
    const std::string text = "[Files]\nInfile=" + path("in.dv") + "\nOutfile=" +
                             (as_output ? ini_query : path("out.dv")) + "\nErrorfile=" +
                             (as_output ? path("e.txt") : ini_query) +
                             "\n[Query]\nFunction=selvalues\n[Data]\nNoOfVar=1\n[Var1]\nValue1=1\n";
    write("q.ini", text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_ini_query(ini_query), kSameInOut) << as_output;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read("q.ini"), text) << as_output;
    EXPECT_FALSE(exists("out.dv"));
  }
  // XML: a step whose output is the query, and one whose error file is.
  for (const bool as_output : {true, false}) {
    const std::string text =
        xml_step("selection", "in.dv", as_output ? "q.xml" : "out.dv", as_output ? "e.txt" : "q.xml") +
        "<noofvar>0</noofvar>\n";
    write("q.xml", text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_xml_query(path("q.xml")), kSameInOut) << as_output;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read("q.xml"), text) << as_output;
  }
}

TEST_F(Reliability, FailedXmlStepLeavesNoStaleOutput) {
  // A step that stops the run (unknown variable) and a callee that fails:
  // neither leaves the earlier run's output for a later step to read.
  write("out.dv", "stale");
  write("q.xml", xml_step("selection", "in.dv", "out.dv", "e.txt") +
                     "<noofvar>1</noofvar>\n<variable order=\"1\" name=\"nosuch\">\n</variable>\n");
  EXPECT_EQ(run_xml_query(path("q.xml")), kUnknownVariable);
  EXPECT_FALSE(exists("out.dv"));

  write("out.dv", "stale");
  Callees failing{{"selvalues", [](const CallArgs&) { return 5; }}};
  write("q.xml", xml_step("selection", "in.dv", "out.dv", "e.txt") + "<noofvar>0</noofvar>\n");
  EXPECT_EQ(run_xml_query(path("q.xml"), failing), 5);
  EXPECT_EQ(read("e.txt"), "Error from selection: 5");
  EXPECT_FALSE(exists("out.dv"));
  EXPECT_EQ(read("in.dv"), kTable);
}

TEST_F(Reliability, QueryPathAndQuerySizeOutOfBounds) {
  std::string arg0 = "dvbatch";
  std::string longpath = path(std::string(1000, 'q'));
  char* argv[] = {arg0.data(), longpath.data(), nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_dvbatch(2, argv), exit_status(kQueryPathTooLong));
  // An endless query file is refused instead of read whole.
  EXPECT_EQ(run_ini_query("/dev/zero"), kQueryTooLarge);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "dvbatch: check: " + longpath + ": 717: the query file's path is too long\n"
            "dvbatch: check: /dev/zero: 718: the query file is larger than a query file can be\n");
}

TEST_F(Reliability, MemoryFailureInACallIsRecordedAs200) {
  write("q.ini", ini(path("e.txt")));
  Callees throwing{{"selvalues", [](const CallArgs&) -> int32_t { throw std::bad_alloc(); }}};
  EXPECT_EQ(run_ini_query(path("q.ini"), throwing), kDriverOutOfMemory);
  EXPECT_EQ(read("e.txt"), "Error from selvalues: 200");
}

TEST_F(Reliability, AFolderAsInputCannotBeOpened) {
  std::filesystem::create_directory(path("folder.dv"));
  write("q.ini", "[Files]\nInfile=" + path("folder.dv") + "\nOutfile=" + path("out.dv") + "\nErrorfile=" +
                     path("e.txt") + "\n[Query]\nFunction=selvalues\n[Data]\nNoOfVar=1\n[Var1]\nValue1=1\n");
  EXPECT_EQ(run_ini_query(path("q.ini")), 400);
  EXPECT_EQ(read("e.txt"), "Error from selvalues: 400");
}

// Eight variables of 40 values (6.5e12 cells) with three data tokens: the
// streamed selection must stop where the data ends, and fail. Were it to
// visit every combination this test would not finish within the test timeout.
TEST_F(Reliability, StreamedSelectionStopsAtTheEndOfTheData) {
  std::string t = "CHARSET=\"ANSI\";\nMATRIX=\"B\";\nSUBJECT-AREA=\"S\";\nSUBJECT-CODE=\"S\";\nTITLE=\"T\";\n"
                  "CONTENTS=\"C\";\nUNITS=\"u\";\nDECIMALS=0;\nSTUB=\"v1\",\"v2\",\"v3\",\"v4\";\n"
                  "HEADING=\"v5\",\"v6\",\"v7\",\"v8\";\n";
  for (int v = 1; v <= 8; ++v) {
    t += "VALUES(\"v" + std::to_string(v) + "\")=";
    for (int i = 1; i <= 40; ++i) t += (i > 1 ? ",\"" : "\"") + std::to_string(i) + "\"";
    t += ";\n";
  }
  t += "DATA=\n1 2 3;\n";
  write("big.dv", t);
  // v1 keeps value 1, every other variable is summed over its values.
  write("q.ini", "[Files]\nInfile=" + path("big.dv") + "\nOutfile=" + path("out.dv") +
                     "\n[Query]\nFunction=selvalues\n[Data]\nNoOfVar=1\n[Var1]\nValue1=1\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_ini_query(path("q.ini")), kDataTooShort);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(exists("out.dv"));
}

// The export list that the linker uses holds exactly the registry's exported
// functions, so that adding an entry cannot forget the list or the reverse.
TEST(Registry, ExportListMatchesTheRegistry) {
  std::string list = test::read_file_bytes(std::string(DV_TEST_DATA) + "/../../src/batch/dvbatch.exports");
  ASSERT_FALSE(list.empty());
  // One name per line, "name;", between "{" and "};".
  std::vector<std::string> in_file;
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);) {
    line.erase(0, line.find_first_not_of(" \t"));
    if (line.size() > 1 && line.back() == ';' && line != "};") in_file.push_back(line.substr(0, line.size() - 1));
  }
  std::vector<std::string> want = exported_names();
  std::sort(in_file.begin(), in_file.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(in_file, want);
}

TEST(Registry, NamesAreFoundWithoutRegardToCase) {
  for (const FunctionEntry& e : function_registry()) {
    for (const char* n : e.ini_names) EXPECT_EQ(find_ini_function(ansi_upper(std::string(n))), &e) << n;
    for (const char* n : e.xml_names) EXPECT_EQ(find_xml_function(ansi_upper(std::string(n))), &e) << n;
  }
  EXPECT_EQ(find_ini_function("selection"), nullptr);  // an XML name only
  EXPECT_EQ(find_xml_function("nosuch"), nullptr);
}

}  // namespace
}  // namespace dv
