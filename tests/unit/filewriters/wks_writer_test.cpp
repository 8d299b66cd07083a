// The WKS writer: every record type byte for byte, the version by the file
// name, the formatted cell writer and the numbered errors.
#include "filewriters/wks_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "../test_files.h"

namespace dv {
namespace {

// Bytes written as a list of values 0..255.
std::string b(std::initializer_list<int> bytes) {
  std::string s;
  for (int v : bytes) s.push_back(static_cast<char>(v));
  return s;
}

TEST(WksWriter, BytesOfEachRecord) {
  EXPECT_EQ(wks_record_bytes(wks_bof_record(kWksVersion)), b({0, 0, 2, 0, 0x04, 0x04}));
  EXPECT_EQ(wks_record_bytes(wks_bof_record(kWk1Version)), b({0, 0, 2, 0, 0x06, 0x04}));
  EXPECT_EQ(wks_record_bytes(wks_eof_record()), b({1, 0, 0, 0}));
  EXPECT_EQ(wks_record_bytes(wks_column_width_record(3, 11)), b({8, 0, 3, 0, 3, 0, 11}));
  EXPECT_EQ(wks_record_bytes(wks_integer_record(127, 1, 2, -2)), b({13, 0, 7, 0, 127, 1, 0, 2, 0, 0xFE, 0xFF}));
  // 1.5 is 0x3FF8000000000000.
  EXPECT_EQ(wks_record_bytes(wks_number_record(255, 3, 260, 1.5)),
            b({14, 0, 13, 0, 255, 3, 0, 4, 1, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
}

TEST(WksWriter, WindowRecord) {
  // Column width 10: 7 columns on screen; cursor at column 1, row 3.
  EXPECT_EQ(wks_record_bytes(wks_window_record(10, static_cast<char>(0xF1), 0, 0, 1, 3)),
            b({7, 0, 30, 0, 1, 0, 3, 0, 0xF1, 0, 10, 0, 7, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0,
               72, 0}));
  // Width 0 is 9 (8 on screen), a blank format is 241, a cursor of 0 stands
  // at the left column and top row.
  EXPECT_EQ(wks_record_bytes(wks_window_record(0, ' ', 2, 5, 0, 0)),
            b({7, 0, 30, 0, 2, 0, 5, 0, 0xF1, 0, 9, 0, 8, 0, 20, 0, 2, 0, 5, 0, 2, 0, 5, 0, 0, 0, 0, 0, 4, 0, 4, 0,
               72, 0}));
}

TEST(WksWriter, LabelPrefixAndLength) {
  // No prefix of its own: "'" in front, body length 12.
  EXPECT_EQ(wks_record_bytes(wks_label_record(127, 0, 1, "Hello")),
            b({15, 0, 12, 0, 127, 0, 0, 1, 0, '\'', 'H', 'e', 'l', 'l', 'o', 0}));
  // A prefix character stays as the prefix.
  EXPECT_EQ(wks_record_bytes(wks_label_record(255, 2, 0, "^Mid")),
            b({15, 0, 10, 0, 255, 2, 0, 0, 0, '^', 'M', 'i', 'd', 0}));
  EXPECT_EQ(wks_record_bytes(wks_label_record(255, 0, 0, "")), b({15, 0, 7, 0, 255, 0, 0, 0, 0, '\'', 0}));
  // 300 characters: prefix and text cut to 240, body length 246.
  const std::string long_text(300, 'x');
  const std::string bytes = wks_record_bytes(wks_label_record(127, 0, 0, long_text));
  EXPECT_EQ(bytes.substr(0, 4), b({15, 0, 246, 0}));
  EXPECT_EQ(bytes.substr(9), "'" + std::string(239, 'x') + '\0');
  const std::string right = wks_record_bytes(wks_label_record(127, 0, 0, "\"" + long_text));
  EXPECT_EQ(right.substr(9), "\"" + std::string(239, 'x') + '\0');
}

TEST(WksWriter, VersionByTheNameExtension) {
  const std::pair<const char*, uint16_t> cases[] = {
      {"out.wk1", kWk1Version},       {"OUT.WK1", kWk1Version},      {"./out.wk1", kWk1Version},
      {"my.table.wk1", kWk1Version},  {"/a.b/c.Wk1", kWk1Version},   {"out.wks", kWksVersion},
      {"out", kWksVersion},           {"dir.wk1/out", kWksVersion},  {"out.wk10", kWksVersion},
      {"out.wk1.bak", kWksVersion},
  };
  for (const auto& [name, version] : cases) EXPECT_EQ(wks_version_of(name), version) << name;
}

TEST(WksWriter, WholeFileThroughTheCellWriter) {
  test::ScratchDir dir;
  WksFile w;
  ASSERT_EQ(wks_create(w, dir.path("t.wk1")), 0);
  ASSERT_EQ(wks_window(w, 10, static_cast<char>(0xF1), 0, 0, 1, 3), 0);
  ASSERT_EQ(wks_column_width(w, 0, 6), 0);
  int32_t col = 1, row = 2;
  // "%-s" keeps the label rule, "%s" is right-aligned; a line break goes
  // back to the reset column one row down; text between conversions is
  // skipped.
  ASSERT_EQ(wks_printf(w, col, row, 0, "%-s %s\n%d|%.2f%f%c", {"ab", "cd", int32_t{5}, 2.5, 0.0, 'z'}), 0);
  EXPECT_EQ(col, 4);
  EXPECT_EQ(row, 3);
  ASSERT_EQ(wks_close(w), 0);
  std::string want = b({0, 0, 2, 0, 6, 4});
  want += b({7, 0, 30, 0, 1, 0, 3, 0, 0xF1, 0, 10, 0, 7, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0,
             72, 0});
  want += b({8, 0, 3, 0, 0, 0, 6});
  want += b({15, 0, 9, 0, 127, 1, 0, 2, 0, '\'', 'a', 'b', 0});
  want += b({15, 0, 9, 0, 127, 2, 0, 2, 0, '"', 'c', 'd', 0});
  want += b({13, 0, 7, 0, 127, 0, 0, 3, 0, 5, 0});
  want += b({14, 0, 13, 0, 2, 1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x40});  // 2.5, fixed 2 decimals
  want += b({14, 0, 13, 0, 255, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0});       // 0.0, default format
  want += b({15, 0, 8, 0, 127, 3, 0, 3, 0, '"', 'z', 0});
  want += b({1, 0, 0, 0});
  EXPECT_EQ(dir.read("t.wk1"), want);
}

TEST(WksWriter, UnrecognizedConversionEndsTheScan) {
  test::ScratchDir dir;
  WksFile w;
  ASSERT_EQ(wks_create(w, dir.path("t.wks")), 0);
  int32_t col = 0, row = 0;
  ASSERT_EQ(wks_printf(w, col, row, 0, "%x%-s", {"never"}), 0);
  EXPECT_EQ(col, 1);
  ASSERT_EQ(wks_close(w), 0);
  const std::string label = "'x: UNRECOGNIZED TYPE";
  std::string want = b({0, 0, 2, 0, 4, 4, 15, 0, static_cast<int>(label.size()) + 6, 0, 127, 0, 0, 0, 0});
  want += label + '\0';
  want += b({1, 0, 0, 0});
  EXPECT_EQ(dir.read("t.wks"), want);
}

TEST(WksWriter, ErrorsPrintTheirLine) {
  test::ScratchDir dir;
  WksFile w;
  testing::internal::CaptureStdout();
  EXPECT_EQ(wks_create(w, ""), wks_error::kBothNamesEmpty);
  EXPECT_EQ(wks_create(w, dir.path("missing/t.wks")), wks_error::kCreate);
  ASSERT_EQ(wks_create(w, dir.path("t.wks")), 0);
  EXPECT_EQ(wks_column_width(w, 256, 10), wks_error::kColumnRange);
  EXPECT_EQ(wks_column_width(w, -1, 10), wks_error::kColumnRange);
  EXPECT_EQ(w.error, wks_error::kColumnRange);
  ASSERT_EQ(wks_close(w), 0);
  // A device that takes no bytes: the buffered records fail when the file is closed.
  WksFile full;
  ASSERT_EQ(wks_create(full, "/dev/full"), 0);
  EXPECT_EQ(wks_close(full), wks_error::kClose);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n*** WKS error 37 - WKSOPEN: Both worksheet names are empty\n"
            "\n*** WKS error 38 - WKSOPEN: Error opening file\n"
            "\n*** WKS error 33 - WPARM11: column out of range\n"
            "\n*** WKS error 33 - WPARM11: column out of range\n"
            "\n*** WKS error 25 - WKSCLOSE: Error closing file\n");
  // Nothing was written for the refused column widths.
  EXPECT_EQ(dir.read("t.wks"), b({0, 0, 2, 0, 4, 4, 1, 0, 0, 0}));
  const std::pair<int32_t, const char*> messages[] = {
      {1, "Duplicate range name"}, {32, "WKSWREC: Write Error"}, {39, "WKSOPEN: Not WKS or WK1 file"},
      {40, "WKSOPEN: Error closing file"}, {0, "wkser: invalid error value"}, {41, "wkser: invalid error value"},
  };
  for (const auto& [n, text] : messages) EXPECT_STREQ(wks_error_message(n), text) << n;
}

}  // namespace
}  // namespace dv
