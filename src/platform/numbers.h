// Decimal number text: parsing with the C library's rules in the C locale and
// fixed-point formatting that rounds as "%.Nf" does, both without locale and
// without printf in the hot paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dv {

// Value of the longest prefix of `s` that is a decimal number (optional sign,
// digits, fraction, exponent); 0 when no prefix is a number (also for "inf",
// "nan" and hexadecimal text). Leading blanks are skipped as strtod does.
// Overflow gives +-HUGE_VAL.
double parse_number(std::string_view s);

// Integer conversion as atoi: optional blanks and sign, digits up to the
// first non-digit; 0 when there is none.
int32_t parse_int(std::string_view s);

// Appends `value` in fixed notation with `decimals` digits after the point,
// rounded exactly as printf("%.*f") does. Returns the number of bytes written
// into `out`, which must hold at least 350 + decimals bytes.
size_t format_fixed(char* out, double value, int decimals);
std::string format_fixed(double value, int decimals);

}  // namespace dv
