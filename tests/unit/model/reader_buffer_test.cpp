// The data section read from a file larger than the stream's buffer: tokens
// cut by a buffer boundary, CR LF pairs split across it, line ends inside
// tokens and every token kind must give the same cells as reading the same
// bytes token by token from memory.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "model/reader.h"
#include "../test_files.h"

namespace dv {
namespace {

std::string header(int64_t cells) {
  std::string h =
      "CHARSET=\"ANSI\";\r\nMATRIX=\"B\";\r\nSUBJECT-AREA=\"B\";\r\nSUBJECT-CODE=\"B\";\r\nTITLE=\"B\";\r\n"
      "CONTENTS=\"B\";\r\nUNITS=\"n\";\r\nDECIMALS=1;\r\nSTUB=\"r\";\r\nVALUES(\"r\")=";
  for (int64_t i = 0; i < cells; ++i) {
    if (i > 0) h += ',';
    h += '"';
    h += std::to_string(i);
    h += '"';
  }
  h += ";\r\nDATA=\r\n";
  return h;
}

TEST(ReaderBuffer, FileReadMatchesTokenByTokenReading) {
  std::mt19937 rng(11);
  const char* const odd[] = {"\".\"", "\"-\"", "\"......\"", "1e3", "-2.5E-1", "+7", "\"x\"",
                             "1234567890123456", "0.0000000000000001", ".5", "5."};
  const char* const seps[] = {" ", " ", " ", ",", ";", "\t", "\r\n", " \r\n", "\r", ", "};
  std::string data;
  int64_t tokens = 0;
  while (data.size() < (3u << 20)) {  // three stream buffers and more
    int kind = static_cast<int>(rng() % 20);
    bool split = false;
    if (kind < 15) {
      std::string tok = std::to_string(rng() % 1000000);
      if (kind < 6) tok.append(1, '.').append(std::to_string(rng() % 100));
      if (kind == 7) tok = "-" + tok;
      split = kind == 8 && tok.size() >= 2;
      if (split) tok.insert(tok.size() / 2, "\r\n");  // a line end splits it in two
      data += tok;
    } else {
      data += odd[rng() % (sizeof odd / sizeof odd[0])];
    }
    data += seps[rng() % (sizeof seps / sizeof seps[0])];
    tokens += split ? 2 : 1;
  }

  test::ScratchDir dir;
  const std::string file = dir.write("big.dv", header(tokens) + data);

  InStream in;
  ASSERT_TRUE(in.open(file));
  Table t;
  ASSERT_EQ(metain(in, t), kOk);
  testing::internal::CaptureStderr();
  ASSERT_EQ(read_dv_data(t, in), kOk);
  testing::internal::GetCapturedStderr();  // the warning of the quoted text

  InStream mem;
  mem.open_memory(data);
  int64_t i = 0;
  double v;
  int64_t mismatches = 0;
  for (; i < tokens && read_data_cell(mem, v); ++i) {
    if (std::memcmp(&v, &t.cells[static_cast<size_t>(i)], sizeof v) != 0 && ++mismatches < 5) {
      ADD_FAILURE() << "cell " << i << ": file " << t.cells[static_cast<size_t>(i)] << ", memory " << v;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(i, tokens);
}

}  // namespace
}  // namespace dv
