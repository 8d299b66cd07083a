// The worksheet export: a table as a worksheet file of LABEL and NUMBER
// records (title, heading values as column headers, stub values as row
// headers, one cell per data cell, notes and content information below).
#pragma once

#include <cstdint>

namespace dv {
struct Table;
}

extern "C" {
// Writes the table in `infile` (null: the caller's `table`, whose cells are
// used) to `outfile`.
//   symbols        symbol list (texts of the seven dot symbols and "-", joined by ";");
//                  the table's own symbol texts replace all of it when it has any
//   double_column  1: a coded stub variable in two columns (code, text); 2: only
//                  those with DOUBLECOLUMN=YES
//   complete_info  0 nothing below the data; 1 the notes; 2 also the second-level
//                  notes; 3 also the content information
//   label_file     captions of the content information ("*": defaults)
//   data_note      1: a marker column after every data column
//   rounding       1: a tie at the cell's decimals rounds away from zero (the table's ROUNDING wins)
//   full_precision 0: every number as its number text read back; else as read
// Returns 0, 400 when the input cannot be opened or the output created, 620
// when the sheet would need more rows or columns than the records address
// (nothing is written), 410 when the output cannot be written completely,
// 200 when memory runs out, or the DV reader's code.
int32_t ExcelConv2005(const char* infile, const char* outfile, dv::Table* table, const char* symbols,
                      int32_t double_column, int32_t complete_info, const char* label_file, int32_t data_note,
                      int32_t rounding, int32_t full_precision);
}
