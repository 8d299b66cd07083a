#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/codepage.h"
#include "platform/memory.h"
#include "platform/numbers.h"

namespace dv {
namespace {

TEST(CodePage, OemLettersBecomeAnsi) {
  // 850: 0x84 a-umlaut, 0x94 o-umlaut, 0x86 a-ring, 0x8F A-ring, 0xE1 sharp s.
  EXPECT_EQ(oem_to_ansi(std::string("\x84\x94\x86\x8F\xE1")), std::string("\xE4\xF6\xE5\xC5\xDF"));
  EXPECT_EQ(oem_to_ansi(std::string("plain ASCII 123")), "plain ASCII 123");
}

TEST(CodePage, RoundTripForEveryShared) {
  // Every OEM byte whose character exists in Windows-1252 comes back unchanged.
  int shared = 0;
  for (int b = 0; b < 256; ++b) {
    char a = oem_to_ansi(static_cast<char>(b));
    if (ansi_to_oem(a) == static_cast<char>(b)) ++shared;
  }
  // 128 ASCII + the Latin letters and signs of the upper half; box drawing is not shared.
  EXPECT_GT(shared, 200);
  EXPECT_EQ(oem_to_ansi('\xC4'), '-');  // box drawing horizontal: look-alike
  EXPECT_EQ(ansi_to_oem('\x80'), 'E');  // euro sign has no OEM counterpart
}

TEST(CodePage, UpperCaseWindows1252) {
  EXPECT_EQ(ansi_upper(std::string("abc\xE4\xF6\xE5\xFF\x9A\xF7\xDF")), std::string("ABC\xC4\xD6\xC5\x9F\x8A\xF7\xDF"));
}

TEST(CodePage, CompareWithoutCase) {
  struct Case {
    const char* a;
    const char* b;
    int order;  // sign of ansi_icompare(a, b)
  } cases[] = {
      {"Infile", "INFILE", 0},
      {"\xE4r", "\xC4R", 0},     // a-umlaut and A-umlaut
      {"\xFF", "\x9F", 0},       // y-diaeresis and its capital
      {"\x9A", "\x8A", 0},       // s-caron and S-caron
      {"\xDF", "SS", 1},          // sharp s has no capital of its own
      {"a", "b", -1},
      {"B", "a", 1},
      {"ab", "ABC", -1},           // a proper prefix first
      {"", "", 0},
      {"z", "\xE4", -1},          // bytes compared as unsigned: 'Z' < 0xC4
      {"\xF7", "\xD7", 1},        // the division sign is no letter
  };
  for (const Case& c : cases) {
    const int got = ansi_icompare(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " | " << c.b;
    EXPECT_EQ(ansi_iequals(c.a, c.b), c.order == 0) << c.a << " | " << c.b;
    const int back = ansi_icompare(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.order) << c.a << " | " << c.b;
  }
}

TEST(CodePage, Utf8) { EXPECT_EQ(ansi_to_utf8(std::string("\xE4\x80")), "\xC3\xA4\xE2\x82\xAC"); }

TEST(Numbers, ParseLikeTheCLibrary) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {{"12", 12},     {"+3.5", 3.5},  {"-0.25", -0.25}, {".5", 0.5},  {"1e3", 1000},
               {"1e", 1},      {"2.5x", 2.5},  {"abc", 0},       {"", 0},      {"+-1", 0},
               {"  7", 7},     {"-.5e1", -5},  {"1e400", HUGE_VAL}, {"1,5", 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(parse_number(c.text), c.want) << c.text;
    EXPECT_EQ(parse_number(c.text), std::strtod(c.text, nullptr)) << c.text;
  }
  // Only decimal text: the C library would also read these, a cell must not.
  for (const char* text : {"inf", "-INF", "nan", "infinity", "0x10", "+nan(1)"}) EXPECT_EQ(parse_number(text), 0.0) << text;
  EXPECT_EQ(parse_number("0.5x10"), 0.5);
}

TEST(Numbers, PowersOfTenAndDecimalsClamp) {
  double p = 1;
  for (int i = 0; i < 16; ++i, p *= 10) EXPECT_EQ(kPow10[i], p) << i;
  struct Case {
    int32_t in, out;
  } cases[] = {{0, 0}, {1, 1}, {15, 15}, {16, 6}, {-1, 6}, {INT32_MAX, 6}, {INT32_MIN, 6}};
  for (const Case& c : cases) EXPECT_EQ(clamp_decimals(c.in), c.out) << c.in;
}

TEST(Memory, PhysicalMemoryBoundsABlock) {
  const uint64_t bytes = physical_memory_bytes();
  EXPECT_GT(bytes, uint64_t{1} << 20);
  EXPECT_FALSE(exceeds_physical_memory(bytes));
  EXPECT_TRUE(exceeds_physical_memory(bytes + 1));
}

TEST(Numbers, IntLikeAtoi) {
  EXPECT_EQ(parse_int("42abc"), 42);
  EXPECT_EQ(parse_int(" -7"), -7);
  EXPECT_EQ(parse_int("x1"), 0);
  EXPECT_EQ(parse_int(""), 0);
}

TEST(Numbers, FixedFormatMatchesPrintf) {
  const double values[] = {0.5, 1.5, 2.5, -0.5, 0.125, 2.675, 1e15 + 0.3, -1234.5678, 0.0, 1e-7, 123456789.987654321};
  for (double v : values) {
    for (int d = 0; d <= 15; ++d) {
      char want[512];
      std::snprintf(want, sizeof want, "%.*f", d, v);
      EXPECT_EQ(format_fixed(v, d), want) << v << " " << d;
    }
  }
  char want[64];
  std::snprintf(want, sizeof want, "%.6f", 3.14159265);
  EXPECT_EQ(format_fixed(3.14159265, 99), want);  // an unknown count of decimals gives six
}

}  // namespace
}  // namespace dv
