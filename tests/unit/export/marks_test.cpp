// Data-note marks: the notes file name, the marker numbers (case-blind
// merging), the marked cells with the later entry winning, and the two
// files on disk.
#include <gtest/gtest.h>

#include "export/marks.h"
#include "../test_files.h"

namespace {

using dv::test::crlf;

TEST(NotesFileName, BesideTheOutputAfterItsNameWithoutExtension) {
  EXPECT_EQ(dv::notes_file_name("tab.prn"), "tabnotes.txt");
  EXPECT_EQ(dv::notes_file_name("/data/out.v1.txt"), "/data/out.v1notes.txt");
  // A "." in a folder name is not the file name's.
  EXPECT_EQ(dv::notes_file_name("/data/x.y/out"), "/data/x.y/outnotes.txt");
  EXPECT_EQ(dv::notes_file_name("out"), "outnotes.txt");
  EXPECT_EQ(dv::notes_text_file_name("tabnotes.txt"), "tabnotes.txttext.txt");
}

// Region (North, South) by sex (men, women) by year (2001, 2002).
std::string marked_table(const std::string& marks) {
  return "CHARSET=\"ANSI\";\nMATRIX=\"M\";\nSUBJECT-AREA=\"S\";\nSUBJECT-CODE=\"S\";\nTITLE=\"T\";\n"
         "CONTENTS=\"C\";\nUNITS=\"u\";\nDECIMALS=0;\nSTUB=\"region\",\"sex\";\nHEADING=\"year\";\n"
         "VALUES(\"region\")=\"North\",\"South\";\nVALUES(\"sex\")=\"men\",\"women\";\n"
         "VALUES(\"year\")=\"2001\",\"2002\";\n" +
         marks + "DATA=\n";
}

class MarksTest : public ::testing::Test, protected dv::test::ScratchDir {
 protected:
  MarksTest() : ScratchDir("marks") {}
  int32_t build(const std::string& marks) {
    dv::Table t;
    if (dv::test::read_dv_text(marked_table(marks), t, false).meta != 0) return -1;
    return m_.build(t, path("outnotes.txt"));
  }
  dv::DataNoteMarks m_;
};

TEST_F(MarksTest, MarkerNumbersInOrderOfFirstAppearanceCaseBlind) {
  ASSERT_EQ(build("DATANOTECELL(\"North\",\"men\",\"2002\")=\"a\";\n"
                  "DATANOTECELL(\"South\",\"*\",\"2001\")=\"b\";\n"
                  "DATANOTECELL(\"South\",\"women\",\"*\")=\"A\";\n"),
            3);
  EXPECT_EQ(m_.markers(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(m_.present());
  // Cells: region stride 4, sex 2, year 1.
  EXPECT_EQ(m_.number(0), 0);
  EXPECT_EQ(m_.number(1), 1);  // North men 2002
  EXPECT_EQ(m_.number(4), 2);  // South men 2001
  EXPECT_EQ(m_.number(5), 0);  // South men 2002
  EXPECT_EQ(m_.number(6), 1);  // South women 2001: marked twice, the later "A" (number of "a") wins
  EXPECT_EQ(m_.number(7), 1);  // South women 2002
  ASSERT_NE(m_.marker(6), nullptr);
  EXPECT_EQ(*m_.marker(6), "a");
  EXPECT_EQ(m_.marker(5), nullptr);
  EXPECT_EQ(read("outnotes.txt"), crlf("[cell1]\nnote=1\n[cell4]\nnote=2\n[cell6]\nnote=1\n[cell7]\nnote=1\n"));
  EXPECT_EQ(read("outnotes.txttext.txt"), crlf("[text]\na=1\nb=1\n"));
}

TEST_F(MarksTest, EntriesWithoutMarkerTextMarkNothing) {
  EXPECT_EQ(build("DATANOTECELL(\"North\",\"men\",\"2002\")=\"\";\n"), 0);
  EXPECT_FALSE(m_.present());
  EXPECT_EQ(m_.number(1), 0);
}

TEST_F(MarksTest, OldFilesAreReplaced) {
  write("outnotes.txt", "[cell0]\r\nnote=5\r\n");
  write("outnotes.txttext.txt", "[text]\r\nold=1\r\n");
  ASSERT_EQ(build("DATANOTECELL(\"*\",\"*\",\"*\")=\"x\";\n"), 1);
  for (int64_t c = 0; c < 8; ++c) EXPECT_EQ(m_.number(c), 1) << c;
  EXPECT_EQ(read("outnotes.txttext.txt"), crlf("[text]\nx=1\n"));
  std::string all;
  for (int c = 0; c < 8; ++c) all += "[cell" + std::to_string(c) + "]\nnote=1\n";
  EXPECT_EQ(read("outnotes.txt"), crlf(all));
}

}  // namespace
