#include "export/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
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

// The fixed form of `value` with `d` decimals (0..6) when it can be had from
// an integer: |value| * 10^d below 2^40 and not within a thousandth of a
// half, so that the product's rounding error cannot change which integer
// "%.*f" rounds to. Returns the length, or 0 when the slow path must decide.
size_t fixed_from_integer(char* out, double value, int d) {
  const double scaled = std::fabs(value) * kPow10[d];
  if (!(scaled < 1099511627776.0)) return 0;  // 2^40; also refuses NaN
  const uint64_t whole = static_cast<uint64_t>(scaled);  // the floor of a positive value
  const double frac = scaled - static_cast<double>(whole);
  if (std::fabs(frac - 0.5) < 1e-3) return 0;
  uint64_t n = whole + (frac > 0.5 ? 1 : 0);
  // The length first: sign, integer digits (at least one), point, decimals.
  // The digit count comes from the bit length (bits x log10(2) is at most one
  // below it) and one comparison with a power of ten.
  static constexpr uint64_t kPowers[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull,
                                         10000000ull, 100000000ull, 1000000000ull, 10000000000ull,
                                         100000000000ull, 1000000000000ull, 10000000000000ull};
  const int bits = 64 - std::countl_zero(n | 1);
  const size_t below = static_cast<size_t>((bits * 1233) >> 12);
  size_t digits = std::max<size_t>(below + (n >= kPowers[below] ? 1 : 0), static_cast<size_t>(d) + 1);
  const size_t len = (std::signbit(value) ? 1 : 0) + digits + (d > 0 ? 1 : 0);
  // Then the digits from the last one backwards, two at a time where they can be.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* p = out + len;
  for (int i = 0; i < d; ++i) {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  if (d > 0) *--p = '.';
  while (n >= 100) {
    const size_t pair = static_cast<size_t>(n % 100) * 2;
    n /= 100;
    *--p = kPairs[pair + 1];
    *--p = kPairs[pair];
  }
  if (n >= 10) {
    *--p = kPairs[n * 2 + 1];
    *--p = kPairs[n * 2];
  } else {
    *--p = static_cast<char>('0' + n);
  }
  if (std::signbit(value)) *--p = '-';
  return len;
}

}  // namespace

size_t number_text(char* out, double value, int decimals, const NumberStyle& style) {
  size_t n;
  const bool shown = decimals >= 0 && decimals <= kMostDecimals;
  const int printed = shown ? decimals : 0;
  if (shown && style.largest_decimals > 0 && style.largest_decimals != decimals && is_tie(value, decimals, out, n)) {
    // Cut the shortest form after `decimals` digits (at the point for none).
    const size_t point = static_cast<size_t>(static_cast<const char*>(std::memchr(out, '.', n)) - out);
    n = decimals == 0 ? point : point + 1 + static_cast<size_t>(decimals);
    const int last = out[n - 1] - '0';
    if (style.round_away || last % 2 == 1) n = add_unit_away_from_zero(out, n);
  } else if ((n = fixed_from_integer(out, value, printed)) == 0) {
    n = format_fixed(out, value, printed);
  }
  if (printed > 0 && style.decimal_comma) {
    if (char* p = static_cast<char*>(std::memchr(out, '.', n))) *p = ',';
  }
  return n;
}

std::string number_text(double value, int decimals, const NumberStyle& style) {
  char buf[kNumberTextBufSize];
  return std::string(buf, number_text(buf, value, decimals, style));
}

bool append_decimal_token(std::string& out, std::string_view token, int decimals, const NumberStyle& style) {
  if (decimals < 0 || decimals > kMostDecimals || token.empty()) return false;
  const size_t sign = token[0] == '-' ? 1 : 0;
  size_t i = sign;
  const size_t int_start = i;
  while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
  const size_t int_digits = i - int_start;
  if (int_digits == 0 || int_digits > 9 || (int_digits > 1 && token[int_start] == '0')) return false;
  bool nonzero = int_digits > 1 || token[int_start] != '0';
  size_t frac_digits = 0;
  if (i < token.size()) {
    if (token[i] != '.') return false;
    const size_t frac_start = ++i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
      nonzero = nonzero || token[i] != '0';
      ++i;
    }
    frac_digits = i - frac_start;
    if (i != token.size() || frac_digits == 0 || frac_digits > static_cast<size_t>(decimals)) return false;
  }
  if (sign == 1 && !nonzero) return false;
  const size_t point = int_start + int_digits;
  out.append(token.substr(0, point));
  if (decimals == 0) return true;
  out += style.decimal_comma ? ',' : '.';
  if (frac_digits > 0) out.append(token.substr(point + 1));
  out.append(static_cast<size_t>(decimals) - frac_digits, '0');
  return true;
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
