#include "export/cell_decimals.h"

namespace dv {

namespace {

// Raises the figure of every row (or column) that belongs to a value of `v`
// to that value's precision. `span` is the variable's stride within the
// rows (or columns): the number of consecutive rows that share one value.
void raise_by_precision(const Variable& v, int64_t span, std::vector<uint8_t>& figures) {
  bool any = false;
  for (const Value& val : v.values) any = any || val.precision > 0;
  if (!any || span <= 0) return;
  const int64_t n = static_cast<int64_t>(figures.size());
  const int64_t count = static_cast<int64_t>(v.values.size());
  for (int64_t start = 0; start < n; start += span) {
    const int p = v.values[static_cast<size_t>((start / span) % count)].precision;
    if (p <= 0) continue;
    for (int64_t i = start; i < start + span && i < n; ++i)
      if (figures[static_cast<size_t>(i)] < p) figures[static_cast<size_t>(i)] = static_cast<uint8_t>(p);
  }
}

}  // namespace

CellDecimals::CellDecimals(const Table& t)
    : columns_(static_cast<size_t>(heading_cell_count(t)), static_cast<uint8_t>(t.show_decimals)) {
  if (has_stub(t)) rows_.assign(static_cast<size_t>(stub_cell_count(t)), 0);
  const int64_t row_span = heading_cell_count(t);
  for (size_t i = 0; i < t.variables.size(); ++i) {
    const Variable& v = t.variables[i];
    const bool heading = t.first_heading >= 0 && static_cast<int32_t>(i) >= t.first_heading;
    // A stub variable's stride counts cells; in rows it is stride / row length.
    if (heading) {
      raise_by_precision(v, v.stride, columns_);
    } else {
      raise_by_precision(v, row_span > 0 ? v.stride / row_span : 0, rows_);
    }
  }
}

}  // namespace dv
