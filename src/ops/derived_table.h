// What the operations that rearrange or compute loaded cells (variable and
// value order, calculation) share: reading the input with its cells, copying
// variables into the new Table, and finishing the new Table with the input's
// table-level metadata, TIMEVAL and cell notes.
#pragma once

#include <cstdint>
#include <vector>

#include "model/table.h"
#include "platform/textio.h"

namespace dv {

// Opens `infile`, refuses an `outfile` that is the same file and reads the
// metadata into `t`: 0, 400 (cannot open), 713 (same file) or the reader's
// code. On 0 the stream stands after "DATA=".
int32_t open_table(const char* infile, const char* outfile, InStream& in, Table& t);

// Numbers the values, computes the strides and loads the whole data section
// into t.cells: 0, 200 when memory runs out while reading or 201 when the
// cell block cannot be had, 121 for a KEYS row whose key names no value, or
// the fault of a data section that does not hold exactly the table's cells
// (195 to 197).
int32_t load_table_cells(Table& t, InStream& in);

// Makes t's cells present: loads them from `in` when t.cells is empty. False
// when they cannot be had (no input, or reading fails).
bool ensure_cells(Table& t, InStream* in);

// Gives `out` a block of `n` zero cells that the operation is about to fill
// completely, its pages made present up front. False when the block is
// larger than memory; throws std::bad_alloc when it cannot be had.
bool new_cell_block(Table& out, int64_t n);

// A copy of `v` for a new Table: texts, values (with codes, PRECISION and
// value notes), every per-variable keyword, hierarchies and the ELIMINATION
// value and flag. Not copied: the KEYS mode (the new Table is written with a
// full data section), the time flag (set again when TIMEVAL is carried) and
// the cell note keys (carried by carry_cell_notes).
Variable copy_variable(const Variable& v);

// Sets value_count, the longest text and the ordinals after the values changed.
void renumber_values(Variable& v);

// Drops the hierarchy keywords of `v`.
void clear_hierarchy(Variable& v);

// The ELIMINATION value of `out` (a copy of `in` with other values): the value
// with the same text as in's, or none.
void keep_elimination_value(const Variable& in, Variable& out);

// Finishes `out`, whose variables and cells are in place and whose variable o
// comes from variable source_of[o] of `in` (-1 for a variable the operation
// made): strides, the table-level metadata, TIMEVAL and the cell notes.
void finish_derived_table(const Table& in, const std::vector<int32_t>& source_of, Table& out);

}  // namespace dv
