// XML query reader: tag scanning, the step loop, option persistence, the
// argument lists of the calls and the driver codes. Callees are replaced by
// recorders so that every argument can be checked.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/calls.h"
#include "batch/xml_query.h"
#include "batch/xml_scanner.h"
#include "model/reader.h"
#include "platform/textio.h"
#include "../test_files.h"

namespace fs = std::filesystem;
using namespace dv;

namespace {

// A recorded call: callee name and its arguments rendered as texts
// ("<null>" for an absent text, "<notable>" for an absent table).
struct Call {
  std::string callee;
  // Integers are kept here as text too, so a whole argument list can be compared with one vector
  // of strings.
  std::vector<std::string> args;
};

// Gives each kind of argument a form of its own: the integer 1 becomes "#1" while the text "1"
// stays "1", so a test notices when a callee gets a number where it should get a text. A text that
// itself reads "#1" or "<null>" would look the same as the special forms, so test data should not
// use such texts.
std::string render(const CallArg& a) {
  switch (a.kind) {
    case CallArg::Kind::Text: return a.text;
    case CallArg::Kind::Absent: return "<null>";
    case CallArg::Kind::Int: return "#" + std::to_string(a.num);
    case CallArg::Kind::NoTable: return "<notable>";
  }
  // Reached only if a kind has none of the four cases above; a new kind then shows up in the
  // expected lists as "?".
  return "?";
}

// SetUp registers one recorder under each of these names. A callee that is not listed counts as
// not built, and its step fails with 719 instead of being recorded, so a new callee has to be
// added here before a test can check its arguments.
const char* const kAllCallees[] = {"selvalues", "aggvalues", "variableorder", "pivot", "calcvalues",
                                   "valueorder", "chgdecweb", "chgtxtweb", "ExcelConv2005", "AspConv",
                                   "xdfsave", "sdmxsave", "TextConv", "dbakonv", "dbakonv2", "dbakonv3",
                                   "dbaseConv", "utgraph", "RelTable", "lotkonv", "htmkonv", "htmkonv2",
                                   "asmkonv", "astkonv", "savedvweb", "vardeleteweb", "ctvaluesweb", "tabselweb"};

using dv::test::kSmallTable;

// Every statement of `table` also in the form suffixed with `lang`, so that
// the table reads the same with and without a requested language.
std::string with_language(const std::string& table, const std::string& lang) {
  // Works line by line, so a statement has to stand on a single line for its copy to be complete.
  std::istringstream in(table);
  std::string line, out;
  while (std::getline(in, line)) {
    out += line + "\n";
    // CHARSET and DATA get no language form. Data rows, continuation lines and anything else that
    // does not begin with a capital letter are not statements and pass through once.
    if (line.starts_with("CHARSET") || line.starts_with("DATA") || line.empty() || !std::isupper(line[0])) continue;
    // The suffix goes straight after the keyword, before a bracketed name or the equals sign: with
    // "sv", a line KEY("x")="y"; is followed by KEY[sv]("x")="y";. A line with neither character
    // is left without a copy.
    size_t k = line.find_first_of("=(");
    if (k != std::string::npos) out += line.substr(0, k) + "[" + lang + "]" + line.substr(k) + "\n";
  }
  return out;
}

// Each test in a scratch folder of its own, with the table in t.dv.
class XmlQueryTest : public ::testing::Test, protected dv::test::ScratchDir {
 protected:
  XmlQueryTest() : ScratchDir("xmlq") {}

  // Runs before each test: writes the input table, fills the callee map with recorders and resets
  // the language.
  void SetUp() override {
    write("t.dv", kSmallTable);
    for (const char* name : kAllCallees) {
      std::string callee = name;
      // The recorder holds its own copy of the name, because the loop variable is gone when the
      // call comes. It also holds a pointer to the fixture, which is valid since the map is a
      // member of that same fixture.
      callees_[callee] = [this, callee](const CallArgs& args) {
        Call c{callee, {}};
        for (const CallArg& a : args) c.args.push_back(render(a));
        calls_.push_back(c);
        // Read at the time of the call, so a value set after SetUp still takes effect. Zero stands
        // for a callee that succeeded.
        return next_result_;
      };
    }
    // The settings are shared by the whole process and a run can leave a language behind in them,
    // so without this reset a test would depend on those that ran before it.
    reader_settings().requested_language.clear();
  }

  // Step header with files in the temp dir.
  std::string step(int n, const std::string& function, const std::string& in, const std::string& out,
                   const std::string& err) {
    // The step is left open on purpose: the caller appends its option elements and then the
    // closing </dvquery> line. The function name goes in unchanged, and the three file names
    // become full scratch paths, which is why the expected arguments are built with path() too.
    return "<dvquery step=\"" + std::to_string(n) + "\">\n<function>" + function + "</function>\n<infile>" +
           path(in) + "</infile>\n<outfile>" + path(out) + "</outfile>\n<errorfile>" + path(err) +
           "</errorfile>\n";
  }

  // Overwrites q.xml and returns the code of the run. The list of recorded calls is not emptied,
  // so a test that runs twice sees the calls of both runs together.
  int32_t run(const std::string& query) {
    write("q.xml", query);
    return run_xml_query(path("q.xml"), callees_);
  }

  Callees callees_;
  std::vector<Call> calls_;
  int32_t next_result_ = 0;
};

// --- tag scanner -------------------------------------------------------------

TEST(TagScannerTest, TokensContentsAndLineEnds) {
  InStream in;
  std::string text = "<a>x</a>\n  <b> y </b>\r\n\t<c>to the end\n\n \t\r\n<d>";
  in.open_memory(text);
  TagScanner sc(in);
  std::vector<std::string> tokens, contents;
  // The contents are read in the middle of the token loop, since content() moves the same scanner
  // forward and so decides where the next token begins.
  while (sc.next_token()) {
    tokens.push_back(sc.token());
    // The comparison is with the beginning of the token, so "<a" matches "<a>". The closing tokens
    // "/a>" and "/b>" match none of the three.
    if (sc.at("<a") || sc.at("<b") || sc.at("<c")) contents.push_back(sc.content());
  }
  // Blanks, TABs and line ends before a tag are skipped, so indented tags and
  // empty lines read as flush-left ones.
  std::vector<std::string> want_tokens = {"<a>", "/a>", "<b>", "/b>", "<c>", "<d>"};
  // The closing tags appear as "/a>" and "/b>" because reading a content also uses up the "<" that
  // ends it. The content of <c> ends at a line end instead, so the tag after it keeps its "<".
  EXPECT_EQ(tokens, want_tokens);
  // A content is taken as it is, up to "<" or the line end; CR LF is one line end.
  std::vector<std::string> want_contents = {"x", " y ", "to the end"};
  EXPECT_EQ(contents, want_contents);
}

TEST(TagScannerTest, TextBetweenTagsIsATokenOfItsOwn) {
  InStream in;
  std::string text = "<v>\n  x <w>\n  \n";
  in.open_memory(text);
  TagScanner sc(in);
  ASSERT_TRUE(sc.next_token());
  EXPECT_EQ(sc.token(), "<v>");
  ASSERT_TRUE(sc.next_token());
  EXPECT_EQ(sc.token(), "x <w>");  // not a tag: it does not start with "<"
  EXPECT_FALSE(sc.next_token());   // only blanks and line ends are left
  EXPECT_TRUE(sc.eof());
}

// The first tag is 5003 characters long. Its token is cut to kMaxText, but the scanner still moves
// past the closing ">", otherwise the second token would be the leftover letters and not "<y>".
TEST(TagScannerTest, LongTokensAreCutButConsumed) {
  InStream in;
  std::string text = "<x" + std::string(5000, 'a') + ">" + "<y>";
  in.open_memory(text);
  TagScanner sc(in);
  ASSERT_TRUE(sc.next_token());
  EXPECT_EQ(sc.token().size(), TagScanner::kMaxText);
  ASSERT_TRUE(sc.next_token());
  EXPECT_EQ(sc.token(), "<y>");
}

// --- header, persistence, argument lists ------------------------------------

TEST_F(XmlQueryTest, HeaderValuesAndExportArguments) {
  // Header elements are given once and reach the calls of several steps, while each step adds
  // options of its own. The five steps use five different callees, so one run checks five argument
  // lists.
  std::string q =
      "<dvquery>\n"
      "<dvlangsuffix>en</dvlangsuffix>\n"
      "<text id=\"and\">and</text>\n<text id=\"by\">by</text>\n<text id=\"dist\">dist</text>\n"
      "<text id=\"unit\">unit</text>\n"
      "<roundingoff>1</roundingoff>\n"
      "<secrecy>1</secrecy>\n"
      "<symbol1>a</symbol1>\n<symbol2>b</symbol2>\n<symbolnil>z</symbolnil>\n" +
      step(1, "Text", "t.dv", "o.txt", "e1.txt") +
      "<rowlength>80</rowlength>\n<decimalpoint>,</decimalpoint>\n<thousand>1</thousand>\n</dvquery>\n" +
      step(2, "excel", "t.dv", "o.xls", "e2.txt") + "<decimals>3</decimals>\n<datanote>2</datanote>\n</dvquery>\n" +
      step(3, "XMLC2", "t.dv", "o.xml", "e3.txt") + "<incDtd>1</incDtd>\n</dvquery>\n" +
      step(4, "prntable", "t.dv", "o.prn", "e4.txt") + "<delimiter>tab</delimiter>\n</dvquery>\n" +
      step(5, "pivotauto", "t.dv", "o.dv", "e5.txt") + "<pivotoption>2</pivotoption>\n</dvquery>\n";
  EXPECT_EQ(run(q), 0);
  // None of these steps is a selection, so the language from the header is still set when the run
  // is over.
  EXPECT_EQ(reader_settings().requested_language, "en");
  ASSERT_EQ(calls_.size(), 5u);
  const std::string in = path("t.dv");
  // The symbols that were given, in order, each closed by a semicolon. The same text has to arrive
  // at three of the callees.
  const std::string sym = "a;b;z;";
  EXPECT_EQ(calls_[0].callee, "TextConv");
  EXPECT_EQ(calls_[0].args, (std::vector<std::string>{in, path("o.txt"), "#80", "#100", "#0", "#0", ",", sym, "#0",
                                                      "#0", "*", "#1", "#0", "#1"}));
  EXPECT_EQ(calls_[1].callee, "ExcelConv2005");
  EXPECT_EQ(calls_[1].args, (std::vector<std::string>{in, path("o.xls"), "<notable>", sym, "#0", "#0", "*", "#2",
                                                      "#1", "#3"}));
  EXPECT_EQ(calls_[2].callee, "xdfsave");
  EXPECT_EQ(calls_[2].args, (std::vector<std::string>{in, path("o.xml"), "#2", "en", "#1", "#1"}));
  EXPECT_EQ(calls_[3].callee, "astkonv");
  // The delimiter word "tab" is turned into the TAB character itself.
  EXPECT_EQ(calls_[3].args, (std::vector<std::string>{in, path("o.prn"), "\t", "#0", "<notable>", sym, "#1", "#0"}));
  EXPECT_EQ(calls_[4].callee, "pivot");
  // The words from the header are joined with semicolons and, unlike the symbols, without one at
  // the end. The word for "unit" is also passed by itself.
  EXPECT_EQ(calls_[4].args, (std::vector<std::string>{in, path("o.dv"), "#2", "unit", "and;by;dist;unit"}));
  // The record repeats the function name as the query spells it, with its capital letter, and ends
  // in a blank, so a comparison must include that blank.
  EXPECT_EQ(read("e1.txt"), "Text ended OK ");
  EXPECT_EQ(read("e5.txt"), "pivotauto ended OK ");
}

TEST_F(XmlQueryTest, CaseOfElementNamesMattersAndHeaderEndsAtFirstStep) {
  // The symbol1 element shows that the header as such was read: it arrives as "a;", and the list
  // holds just this one symbol, not the default ones.
  std::string q = "<Rounding>1</Rounding>\n<symbol1>a</symbol1>\n" + step(1, "html1", "t.dv", "o.htm", "e1.txt") +
                  "<rounding>1</rounding>\n</dvquery>\n";
  EXPECT_EQ(run(q), 0);
  ASSERT_EQ(calls_.size(), 1u);
  // <Rounding is not the rounding element, and a header element inside a step is not read.
  EXPECT_EQ(calls_[0].args, (std::vector<std::string>{path("t.dv"), path("o.htm"), "a;", "#0", "#0"}));
}

TEST_F(XmlQueryTest, DefaultsWhenTheQueryOmitsOptions) {
  std::string q = step(1, "asp", "t.dv", "o.asp", "e1.txt") + "</dvquery>\n" +
                  step(2, "prnmatrix", "t.dv", "o.prn", "e2.txt") + "</dvquery>\n";
  EXPECT_EQ(run(q), 0);
  ASSERT_EQ(calls_.size(), 2u);
  // The list used when the query sets no symbol: one to seven dots and then a dash, each closed by
  // a semicolon.
  const std::string sym = ".;..;...;....;.....;......;.......;-;";
  EXPECT_EQ(calls_[0].args, (std::vector<std::string>{path("t.dv"), path("o.asp"), "#1", sym, ".", "#0", "#0", "#0",
                                                      "#0", "", "", "", "#0", "#0"}));
  EXPECT_EQ(calls_[1].args[2], " ");  // no delimiter: one blank
}

// Three steps of one function tell apart what carries over to later steps and what starts afresh.
TEST_F(XmlQueryTest, OptionsPersistAndPerStepValuesReset) {
  std::string q =
      step(1, "filecalculation", "t.dv", "o1.dv", "e1.txt") +
      "<constant>5</constant>\n<operation>overlaytab</operation>\n<includeexclude>incl</includeexclude>\n"
      "<newvalue1>Sum</newvalue1>\n<newcode2>C2</newcode2>\n</dvquery>\n" +
      step(2, "filecalculation", "t.dv", "o2.dv", "e2.txt") + "<matchfile>m.dv</matchfile>\n</dvquery>\n" +
      step(3, "filecalculation", "t.dv", "o3.dv", "e3.txt") + "</dvquery>\n";
  EXPECT_EQ(run(q), 0);
  ASSERT_EQ(calls_.size(), 3u);
  // overlaytab becomes 71 and incl becomes "m". Each new value is sent as text#code with a missing
  // half left empty: a text alone gives "Sum#", a code alone "#C2", neither gives "#". The "#1"
  // and "#71" in front are integers in recorded form.
  EXPECT_EQ(calls_[0].args, (std::vector<std::string>{path("t.dv"), path("o1.dv"), "#1", "", "#71", "", "", "Sum#",
                                                      "#C2", "#", "5", "m"}));
  // Step 2 repeats nothing but the match file: constant flag 0, other options kept.
  EXPECT_EQ(calls_[1].args, (std::vector<std::string>{path("t.dv"), path("o2.dv"), "#0", "m.dv", "#71", "", "",
                                                      "Sum#", "#C2", "#", "5", "m"}));
  // Step 3 gives neither constant nor match file: flag 1 and constant "1".
  EXPECT_EQ(calls_[2].args[2], "#1");
  // The 5 from step 1 was still passed in step 2, but a step with neither constant nor match file
  // goes back to 1, so the earlier constant does not leak into the calculation.
  EXPECT_EQ(calls_[2].args[10], "1");
}

// One step for each way of editing; the third to sixth check how element contents are rewritten
// before the call.
TEST_F(XmlQueryTest, EditArguments) {
  std::string q =
      step(1, "chgtexts", "t.dv", "o1.dv", "e1.txt") +
      "<contentstext>C</contentstext>\n<noofvar>2</noofvar>\n<variables>\n"
      "<variable order=\"1\">region</variable>\n<variable order=\"2\">sex</variable>\n</variables>\n</dvquery>\n" +
      step(2, "chgtexts", "t.dv", "o2.dv", "e2.txt") + "<variable order=\"1\">age</variable>\n</dvquery>\n" +
      step(3, "textcode", "t.dv", "o3.dv", "e3.txt") + "<textcodeoptions>TCBxT</textcodeoptions>\n</dvquery>\n" +
      step(4, "vardelete", "t.dv", "o4.dv", "e4.txt") +
      "<variable>Sex</variable>\n<remove>1,2</remove>\n<sum>3</sum>\n<titleadd>x</titleadd>\n</dvquery>\n" +
      step(5, "valueorder", "t.dv", "o5.dv", "e5.txt") +
      "<variable name=\"Region\">\n<values>\n<value order=\"1\" order=\"3\">South</value>\n"
      "<value order=\"2\" order=\"1\">North</value>\n<value order=\"10\" order=\"12\">X</value>\n</values>\n"
      "</variable>\n</dvquery>\n" +
      step(6, "dvfile", "t.dv", "o6.dv", "e6.txt") + "<descript>D</descript>\n<keys>2</keys>\n</dvquery>\n";
  EXPECT_EQ(run(q), 0);
  ASSERT_EQ(calls_.size(), 6u);
  const std::string in = path("t.dv");
  // The chgtexts variable list grows over all chgtexts steps of the file.
  EXPECT_EQ(calls_[0].args, (std::vector<std::string>{in, path("o1.dv"), "region;sex;", "C", "", ""}));
  EXPECT_EQ(calls_[1].args[2], "region;sex;age;");
  // Each letter becomes a digit: T gives 1, C gives 2, B gives 3 and the unknown x gives 0. So
  // TCBxT becomes 12301, filled up with zeros to 16 digits.
  EXPECT_EQ(calls_[2].args, (std::vector<std::string>{in, "", path("o3.dv"), "#0", "", "1230100000000000", ""}));
  // Both remove and sum are given here, and the call carries the 3 from sum; the 1,2 from remove
  // does not appear in it.
  EXPECT_EQ(calls_[3].args, (std::vector<std::string>{in, path("o4.dv"), "3", "Sex", "", "", "#1", "x"}));
  // The list takes the second order attribute of each value, in the sequence of the elements: 3, 1
  // and 12. The value texts are not passed, and the jump to 10 in the first attribute leaves no
  // gap.
  EXPECT_EQ(calls_[4].args, (std::vector<std::string>{in, path("o5.dv"), "3,1,12", "Region", "", ""}));
  EXPECT_EQ(calls_[5].args, (std::vector<std::string>{in, path("o6.dv"), "", "D", "", "2", "", "0"}));
}

// --- step loop -----------------------------------------------------------------

TEST_F(XmlQueryTest, UnknownAndUnbuiltFunctionsFailTheirStepsAndTheRunGoesOn) {
  // Makes lotus a function that is known but has no callee, next to nosuchfunction, which is not
  // known at all. Both must end in 719.
  callees_.erase("lotkonv");
  std::string q = step(1, "html2", "t.dv", "o1.htm", "e1.txt") + "</dvquery>\n" +
                  step(2, "nosuchfunction", "t.dv", "o2.dv", "e2.txt") + "<rounding>1</rounding>\n</dvquery>\n" +
                  step(3, "lotus", "t.dv", "o3.wks", "e3.txt") + "</dvquery>\n" +
                  step(4, "html1", "t.dv", "o4.htm", "e4.txt") + "</dvquery>\n";
  // A step that runs nothing fails like a step whose function failed: its
  // record says so, and the run goes on; the run's result is the last step's.
  write("e2.txt", "nosuchfunction ended OK ");
  // Capturing keeps the messages of the failing steps out of the test output; their wording is not
  // checked.
  testing::internal::CaptureStderr();
  EXPECT_EQ(run(q), 0);
  testing::internal::GetCapturedStderr();
  // The calls of steps 1 and 4. The steps between them record nothing.
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(read("e1.txt"), "html2 ended OK ");
  EXPECT_EQ(read("e2.txt"), "Error from check: 719");
  EXPECT_EQ(read("e3.txt"), "Error from check: 719");
  EXPECT_EQ(read("e4.txt"), "html1 ended OK ");
  // Ending on a passed-over step ends the run with its code.
  testing::internal::CaptureStderr();
  EXPECT_EQ(run(step(1, "html2", "t.dv", "o1.htm", "e1.txt") + "</dvquery>\n" +
                step(2, "lotus", "t.dv", "o3.wks", "e3.txt") + "</dvquery>\n"),
            719);
  testing::internal::GetCapturedStderr();
}

// The whole content of the file is compared, so the second record must replace the first and not
// be appended to it.
TEST_F(XmlQueryTest, SameErrorFileKeepsTheLastRecord) {
  std::string q = step(1, "dbase2", "t.dv", "o1.dbf", "e.txt") + "</dvquery>\n" +
                  step(2, "dbase3", "t.dv", "o2.dbf", "e.txt") + "</dvquery>\n";
  EXPECT_EQ(run(q), 0);
  EXPECT_EQ(read("e.txt"), "dbase3 ended OK ");
}

// Covers two ways in which output could overwrite its own input; the step has to stop before a
// callee is reached.
TEST_F(XmlQueryTest, SameInputAndOutputStopsWith713) {
  // Names equal without regard to case.
  EXPECT_EQ(run(step(1, "html1", "t.dv", "T.DV", "e1.txt") + "</dvquery>\n"), 713);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(read("e1.txt"), "Error from check: 713");

  // Different names of one file.
  fs::create_hard_link(path("t.dv"), path("link.dv"));
  EXPECT_EQ(run(step(1, "html1", "t.dv", "link.dv", "e2.txt") + "</dvquery>\n"), 713);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(read("e2.txt"), "Error from check: 713");
}

// A query that cannot be opened gives 400, while one that opens but holds no step gives 719,
// whether it is empty or has header elements only.
TEST_F(XmlQueryTest, MissingQueryFileAndEmptyFile) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_xml_query(path("none.xml"), callees_), 400);
  // A query without a step runs nothing: that is no success.
  EXPECT_EQ(run(""), 719);
  EXPECT_EQ(run("<symbol1>x</symbol1>\n"), 719);
  testing::internal::GetCapturedStderr();
}

// --- selection blocks --------------------------------------------------------

struct SelectionCase {
  // Also becomes part of the test name, so it may hold only letters, digits and underscores and
  // must be unique within the suite.
  const char* name;
  std::string options;  // option elements of the step
  // An empty string and a missing entry are different results: "" means the block was there but
  // selected nothing, "<null>" that no text was passed for that slot.
  std::vector<std::string> slots;  // selection strings 1..3 expected ("<null>" absent)
};

// A case prints as its name, so that test names stay short and the same from run to run.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

// XmlQueryTest is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class XmlSelectionTest : public XmlQueryTest, public ::testing::WithParamInterface<SelectionCase> {};

// Builds one variable block with its values numbered from 1. The extra elements stand before the
// values, so that a setting such as valuespecification is read before the values it applies to.
// The noofvar element is not part of the block; cases that need it write it themselves.
std::string block(int order, const std::string& name, const std::vector<std::string>& values,
                  const std::string& extra = "") {
  std::string s = "<variable order=\"" + std::to_string(order) + "\" name=\"" + name + "\">\n" + extra + "<values>\n";
  for (size_t i = 0; i < values.size(); ++i) {
    s += "<value order=\"" + std::to_string(i + 1) + "\">" + values[i] + "</value>\n";
  }
  return s + "</values>\n</variable>\n";
}

TEST_P(XmlSelectionTest, SelectionStrings) {
  const SelectionCase& c = GetParam();
  EXPECT_EQ(run(step(1, "Selection", "t.dv", "o.dv", "e.txt") + c.options + "</dvquery>\n"), 0);
  ASSERT_EQ(calls_.size(), 1u);
  ASSERT_EQ(calls_[0].callee, "selvalues");
  // The layout is 3 leading arguments, 16 selection slots at 3 to 18, and 3 more at 19 to 21. This
  // must be an ASSERT, since the loop below indexes up to 18 and would read past the end of a
  // shorter list.
  ASSERT_EQ(calls_[0].args.size(), 22u);
  for (size_t i = 0; i < 16; ++i) {
    std::string want = i < c.slots.size() ? c.slots[i] : "<null>";
    EXPECT_EQ(calls_[0].args[3 + i], want) << "slot " << i + 1;
  }
  EXPECT_EQ(read("e.txt"), "Selection ended OK ");
}

// Slots hold value positions in the requested sequence: North and South give "1,3", codes 03 and
// 02 give "3,2". A star expands to all positions and repeats stay, so star and Men give "1,2,1".
// The word elimination drops what came before it and leaves an empty first entry, hence ",3". With
// four time values, option 1 gives the last one, option 2 as many of the last ones as were listed
// (two give "3,4"), and option 3 runs from the listed value to the end. Option 4 leaves the list
// alone.
INSTANTIATE_TEST_SUITE_P(
    Blocks, XmlSelectionTest,
    ::testing::Values(
        SelectionCase{"ByText", "<noofvar>2</noofvar>\n" + block(1, "Region", {"North", "South"}) +
                                    block(2, "Sex", {"Women"}),
                      {"1,3", "2"}},
        SelectionCase{"ByCode", "<noofvar>1</noofvar>\n" +
                                    block(1, "Region", {"03", "02"},
                                          "<valuespecification>code</valuespecification>\n"),
                      {"3,2"}},
        SelectionCase{"StarThenValue", "<noofvar>1</noofvar>\n" + block(1, "Sex", {"*", "Men"}), {"1,2,1"}},
        SelectionCase{"EliminationRestarts", "<noofvar>1</noofvar>\n" +
                                                 block(1, "Region", {"North", "elimination", "South"}),
                      {",3"}},
        SelectionCase{"OnlyElimination", "<noofvar>2</noofvar>\n" + block(1, "Region", {"elimination"}) +
                                             block(2, "Sex", {"Men"}),
                      {"", "1"}},
        // Time variable Time (position 3, 4 values): the options rewrite block 3's string.
        SelectionCase{"TimeOption1", "<timeoption>1</timeoption>\n<noofvar>3</noofvar>\n" +
                                         block(1, "Region", {"North"}) + block(2, "Sex", {"Men"}) +
                                         block(3, "Time", {"2001"}),
                      {"1", "1", "4"}},
        SelectionCase{"TimeOption2", "<timeoption>2</timeoption>\n<noofvar>3</noofvar>\n" +
                                         block(1, "Region", {"North"}) + block(2, "Sex", {"Men"}) +
                                         block(3, "Time", {"2001", "2002"}),
                      {"1", "1", "3,4"}},
        SelectionCase{"TimeOption3", "<timeoption>3</timeoption>\n<noofvar>3</noofvar>\n" +
                                         block(1, "Region", {"North"}) + block(2, "Sex", {"Men"}) +
                                         block(3, "Time", {"2002"}),
                      {"1", "1", "2,3,4"}},
        SelectionCase{"TimeOptionAbove3IsNone", "<timeoption>4</timeoption>\n<noofvar>3</noofvar>\n" +
                                                    block(1, "Region", {"North"}) + block(2, "Sex", {"Men"}) +
                                                    block(3, "Time", {"2002"}),
                      {"1", "1", "2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(XmlQueryTest, SelectionArgumentsAndLanguageCleared) {
  // The first step asks for the language sv, so its table needs the suffixed statements. The
  // second step reads the plain t.dv, which works because the language has been cleared by then.
  write("sv.dv", with_language(kSmallTable, "sv"));
  std::string q = "<dvlangsuffix>sv</dvlangsuffix>\n<secrecy>1</secrecy>\n<text id=\"and\">och</text>\n" +
                  step(1, "selection", "sv.dv", "o1.dv", "e1.txt") + "<keepdescription>1</keepdescription>\n" +
                  "<noofvar>1</noofvar>\n" + block(1, "Sex", {"Men"}) + "</dvquery>\n" +
                  step(2, "aggregation", "t.dv", "o2.dv", "e2.txt") + "<classcat>cc</classcat>\n" +
                  block(1, "Region", {"g1", "g2"}, "<aggreg>Regions</aggreg>\n") + "</dvquery>\n";
  EXPECT_EQ(run(q), 0);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].args[0], path("sv.dv"));
  EXPECT_EQ(calls_[0].args[2], "och;");
  EXPECT_EQ(calls_[0].args[19], "#1");
  EXPECT_EQ(calls_[0].args[20], "sv");
  EXPECT_EQ(calls_[0].args[21], "#1");
  // After the selection step the language suffix is gone.
  EXPECT_EQ(calls_[1].callee, "aggvalues");
  ASSERT_EQ(calls_[1].args.size(), 23u);
  EXPECT_EQ(calls_[1].args[3], "cc");
  // One aggregation slot joins the letter A, the content of aggreg and the value list. The values
  // g1 and g2 go through as written and are not turned into positions.
  EXPECT_EQ(calls_[1].args[4], "A;Regions;g1,g2");
  EXPECT_EQ(calls_[1].args[5], "<null>");
  // The language argument sits one place further than in the selection call, because the classcat
  // text is inserted at index 3.
  EXPECT_EQ(calls_[1].args[21], "");
  // The shared setting is cleared as well, not just the argument of the later call.
  EXPECT_EQ(reader_settings().requested_language, "");
}

struct StopCase {
  const char* name;
  std::string function;
  std::string options;
  // Expected twice: as the result of the run and as the number in the error record.
  int32_t code;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class XmlStopTest : public XmlQueryTest, public ::testing::WithParamInterface<StopCase> {};

// Step 2 is a valid html1 step. That it leaves neither a call nor a record shows that these codes
// end the run, unlike 719, after which the next step is still carried out.
TEST_P(XmlStopTest, StopsWithCheckRecord) {
  const StopCase& c = GetParam();
  std::string q = step(1, c.function, "t.dv", "o.dv", "e.txt") + c.options + "</dvquery>\n" +
                  step(2, "html1", "t.dv", "o2.htm", "e2.txt") + "</dvquery>\n";
  EXPECT_EQ(run(q), c.code);
  EXPECT_TRUE(calls_.empty());  // nothing called, later steps not run
  EXPECT_EQ(read("e.txt"), "Error from check: " + std::to_string(c.code));
  EXPECT_FALSE(exists("e2.txt"));
}

// North is a text, so it is not found when the block asks for codes. WrongOrder jumps from order 1
// to 3. CalcNoInclExcl lacks a new value too but yields 707, so that check comes ahead of 708.
// CalcDivideOrder0 gives no order element, which counts as 0. In a calculation block the star is
// not expanded as in a selection; it is looked up as a value and gives 715.
INSTANTIATE_TEST_SUITE_P(
    Codes, XmlStopTest,
    ::testing::Values(
        StopCase{"UnknownVariable", "selection", "<noofvar>1</noofvar>\n" + block(1, "Age", {"1"}), 714},
        StopCase{"UnknownValue", "selection", "<noofvar>1</noofvar>\n" + block(1, "Sex", {"Other"}), 715},
        StopCase{"CodeNotText", "selection",
                 "<noofvar>1</noofvar>\n" + block(1, "Region", {"North"}, "<valuespecification>code</valuespecification>\n"),
                 715},
        StopCase{"WrongOrder", "selection",
                 "<noofvar>2</noofvar>\n" + block(1, "Sex", {"Men"}) + block(3, "Region", {"North"}), 716},
        StopCase{"CalcNoOperation", "calculation", "<includeexclude>i</includeexclude>\n", 706},
        StopCase{"CalcNoInclExcl", "calculation", "<operation>sum</operation>\n", 707},
        StopCase{"CalcNoNewValue", "calculation",
                 "<operation>sum</operation>\n<includeexclude>incl</includeexclude>\n", 708},
        StopCase{"CalcDivideOrder0", "calculation",
                 "<operation>divide</operation>\n<includeexclude>excl</includeexclude>\n", 711},
        StopCase{"CalcUnknownValue", "calculation",
                 "<operation>sum</operation>\n<includeexclude>x</includeexclude>\n" +
                     std::string("<variable name=\"Sex\">\n<values>\n<value order=\"1\">*</value>\n</values>\n"),
                 715}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(XmlQueryTest, CalculationArguments) {
  std::string q = step(1, "calculation", "t.dv", "o.dv", "e.txt") +
                  "<operation>permille</operation>\n<includeexclude>excl</includeexclude>\n"
                  "<newvalue>Total</newvalue>\n<betavalue>b</betavalue>\n<order>2</order>\n"
                  "<variable name=\"Sex\">\n<values>\n<value order=\"1\">Women</value>\n"
                  "<value order=\"2\">Men</value>\n</values>\n</variable>\n</dvquery>\n" +
                  step(2, "calculation", "t.dv", "o2.dv", "e2.txt") + "<operation>7</operation>\n</dvquery>\n";
  EXPECT_EQ(run(q), 0);
  ASSERT_EQ(calls_.size(), 2u);
  // permille becomes 23 and excl becomes "u". The 16 variable slots begin at index 5: Sex is the
  // second variable of the table and so lands at index 6, where Women and Men give "2,1".
  std::vector<std::string> want = {path("t.dv"), path("o.dv"), "", "#23", "u", "", "2,1"};
  // Fills slots 3 to 16. Unused slots are empty texts here, whereas the selection call passes
  // absent ones.
  for (int i = 0; i < 14; ++i) want.push_back("");
  want.insert(want.end(), {"#2", "Total#", "b", ""});
  EXPECT_EQ(calls_[0].args, want);
  // The variable's slot is its table position; without a block every slot is empty.
  EXPECT_EQ(calls_[1].args[3], "#7");
  EXPECT_EQ(calls_[1].args[6], "");
}

TEST_F(XmlQueryTest, InputProblemsOfASelectionStep) {
  // An input that cannot be opened ends the run with a failure record, so
  // that an earlier run's success record does not stand for it.
  write("e.txt", "selection ended OK ");
  // The record names the function and not "check", which sets a failure to read the input apart
  // from a rejected option.
  EXPECT_EQ(run(step(1, "selection", "none.dv", "o.dv", "e.txt") + "</dvquery>\n"), 400);
  EXPECT_EQ(read("e.txt"), "Error from selection: 400");

  write("bad.dv", "MATRIX=\"T\";\n");  // ends before DATA=
  int32_t code = run(step(1, "selection", "bad.dv", "o.dv", "e.txt") + "</dvquery>\n" +
                     step(2, "html1", "t.dv", "o2.htm", "e2.txt") + "</dvquery>\n");
  // The exact code for a table that breaks off is left open; it only has to be positive and the
  // same in the result and the record.
  EXPECT_GT(code, 0);
  EXPECT_EQ(read("e.txt"), "Error from selection: " + std::to_string(code));
  // Covers both runs, as the list is never emptied: the valid html1 step after the broken input
  // was not carried out either.
  EXPECT_TRUE(calls_.empty());
}

}  // namespace
