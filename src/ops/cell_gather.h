// Rearranging a cell block: the cells of a table whose variables come in
// another order, with their values in another order or only some of them.
// Every output position is computed from the variables' strides; nothing is
// held per cell besides the two blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/table.h"

namespace dv {

// One variable of the output, in the output's order: the stride of the input
// variable it comes from and, for each of its values in output order, the
// position of that value among the input variable's values.
struct GatherAxis {
  int64_t in_stride = 0;
  std::vector<int64_t> in_pos;
};

// Fills `out`, which holds the product of the axes' value counts, so that the
// output cell of every combination of values j (the first axis slowest, the
// last fastest) is the input cell at the sum of in_pos[j] x in_stride. With no
// axes the one cell is copied. The input is read in tiles, so that moving the
// input's fastest variable away from the end does not read the input one
// cache line per cell.
void gather_cells(const double* in, const std::vector<GatherAxis>& axes, double* out);

// The same rearrangement given out on demand: the source takes the input
// block over and gathers the output slab by slab (a run of at most 64 Ki
// output cells), so that besides the input only one slab is held.
std::shared_ptr<CellSource> gathered_cells(CellArray in, std::vector<GatherAxis> axes);

}  // namespace dv
