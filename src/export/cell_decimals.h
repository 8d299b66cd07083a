// The cell decimals map: the number of decimals of every cell, the largest
// of the table's SHOWDECIMALS and the precisions of the cell's values, kept
// as one figure per column and one per row.
#pragma once

#include <cstdint>
#include <vector>

#include "model/table.h"

namespace dv {

class CellDecimals {
 public:
  // Builds the map of `t` (its strides must be set, as metain leaves them).
  explicit CellDecimals(const Table& t);

  // Decimals of the cell in row `row` and column `column` (both from 0).
  int decimals(int64_t row, int64_t column) const {
    const int c = columns_[static_cast<size_t>(column)];
    if (rows_.empty()) return c;
    const int r = rows_[static_cast<size_t>(row)];
    return r > c ? r : c;
  }
  // The figures the decimals of a cell are the larger of.
  int column_decimals(int64_t column) const { return columns_[static_cast<size_t>(column)]; }
  int row_decimals(int64_t row) const { return rows_.empty() ? 0 : rows_[static_cast<size_t>(row)]; }
  // Decimals of the cell at data position `position`.
  int decimals_at(int64_t position) const { return decimals(position / column_count(), position % column_count()); }

  int64_t column_count() const { return static_cast<int64_t>(columns_.size()); }
  int64_t row_count() const { return rows_.empty() ? 1 : static_cast<int64_t>(rows_.size()); }

 private:
  std::vector<uint8_t> columns_;  // starts at show_decimals
  std::vector<uint8_t> rows_;     // starts at 0; empty without stub variables
};

}  // namespace dv
