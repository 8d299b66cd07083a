/*
 * Supplies the steps that turn one table into another: open the input and read its metadata, load
 * the cells from the same stream, copy the variables into a new table, give it a cell block and
 * finish it. The order matters, because the cells are read from where the metadata ended, and
 * finishing must wait until the variables have their final values.
 */
#include "ops/derived_table.h"

#include <algorithm>

#include "model/reader.h"
#include "platform/memory.h"
#include "ops/operation.h"
#include "ops/result_codes.h"

namespace dv {

int32_t open_table(const char* infile, const char* outfile, InStream& in, Table& t) {
  // The input is opened before the two names are compared, so an input that cannot be opened gives
  // 400 even when both names are the same.
  if (infile == nullptr || outfile == nullptr || !in.open(infile)) return ops_code::kCannotOpen;
  if (same_file(infile, outfile)) return ops_code::kSameFile;
  return metain(in, t);
}

int32_t load_table_cells(Table& t, InStream& in) {
  for (auto& v : t.variables)
    for (size_t i = 0; i < v.values.size(); ++i) v.values[i].ordinal = static_cast<int32_t>(i);
  compute_cell_count(t);
  // A keyed row whose key names no value and a data section that does not
  // hold the table's cells end the operation with the reader's code.
  switch (const int32_t rc = read_dv_data(t, in)) {
    case kCellsTooLarge:
    case kKeyedCellsTooLarge:
      return kCellsTooLarge;
    default:
      return rc;
  }
}

bool ensure_cells(Table& t, InStream* in) {
  const int64_t n = compute_cell_count(t);
  if (static_cast<int64_t>(t.cells.size()) >= n) return true;
  if (!t.cells.empty() || in == nullptr) return false;
  return load_table_cells(t, *in) == kOk && static_cast<int64_t>(t.cells.size()) >= n;
}

bool new_cell_block(Table& out, int64_t n) {
  // The bound on n keeps the byte count n * 8 from overflowing before it is compared with the
  // memory.
  if (n < 0 || n > INT64_MAX / 8 || exceeds_physical_memory(static_cast<uint64_t>(n) * 8)) return false;
  out.cells.assign(static_cast<size_t>(n), 0.0);
  out.cells.make_present(static_cast<size_t>(n));
  return true;
}

Variable copy_variable(const Variable& v) {
  Variable o = v;
  o.keys = 0;
  o.is_time = 0;
  o.cellnotex_refs.clear();
  o.cellnote_refs.clear();
  o.datanotecell_refs.clear();
  for (auto& val : o.values) val.has_datanote = 0;
  return o;
}

void renumber_values(Variable& v) {
  v.value_count = static_cast<int32_t>(v.values.size());
  v.max_value_len = 0;
  for (size_t i = 0; i < v.values.size(); ++i) {
    v.values[i].ordinal = static_cast<int32_t>(i);
    v.max_value_len = std::max(v.max_value_len, static_cast<int32_t>(v.values[i].text.size()));
  }
}

void clear_hierarchy(Variable& v) {
  v.has_hierarchy = 0;
  v.hierarchy_levels_open = 0;
  v.hierarchy_levels = 0;
  v.hierarchy_names.clear();
  v.hierarchy.clear();
}

void keep_elimination_value(const Variable& in, Variable& out) {
  out.elimination_value = kNoValue;
  // The position is translated through the text: value 4 of `in` may be value 1 of `out`, or be
  // gone, which gives none.
  if (in.elimination_value >= 0 && in.elimination_value < static_cast<int32_t>(in.values.size()))
    out.elimination_value = find_value(out, in.values[static_cast<size_t>(in.elimination_value)].text);
}

void finish_derived_table(const Table& in, const std::vector<int32_t>& source_of, Table& out) {
  for (auto& v : out.variables) renumber_values(v);
  compute_cell_count(out);
  copy_table_metadata(in, out);
  carry_time_list(in, source_of, out);
  carry_cell_notes(in, out);
}

}  // namespace dv
