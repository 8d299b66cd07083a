// Pivot: a quarter turn of the table. One variable moves from the stub to
// the heading and one from the heading to the stub, and the cells move with
// them (through the variable order operation).
//
// Result codes (ops/result_codes.h): 0; 99 for an alternative other than 1
// and 2; 400 when the input cannot be opened or the output cannot be
// created; 713 for the same file; the reader's codes; 200 when memory runs
// out (the input is then not written in its old order).
#pragma once

#include <cstdint>

extern "C" {
// With S1 ... Sm the stub and H1 ... Hn the heading variables, alternative 1
// makes the stub S2 ... Sm, Hn and the heading S1, H1 ... Hn-1; alternative 2
// makes the stub H1, S1 ... Sm-1 and the heading H2 ... Hn, Sm (variables
// that do not exist are left out). A variable without a name is listed under
// `unit_name`. Writes `outfile` with a title rebuilt from `title_words`.
int32_t pivot(const char* infile, const char* outfile, int32_t alternative, const char* unit_name,
              const char* title_words);
}
