#include "export/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/numbers.h"

namespace dv {

namespace {

// Decimals above this are printed without decimals.
constexpr int kMostDecimals = 6;

// True when `value` lies exactly halfway between two numbers of `d`
// decimals as it is written: its shortest decimal form ends in a 5 at
// position d + 1 after the point. That form is `shortest` (length n).
bool is_tie(double value, int d, char* shortest, size_t& n) {
  if (!std::isfinite(value)) return false;
  // Cheap test first: a tie has a fraction of one half at d decimals.
  const double y = std::fabs(value) * kPow10[d];
  if (y >= 4503599627370496.0) return false;  // 2^52: no fraction left
  const double frac = y - std::floor(y);
  if (std::fabs(frac - 0.5) > 1e-6) return false;
  const auto r = std::to_chars(shortest, shortest + kNumberTextBufSize, value, std::chars_format::fixed);
  n = static_cast<size_t>(r.ptr - shortest);
  const char* point = static_cast<const char*>(std::memchr(shortest, '.', n));
  if (!point) return false;
  const size_t after = n - static_cast<size_t>(point + 1 - shortest);
  return after == static_cast<size_t>(d) + 1 && shortest[n - 1] == '5';
}

// Adds one unit of the last digit of the digit string out[0..n) (a sign,
// digits and perhaps a point) to its magnitude; returns the new length.
size_t add_unit_away_from_zero(char* out, size_t n) {
  size_t i = n;
  while (i > 0) {
    --i;
    if (out[i] == '.') continue;
    if (out[i] == '-') {
      ++i;
      break;
    }
    if (out[i] != '9') {
      ++out[i];
      return n;
    }
    out[i] = '0';
    if (i == 0) break;
  }
  // Carried past the first digit: one more digit in front ("9.9" -> "10.0").
  std::memmove(out + i + 1, out + i, n - i);
  out[i] = '1';
  return n + 1;
}

}  // namespace

size_t number_text(char* out, double value, int decimals, const NumberStyle& style) {
  size_t n;
  if (decimals > kMostDecimals || decimals < 0) {
    n = format_fixed(out, value, 0);
  } else if (style.largest_decimals > 0 && style.largest_decimals != decimals && is_tie(value, decimals, out, n)) {
    // Cut the shortest form after `decimals` digits (at the point for none).
    const size_t point = static_cast<size_t>(static_cast<const char*>(std::memchr(out, '.', n)) - out);
    n = decimals == 0 ? point : point + 1 + static_cast<size_t>(decimals);
    const int last = out[n - 1] - '0';
    if (style.round_away || last % 2 == 1) n = add_unit_away_from_zero(out, n);
  } else {
    n = format_fixed(out, value, decimals);
  }
  if (decimals > 0 && decimals <= kMostDecimals && style.decimal_comma) {
    if (char* p = static_cast<char*>(std::memchr(out, '.', n))) *p = ',';
  }
  return n;
}

std::string number_text(double value, int decimals, const NumberStyle& style) {
  char buf[kNumberTextBufSize];
  return std::string(buf, number_text(buf, value, decimals, style));
}

char thousand_separator(int choice) {
  switch (choice) {
    case 1:
      return ' ';
    case 2:
      return '.';
    case 3:
      return ',';
    default:
      return '\0';
  }
}

std::string add_thousands(std::string_view text, char decimal_char, char separator) {
  if (separator == '\0') return std::string(text);
  const size_t point = text.find(decimal_char);
  const std::string_view whole = text.substr(0, point);
  const size_t sign = !whole.empty() && whole[0] == '-' ? 1 : 0;
  const std::string_view digits = whole.substr(sign);
  if (digits.size() < 4) return std::string(text);
  for (char c : digits)
    if (c < '0' || c > '9') return std::string(text);  // "inf" and the like
  std::string out(whole.substr(0, sign));
  const size_t head = digits.size() % 3;
  out += digits.substr(0, head);
  for (size_t i = head; i < digits.size(); i += 3) {
    if (i > 0) out += separator;
    out += digits.substr(i, 3);
  }
  if (point != std::string_view::npos) out += text.substr(point);
  return out;
}

}  // namespace dv
