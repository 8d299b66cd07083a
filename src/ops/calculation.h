// Calculation: a new value of one variable computed from chosen values of it
// (sum, difference, product or quotient of two values, a value combined with
// a constant, a percentage or per mille share), or the removal of chosen
// values, written as a new DV file.
//
// Result codes (ops/result_codes.h): 0; 93 when the new text or code is
// empty or only blanks, 94 when it holds a double quote, 95 when it is
// already there (a value of the operand variable, or for percent and per
// mille the table's UNITS or a value of the variable without a name); 400
// when the input cannot be opened or the output cannot be created; 713 for
// the same file; the reader's codes; 200 when the operation gives no table
// (see calculate in ops/calc_ops.h) or memory runs out.
#pragma once

#include <cstdint>

extern "C" {
// operation: 11 add, 12 subtract, 13 multiply, 14 divide, 18 sum,
// 21 percent, 23 per mille, 33 remove. incl_excl: its first character is the
// mode, "m" keeping the operand values beside the new value. sel1..sel16:
// selection strings of variables 1 to 16 (null for none) marking the
// operand values. order: for codes 11 to 14 with two chosen values, 1 takes
// them in the order of the strings, any other order puts the first chosen
// value last; a single chosen value is the operand with the constant whatever
// the order.
// new_value: the new text, optionally "#" and the new code. base_value: the
// value of the variable without a name whose cells a percent divides (empty:
// none). constant: the decimal constant of a calculation with one operand value.
int32_t calcvalues(const char* infile, const char* outfile, const char* title_words, int32_t operation,
                   const char* incl_excl, const char* sel1, const char* sel2, const char* sel3, const char* sel4,
                   const char* sel5, const char* sel6, const char* sel7, const char* sel8, const char* sel9,
                   const char* sel10, const char* sel11, const char* sel12, const char* sel13, const char* sel14,
                   const char* sel15, const char* sel16, int32_t order, const char* new_value,
                   const char* base_value, const char* constant);
}
