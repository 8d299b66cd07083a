// XML query reader: the rules of variable blocks and value lists that hold
// whichever function a step names, checked through recorded calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/calls.h"
#include "batch/xml_query.h"
#include "model/reader.h"
#include "../test_files.h"

using namespace dv;

namespace {

// An argument as text: "<null>" for an absent text, "#n" for an integer.
std::string render(const CallArg& a) {
  switch (a.kind) {
    case CallArg::Kind::Text: return a.text;
    case CallArg::Kind::Absent: return "<null>";
    case CallArg::Kind::Int: return std::string("#").append(std::to_string(a.num));
    case CallArg::Kind::NoTable: return "<notable>";
  }
  return "?";
}

class XmlRulesTest : public ::testing::Test, protected test::ScratchDir {
 protected:
  XmlRulesTest() : ScratchDir("xml_rules") {}

  void SetUp() override {
    write("t.dv", test::kSmallTable);
    reader_settings().requested_language.clear();
    for (const char* name : {"selvalues", "aggvalues", "valueorder"}) {
      std::string callee = name;
      callees_[callee] = [this, callee](const CallArgs& args) {
        std::vector<std::string> texts{callee};
        for (const CallArg& a : args) texts.push_back(render(a));
        calls_.push_back(texts);
        return 0;
      };
    }
  }

  std::string step(int n, const std::string& function, const std::string& out) {
    return "<dvquery step=\"" + std::to_string(n) + "\">\n<function>" + function + "</function>\n<infile>" +
           path("t.dv") + "</infile>\n<outfile>" + path(out) + "</outfile>\n<errorfile>" + path("e.txt") +
           "</errorfile>\n";
  }

  int32_t run(const std::string& query) {
    write("q.xml", query);
    return run_xml_query(path("q.xml"), callees_);
  }

  Callees callees_;
  std::vector<std::vector<std::string>> calls_;  // callee name, then its arguments
};

// An <aggreg element opens an aggregation block in a selection step too: the
// block's values are taken unlooked-up and the blocks that follow are read in
// step with the file.
TEST_F(XmlRulesTest, AggregationBlockInASelectionStep) {
  std::string q = step(1, "selection", "o.dv") +
                  "<noofvar>2</noofvar>\n"
                  "<variable order=\"1\" name=\"Region\">\n<aggreg>Parts</aggreg>\n<values>\n"
                  "<value order=\"1\">n</value>\n<value order=\"2\">s</value>\n</values>\n</variable>\n"
                  "<variable order=\"2\" name=\"Sex\">\n<values>\n"
                  "<value order=\"1\">Women</value>\n</values>\n</variable>\n</dvquery>\n";
  EXPECT_EQ(run(q), 0);
  ASSERT_EQ(calls_.size(), 1u);
  ASSERT_EQ(calls_[0].size(), 23u);
  EXPECT_EQ(calls_[0][0], "selvalues");
  EXPECT_EQ(calls_[0][4], "A;Parts;n,s");
  EXPECT_EQ(calls_[0][5], "2");
  EXPECT_EQ(calls_[0][6], "<null>");
  EXPECT_EQ(read("e.txt"), "selection ended OK ");
}

// The value order list is an option like the others: a later value order
// step without value elements passes the list of the step before.
TEST_F(XmlRulesTest, ValueOrderListPersistsIntoLaterSteps) {
  std::string q = step(1, "valueorder", "o1.dv") +
                  "<variable name=\"Region\">\n<values>\n"
                  "<value order=\"1\" order=\"3\">South</value>\n"
                  "<value order=\"2\" order=\"1\">North</value>\n</values>\n</variable>\n</dvquery>\n" +
                  step(2, "valueorder", "o2.dv") + "<variable name=\"Sex\">\n</variable>\n</dvquery>\n" +
                  step(3, "valueorder", "o3.dv") +
                  "<variable name=\"Sex\">\n<values>\n<value order=\"1\" order=\"2\">Women</value>\n"
                  "</values>\n</variable>\n</dvquery>\n";
  EXPECT_EQ(run(q), 0);
  ASSERT_EQ(calls_.size(), 3u);
  EXPECT_EQ(calls_[0], (std::vector<std::string>{"valueorder", path("t.dv"), path("o1.dv"), "3,1", "Region", "", ""}));
  EXPECT_EQ(calls_[1], (std::vector<std::string>{"valueorder", path("t.dv"), path("o2.dv"), "3,1", "Sex", "", ""}));
  // A new list starts with the first value element of a step.
  EXPECT_EQ(calls_[2][3], "2");
}

// Within a step the value list ends at </values>: a value element after it
// adds nothing.
TEST_F(XmlRulesTest, ValueOrderListEndsAtValuesEndTag) {
  std::string q = step(1, "valueorder", "o1.dv") +
                  "<variable name=\"Region\">\n<values>\n"
                  "<value order=\"1\" order=\"3\">South</value>\n"
                  "<value order=\"2\" order=\"1\">North</value>\n</values>\n"
                  "<value order=\"3\" order=\"2\">Middle</value>\n</variable>\n</dvquery>\n";
  EXPECT_EQ(run(q), 0);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0], (std::vector<std::string>{"valueorder", path("t.dv"), path("o1.dv"), "3,1", "Region", "", ""}));
}

}  // namespace
