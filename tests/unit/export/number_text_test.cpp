// Number text: the tie at the cell's decimals (to even, or away from zero
// with the rounding flag), decided on the value as written; decimals above
// six; the decimal comma; thousand separators.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "export/number_text.h"
#include "platform/numbers.h"

namespace {

using dv::NumberStyle;

struct NumberCase {
  double value;
  int decimals;  // d, the cell's decimals
  int largest;   // B
  bool away;     // rounding flag
  bool comma;
  const char* text;
};

class NumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, Text) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(dv::number_text(c.value, c.decimals, NumberStyle{c.largest, c.comma, c.away}), c.text)
      << c.value << " d=" << c.decimals << " B=" << c.largest << " away=" << c.away;
}

INSTANTIATE_TEST_SUITE_P(
    Ties, NumberTextTest,
    ::testing::Values(
        // A tie at 0 decimals: to even without the flag, away from zero with it.
        NumberCase{2.5, 0, 1, false, false, "2"}, NumberCase{2.5, 0, 1, true, false, "3"},
        NumberCase{3.5, 0, 1, false, false, "4"}, NumberCase{3.5, 0, 1, true, false, "4"},
        NumberCase{-2.5, 0, 1, false, false, "-2"}, NumberCase{-2.5, 0, 1, true, false, "-3"},
        // "-0" from a negative tie stays.
        NumberCase{-0.5, 0, 1, false, false, "-0"},
        // Ties at one decimal of values that binary floating point holds just below
        // or above the half: the value as written decides.
        NumberCase{0.15, 1, 2, false, false, "0.2"}, NumberCase{0.25, 1, 2, false, false, "0.2"},
        NumberCase{0.35, 1, 2, false, false, "0.4"}, NumberCase{0.25, 1, 2, true, false, "0.3"},
        NumberCase{2.45, 1, 3, false, false, "2.4"},
        // Moving away from zero carries into a new digit.
        NumberCase{9.95, 1, 2, false, false, "10.0"}, NumberCase{-9.5, 0, 1, false, false, "-10"},
        NumberCase{99.5, 0, 2, false, false, "100"},
        // More digits than a tie: rounded once, as "%.*f" rounds (3.46 is 3, not 4).
        NumberCase{3.46, 0, 1, false, false, "3"}, NumberCase{2.51, 0, 1, false, false, "3"},
        NumberCase{0.251, 1, 2, false, false, "0.3"}, NumberCase{0.125, 1, 2, true, false, "0.1"},
        // B equal to d, or 0: no tie rule, "%.*f" alone.
        NumberCase{2.5, 0, 0, true, false, "2"}, NumberCase{0.125, 2, 2, true, false, "0.12"}));

INSTANTIATE_TEST_SUITE_P(
    Formats, NumberTextTest,
    ::testing::Values(NumberCase{0.5, 2, 2, false, false, "0.50"}, NumberCase{1.25, 2, 2, false, true, "1,25"},
                      NumberCase{12.0, 0, 2, false, true, "12"}, NumberCase{-3.75, 1, 2, false, true, "-3,8"},
                      // Decimals above six print no decimals, tie or not.
                      NumberCase{3.14159, 7, 7, false, false, "3"}, NumberCase{2.5, 7, 9, true, true, "2"},
                      NumberCase{1e20, 1, 2, false, false, "100000000000000000000.0"},
                      NumberCase{std::numeric_limits<double>::infinity(), 0, 1, false, false, "inf"}));

TEST(ThousandSeparators, GroupsOfThreeBeforeTheDecimalPart) {
  using dv::add_thousands;
  EXPECT_EQ(add_thousands("1234567", '.', ' '), "1 234 567");
  EXPECT_EQ(add_thousands("123", '.', ' '), "123");
  EXPECT_EQ(add_thousands("-1234", '.', ','), "-1,234");
  EXPECT_EQ(add_thousands("-123", '.', ','), "-123");
  EXPECT_EQ(add_thousands("1234567.875", '.', ' '), "1 234 567.875");
  EXPECT_EQ(add_thousands("123456,5", ',', '.'), "123.456,5");
  EXPECT_EQ(add_thousands("1234567", '.', '\0'), "1234567");
  EXPECT_EQ(add_thousands("inf", '.', ' '), "inf");
  // The integer part ends at the decimal character the number text uses,
  // whatever else the decimal point text holds.
  EXPECT_EQ(add_thousands("12345.678", '.', ','), "12,345.678");
}

TEST(ThousandSeparators, SeparatorOfEachChoice) {
  EXPECT_EQ(dv::thousand_separator(1), ' ');
  EXPECT_EQ(dv::thousand_separator(2), '.');
  EXPECT_EQ(dv::thousand_separator(3), ',');
  EXPECT_EQ(dv::thousand_separator(0), '\0');
  EXPECT_EQ(dv::thousand_separator(4), '\0');
}

}  // namespace

namespace {

constexpr double kScales[] = {1.0, 10.0, 1000.0, 8.0, 3.0};

// Without a tie to decide, the text is that of "%.*f", for integers,
// decimals, halves and values near them, negatives and "-0".
TEST(NumberText, SameAsPrintfWithoutATie) {
  const double values[] = {0.0, -0.0, 1.0, -1.0, 12345.0, -987654321.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375,
                           1.005, 2.675, -0.001, 0.0049, 0.0051, 123.4567891, 1e11 + 0.5, 1099511627775.7,
                           1099511627776.3, 4503599627370497.0, 1e21, -3.999999, 9.9999995, 0.1 + 0.2};
  for (double v : values) {
    for (int d = 0; d <= 6; ++d) {
      char expected[400];
      std::snprintf(expected, sizeof expected, "%.*f", d, v);
      EXPECT_EQ(dv::number_text(v, d, dv::NumberStyle{d, false, false}), expected) << v << " with " << d;
    }
  }
  uint64_t x = 88172645463325252ull;  // xorshift: many values of every magnitude
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const double v = static_cast<double>(static_cast<int64_t>(x % 2000000001) - 1000000000) / kScales[i % 5];
    const int d = i % 7;
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.*f", d, v);
    ASSERT_EQ(dv::number_text(v, d, dv::NumberStyle{d, false, false}), expected) << v << " with " << d;
  }
}

}  // namespace

namespace {

// A plain decimal token with no more fraction digits than the cell's
// decimals has the text that converting it and calling number_text gives;
// any other token is left to the conversion.
TEST(DecimalToken, SameTextAsTheConvertedNumber) {
  const std::vector<std::string> fixed = {"0", "7", "-7", "10", "0.5", "-0.5", "123.4", "-123.45", "999999999",
                                          "-999999999.999999", "0.000001", "1.0", "2.50"};
  std::vector<std::string> tokens = fixed;
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    std::string t = (x & 1) ? "-" : "";
    t += std::to_string((x >> 1) % (i % 3 == 0 ? 10 : 1000000000));
    const int frac = static_cast<int>((x >> 40) % 8);
    if (frac > 0) {
      t += '.';
      t += std::to_string(1000000000ull + (x >> 20) % 1000000000ull).substr(static_cast<size_t>(10 - frac));
    }
    tokens.push_back(t);
  }
  int taken = 0;
  for (const std::string& t : tokens) {
    for (int d = 0; d <= 7; ++d) {
      for (const dv::NumberStyle style : {dv::NumberStyle{d + 1, false, true}, dv::NumberStyle{3, true, false}}) {
        std::string out = "<";
        if (!dv::append_decimal_token(out, t, d, style)) {
          EXPECT_EQ(out, "<") << t;
          continue;
        }
        ++taken;
        ASSERT_EQ(out.substr(1), dv::number_text(dv::parse_number(t), d, style)) << t << " with " << d;
      }
    }
  }
  EXPECT_GT(taken, 50000);  // the usual tokens take the direct path
  for (const std::string t : {"1", "-2.5", "0.25"}) {
    std::string out;
    EXPECT_TRUE(dv::append_decimal_token(out, t, 2, dv::NumberStyle{})) << t;
  }
}

TEST(DecimalToken, OtherTokensAreConverted) {
  for (const char* t : {"-0", "-0.00", "007", "1.", ".5", "+1", "1e5", "1.234", "1234567890", "12a", "", "\"..\""}) {
    std::string out;
    EXPECT_FALSE(dv::append_decimal_token(out, t, 2, dv::NumberStyle{})) << t;
    EXPECT_TRUE(out.empty()) << t;
  }
  std::string out;
  EXPECT_FALSE(dv::append_decimal_token(out, "5", 7, dv::NumberStyle{}));  // above 6 decimals: none printed
}

}  // namespace
