/*
 * Builds a new table with the variables, or the values of one variable, in a requested order. The
 * request is first checked to be a full permutation, then the cells are made available, and then
 * the move is described by one GatherAxis per variable: its stride in the old cells and its old
 * positions in their new order. The same axes serve both ways of moving the cells, at once or
 * during the write.
 */
#include "ops/order_ops.h"

#include <numeric>
#include <string_view>
#include <unordered_map>

#include "ops/cell_gather.h"
#include "ops/derived_table.h"

namespace dv {

namespace {

// The variable each item names, in item order; empty unless every variable
// is named exactly once.
std::vector<int32_t> requested_variable_order(const Table& t, const OperationRequest& r) {
  const size_t n = t.variables.size();
  if (r.items.size() != n) return {};
  std::vector<int32_t> order;
  std::vector<char> used(n, 0);
  for (const SelectionItem& item : r.items) {
    // Finds the first variable of this name not yet taken; two missing names compare equal. With
    // as many items as variables, each item finding its own variable proves that none is left out.
    size_t i = 0;
    while (i < n && (used[i] || t.variables[i].name != item.name)) ++i;
    if (i == n) return {};
    used[i] = 1;
    order.push_back(static_cast<int32_t>(i));
  }
  return order;
}

// The position of each of the item's texts among v's values (equal texts
// taken in order); empty unless they name every value exactly once.
std::vector<int64_t> requested_value_order(const Variable& v, const SelectionItem& item) {
  const size_t n = v.values.size();
  if (item.values.size() != n) return {};
  std::unordered_multimap<std::string_view, int64_t> positions;
  positions.reserve(n);
  for (size_t i = 0; i < n; ++i) positions.emplace(v.values[i].text, static_cast<int64_t>(i));
  std::vector<int64_t> order;
  std::vector<char> used(n, 0);
  for (const std::string& text : item.values) {
    auto [first, last] = positions.equal_range(text);
    int64_t pos = -1;
    // equal_range promises no order among equal texts, so the smallest unused position is picked.
    // Values A, B, A with the request A, A, B give 0, 2, 1.
    for (auto it = first; it != last; ++it)
      if (!used[static_cast<size_t>(it->second)] && (pos < 0 || it->second < pos)) pos = it->second;
    if (pos < 0) return {};
    used[static_cast<size_t>(pos)] = 1;
    order.push_back(pos);
  }
  return order;
}

// Every value of a variable of n values, in its own order.
std::vector<int64_t> all_positions(size_t n) {
  std::vector<int64_t> p(n);
  std::iota(p.begin(), p.end(), int64_t{0});
  return p;
}

// Moves t's cells into `out` in the order of the axes: gathered into a new
// block, or taken over by a source that gathers them while they are written.
bool rearrange_cells(Table& t, std::vector<GatherAxis> axes, bool on_demand, Table& out) {
  if (on_demand) {
    out.cell_source = gathered_cells(std::move(t.cells), std::move(axes));
    return true;
  }
  // Reordering neither adds nor drops cells, so the new block has the size of the old one.
  if (!new_cell_block(out, static_cast<int64_t>(t.cells.size()))) return false;
  gather_cells(t.cells.data(), axes, out.cells.data());
  return true;
}

Variable copy_for_order(const Variable& v) {
  Variable o = copy_variable(v);
  o.elimination_yes = 0;
  return o;
}

}  // namespace

std::unique_ptr<Table> order_variables(Table& t, const OperationRequest& r, InStream* in) {
  const std::vector<int32_t> order = requested_variable_order(t, r);
  // The request is checked before the cells, so a bad one loads nothing. A table without variables
  // also has an empty order and gets null as well.
  if (order.empty() || !ensure_cells(t, in)) return nullptr;

  auto out = std::make_unique<Table>();
  std::vector<GatherAxis> axes;
  for (int32_t i : order) {
    const Variable& v = t.variables[static_cast<size_t>(i)];
    axes.push_back({v.stride, all_positions(v.values.size())});
    out->variables.push_back(copy_for_order(v));
  }
  if (!rearrange_cells(t, std::move(axes), r.cells_on_demand, *out)) return nullptr;

  out->first_heading = kNoHeading;
  // Finds where the old first heading variable went: with order 2, 0, 1 and old index 1 it is now
  // at 2.
  for (size_t k = 0; k < order.size(); ++k)
    if (order[k] == t.first_heading) out->first_heading = static_cast<int32_t>(k);
  finish_derived_table(t, order, *out);
  return out;
}

std::unique_ptr<Table> order_values(Table& t, const OperationRequest& r, InStream* in) {
  if (r.items.size() != 1) return nullptr;
  // An item without a name is looked up as "$$SORT"; if a named item lands on a nameless variable,
  // the next line counts that as not found.
  const int32_t target = find_variable(t, r.items[0].name ? *r.items[0].name : std::string("$$SORT"));
  if (target < 0 || (r.items[0].name && !t.variables[static_cast<size_t>(target)].name)) return nullptr;
  const Variable& tv = t.variables[static_cast<size_t>(target)];
  const std::vector<int64_t> value_order = requested_value_order(tv, r.items[0]);
  if (value_order.empty() || !ensure_cells(t, in)) return nullptr;

  auto out = std::make_unique<Table>();
  std::vector<GatherAxis> axes;
  std::vector<int32_t> source_of;
  for (size_t i = 0; i < t.variables.size(); ++i) {
    const Variable& v = t.variables[i];
    Variable o = copy_for_order(v);
    if (static_cast<int32_t>(i) == target) {
      axes.push_back({v.stride, value_order});
      // The values must follow the same list as the cells, or texts and figures would part: order
      // 2, 0, 1 turns A, B, C into C, A, B.
      o.values.clear();
      for (int64_t p : value_order) o.values.push_back(v.values[static_cast<size_t>(p)]);
      for (auto& val : o.values) val.has_datanote = 0;
      keep_elimination_value(v, o);
    } else {
      axes.push_back({v.stride, all_positions(v.values.size())});
    }
    out->variables.push_back(std::move(o));
    source_of.push_back(static_cast<int32_t>(i));
  }
  if (!rearrange_cells(t, std::move(axes), r.cells_on_demand, *out)) return nullptr;

  out->first_heading = t.first_heading;
  finish_derived_table(t, source_of, *out);
  return out;
}

}  // namespace dv
