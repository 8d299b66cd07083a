// Label files: the default captions of both sets, captions read from the
// file (section and key names in any case), and the caption length.
#include <gtest/gtest.h>

#include "export/labels.h"
#include "../test_files.h"

namespace {

// Both "*" and a null path lead to the defaults. The two sets share the same fields but word them
// differently, as with "Source" against "SOURCE:", so the set passed in decides the text.
TEST(Labels, MissingFileGivesTheDefaultsOfEachSet) {
  const dv::Captions text = dv::read_captions("*", dv::CaptionSet::TextReport);
  EXPECT_EQ(text.source, "Source");
  EXPECT_EQ(text.stockfa, "Datatyp");
  EXPECT_EQ(text.stock_f, "Flow");
  EXPECT_EQ(text.refkod, "Refkod");
  EXPECT_EQ(text.unit, "Unit");
  EXPECT_EQ(text.sort_name, "$$SORT");
  const dv::Captions sheet = dv::read_captions(nullptr, dv::CaptionSet::Spreadsheet);
  EXPECT_EQ(sheet.last_updated, "LAST-UPDATED");
  EXPECT_EQ(sheet.source, "SOURCE:");
  EXPECT_EQ(sheet.stock_a, "Average");
  EXPECT_EQ(sheet.refkod, "MATRIX:");
  EXPECT_EQ(sheet.unit, "UNIT:");
}

TEST(Labels, CaptionsFromTheFile) {
  const dv::test::ScratchDir dir("labels");
  // The keys are spread over three sections and written in mixed case, and one value is 70
  // characters long to exceed the caption limit.
  const std::string path = dir.write(
      "lab.ini", "[notes]\nSOURCE=Kalla\nDayadj=" + std::string(70, 'x') + "\n[Labels]\nunit=Enhet\n[Global]\n$$SORT=" +
                     std::string(100, 's') + "\n");
  const dv::Captions c = dv::read_captions(path.c_str(), dv::CaptionSet::TextReport);
  EXPECT_EQ(c.source, "Kalla");
  EXPECT_EQ(c.unit, "Enhet");
  // The 70 characters are cut to kCaptionMax, whereas the sort name below keeps all its 100.
  EXPECT_EQ(c.dayadj, std::string(dv::kCaptionMax, 'x'));
  EXPECT_EQ(c.sort_name, std::string(100, 's'));
  // A key that the file leaves out keeps the default of the requested set.
  EXPECT_EQ(c.contact, "Contact");
}

}  // namespace
