// The delimited printed table: the title, one line per heading variable,
// the stub values indented by empty cells with the cells on the lines of the
// last stub variable, and the table's notes.
#pragma once

#include <cstdint>

namespace dv {
struct Table;
}

extern "C" {
// Writes the table in `infile` (null: the caller's `table`, without cells) to
// `outfile` with `delimiter` between the fields. `oem` 1 converts the title,
// the value texts and the notes to the OEM code page. `symbols`, `rounding`
// and `marker_position` as for asmkonv. Returns 0, 400 when the input cannot
// be opened or the output created, 410 when the output cannot be written
// completely, 200 when memory runs out, or the DV reader's code.
int32_t astkonv(const char* infile, const char* outfile, const char* delimiter, int32_t oem, dv::Table* table,
                char* symbols, int32_t rounding, int32_t marker_position);
}
