// The variable order operation (code 31) and the value order operation
// (code 32) of berakna: a new Table with the variables, or one variable's
// values, in the requested order and the cells moved with them.
#pragma once

#include <memory>

#include "model/table.h"
#include "ops/operation.h"
#include "platform/textio.h"

namespace dv {

// Code 31. The request holds one item per variable, stub first, then
// heading, each naming its variable (no name: the variable without a name);
// variables of equal names are taken in table order. Null unless every
// variable is named exactly once. The copies lose ELIMINATION=YES; the first
// heading variable of the result is T's first heading variable (the caller
// sets the split). Cells come from t.cells, loaded from `in` when empty; with
// r.cells_on_demand the result takes them over (t is left without cells).
std::unique_ptr<Table> order_variables(Table& t, const OperationRequest& r, InStream* in);

// Code 32. The request's one item names the variable and lists every value
// text of it once, in the new order; null otherwise. The copies lose
// ELIMINATION=YES; TIMEVAL stays only when the time variable keeps its order.
std::unique_ptr<Table> order_values(Table& t, const OperationRequest& r, InStream* in);

}  // namespace dv
