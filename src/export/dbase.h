// dBase III exports: a table as a DBF file, in four record layouts.
//
//   dbakonv    one record per cell: a text field per variable (named after it)
//              holding the cell's value text, and the numeric field TABCELL
//   dbakonv2   one record per data row: a text field per stub variable (C1,
//              C2, ...), then a numeric field per data column (N<s+1>, ...)
//   dbakonv3   as dbakonv2, with a code field in front of the text field of
//              the last stub variable that has a MAP
//   dbaseConv  as dbakonv2, with a code field in front of the text field of
//              stub variables chosen by `type`
//
// Texts (names, value texts, and dbaseConv's codes) are written in the OEM
// code page. Numeric fields are 10 characters wide with the table's largest
// number of decimals (DECIMALS or a value's PRECISION, at most 15); a field
// is widened just enough when a cell's integer part would not fit. A quoted
// data token (a data symbol), and a cell the data section does not reach,
// gives 0.
#pragma once

#include <cstdint>

namespace dv {
struct Table;
}

extern "C" {
// Every export: `infile` the DV file to read (null: the caller's `table`,
// whose cell array, when loaded, gives the numbers), `outfile` the DBF file.
// Returns 0, 400 when the input cannot be opened or the output cannot be
// created (also when the layout exceeds what a DBF header can describe:
// more than 2046 fields or records longer than 65535 bytes), 410 when the
// output cannot be written completely (no file is left), 200 when memory
// runs out, or the DV reader's code.

// `unit_name` names the field of a variable without a name; `unused` is not read.
int32_t dbakonv(const char* infile, const char* outfile, const char* unit_name, int32_t unused, dv::Table* table);
int32_t dbakonv2(const char* infile, const char* outfile, int32_t unused, dv::Table* table);
int32_t dbakonv3(const char* infile, const char* outfile, int32_t unused, dv::Table* table);
// `type` 1: a code field for every stub variable whose first value has a
// code; 2: only for those with DOUBLECOLUMN=YES; other: none. `symbols`,
// `unused`, `unused2` and `unused3` are not read.
int32_t dbaseConv(const char* infile, const char* outfile, int32_t unused, dv::Table* table, const char* symbols,
                  int32_t type, int32_t unused2, const char* unused3);
}

namespace dv {
// dbakonv with `symbol_value` written in place of 0 for every quoted data
// token of the input (a data symbol). Cells of a caller's table are written
// as by dbakonv.
int32_t dbase_per_cell_with_symbol_value(const char* infile, const char* outfile, const char* unit_name,
                                         Table* table, double symbol_value);
}  // namespace dv
