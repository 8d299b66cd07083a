// The text of a cell's number: printed with the cell's decimals, a tie at
// those decimals rounded to even (or away from zero with the rounding flag),
// a decimal comma on request, and thousand separators added afterwards by
// the exporters that offer them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dv {

struct NumberStyle {
  int largest_decimals = 0;  // B: the export's largest number of decimals
  bool decimal_comma = false;  // the decimal point text begins with ","
  bool round_away = false;     // rounding flag: a tie goes away from zero, not to even
};

// Room a caller provides for number_text.
inline constexpr size_t kNumberTextBufSize = 400;

// Writes the text of `value` with `decimals` digits after the point into
// `out` (at least kNumberTextBufSize bytes) and returns its length.
//
// A value exactly halfway between two numbers of `decimals` digits (its
// shortest decimal form has one more digit, a 5) is a tie: when the style's
// largest decimals are above 0 and differ from `decimals`, a tie keeps its
// cut digits when the last one is even and moves one unit away from zero
// when it is odd, or always with the rounding flag. A value with more
// digits than that is no tie and is rounded as "%.*f" rounds. Decimals
// above 6 print the value without decimals.
size_t number_text(char* out, double value, int decimals, const NumberStyle& style);
std::string number_text(double value, int decimals, const NumberStyle& style);

// Appends the number text of a data token that is written in plain decimal
// notation with no more fraction digits than `decimals` (an optional "-",
// "0" or up to nine digits without leading zero, then optionally "." and one
// or more digits), without converting it: such a value needs no rounding, so
// its text is the token with the point and zeros up to `decimals` (at most
// 6). Returns false, appending nothing, for any other token (a negative
// zero among them), which the caller converts and passes to number_text.
bool append_decimal_token(std::string& out, std::string_view token, int decimals, const NumberStyle& style);

// Thousand separator of a separator choice: 1 a blank, 2 ".", 3 ",", any
// other choice none ('\0').
char thousand_separator(int choice);

// `text` (a number text) with `separator` between groups of three integer
// digits; the integer part ends at `decimal_char`. Nothing changes for a
// separator '\0' or fewer than four integer digits.
std::string add_thousands(std::string_view text, char decimal_char, char separator);

}  // namespace dv
