// The data section read on every path a caller may take: loaded by
// read_dv_data (from a file, through the buffer fast path, or from memory),
// streamed by read_data_cell, and copied by dsave. All give the same cells,
// also where a number runs on across a line end, and the memory a read takes
// follows the cells the file holds, not the count its metadata declares.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "model/reader.h"
#include "model/writer.h"
#include "../test_files.h"

namespace dv {
namespace {

// Two regions by three years.
std::string table_with_data(const std::string& data) {
  return "CHARSET=\"ANSI\";\r\nMATRIX=\"M\";\r\nSUBJECT-AREA=\"A\";\r\nSUBJECT-CODE=\"A\";\r\nTITLE=\"T\";\r\n"
         "CONTENTS=\"C\";\r\nUNITS=\"n\";\r\nDECIMALS=1;\r\nSTUB=\"region\";\r\nHEADING=\"year\";\r\n"
         "VALUES(\"region\")=\"North\",\"South\";\r\nVALUES(\"year\")=\"2000\",\"2001\",\"2002\";\r\nDATA=\r\n" +
         data;
}

std::vector<double> as_vector(const CellArray& cells) { return std::vector<double>(cells.begin(), cells.end()); }

struct PathResult {
  std::vector<double> cells;
  std::string warnings;  // what the path wrote to standard error
};

PathResult load(InStream& in) {
  PathResult r;
  Table t;
  testing::internal::CaptureStderr();
  EXPECT_EQ(metain(in, t), kOk);
  EXPECT_EQ(read_dv_data(t, in), kOk);
  r.warnings = testing::internal::GetCapturedStderr();
  r.cells = as_vector(t.cells);
  return r;
}

PathResult load_file(const std::string& path) {
  InStream in;
  EXPECT_TRUE(in.open(path));
  return load(in);
}

PathResult load_memory(const std::string& text) {
  InStream in;
  in.open_memory(text);
  return load(in);
}

PathResult stream_cells(const std::string& path) {
  PathResult r;
  InStream in;
  EXPECT_TRUE(in.open(path));
  Table t;
  EXPECT_EQ(metain(in, t), kOk);
  testing::internal::CaptureStderr();
  double v;
  for (int64_t i = 0; i < compute_cell_count(t); ++i) r.cells.push_back(read_data_cell(in, v) ? v : 0.0);
  r.warnings = testing::internal::GetCapturedStderr();
  return r;
}

// dsave's copy of the data section, read back.
PathResult copy_cells(const std::string& path) {
  PathResult r;
  InStream in;
  EXPECT_TRUE(in.open(path));
  Table t;
  EXPECT_EQ(metain(in, t), kOk);
  std::string copy;
  OutStream out;
  out.open_memory(&copy);
  testing::internal::CaptureStderr();
  const InputKeys keys = msave(t, out);
  int64_t n = compute_cell_count(t);
  // A short input (cells missing at its end) gives kCopyInputShort; the copy still holds what was there.
  const int32_t rc = dsave(&in, out, t, n, 0, 1, 1, heading_cell_count(t), 0, 0, keys);
  EXPECT_TRUE(rc == kOk || rc == kCopyInputShort) << rc;
  r.warnings = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(out.close());
  Table back;
  EXPECT_EQ(test::read_dv_text(copy, back).code(), kOk) << copy;
  r.cells = as_vector(back.cells);
  return r;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(ReaderData, EveryPathReadsTheSameCells) {
  struct Case {
    const char* name;
    const char* data;
    std::vector<double> cells;
    bool joined;  // a number runs on across a line end
  } cases[] = {
      // "3" ends its line and "4" starts the next: one number, 34; the
      // table's last cell is then missing and stays 0.
      {"joined", "1 2 3\r\n4 5 6;\r\n", {1, 2, 34, 5, 6, 0}, true},
      // Any number of line ends join; a symbol joined with a number is no
      // symbol ("\"..\"5") and counts as 0.
      {"joined thrice", "1.5 2\r\n0 3\n4 \"..\"\r\n\r\n5 6", {1.5, 20, 34, 0, 6, 0}, true},
      // A blank (or any separator) before the line end keeps them apart.
      {"apart", "1 2 3 \r\n4 5 6;\r\n", {1, 2, 3, 4, 5, 6}, false},
      {"apart by separators", "1,2;3\t\r\n4 \"-\",6", {1, 2, 3, 4, SYMBOL_DASH, 6}, false},
  };
  const test::ScratchDir dir("reader_data_test");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = table_with_data(c.data);
    const std::string path = dir.write(std::string(c.name) + ".dv", text);
    const PathResult paths[] = {load_file(path), load_memory(text), stream_cells(path), copy_cells(path)};
    const char* const path_names[] = {"read_dv_data (file)", "read_dv_data (memory)", "read_data_cell", "dsave copy"};
    for (size_t i = 0; i < std::size(paths); ++i) {
      EXPECT_EQ(paths[i].cells, c.cells) << path_names[i];
      // One warning per file, however many numbers were joined in it.
      EXPECT_EQ(count(paths[i].warnings, "warning"), c.joined ? 1u : 0u) << path_names[i] << ": " << paths[i].warnings;
    }
    if (c.joined) {
      EXPECT_NE(paths[0].warnings.find(path), std::string::npos) << paths[0].warnings;  // names the file
    }
  }
}

// A block of this size (2,500,000 cells, 20 MB) has its pages made present on
// a second thread while the cells are read into it: every cell must still
// come out as written, and the cells the file does not hold must stay 0.
TEST(ReaderData, LargeBlockIsFilledCellForCell) {
  std::string values_a, values_b;
  for (int i = 0; i < 2500; ++i) values_a += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  for (int i = 0; i < 1000; ++i) values_b += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  constexpr int64_t kWritten = 2400000;
  std::string text = "CHARSET=\"ANSI\";\r\nMATRIX=\"M\";\r\nSUBJECT-AREA=\"A\";\r\nSUBJECT-CODE=\"A\";\r\n"
                     "TITLE=\"T\";\r\nCONTENTS=\"C\";\r\nUNITS=\"n\";\r\nDECIMALS=1;\r\n"
                     "STUB=\"a\";\r\nHEADING=\"b\";\r\nVALUES(\"a\")=" +
                     values_a + ";\r\nVALUES(\"b\")=" + values_b + ";\r\nDATA=\r\n";
  const auto cell = [](int64_t i) { return static_cast<double>(i % 100003) / 10; };
  for (int64_t i = 0; i < kWritten; ++i) {
    text += i % 50 == 49 ? "\"-\"" : std::to_string(i % 100003 / 10) + "." + std::to_string(i % 100003 % 10);
    text += i % 10 == 9 ? " \r\n" : " ";
  }
  const test::ScratchDir dir("reader_data_test");
  const PathResult r = load_file(dir.write("filled.dv", text));
  ASSERT_EQ(r.cells.size(), size_t{2500000});
  int64_t wrong = 0;
  for (int64_t i = 0; i < 2500000; ++i) {
    const double want = i >= kWritten ? 0.0 : i % 50 == 49 ? SYMBOL_DASH : cell(i);
    if (r.cells[static_cast<size_t>(i)] != want && wrong++ < 5) ADD_FAILURE() << "cell " << i << ": " << r.cells[static_cast<size_t>(i)];
  }
  EXPECT_EQ(wrong, 0);
}

// A data section of 8 MB or more in a file is read in two halves at once, the
// second into the block from where the first half's cells are expected to
// end by their share of the bytes. Whatever the tokens, the cells must be the
// ones read in one piece (the same text read from memory): halves of very
// different token lengths (the first half holding more cells than expected,
// or fewer), a number joined across a line end in the second half (read on
// from there in one piece, with one warning), symbols and text tokens there,
// and fewer or more tokens than the table has cells.
TEST(ReaderData, DataSectionReadInTwoHalvesGivesTheCellsOfOnePiece) {
  constexpr int kRows = 1000, kColumns = 1500, kCells = kRows * kColumns;
  std::string head = "CHARSET=\"ANSI\";\r\nMATRIX=\"M\";\r\nSUBJECT-AREA=\"A\";\r\nSUBJECT-CODE=\"A\";\r\n"
                     "TITLE=\"T\";\r\nCONTENTS=\"C\";\r\nUNITS=\"n\";\r\nDECIMALS=2;\r\nSTUB=\"a\";\r\nHEADING=\"b\";\r\n";
  for (const auto& [name, count] : {std::pair{"a", kRows}, std::pair{"b", kColumns}}) {
    head += std::string("VALUES(\"") + name + "\")=";
    for (int i = 0; i < count; ++i) head += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
    head += ";\r\n";
  }
  head += "DATA=\r\n";
  const auto tokens = [](int count, auto token) {
    std::string data;
    for (int i = 0; i < count; ++i) data += token(i) + (i % 16 == 15 ? " \r\n" : " ");
    return data;
  };
  const auto small = [](int i) { return std::to_string(i % 10); };
  const auto large = [](int i) { return std::to_string(1000000 + i) + ".25"; };
  const std::string large_then_small = tokens(kCells / 2, large) + tokens(kCells / 2, small);
  std::string joined = tokens(kCells, large);
  joined.insert(joined.find(" 1", joined.size() * 9 / 10) + 3, "\r\n");  // inside a token
  std::string mixed = tokens(kCells, large);
  for (size_t at = mixed.size() * 3 / 4; at < mixed.size() * 3 / 4 + 400; at += 100) {
    const size_t blank = mixed.find(' ', at);
    mixed.insert(blank + 1, "\"..\" abc \"-\" 1e3 ");
  }
  const struct {
    const char* name;
    std::string data;
    size_t warnings;
  } cases[] = {
      {"small then large", tokens(kCells / 2, small) + tokens(kCells / 2, large), 0},
      {"large then small", large_then_small, 0},
      {"joined in the second half", joined, 1},
      {"symbols and text in the second half", mixed, 0},
      {"fewer tokens than cells", tokens(kCells * 9 / 10, large), 0},
      {"more tokens than cells", tokens(kCells * 11 / 10, large), 0},
  };
  const test::ScratchDir dir("reader_data_test");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = head + c.data + ";\r\n";
    ASSERT_GE(c.data.size(), size_t{8} << 20);
    const PathResult halves = load_file(dir.write("halves.dv", text));
    const PathResult one_piece = load_memory(text);
    ASSERT_EQ(halves.cells.size(), size_t{kCells});
    EXPECT_TRUE(halves.cells == one_piece.cells);
    EXPECT_EQ(count(halves.warnings, "warning"), c.warnings) << halves.warnings;
    EXPECT_EQ(count(one_piece.warnings, "warning"), c.warnings) << one_piece.warnings;
  }
}

// A small file that declares a large table: 500 x 500 x 500 cells (1 GB of
// cells) and three numbers. The block is refused only beyond physical
// memory; otherwise reading touches the pages of the cells the file holds,
// so the process stays far below the size of the block.
TEST(ReaderData, MemoryFollowsTheCellsTheFileHolds) {
  std::string values;
  for (int i = 0; i < 500; ++i) values += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  const std::string text = "CHARSET=\"ANSI\";\r\nMATRIX=\"M\";\r\nSUBJECT-AREA=\"A\";\r\nSUBJECT-CODE=\"A\";\r\n"
                           "TITLE=\"T\";\r\nCONTENTS=\"C\";\r\nUNITS=\"n\";\r\nDECIMALS=0;\r\n"
                           "STUB=\"a\",\"b\";\r\nHEADING=\"c\";\r\nVALUES(\"a\")=" +
                           values + ";\r\nVALUES(\"b\")=" + values + ";\r\nVALUES(\"c\")=" + values +
                           ";\r\nDATA=\r\n7 8 9;\r\n";
  const test::ScratchDir dir("reader_data_test");
  InStream in;
  ASSERT_TRUE(in.open(dir.write("large.dv", text)));
  Table t;
  ASSERT_EQ(metain(in, t), kOk);
  ASSERT_EQ(read_dv_data(t, in), kOk);
  ASSERT_EQ(t.cells.size(), size_t{125000000});
  EXPECT_EQ(t.cells[0], 7);
  EXPECT_EQ(t.cells[2], 9);
  EXPECT_EQ(t.cells[3], 0);
  EXPECT_EQ(t.cells[t.cells.size() - 1], 0);
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 300L << 10) << "peak resident KiB";  // the block alone is 976,563 KiB
}

}  // namespace
}  // namespace dv
