/*
 * Converts number text to values and values to fixed-point text. The parsers step over blanks and
 * one sign themselves, then read digits; the formatters share clamp_decimals, so both accept any
 * count.
 */
#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dv {

double parse_number(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' ||
                          s[i] == '\f' || s[i] == '\v')) {
    ++i;
  }
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // Only decimal text is a number: a second sign ("+-1"), "inf", "nan" or a
  // hexadecimal form all give 0.
  if (i >= s.size() || !((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) return 0.0;
  if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) return 0.0;
  double v = 0.0;
  const char* b = s.data() + i;
  const char* e = s.data() + s.size();
  // The sign was consumed above because from_chars accepts no plus; it is put back on return.
  auto r = std::from_chars(b, e, v, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument) return 0.0;
  if (r.ec == std::errc::result_out_of_range) {
    // Rare: let the C library decide between overflow and underflow.
    std::string tmp(b, e);
    // The view need not end in a null byte, which strtod requires, hence the copy.
    v = std::strtod(tmp.c_str(), nullptr);
  }
  return negative ? -v : v;
}

int32_t parse_int(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  int64_t v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    // Growth stops once v reaches 10^10, already beyond int32_t, so long input cannot overflow
    // int64_t: "99999999999999" stays at 99999999999 and is clamped to INT32_MAX.
    if (v < 10000000000LL) v = v * 10 + (s[i] - '0');
    ++i;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

size_t format_fixed(char* out, double value, int decimals) {
  decimals = clamp_decimals(decimals);
  if (!std::isfinite(value)) {
    int n = std::snprintf(out, 32, "%.*f", decimals, value);
    return static_cast<size_t>(n);
  }
  // 350 + 15 is the 365 bytes callers must provide; the largest double needs 309 integer digits.
  auto r = std::to_chars(out, out + 350 + decimals, value, std::chars_format::fixed, decimals);
  return static_cast<size_t>(r.ptr - out);
}

std::string format_fixed(double value, int decimals) {
  char buf[400];
  return std::string(buf, format_fixed(buf, value, decimals));
}

}  // namespace dv
