#include "ops/combine.h"

#include "model/table.h"

namespace dv {

namespace {
// Dot symbol number 1..7 of x, or 0: x lies strictly between 1.1 and 0.9
// times the symbol's code.
int dot_symbol(double x) {
  static constexpr double kCodes[] = {SYMBOL_DOT1, SYMBOL_DOT2, SYMBOL_DOT3, SYMBOL_DOT4,
                                      SYMBOL_DOT5, SYMBOL_DOT6, SYMBOL_DOT7};
  for (int k = 0; k < 7; ++k) {
    double c = kCodes[k];
    if (x > 1.1 * c && x < 0.9 * c) return k + 1;
  }
  return 0;
}
}  // namespace

double combine_symbols(double a, double b) {
  int sa = dot_symbol(a);
  int sb = dot_symbol(b);
  if (sa != 0 && sb != 0) return sa == sb ? symbol_code(sa) : SYMBOL_DOT7;
  if (sa != 0) return symbol_code(sa);
  if (sb != 0) return symbol_code(sb);
  return 0.0;
}

}  // namespace dv
