// Decimal number text: parsing with the C library's rules in the C locale and
// fixed-point formatting that rounds as "%.Nf" does, both without locale and
// without printf in the hot paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dv {

// 10^0 .. 10^15, each exact as a double.
inline constexpr double kPow10[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A count of decimals as the fixed-point formats take it: 0..15 as given,
// any other count 6 (the C library's default precision).
inline int32_t clamp_decimals(int32_t d) { return d >= 0 && d <= 15 ? d : 6; }

// Value of the longest prefix of `s` that is a decimal number (optional sign,
// digits, fraction, exponent); 0 when no prefix is a number (also for "inf",
// "nan" and hexadecimal text). Leading blanks are skipped as strtod does.
// Overflow gives +-HUGE_VAL.
double parse_number(std::string_view s);

// Integer conversion as atoi: optional blanks and sign, digits up to the
// first non-digit; 0 when there is none.
int32_t parse_int(std::string_view s);

// Appends `value` in fixed notation with clamp_decimals(decimals) digits
// after the point, rounded exactly as printf("%.*f") does. Returns the number
// of bytes written into `out`, which must hold at least 365 bytes.
size_t format_fixed(char* out, double value, int decimals);
std::string format_fixed(double value, int decimals);

}  // namespace dv
