// How cells are summed when data symbols take part.
#pragma once

namespace dv {

// The cell that results from adding `a` and `b` when at least one of them is a
// data symbol: a dot symbol wins over a number, two different dot symbols
// give "......." (SYMBOL_DOT7), and two numbers give 0. SYMBOL_DASH counts
// as a number.
double combine_symbols(double a, double b);

// Adds `x` into the sum `target`: arithmetically when both are above
// SYMBOL_DOT1, else by combine_symbols.
inline void add_cell(double& target, double x) {
  if (target > -1e19 && x > -1e19) {
    target += x;
  } else {
    target = combine_symbols(target, x);
  }
}

}  // namespace dv
