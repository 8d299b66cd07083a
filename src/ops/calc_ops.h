// The calculation operations of berakna: add, subtract, multiply and divide
// (two operand values, or one and a constant), sum, percent and per mille,
// and the removal of values. They work on loaded cells.
#pragma once

#include <memory>

#include "model/table.h"
#include "ops/operation.h"
#include "platform/textio.h"

namespace dv {

// Runs calculation `r.code` (11 to 14, 18, 21, 23 or 33) on `t`; the cells
// come from t.cells, loaded from `in` when empty. The operand variable is the
// first variable with an item; variables without an item are copied as they
// are. Returns null when the request asks for something the operation cannot
// do: no operand, other than one or two operand values for codes 11 to 14, a
// partial choice of a second variable for codes 11 to 14 and 18, a mode other
// than "m" and "u" for codes 18, 21 and 23, a base value that is no value of
// the variable without a name, a per mille or percent with "m" and no base
// value on a table without UNITS, items of several variables for a percent
// unless every variable has one, or a sum that would remove the only variable.
std::unique_ptr<Table> calculate(Table& t, const OperationRequest& r, InStream* in);

}  // namespace dv
