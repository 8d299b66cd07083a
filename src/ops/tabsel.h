// tabselweb: the file calculation as an edit of a DV file. Reads the table
// and, unless it calculates with a constant, the match file; checks the fit
// and the new texts; runs the arithmetic, link or overlay and writes the
// result with its title unchanged.
//
// Result codes (ops/result_codes.h): 0; the reader's code for the input;
// 91 when a calculation with a match file meets a table without UNITS, or a
// match file that cannot be read or does not fit; 93 a new text empty or
// only blanks, 94 one with a double quote, 95 equal new values, 96 a new
// variable name that is already a variable's; 200 an unknown option, a mode
// other than "m" and "u", or no result (a unit variable in one table only);
// 400 when the input cannot be opened or the output cannot be created; 713
// for the same file.
#pragma once

#include <cstdint>

extern "C" {
// constant_flag 1: combine with `constant` (a decimal text) instead of the
// match file. option: 41 add, 42 subtract, 43 multiply, 44 divide, 61 link,
// 71 overlay. unused: not read (the query forms pass the title words).
// new_variable: the new variable's name, or for mode "u" the new UNITS
// text. new_value1..3: the new variable's value texts, each optionally
// followed by "#" and the value's code. incl_excl: its first character is
// the mode, "m" keeping the operands beside the result, "u" replacing them.
int32_t tabselweb(const char* infile, const char* outfile, int32_t constant_flag, const char* matchfile,
                  int32_t option, const char* unused, const char* new_variable, const char* new_value1,
                  const char* new_value2, const char* new_value3, const char* constant, const char* incl_excl);
}
