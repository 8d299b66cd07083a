// Lotus worksheet export: a table as a WKS file (WK1 when the output name's
// extension is "wk1" in any case): the title at the top, the heading
// variables' values as column headers, one row per data row with the stub
// values at the left and the numbers to their right, and the notes below.
#pragma once

#include <cstdint>

namespace dv {
struct Table;
}

extern "C" {
// Writes the table in `infile` (null: the caller's `table`, whose cell
// array, when loaded, gives the numbers) to `outfile`. `symbols` is the
// symbol list (texts of the seven dot symbols and "-", joined by ";"); the
// table's own symbol texts replace it when it has any.
// Returns 0, 400 when the input cannot be opened or the output cannot be
// created, 410 when the output cannot be written completely (no file is
// left), 200 when memory runs out, or the DV reader's code.
int32_t lotkonv(const char* infile, const char* outfile, dv::Table* table, const char* symbols);
}
