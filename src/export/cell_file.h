// The cell file: the cells alone, one line per row of the table, separated
// by a delimiter.
#pragma once

#include <cstdint>

namespace dv {
struct Table;
}

extern "C" {
// Writes the cells of the table in `infile` (null: the caller's `table`,
// whose lines then hold only delimiters) to `outfile`. `symbols` is the
// symbol list, used as given. `rounding` 1: a tie at the cell's decimals
// rounds away from zero (the table's ROUNDING wins). Returns 0, 400 when the
// input cannot be opened or the output created, 410 when the output cannot be
// written completely, 200 when memory runs out, or the DV reader's code.
int32_t cellkonv(const char* infile, const char* outfile, const char* delimiter, dv::Table* table,
                 const char* symbols, int32_t rounding);
}
