/*
 * Puts the values of one variable, or the variables themselves, into a new order and writes the
 * table to another file. Both paths read the metadata first, turn 1-based position lists into
 * 0-based indices, load the cells and close the input before the order operation. For values the
 * request goes straight to berakna; for variables the positions become names, which set_new_order
 * resolves back to indices, so that callers holding names can use it too. Cells must be loaded
 * beforehand, since berakna gets a null stream here.
 */
#include "ops/order.h"

#include <memory>
#include <new>
#include <string_view>

#include "ops/derived_table.h"
#include "ops/operation.h"
#include "ops/result_codes.h"
#include "ops/selection_steps.h"
#include "platform/codepage.h"
#include "platform/numbers.h"
#include "platform/textio.h"

namespace dv {

namespace {

using ops_code::kBadOrderList;
using ops_code::kNoResult;
using ops_code::kNoSuchVariable;

// The 1-based positions of an order list ("3,1,2"; empty items are passed
// over) as 0-based positions; false when one lies outside 1 to `count`.
bool parse_positions(const char* list, size_t count, std::vector<int32_t>& out) {
  // A null list reads as an empty one and succeeds without positions: an empty stub or heading is
  // valid, and missing entries are caught by later checks.
  const std::string_view s = list != nullptr ? list : "";
  size_t start = 0;
  // The bound is inclusive so that the item after the last comma is reached; then start becomes
  // size + 1 and the loop ends. For "3,1,2" the items start at 0, 2 and 4 and give 2, 0, 1.
  while (start <= s.size()) {
    size_t end = s.find(',', start);
    if (end == std::string_view::npos) end = s.size();
    const std::string_view item = s.substr(start, end - start);
    if (!item.empty()) {
      const int32_t pos = parse_int(item);
      if (pos < 1 || static_cast<size_t>(pos) > count) return false;
      out.push_back(pos - 1);
    }
    start = end + 1;
  }
  return true;
}

// True when `positions` names each of 0 to count-1 exactly once.
bool names_each_once(const std::vector<int32_t>& positions, size_t count) {
  // With the size equal to count, no repeat means no gap. The positions must already lie in 0 to
  // count-1, as parse_positions ensures, because they index `seen` unchecked.
  if (positions.size() != count) return false;
  std::vector<char> seen(count, 0);
  for (int32_t p : positions) {
    if (seen[static_cast<size_t>(p)]) return false;
    seen[static_cast<size_t>(p)] = 1;
  }
  return true;
}

// The variable that each list entry stands for, stub list first; empty
// unless every variable is named exactly once.
std::vector<int32_t> resolve_lists(const Table& t, const std::vector<std::string>& stub_list,
                                   const std::vector<std::string>& heading_list, const std::string& unit_name) {
  const size_t n = t.variables.size();
  int32_t nameless = -1;
  for (size_t i = 0; i < n && nameless < 0; ++i)
    if (!t.variables[i].name) nameless = static_cast<int32_t>(i);
  std::vector<int32_t> order;
  std::vector<char> used(n, 0);
  for (const auto* list : {&stub_list, &heading_list}) {
    for (const std::string& entry : *list) {
      int32_t found = -1;
      // When the table has a nameless variable, the unit name stands for it even if a named
      // variable is called the same; otherwise the entry is compared as an ordinary name.
      if (nameless >= 0 && ansi_iequals(entry, unit_name)) {
        found = nameless;
      } else {
        // Skipping used variables lets equal names be listed more than once: the first entry takes
        // the first such variable in the table, the next entry the second.
        for (size_t i = 0; i < n && found < 0; ++i)
          if (!used[i] && t.variables[i].name && *t.variables[i].name == entry) found = static_cast<int32_t>(i);
      }
      // The second test catches the unit name listed twice, since that branch does not look at
      // `used`.
      if (found < 0 || used[static_cast<size_t>(found)]) return {};
      used[static_cast<size_t>(found)] = 1;
      order.push_back(found);
    }
  }
  if (order.size() != n) return {};
  return order;
}

// The variable called `variable`, or the variable without a name when
// `variable` is the unit variable name; -1 when there is none.
int32_t variable_to_order(const Table& t, const std::string& variable, const std::string& unit_name) {
  // An exact name wins here before the unit name is considered, the reverse of resolve_lists.
  for (size_t i = 0; i < t.variables.size(); ++i)
    if (t.variables[i].name && *t.variables[i].name == variable) return static_cast<int32_t>(i);
  if (ansi_iequals(variable, unit_name)) {
    for (size_t i = 0; i < t.variables.size(); ++i)
      if (!t.variables[i].name) return static_cast<int32_t>(i);
  }
  return -1;
}

// Code 32 request: the variable's value texts at `positions`.
OperationRequest value_order_request(const Variable& v, const std::vector<int32_t>& positions) {
  OperationRequest r;
  r.code = kOpValueOrder;
  SelectionItem item;
  item.name = v.name;
  for (int32_t p : positions) item.values.push_back(v.values[static_cast<size_t>(p)].text);
  r.items.push_back(std::move(item));
  return r;
}

int32_t run_valueorder(const char* infile, const char* outfile, const char* order_list, const char* variable,
                       const char* unit_name, const char* title_words) {
  InStream in;
  Table t;
  if (int32_t rc = open_table(infile, outfile, in, t); rc != 0) return rc;
  const int32_t target = variable_to_order(t, variable ? variable : "", unit_name ? unit_name : "");
  if (target < 0) return kNoSuchVariable;
  const Variable& v = t.variables[static_cast<size_t>(target)];
  std::vector<int32_t> positions;
  // Checked against the metadata before the cells are read. parse_positions has to run first,
  // because the second check indexes by what it returns.
  if (!parse_positions(order_list, v.values.size(), positions) || !names_each_once(positions, v.values.size()))
    return kBadOrderList;
  OperationRequest request = value_order_request(v, positions);
  request.cells_on_demand = true;

  if (int32_t rc = load_table_cells(t, in); rc != 0) return rc;
  in.close();
  std::unique_ptr<Table> ordered = berakna(t, request, nullptr);
  if (!ordered) return kNoResult;
  // The operation leaves the variables in place and moves values alone, so `target` is still the
  // right index in the result.
  clear_hierarchy(ordered->variables[static_cast<size_t>(target)]);
  return write_selected_table(*ordered, outfile, title_words, 0);
}

int32_t run_variableorder(const char* infile, const char* outfile, const char* stub_order,
                          const char* heading_order, const char* unit_name, const char* title_words) {
  InStream in;
  Table t;
  if (int32_t rc = open_table(infile, outfile, in, t); rc != 0) return rc;
  const std::string unit = unit_name ? unit_name : "";
  std::vector<int32_t> stub_positions, heading_positions;
  if (!parse_positions(stub_order, t.variables.size(), stub_positions) ||
      !parse_positions(heading_order, t.variables.size(), heading_positions))
    return kBadOrderList;
  std::vector<std::string> stub_list, heading_list;
  for (int32_t p : stub_positions) stub_list.push_back(listed_name(t.variables[static_cast<size_t>(p)], unit));
  for (int32_t p : heading_positions) heading_list.push_back(listed_name(t.variables[static_cast<size_t>(p)], unit));

  if (int32_t rc = load_table_cells(t, in); rc != 0) return rc;
  in.close();
  if (int32_t rc = set_new_order(t, stub_list, heading_list, unit); rc != 0) return rc;
  return write_selected_table(t, outfile, title_words, 0);
}

}  // namespace

std::string listed_name(const Variable& v, const std::string& unit_name) { return v.name ? *v.name : unit_name; }

int32_t set_new_order(Table& t, const std::vector<std::string>& stub_list,
                      const std::vector<std::string>& heading_list, const std::string& unit_name) {
  const std::vector<int32_t> order = resolve_lists(t, stub_list, heading_list, unit_name);
  // A table without variables has a valid empty order; for other tables empty means that
  // resolve_lists refused the lists.
  if (order.empty() && !t.variables.empty()) return kBadOrderList;
  bool same = true;
  // Unchanged means 0, 1, 2 and so on in sequence; then just the split can differ and the cells
  // stay as they are.
  for (size_t k = 0; k < order.size(); ++k) same = same && order[k] == static_cast<int32_t>(k);
  if (!same) {
    OperationRequest r;
    r.code = kOpVariableOrder;
    r.cells_on_demand = true;  // the callers write the result and nothing else
    for (int32_t i : order) {
      SelectionItem item;
      // The operation takes equal names in table order just as resolve_lists does, so the names
      // lead it back to the same indices.
      item.name = t.variables[static_cast<size_t>(i)].name;
      r.items.push_back(std::move(item));
    }
    std::unique_ptr<Table> ordered = berakna(t, r, nullptr);
    if (!ordered) return kNoResult;
    t = std::move(*ordered);
  }
  // Set after the move, which would overwrite it, and also for an unchanged order, as the split
  // may differ. Two stub entries and one heading entry give 2, the index just past the stub.
  t.first_heading = heading_list.empty() ? kNoHeading : static_cast<int32_t>(stub_list.size());
  return 0;
}

}  // namespace dv

extern "C" int32_t valueorder(const char* infile, const char* outfile, const char* order_list, const char* variable,
                              const char* unit_name, const char* title_words) {
  try {
    return dv::run_valueorder(infile, outfile, order_list, variable, unit_name, title_words);
  } catch (...) {
    // Only allocations throw here.
    return dv::ops_code::kOutOfMemory;
  }
}

extern "C" int32_t variableorder(const char* infile, const char* outfile, const char* stub_order,
                                 const char* heading_order, const char* unit_name, const char* title_words) {
  try {
    return dv::run_variableorder(infile, outfile, stub_order, heading_order, unit_name, title_words);
  } catch (...) {
    return dv::ops_code::kOutOfMemory;
  }
}
