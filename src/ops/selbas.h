// The selection step (operation code 5): cuts the table down to the values of
// the request's items, eliminates the variables without an item (summing over
// their values, or taking their ELIMINATION value) and sums aggregated values
// into their groups.
#pragma once

#include <cstdint>
#include <memory>

#include "model/table.h"
#include "ops/operation.h"
#include "platform/textio.h"

namespace dv {

// Builds the selected Table from `t`. The input cells come from t.cells when
// they are loaded; otherwise from `in` (standing just after "DATA="): read
// whole for a KEYS data section or when the request aggregates, else streamed
// token by token so that only the output cells are held in memory.
// Numbers t's values (Value::ordinal), recomputes its strides and gives
// aggregated variables of `t` their aggregation's name. Carries the cell
// notes over; the content information is left to berakna. Returns null when
// the output cells cannot be allocated, a streamed data token is longer than
// 29 characters, reading a keyed or loaded data section fails, or no member
// of an aggregation matches a value. A fault of the data section (it must
// hold exactly the table's cells; a KEYS row key must name a value) is put
// in `*fault` when given.
std::unique_ptr<Table> selbas(Table& t, const OperationRequest& r, InStream* in, int32_t* fault = nullptr);

}  // namespace dv
