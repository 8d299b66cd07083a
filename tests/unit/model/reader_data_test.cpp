// The data section read on every path a caller may take: loaded by
// read_dv_data (from a file, through the buffer fast path, or from memory),
// streamed token by token (DataTokens, as the streamed selection and the
// exporters read it), and copied by dsave. All give the same cells, or the
// same fault at the same place, and the memory a read takes follows the
// cells the file holds, not the count its metadata declares.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "model/data_section.h"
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
  int32_t rc = kOk;
  std::vector<double> cells;  // when rc is kOk
  std::string messages;       // what the path wrote to standard error
};

PathResult load(InStream& in) {
  PathResult r;
  Table t;
  testing::internal::CaptureStderr();
  EXPECT_EQ(metain(in, t), kOk);
  r.rc = read_dv_data(t, in);
  r.messages = testing::internal::GetCapturedStderr();
  if (r.rc == kOk) r.cells = as_vector(t.cells);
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

// The tokens as the streamed readers take them, converted one by one.
PathResult stream_tokens(const std::string& path) {
  PathResult r;
  InStream in;
  EXPECT_TRUE(in.open(path));
  Table t;
  EXPECT_EQ(metain(in, t), kOk);
  testing::internal::CaptureStderr();
  DataTokens tokens(in, t);
  std::string_view token;
  while (tokens.next(token)) {
    double v = 0;
    convert_data_token(token.data(), token.size(), v);
    r.cells.push_back(v);
  }
  r.rc = tokens.finish();
  r.messages = testing::internal::GetCapturedStderr();
  if (r.rc != kOk) r.cells.clear();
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
  r.rc = dsave(&in, out, t, n, 0, 1, 1, heading_cell_count(t), 0, 0, keys);
  r.messages = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(out.close());
  if (r.rc != kOk) return r;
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

TEST(ReaderData, EveryPathReadsTheSameCellsOrTheSameFault) {
  struct Case {
    const char* name;
    const char* data;
    int32_t rc;
    std::vector<double> cells;  // when rc is kOk
    int line;                   // of the fault, 0 for none
    const char* message;        // the message on standard error after the place, or a part of it
  } cases[] = {
      // A line end ends a token: rows without a trailing blank read as rows.
      {"rows without trailing blank", "1 2 3\r\n4 5 6;\r\n", kOk, {1, 2, 3, 4, 5, 6}, 0, ""},
      {"rows with trailing blank", "1 2 3 \r\n4 5 6;\r\n", kOk, {1, 2, 3, 4, 5, 6}, 0, ""},
      {"bare LF and CR", "1.5\n2\r0.25\n\n4 \"..\"\r\n\r\n-6", kOk, {1.5, 2, 0.25, 4, SYMBOL_DOT2, -6}, 0, ""},
      {"every separator", "1,2;3\t\r\n4 \"-\",6", kOk, {1, 2, 3, 4, SYMBOL_DASH, 6}, 0, ""},
      {"exponents and signs", "+1 -2.5e1 .5 5. 1E+2 0", kOk, {1, -25, 0.5, 5, 100, 0}, 0, ""},
      // A quoted text that is no data symbol is 0, with one warning per file.
      {"quoted text", "1 \"x\" 3 \"abc\" 5 6", kOk, {1, 0, 3, 0, 5, 6}, 14,
       "the quoted text \"x\" in the data section is no data symbol and is read as 0"},
      // Faults: too few values, too many, a token that is no number.
      {"too few values", "1 2 3\r\n4 5;\r\n", kDataTooShort, {},
       15, "the data section ends after 5 values; the table has 6 cells"},
      {"too many values", "1 2 3\r\n4 5 6\r\n7;\r\n", kDataTooLong, {},
       16, "byte 248: the data section holds more values than the table's 6 cells"},
      {"not a number", "1 2 3\r\n38x498 5 6;\r\n", kNotANumber, {}, 15, "byte 241: '38x498' is not a number"},
      // A token that starts with a double quote is quoted text, whatever follows.
      {"symbol text run on", "1 2 3 4 \"..\"5 6", kOk, {1, 2, 3, 4, 0, 6}, 14,
       "the quoted text \"..\"5 in the data section is no data symbol and is read as 0"},
      {"inf is no number", "1 2 3 4 inf 6", kNotANumber, {}, 14, "'inf' is not a number"},
      {"sign alone", "1 2 3 4 - 6", kNotANumber, {}, 14, "'-' is not a number"},
  };
  const test::ScratchDir dir("reader_data_test");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = table_with_data(c.data);
    const std::string path = dir.write(std::string(c.name) + ".dv", text);
    const PathResult paths[] = {load_file(path), load_memory(text), stream_tokens(path), copy_cells(path)};
    const char* const path_names[] = {"read_dv_data (file)", "read_dv_data (memory)", "DataTokens", "dsave copy"};
    for (size_t i = 0; i < std::size(paths); ++i) {
      EXPECT_EQ(paths[i].rc, c.rc) << path_names[i];
      if (c.rc == kOk) {
        EXPECT_EQ(paths[i].cells, c.cells) << path_names[i];
      }
      if (c.line == 0) {
        EXPECT_EQ(paths[i].messages, "") << path_names[i];
        continue;
      }
      // Once, with its place: the file, its line and byte when read from a
      // file (the memory read gives the byte alone).
      EXPECT_EQ(count(paths[i].messages, c.message), 1u) << path_names[i] << ": " << paths[i].messages;
      if (i != 1) {
        EXPECT_NE(paths[i].messages.find(path + ": line " + std::to_string(c.line) + ", "), std::string::npos)
            << path_names[i] << ": " << paths[i].messages;
      }
    }
  }
}

// A block of this size (2,500,000 cells, 20 MB) has its pages made present on
// a second thread while the cells are read into it: every cell must still
// come out as written.
TEST(ReaderData, LargeBlockIsFilledCellForCell) {
  std::string values_a, values_b;
  for (int i = 0; i < 2500; ++i) values_a += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  for (int i = 0; i < 1000; ++i) values_b += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  constexpr int64_t kWritten = 2500000;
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
  ASSERT_EQ(r.rc, kOk) << r.messages;
  ASSERT_EQ(r.cells.size(), size_t{2500000});
  int64_t wrong = 0;
  for (int64_t i = 0; i < 2500000; ++i) {
    const double want = i % 50 == 49 ? SYMBOL_DASH : cell(i);
    if (r.cells[static_cast<size_t>(i)] != want && wrong++ < 5) ADD_FAILURE() << "cell " << i << ": " << r.cells[static_cast<size_t>(i)];
  }
  EXPECT_EQ(wrong, 0);
}

// A data section of 8 MB or more in a file is read in two halves at once, the
// second into the block from where the first half's cells are expected to
// end by their share of the bytes. Whatever the tokens, the cells must be the
// ones read in one piece (the same text read from memory): halves of very
// different token lengths (the first half holding more cells than expected,
// or fewer), rows without a trailing blank, symbols, quoted text and
// exponents in the second half; and a fault in either half, fewer or more
// tokens than the table has cells give the same fault at the same place.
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
  const auto tokens = [](int count, auto token, const char* line_end = " \r\n") {
    std::string data;
    for (int i = 0; i < count; ++i) data += token(i) + (i % 16 == 15 ? line_end : " ");
    return data;
  };
  const auto small = [](int i) { return std::to_string(i % 10); };
  const auto large = [](int i) { return std::to_string(1000000 + i) + ".25"; };
  // Symbols, quoted text and exponents in place of four tokens at a time, a
  // few times in the second half.
  const auto with_odd_tokens = [&](size_t at_share, const std::string& odd) {
    std::string data = tokens(kCells, large);
    for (size_t at = data.size() * at_share / 4; at < data.size() * at_share / 4 + 400; at += 100) {
      const size_t start = data.find_first_not_of(" \r\n", data.find_first_of(" \r\n", at));
      size_t end = start;
      for (int k = 0; k < 4; ++k) end = data.find_first_of(" \r\n", data.find_first_not_of(" \r\n", end));
      data.replace(start, end - start, odd);
    }
    return data;
  };
  const struct {
    const char* name;
    std::string data;
    int32_t rc;
    size_t warnings;
  } cases[] = {
      {"small then large", tokens(kCells / 2, small) + tokens(kCells / 2, large), kOk, 0},
      {"large then small", tokens(kCells / 2, large) + tokens(kCells / 2, small), kOk, 0},
      {"rows without a trailing blank", tokens(kCells, large, "\r\n"), kOk, 0},
      {"symbols and exponents in the second half", with_odd_tokens(3, "\"..\" 7 \"-\" 1e3"), kOk, 0},
      {"quoted text in the second half", with_odd_tokens(3, "\"..\" \"abc\" \"-\" 1e3"), kOk, 1},
      {"no number in the first half", with_odd_tokens(1, "\"..\" abc \"-\" 1e3"), kNotANumber, 0},
      {"no number in the second half", with_odd_tokens(3, "\"..\" abc \"-\" 1e3"), kNotANumber, 0},
      {"fewer tokens than cells", tokens(kCells * 9 / 10, large), kDataTooShort, 0},
      {"more tokens than cells", tokens(kCells * 11 / 10, large), kDataTooLong, 0},
      {"one token more than cells", tokens(kCells + 1, large), kDataTooLong, 0},
  };
  const test::ScratchDir dir("reader_data_test");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = head + c.data + ";\r\n";
    ASSERT_GE(c.data.size(), size_t{8} << 20);
    const PathResult halves = load_file(dir.write("halves.dv", text));
    const PathResult one_piece = load_memory(text);
    EXPECT_EQ(halves.rc, c.rc) << halves.messages;
    EXPECT_EQ(one_piece.rc, c.rc) << one_piece.messages;
    if (c.rc == kOk) {
      ASSERT_EQ(halves.cells.size(), size_t{kCells});
      EXPECT_TRUE(halves.cells == one_piece.cells);
      EXPECT_EQ(count(halves.messages, "warning"), c.warnings) << halves.messages;
      EXPECT_EQ(count(one_piece.messages, "warning"), c.warnings) << one_piece.messages;
    } else {
      // The same fault: the memory read names no file and gives no line
      // (and for a short section the end of the input as its byte).
      const size_t byte = halves.messages.find("byte ");
      ASSERT_NE(byte, std::string::npos) << halves.messages;
      const std::string fault = c.rc == kDataTooShort ? halves.messages.substr(halves.messages.find(": ", byte))
                                                      : halves.messages.substr(byte);
      EXPECT_NE(one_piece.messages.find(fault), std::string::npos) << halves.messages << one_piece.messages;
    }
  }
}

// A small file that declares a large table: 500 x 500 x 500 cells (1 GB of
// cells) and three numbers. The block is refused only beyond physical
// memory; otherwise reading touches the pages of the cells the file holds,
// so the process stays far below the size of the block before it finds
// that the data section is short.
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
  testing::internal::CaptureStderr();
  EXPECT_EQ(read_dv_data(t, in), kDataTooShort);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ends after 3 values; the table has 125000000 cells"),
            std::string::npos);
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 300L << 10) << "peak resident KiB";  // the block alone is 976,563 KiB
}

}  // namespace
}  // namespace dv
