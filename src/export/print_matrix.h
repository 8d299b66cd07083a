// The delimited matrix: one line per row of the table, the row's stub value
// texts in double quotes, then the row's cells, all separated by a delimiter.
#pragma once

#include <cstdint>

namespace dv {
struct Table;
}

extern "C" {
// Writes the table in `infile` (null: the caller's `table`, without cells) to
// `outfile` with `delimiter` between the fields. `oem` 1 converts the stub
// value texts to the OEM code page. `symbols` is the symbol list (the table's
// own symbol texts replace it when it has any; the caller's buffer is left
// as it is). `rounding` 1: a tie at the cell's decimals rounds away from zero
// (the table's ROUNDING wins). `marker_position` places a cell's data-note
// marker: 0 after the cell, 1 before it, else in its place.
// Returns 0, 400 when the input cannot be opened or the output created, 410
// when the output cannot be written completely, 200 when memory runs out, or
// the DV reader's code.
int32_t asmkonv(const char* infile, const char* outfile, const char* delimiter, int32_t oem, dv::Table* table,
                char* symbols, int32_t rounding, int32_t marker_position);
}
