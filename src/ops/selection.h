// Selection of values with elimination of the variables of which nothing is chosen.
#pragma once

#include <cstdint>

extern "C" {
// Cuts the table in `infile` down to the chosen values and writes `outfile`.
// sel1..sel16: selection strings (1-based value positions joined by ","), or null.
int32_t selvalues(const char* infile, const char* outfile, const char* title_words, const char* sel1,
                  const char* sel2, const char* sel3, const char* sel4, const char* sel5, const char* sel6,
                  const char* sel7, const char* sel8, const char* sel9, const char* sel10, const char* sel11,
                  const char* sel12, const char* sel13, const char* sel14, const char* sel15, const char* sel16,
                  int32_t secrecy, const char* language, int32_t keep_description);
}
