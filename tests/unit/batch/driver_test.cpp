/*
 * Runs the batch entry point and the INI query runner on small queries and checks the returned
 * code, the captured output and the record left in the error file. run_dvbatch returns a process
 * status, so its tests compare with exit_status of a code, while tests that call run_ini_query
 * directly compare with the code itself. The DriverFiles tests write their queries into a scratch
 * folder and name an error file there, which they read back after the run.
 */
#include "batch/driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch/ini_query.h"
#include "../test_files.h"

namespace dv {
namespace {

// argv needs writable characters, so both arguments are copied into local strings that outlive the
// call. The closing null is not counted in the 2.
int run_with(const std::string& path) {
  std::string arg0 = "dvbatch";
  std::string arg1 = path;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  return run_dvbatch(2, argv);
}

TEST(ExitStatus, FailuresNeverReadAsZero) {
  // A positive code keeps its low byte: 400 - 256 = 144 and 713 - 512 = 201. For 256 and 512 that
  // byte is 0, which would read as success, so they become 1. A negative code gives 0.
  struct Case {
    int32_t code;
    int want;
  } cases[] = {{0, 0}, {-3, 0}, {1, 1}, {131, 131}, {255, 255}, {256, 1}, {400, 144}, {410, 154},
               {512, 1}, {701, 189}, {705, 193}, {713, 201}};
  for (const Case& c : cases) EXPECT_EQ(exit_status(c.code), c.want) << c.code;
}

TEST(Driver, NoQueryFileIs701AndWritesNothing) {
  std::string arg0 = "dvbatch";
  char* argv[] = {arg0.data(), nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_dvbatch(1, argv), exit_status(kQueryMissing));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "dvbatch: check: 701: no query file was given on the command line\nTry 'dvbatch --help'.\n");
}

TEST(Driver, HelpAndVersionPrintAndSucceed) {
  std::string arg0 = "dvbatch";
  // Each option is a copy, not a const reference, because argv needs the writable pointer that
  // data() gives on a non-const string.
  for (std::string option : {"--help", "-h", "--version"}) {
    char* argv[] = {arg0.data(), option.data(), nullptr};
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_dvbatch(2, argv), 0) << option;
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
    // text that follows is left open.
    EXPECT_EQ(out.rfind(option == "--version" ? "dvbatch " : "Usage: dvbatch QUERY-FILE\n", 0), 0u) << out;
  }
}

// Each test in a scratch folder of its own.
class DriverFiles : public ::testing::Test, protected test::ScratchDir {
 protected:
  DriverFiles() : ScratchDir("driver_test") {}
};

TEST_F(DriverFiles, OnlyAPathEndingInXmlIsAnXmlQuery) {
  // The same INI text under several names: an INI run stops at 713 with a
  // check record, an XML run does not read it as keys.
  const std::string ini = "[Files]\nInfile=a.dv\nOutfile=A.DV\nErrorfile=" + path("err.txt") + "\n";
  // The ending decides, not the presence of "xml": "query.xml.ini" has .xml in the middle,
  // "query.xmlx" goes on after it, and "xml" has no dot.
  for (const char* name : {"query.ini", "query.xml.ini", "query.xmlx", "xml"}) {
    write(name, ini);
    // Without this, a record from the previous name would satisfy the check below even if this run
    // wrote none.
    std::filesystem::remove(path("err.txt"));
    EXPECT_EQ(run_with(path(name)), exit_status(kSameInOut)) << name;
    EXPECT_EQ(read("err.txt"), "Error from check: 713") << name;
  }
  for (const char* name : {"query.xml", "QUERY.XML", "query.Xml"}) {
    write(name, ini);
    std::filesystem::remove(path("err.txt"));
    EXPECT_NE(run_with(path(name)), exit_status(kSameInOut)) << name;
    EXPECT_FALSE(std::filesystem::exists(path("err.txt"))) << name;
  }
}

TEST_F(DriverFiles, InfileAndOutfileNamingOneFileAre713) {
  write("in.dv", "MATRIX=\"X\";");
  std::filesystem::create_symlink(path("in.dv"), path("link.dv"));
  // Three spellings of the input: another letter case, a "." step in the path, and a symbolic
  // link. Comparing the path texts exactly would miss all of them.
  for (const std::string& out : {path("IN.DV"), (dir() / "." / "in.dv").string(), path("link.dv")}) {
    write("q.ini", "[Files]\nInfile=" + path("in.dv") + "\nOutfile=" + out + "\nErrorfile=" + path("e.txt") +
                       "\n[Query]\nFunction=selvalues\n[Data]\nNoOfVar=1\n");
    EXPECT_EQ(run_ini_query(path("q.ini")), kSameInOut) << out;
    EXPECT_EQ(read("e.txt"), "Error from check: 713");
    // The refusal has to come before the output is opened, or the input would already be
    // truncated.
    EXPECT_EQ(read("in.dv"), "MATRIX=\"X\";");
  }
}

TEST_F(DriverFiles, MissingKeysGiveTheirCodesAndCheckRecords) {
  struct Case {
    const char* ini;
    int32_t code;
  } cases[] = {
      {"[Files]\nInfile=\nOutfile=o.dv\n[Query]\nFunction=selvalues\n", kInfileMissing},
      {"[Files]\nInfile=i.dv\n[Query]\nFunction=selvalues\n", kOutfileMissing},
      {"[Files]\nInfile=i.dv\nOutfile=o.dv\n", kFunctionMissing},
      {"[Files]\nInfile=i.dv\nOutfile=o.dv\n[Query]\nFunction=selvalues\n[Data]\nNoOfVar=0\n", kNoVariables},
  };
  for (const Case& c : cases) {
    write("q.ini", std::string(c.ini) + "[Files]\nErrorfile=ignored\n");  // a second [Files] is never read
    EXPECT_EQ(run_ini_query(path("q.ini")), c.code) << c.ini;
    // The 8 characters replaced are "[Files]" and its newline. Errorfile thus lands in the first
    // section, and this second run can be checked for its record as well as its code.
    write("q.ini", std::string(c.ini).replace(0, 8, "[Files]\nErrorfile=" + path("e.txt") + "\n"));
    EXPECT_EQ(run_ini_query(path("q.ini")), c.code) << c.ini;
    EXPECT_EQ(read("e.txt"), "Error from check: " + std::to_string(c.code));
  }
}

TEST_F(DriverFiles, UnknownFunctionCallsNothingAndFailsWith719) {
  // NoOfVar=0 would give 705 for a selection; getting 719 shows that the unknown function name is
  // what decides here.
  write("q.ini", "[Files]\nInfile=i.dv\nOutfile=o.dv\nErrorfile=" + path("e.txt") +
                     "\n[Query]\nFunction=nosuchfunction\n[Data]\nNoOfVar=0\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_ini_query(path("q.ini")), kNothingRun);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(read("e.txt"), "Error from check: 719");
}

}  // namespace
}  // namespace dv
