// Runs that must not pass for good ones: a failed run that leaves an earlier
// run's output (and notes file) for the next step of a job, a query that runs
// nothing, an indented XML query that the scanner did not see, an output that
// cannot be created reported as a partial write, and messages that do not
// say which file they are about.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/driver.h"
#include "batch/driver_codes.h"
#include "batch/ini_query.h"
#include "batch/registry.h"
#include "batch/xml_query.h"
#include "model/reader.h"
#include "../test_files.h"

namespace fs = std::filesystem;

namespace dv {
namespace {

class QueryFaults : public ::testing::Test, protected test::ScratchDir {
 protected:
  QueryFaults() : ScratchDir("query_faults") {}
  void SetUp() override {
    write("in.dv", test::kSmallTable);
    reader_settings().requested_language.clear();
  }

  std::string ini(const std::string& function, const std::string& outfile, const std::string& errorfile,
                  const std::string& infile = "in.dv") {
    return "[Files]\nInfile=" + path(infile) + "\nOutfile=" + path(outfile) + "\nErrorfile=" + path(errorfile) +
           "\n[Query]\nFunction=" + function + "\n[Data]\nNoOfVar=1\n[Var1]\nValue1=1\n";
  }
  std::string xml_step(int n, const std::string& function, const std::string& out, const std::string& err,
                       const std::string& in = "in.dv") {
    return "<dvquery step=\"" + std::to_string(n) + "\">\n<function>" + function + "</function>\n<infile>" +
           path(in) + "</infile>\n<outfile>" + path(out) + "</outfile>\n<errorfile>" + path(err) +
           "</errorfile>\n";
  }
};

// Callees that all fail with `code`.
Callees failing(int32_t code) {
  Callees c;
  for (const auto& [name, call] : builtin_callees()) c.emplace(name, [code](const CallArgs&) { return code; });
  return c;
}

// --- a failed run leaves nothing behind ------------------------------------------

TEST_F(QueryFaults, RunWhoseRecordCannotBeWrittenFailsAndKeepsItsOutput) {
  // The error file lies in a folder that does not exist: the run itself
  // succeeds, but nothing would tell of it, so it ends with 720; its output stays.
  write("q.ini", ini("html1", "out.htm", "nodir/e.txt"));
  write("q.xml", xml_step(1, "html1", "out2.htm", "nodir/e.txt"));
  testing::internal::CaptureStderr();
  const int32_t ini_code = run_ini_query(path("q.ini"));
  const int32_t xml_code = run_xml_query(path("q.xml"));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ini_code, kRecordUnwritten);
  EXPECT_EQ(xml_code, kRecordUnwritten);
  EXPECT_NE(exit_status(ini_code), 0);
  EXPECT_TRUE(exists("out.htm"));
  EXPECT_TRUE(exists("out2.htm"));
}

TEST_F(QueryFaults, FailedRunRemovesItsOutputAndNotesFilesOnly) {
  struct Case {
    const char* name;
    bool xml;
    const char* function;
    const char* outfile;
    const char* errorfile;
    const char* infile;
    std::vector<const char*> removed;  // files of an earlier run that the failed run removes
    std::vector<const char*> kept;     // files it must leave as they were
  } cases[] = {
      // An exporter that writes a data-note notes file: the notes file and
      // its scratch file of marker texts go with the output.
      {"ini notes files", false, "text", "out.txt", "e.txt", "in.dv",
       {"out.txt", "outnotes.txt", "outnotes.txttext.txt"}, {}},
      {"xml notes files", true, "text", "out.txt", "e.txt", "in.dv",
       {"out.txt", "outnotes.txt", "outnotes.txttext.txt"}, {}},
      {"ini reltable notes", false, "reltable", "out.csv", "e.txt", "in.dv", {"out.csv", "outnotes.txt"}, {}},
      // A function that writes no notes file leaves one of that name alone.
      {"ini selection", false, "selvalues", "out.dv", "e.txt", "in.dv", {"out.dv"}, {"outnotes.txt"}},
      // The input and the error file are never removed, whatever their names.
      {"notes name is the input", false, "text", "out.txt", "e.txt", "outnotes.txt", {"out.txt"}, {"outnotes.txt"}},
      {"notes name is the error file", false, "text", "out.txt", "outnotes.txt", "in.dv",
       {"out.txt", "outnotes.txttext.txt"}, {"outnotes.txt"}},
      // The split removes its own failed output and keeps one that reads
      // back with a code on purpose.
      {"split keeps its output", false, "splitquarters", "out.dv", "e.txt", "in.dv", {}, {"out.dv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : c.removed) write(f, "earlier run");
    for (const char* f : c.kept)
      if (std::string(f) != c.infile) write(f, "earlier run");
    if (std::string(c.infile) != "in.dv") write(c.infile, test::kSmallTable);
    write(c.xml ? "q.xml" : "q.ini", c.xml ? xml_step(1, c.function, c.outfile, c.errorfile, c.infile) + "</dvquery>\n"
                                           : ini(c.function, c.outfile, c.errorfile, c.infile));
    testing::internal::CaptureStderr();
    const int32_t code = c.xml ? run_xml_query(path("q.xml"), failing(7)) : run_ini_query(path("q.ini"), failing(7));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 7);
    for (const char* f : c.removed) EXPECT_FALSE(exists(f)) << f;
    for (const char* f : c.kept) {
      if (std::string(f) == c.errorfile) continue;  // holds this run's record
      EXPECT_EQ(read(f), std::string(f) == c.infile ? test::kSmallTable : "earlier run") << f;
    }
    EXPECT_EQ(read(c.infile), test::kSmallTable);
    EXPECT_EQ(read(c.errorfile), "Error from " + std::string(c.function) + ": 7");
  }
}

// The registry says which functions write a notes file beside their output:
// each function, run on a table with data-note marks, writes one exactly
// when its entry says so, so that a failed run removes what it would have left.
TEST_F(QueryFaults, RegistryKnowsWhichFunctionsWriteANotesFile) {
  write("marks.dv", test::read_file_bytes(std::string(DV_TEST_DATA) + "/export/marks.dv"));
  size_t writers = 0;
  for (const FunctionEntry& e : function_registry()) {
    if (e.ini_names.empty()) continue;
    fs::remove(path("outnotes.txt"));
    write("q.ini", "[Files]\nInfile=" + path("marks.dv") + "\nOutfile=" + path("out.txt") +
                       "\n[Query]\nFunction=" + e.ini_names[0] + "\n[Data]\ndatanote=1\nNoOfVar=1\n[Var1]\nValue1=1\n");
    testing::internal::CaptureStderr();
    run_ini_query(path("q.ini"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(exists("outnotes.txt"), e.writes_notes) << e.callee;
    writers += e.writes_notes ? 1 : 0;
  }
  EXPECT_GT(writers, 0u);
}

TEST_F(QueryFaults, FailedRunRemovesARegularFileOnly) {
  fs::create_directory(path("folder.dv"));
  ASSERT_EQ(::mkfifo(path("pipe.txt").c_str(), 0600), 0);
  write("plain.dv", "earlier run");
  for (const char* out : {"folder.dv", "pipe.txt", "plain.dv"}) {
    write("q.ini", ini("selvalues", out, "e.txt"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_ini_query(path("q.ini"), failing(7)), 7) << out;
    testing::internal::GetCapturedStderr();
  }
  EXPECT_TRUE(fs::is_directory(path("folder.dv")));
  EXPECT_TRUE(fs::is_fifo(path("pipe.txt")));
  EXPECT_FALSE(exists("plain.dv"));
}

TEST_F(QueryFaults, FailedIniRunBreaksTheJobsNextStep) {
  // The job: a selection writes sel.dv, the next run exports it. When the
  // selection fails, the export must fail too instead of taking last night's sel.dv.
  write("sel.dv", test::kSmallTable);
  write("q1.ini", ini("selvalues", "sel.dv", "e1.txt"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_ini_query(path("q1.ini"), failing(1)), 1);
  write("q2.ini", ini("html1", "out.htm", "e2.txt", "sel.dv"));
  EXPECT_EQ(run_ini_query(path("q2.ini")), 400);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(read("e2.txt"), "Error from html1: 400");
  EXPECT_FALSE(exists("out.htm"));
}

// --- a query that runs nothing fails --------------------------------------------

struct NothingCase {
  const char* name;
  std::string query;    // "ini:" or "xml:" and the text; "@" stands for the scratch folder
  bool builtin;         // the built-in callees; else every callee but selvalues
  const char* record;   // the error file's record afterwards, null: no error file named
  std::string message;  // standard error, "@" for the scratch folder
};

void PrintTo(const NothingCase& c, std::ostream* os) { *os << c.name; }

std::string at_dir(std::string s, const std::string& dir) {
  for (size_t p = 0; (p = s.find('@', p)) != std::string::npos; p += dir.size()) s.replace(p, 1, dir);
  return s;
}

class NothingRun : public QueryFaults, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(NothingRun, Is719WithACheckRecordAndAReason) {
  const NothingCase& c = GetParam();
  const std::string folder = dir().string();
  const bool xml = c.query.starts_with("xml:");
  const std::string q = write(xml ? "q.xml" : "q.ini", at_dir(c.query.substr(4), folder));
  write("e.txt", "selection ended OK ");  // last night's success
  write("out.dv", "last night's output");
  Callees callees = builtin_callees();
  if (!c.builtin) callees.erase("selvalues");
  testing::internal::CaptureStderr();
  const int32_t code = xml ? run_xml_query(q, callees) : run_ini_query(q, callees);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), at_dir(c.message, folder));
  EXPECT_EQ(code, kNothingRun);
  EXPECT_NE(exit_status(code), 0);
  if (c.record) {
    EXPECT_EQ(read("e.txt"), c.record);
    EXPECT_FALSE(exists("out.dv"));
  }
}

const std::string kIniFiles = "[Files]\nInfile=@/in.dv\nOutfile=@/out.dv\nErrorfile=@/e.txt\n";
const std::string kXmlStep1 = "<dvquery step=\"1\">\n<function>selvaluse</function>\n<infile>@/in.dv</infile>\n"
                              "<outfile>@/out.dv</outfile>\n<errorfile>@/e.txt</errorfile>\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingRun,
    ::testing::Values(
        NothingCase{"IniUnknownFunction", "ini:" + kIniFiles + "[Query]\nFunction=selvaluse\n", true,
                    "Error from check: 719",
                    "dvbatch: selvaluse: @/q.ini: 719: the query names no function this program has\n"},
        NothingCase{"IniFunctionNotBuilt",
                    "ini:" + kIniFiles + "[Query]\nFunction=selvalues\n[Data]\nNoOfVar=1\n[Var1]\nValue1=1\n", false,
                    "Error from check: 719",
                    "dvbatch: selvalues: @/q.ini: 719: the query names no function this program has\n"},
        NothingCase{"XmlEmptyFile", "xml:", true, nullptr, "dvbatch: query: @/q.xml: 719: no step of the query ran\n"},
        NothingCase{"XmlHeaderOnly", "xml:<dvquery>\n<rounding>1</rounding>\n</dvquery>\n", true, nullptr,
                    "dvbatch: query: @/q.xml: 719: no step of the query ran\n"},
        NothingCase{"XmlStepWithoutErrorfile",
                    "xml:<dvquery step=\"1\">\n<function>selection</function>\n<infile>@/in.dv</infile>\n", true,
                    nullptr, "dvbatch: query: @/q.xml: 719: no step of the query ran\n"},
        NothingCase{"XmlOnlyUnknownSteps",
                    "xml:" + kXmlStep1 + "</dvquery>\n" + kXmlStep1 + "<noofvar>1</noofvar>\n</dvquery>\n", true,
                    "Error from check: 719",
                    "dvbatch: selvaluse: @/q.xml: 719: the query names no function this program has\n"
                    "dvbatch: selvaluse: @/q.xml: 719: the query names no function this program has\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryFaults, UnknownFunctionEndsDvbatchWithAFailureStatus) {
  write("q.ini", ini("selvaluse", "out.dv", "e.txt"));
  std::string arg0 = "dvbatch", arg1 = path("q.ini");
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_dvbatch(2, argv), exit_status(kNothingRun));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(read("e.txt"), "Error from check: 719");
}

// --- indented XML queries ----------------------------------------------------------

// A chain of steps written flush left, one element per line: a selection
// with three variable blocks, a calculation with its block, a value order
// and two exports of the result.
std::string flush_left_chain(const test::ScratchDir& d) {
  auto step = [&d](int n, const char* function, const char* in, const char* out) {
    return "<dvquery step=\"" + std::to_string(n) + "\">\n<function>" + function + "</function>\n<infile>" +
           d.path(in) + "</infile>\n<outfile>" + d.path(out) + "</outfile>\n<errorfile>" +
           d.path(std::string(out) + ".err") + "</errorfile>\n";
  };
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<dvquery>\n"
         "<text id=\"and\">and</text>\n<text id=\"by\">by</text>\n<text id=\"dist\">by</text>\n"
         "<text id=\"unit\">unit</text>\n<rounding>1</rounding>\n<symbol1>x</symbol1>\n<symbolnil>nil</symbolnil>\n" +
         step(1, "selection", "in.dv", "sel.dv") +
         "<noofvar>3</noofvar>\n"
         "<variable order=\"1\" name=\"Region\">\n<valuespecification>code</valuespecification>\n<values>\n"
         "<value order=\"1\">01</value>\n<value order=\"2\">03</value>\n</values>\n</variable>\n"
         "<variable order=\"2\" name=\"Sex\">\n<values>\n<value order=\"1\">*</value>\n</values>\n</variable>\n"
         "<variable order=\"3\" name=\"Time\">\n<values>\n<value order=\"1\">2002</value>\n"
         "<value order=\"2\">2004</value>\n</values>\n</variable>\n</dvquery>\n" +
         step(2, "calculation", "sel.dv", "calc.dv") +
         "<operation>sum</operation>\n<includeexclude>incl</includeexclude>\n<newvalue>Total</newvalue>\n"
         "<newcode>T</newcode>\n<variable name=\"Sex\">\n<valuespecification>text</valuespecification>\n<values>\n"
         "<value order=\"1\">Men</value>\n<value order=\"2\">Women</value>\n</values>\n</variable>\n</dvquery>\n" +
         step(3, "valueorder", "calc.dv", "order.dv") +
         "<variable name=\"Region\">\n<values>\n<value order=\"1\" order=\"2\">South</value>\n"
         "<value order=\"2\" order=\"1\">North</value>\n</values>\n</variable>\n</dvquery>\n" +
         step(4, "text", "order.dv", "order.txt") + "<rowlength>60</rowlength>\n<thousand>1</thousand>\n</dvquery>\n" +
         step(5, "html1", "order.dv", "order.htm") + "</dvquery>\n</dvquery>\n";
}

// Indents every line by its nesting depth: `unit` per level, `line_end` after
// each line, and an empty line after every line when `empty_lines`.
std::string indented(const std::string& flush, const std::string& unit, const std::string& line_end,
                     bool empty_lines) {
  std::istringstream in(flush);
  std::string out;
  int depth = 0;
  for (std::string line; std::getline(in, line);) {
    const bool closing = line.starts_with("</");
    const bool opening = !closing && !line.starts_with("<?") && line.find("</") == std::string::npos;
    if (closing && depth > 0) --depth;
    for (int i = 0; i < depth; ++i) out += unit;
    out += line + line_end;
    if (empty_lines) out += unit + line_end;
    if (opening) ++depth;
  }
  return out;
}

TEST_F(QueryFaults, IndentedXmlQueryRunsAsFlushLeft) {
  const std::vector<std::string> outputs = {"sel.dv", "calc.dv", "order.dv", "order.txt", "order.htm"};
  auto run_chain = [&](const std::string& query) {
    for (const std::string& f : outputs) {
      fs::remove(path(f));
      fs::remove(path(f + ".err"));
    }
    write("q.xml", query);
    const int32_t code = run_xml_query(path("q.xml"));
    std::vector<std::string> files{std::to_string(code)};
    for (const std::string& f : outputs) {
      files.push_back(read(f));
      files.push_back(read(f + ".err"));
    }
    return files;
  };
  const std::string flush = flush_left_chain(*this);
  const std::vector<std::string> want = run_chain(flush);
  // Every step ran and wrote its output.
  ASSERT_EQ(want[0], "0");
  for (size_t i = 0; i < outputs.size(); ++i) {
    EXPECT_FALSE(want[1 + 2 * i].empty()) << outputs[i];
    EXPECT_TRUE(want[2 + 2 * i].ends_with(" ended OK ")) << outputs[i] << ": " << want[2 + 2 * i];
  }
  struct Style {
    const char* name;
    std::string unit, line_end;
    bool empty_lines;
  } styles[] = {{"two blanks", "  ", "\n", false},
                {"tabs", "\t", "\n", false},
                {"tab and blanks, CR LF, empty lines", "\t  ", "\r\n", true}};
  for (const Style& s : styles)
    EXPECT_EQ(run_chain(indented(flush, s.unit, s.line_end, s.empty_lines)), want) << s.name;
}

// --- an output that cannot be created is 400 ------------------------------------------

// An <outfile> after <errorfile> is no part of the step header: the step has
// no output name. Its function cannot create the output, which is its
// open-failure code, never a partial write (410), and it writes nowhere else.
TEST_F(QueryFaults, StepWithoutAnOutputNameCannotCreateIt) {
  const std::string all_values = "<values>\n<value order=\"1\">*</value>\n</values>\n</variable>\n";
  struct Case {
    const char* function;
    int32_t code;
    std::string options;  // what the function needs to get as far as its output
  } cases[] = {
      {"selection", 400,
       "<noofvar>3</noofvar>\n<variable order=\"1\" name=\"Region\">\n" + all_values +
           "<variable order=\"2\" name=\"Sex\">\n" + all_values + "<variable order=\"3\" name=\"Time\">\n" +
           all_values},
      {"calculation", 400,
       "<operation>sum</operation>\n<includeexclude>excl</includeexclude>\n<newvalue>Total</newvalue>\n"
       "<variable name=\"Sex\">\n<values>\n<value order=\"1\">Men</value>\n<value order=\"2\">Women</value>\n"
       "</values>\n</variable>\n"},
      {"pivotauto", 400, "<pivotoption>1</pivotoption>\n"},
      {"decimals", 400, "<decimals>1</decimals>\n"},
      {"dvfile", 1, ""},
      {"text", 2, ""},
      {"excel", 400, ""},
      {"html1", 400, ""},
      {"asp", 400, ""},
      {"XMLC1", 400, ""},
      {"SDMX", 400, ""},
      {"dbase4", 400, ""},
      {"lotus", 400, ""},
      {"prnmatrix", 400, ""},
      {"graph", 400, ""},
      {"splitquarters", 400, "<variablename>Time</variablename>\n<noofperiods>4</noofperiods>\n"},
  };
  const fs::path cwd = fs::current_path();
  fs::current_path(dir());
  for (const Case& c : cases) {
    const std::string step = "<dvquery step=\"1\">\n<function>" + std::string(c.function) + "</function>\n<infile>" +
                             path("in.dv") + "</infile>\n<errorfile>" + path("e.txt") + "</errorfile>\n<outfile>" +
                             path("out.x") + "</outfile>\n" + c.options + "</dvquery>\n";
    write("q.xml", "<dvquery>\n" + step);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_xml_query(path("q.xml")), c.code) << c.function;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read("e.txt"), "Error from " + std::string(c.function) + ": " + std::to_string(c.code));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"e.txt", "in.dv", "q.xml"})) << c.function;
  }
  fs::current_path(cwd);
}

TEST_F(QueryFaults, StepWithoutAnOutputNameDoesNotWriteTheStepBeforesOutput) {
  const std::string step2 = "<dvquery step=\"2\">\n<function>decimals</function>\n<infile>" + path("in.dv") +
                            "</infile>\n<errorfile>" + path("e2.txt") +
                            "</errorfile>\n<decimals>3</decimals>\n</dvquery>\n";
  write("q.xml", xml_step(1, "decimals", "dec.dv", "e1.txt") + "<decimals>2</decimals>\n</dvquery>\n" + step2);
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_xml_query(path("q.xml")), 400);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(read("e1.txt"), "decimals ended OK ");
  EXPECT_EQ(read("e2.txt"), "Error from decimals: 400");
  EXPECT_NE(read("dec.dv").find("DECIMALS=2;"), std::string::npos);
}

// --- every message names its file ------------------------------------------------------

struct MessageCase {
  const char* name;
  std::string query;    // "ini:" or "xml:" and the text; "@" stands for the scratch folder
  int32_t callee_code;  // what every callee returns; -1: the built-in callees
  std::string message;  // standard error, "@" for the scratch folder
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class Messages : public QueryFaults, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(Messages, NameTheFileTheyAreAbout) {
  const MessageCase& c = GetParam();
  const std::string folder = dir().string();
  const bool xml = c.query.starts_with("xml:");
  const std::string q = write(xml ? "q.xml" : "q.ini", at_dir(c.query.substr(4), folder));
  const Callees callees = c.callee_code < 0 ? builtin_callees() : failing(c.callee_code);
  testing::internal::CaptureStderr();
  if (xml) {
    run_xml_query(q, callees);
  } else {
    run_ini_query(q, callees);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), at_dir(c.message, folder));
}

const std::string kIniSelection =
    "[Files]\nInfile=@/in.dv\nOutfile=@/out.dv\nErrorfile=@/e.txt\n[Query]\nFunction=selvalues\n";
const std::string kXmlSelection = "<dvquery step=\"1\">\n<function>selection</function>\n<infile>@/in.dv</infile>\n"
                                  "<outfile>@/out.dv</outfile>\n<errorfile>@/e.txt</errorfile>\n";

// The warning, then the run's own failure (720): no record tells of the run.
const std::string kRecordUnwritable =
    "dvbatch: warning: @/nodir/e.txt: cannot write the result record of html1: No such file or directory\n";
std::string record_unwritten_check(const char* query) {
  return std::string("dvbatch: check: @/") + query +
         ": 720: the run succeeded but its result record could not be written to the error file\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Messages,
    ::testing::Values(
        // A failure of the function: the input it read.
        MessageCase{"IniFunctionFailure", "ini:" + kIniSelection + "[Data]\nNoOfVar=1\n[Var1]\nValue1=1\n", 121,
                    "dvbatch: selvalues: @/in.dv: 121: "
                    "the table's KEYS statements or a KEYS data row cannot be read\n"},
        MessageCase{"XmlFunctionFailure", "xml:" + kXmlSelection + "</dvquery>\n", 92,
                    "dvbatch: selection: @/in.dv: 92: the aggregation gave no table\n"},
        // A check of the query: the query file.
        MessageCase{"IniCheck", "ini:" + kIniSelection, 0,
                    "dvbatch: check: @/q.ini: 705: the query gives no variables (NoOfVar missing or 0)\n"},
        MessageCase{"XmlCheck", "xml:" + kXmlSelection + "<noofvar>1</noofvar>\n<variable order=\"2\" name=\"Sex\">\n",
                    -1,
                    "dvbatch: selection: @/q.xml: 716: a variable block does not carry the expected order number\n"},
        // A write that did not complete: the output.
        MessageCase{"IniPartialWrite", "ini:[Files]\nInfile=@/in.dv\nOutfile=@/out.wks\n[Query]\nFunction=lotus\n", 410,
                    "dvbatch: lotus: @/out.wks: 410: the output could not be written completely\n"},
        // A file that cannot be opened or created: that file, and why.
        MessageCase{"IniInputMissing",
                    "ini:[Files]\nInfile=@/none.dv\nOutfile=@/out.htm\n[Query]\nFunction=html1\n", -1,
                    "dvbatch: html1: @/none.dv: 400: cannot open input file: No such file or directory\n"},
        MessageCase{"IniOutputUncreatable",
                    "ini:[Files]\nInfile=@/in.dv\nOutfile=@/nodir/out.htm\n[Query]\nFunction=html1\n", -1,
                    "dvbatch: html1: @/nodir/out.htm: 400: cannot create output file: No such file or directory\n"},
        MessageCase{"XmlNoOutputName",
                    "xml:<dvquery step=\"1\">\n<function>html1</function>\n<infile>@/in.dv</infile>\n"
                    "<errorfile>@/e.txt</errorfile>\n</dvquery>\n",
                    -1, "dvbatch: html1: @/q.xml: 400: cannot create output file: the query names none\n"},
        // Warnings: the query.
        MessageCase{"IniMissingVariableSection", "ini:" + kIniSelection + "[Data]\nNoOfVar=2\n[Var1]\nValue1=1\n", 0,
                    "dvbatch: warning: @/q.ini: no section [Var2] in the query: variable 2 is eliminated\n"},
        // A record that cannot be written: the error file.
        MessageCase{"RecordUnwritable",
                    "ini:[Files]\nInfile=@/in.dv\nOutfile=@/out.htm\nErrorfile=@/nodir/e.txt\n"
                    "[Query]\nFunction=html1\n",
                    0, kRecordUnwritable + record_unwritten_check("q.ini")},
        MessageCase{"XmlRecordUnwritable",
                    "xml:<dvquery step=\"1\">\n<function>html1</function>\n<infile>@/in.dv</infile>\n"
                    "<outfile>@/out.htm</outfile>\n<errorfile>@/nodir/e.txt</errorfile>\n</dvquery>\n",
                    0, kRecordUnwritable + record_unwritten_check("q.xml")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryFaults, QueryFileThatCannotBeOpenedIsNamed) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_xml_query(path("none.xml")), 400);
  run_ini_query(path("none.ini"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "dvbatch: query: " + path("none.xml") + ": 400: cannot open the query file: No such file or directory\n"
            "dvbatch: warning: " + path("none.ini") + ": cannot read the query file: No such file or directory\n"
            "dvbatch: check: " + path("none.ini") + ": 702: the query names no input file (Infile)\n");
}

}  // namespace
}  // namespace dv
