// Rewrapping of note texts: the tag rules, the line width, and which texts
// get which width.
#include <gtest/gtest.h>

#include "export/rewrap.h"

namespace {

struct TagCase {
  const char* in;
  const char* out;
};

class TagRulesTest : public ::testing::TestWithParam<TagCase> {};

// Each pair runs as a test of its own, so one wrong rule does not hide the results of the others.
TEST_P(TagRulesTest, PlainText) { EXPECT_EQ(dv::plain_text_of_tags(GetParam().in), GetParam().out); }

// A paragraph tag becomes two hashes and a break tag one, in either letter case, while a closing
// paragraph tag adds nothing. A link puts its target in parentheses before the link text. An
// opening bracket that is never closed stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Tags, TagRulesTest,
    ::testing::Values(TagCase{"a <b>bold</b> word", "a bold word"}, TagCase{"<I>x</i>y", "xy"},
                      TagCase{"one<P>two", "one##two"}, TagCase{"one<p>two</p>", "one##two"},
                      TagCase{"line<br>next", "line#next"}, TagCase{"line<BR>next", "line#next"},
                      TagCase{"see <a href='http://x.se'>here</a>.", "see (http://x.se) here."},
                      // Any other tag stops the processing there; what follows stays.
                      TagCase{"<b>x</b><table><b>y</b>", "x<table><b>y</b>"},
                      TagCase{"a <b>b", "a b"}, TagCase{"open <b", "open <b"}, TagCase{"no tags", "no tags"}));

TEST(RewrapText, LongWordsCutWithHyphenAndForcedBreaksKept) {
  // A cut piece holds five letters and the hyphen, six characters in all. After two cuts, six of
  // the sixteen letters are left, which fit the width without a hyphen.
  EXPECT_EQ(dv::rewrap_text({"abcdefghijklmnop"}, 6, true),
            (dv::TextList{"abcde-", "fghij-", "klmnop"}));
  // The tag first turns into two hashes, and each hash ends its line even though the whole text
  // would fit in 20.
  EXPECT_EQ(dv::rewrap_text({"one<p>two"}, 20, true), (dv::TextList{"one#", "#", "two"}));
  // The HTML form leaves tags alone.
  EXPECT_EQ(dv::rewrap_text({"one<p>two"}, 20, false), (dv::TextList{"one<p>two"}));
  // Pieces are joined before wrapping.
  EXPECT_EQ(dv::rewrap_text({"ab", "cd ef"}, 4, true), (dv::TextList{"abcd", "ef"}));
  EXPECT_EQ(dv::without_final_hash("x#"), "x");
  EXPECT_EQ(dv::without_final_hash("#"), "");
  EXPECT_EQ(dv::without_final_hash("x"), "x");
}

TEST(RewrapNotes, NotesToTheWidthSourcesAndBasePeriodsTenNarrower) {
  dv::Table t;
  // The same text goes into nearly every field, so the result shows the width used: at 20 it stays
  // whole, at 10 it must split.
  const std::string text = "aaaa bbbb cccc dddd";  // 19 characters
  t.notex = {text};
  t.note = {"<b>x</b>"};
  t.source = {text};
  t.database = {text};
  t.content_info[0].contact = {text};
  t.content_info[0].baseperiod = {text};
  dv::Value v;
  v.text = "v";
  v.valuenote = {text};
  dv::Variable var;
  var.notex = {text};
  var.values.push_back(v);
  t.variables.push_back(var);
  dv::rewrap_notes_plain(t, 20);
  EXPECT_EQ(t.notex, dv::TextList{text});
  EXPECT_EQ(t.note, dv::TextList{"x"});
  EXPECT_EQ(t.variables[0].notex, dv::TextList{text});
  EXPECT_EQ(t.variables[0].values[0].valuenote, dv::TextList{text});
  EXPECT_EQ(t.content_info[0].contact, dv::TextList{text});
  // The first line is exactly 10 characters with its closing blank, the second 9.
  const dv::TextList narrow{"aaaa bbbb ", "cccc dddd"};
  EXPECT_EQ(t.source, narrow);
  EXPECT_EQ(t.database, narrow);
  EXPECT_EQ(t.content_info[0].baseperiod, narrow);

  dv::Table h;
  h.note = {"<b>x</b>"};
  dv::rewrap_notes_html(h, 20);
  EXPECT_EQ(h.note, dv::TextList{"<b>x</b>"});
}

}  // namespace
