// The operation request and the dispatcher `berakna` through which every
// table operation runs, with the after-work that all operations share:
// the table-level metadata copied from the input, cell notes carried over to
// the new Table, the content information reduced to the values left.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/table.h"
#include "platform/textio.h"

namespace dv {

// One group of an aggregation: its text, its code and the value texts (or
// codes) of the input variable that belong to it, in file order.
struct AggregationGroup {
  std::string text;
  std::string code;
  std::vector<std::string> members;
};

// An aggregation definition, read from one aggregation file.
struct AggregationDef {
  std::string valueset;
  std::string name;           // name of the aggregated variable
  std::string selected_name;  // name the aggregated variable had when the selection was made
  std::string map;
  char type = 'V';  // 'N' and 'H' allow prefix matching of members
  std::vector<AggregationGroup> groups;
};

// One variable's part of a request. `values` empty means the whole variable.
struct SelectionItem {
  Text name;  // absent for the sort variable
  std::optional<AggregationDef> aggregation;
  std::vector<std::string> values;  // chosen value texts, in the variable's value order
};

// Operation codes of berakna.
inline constexpr int32_t kOpSelect = 5;          // selection, elimination and aggregation
inline constexpr int32_t kOpAdd = 11;            // first operand plus second (or the constant)
inline constexpr int32_t kOpSubtract = 12;
inline constexpr int32_t kOpMultiply = 13;
inline constexpr int32_t kOpDivide = 14;
inline constexpr int32_t kOpSum = 18;            // sum of the operand values
inline constexpr int32_t kOpPercent = 21;        // 100 x cell / base
inline constexpr int32_t kOpPermille = 23;       // 1000 x cell / base
inline constexpr int32_t kOpVariableOrder = 31;  // items: every variable's name, in the new order
inline constexpr int32_t kOpValueOrder = 32;     // one item: the variable's value texts in the new order
inline constexpr int32_t kOpRemove = 33;         // removal of the items' values

struct OperationRequest {
  int32_t code = 0;
  // In the order of the Table's variables; a variable without an item is eliminated.
  std::vector<SelectionItem> items;
  std::optional<SelectionItem> base_item;
  Text new_text;
  // Calculation: 'm' keeps the operand values beside the new value, any
  // other letter replaces them; a constant (single precision, as given) and
  // the number of characters after the first "." of its text.
  char mode = 'u';
  float constant = 0;
  int32_t constant_decimals = 0;
  // Variable and value order: the new Table takes t's cells over and gives
  // them out in the new order while it is written (Table::cell_source), so
  // no second cell block is made. For a caller that only writes the result.
  bool cells_on_demand = false;
};

// Runs the operation named by `r.code` on `t` and returns the new Table, or
// null when the operation fails or the code is unknown. `in` stands just
// after "DATA=" when t's cells are still in the file (the operations other
// than selection then load them into t); it may be null when t.cells already
// holds every cell. Changes `t` only as the operation says (selection
// recomputes strides and numbers the values). Every operation carries the
// cell notes over; berakna then reduces the content information. Never
// throws: running out of memory gives null. When the selection fails on a
// fault of the input's data section, the fault's code is put in `*fault`
// (when given).
std::unique_ptr<Table> berakna(Table& t, const OperationRequest& r, InStream* in, int32_t* fault = nullptr);

// The index of the request item that belongs to each variable of `t`
// (-1 for a variable without an item). Items are matched by name in variable
// order; an item whose name matches no variable is passed over.
std::vector<int32_t> match_items(const Table& t, const OperationRequest& r);

// Copies the table-level metadata that every operation keeps from `in` to
// `out`: texts, numbers and lists, CONTVARIABLE and the ContentInfo records.
// Variables, cells, cell notes and TIMEVAL are not touched.
void copy_table_metadata(const Table& in, Table& out);

// Carries TIMEVAL from `in` to `out`, whose variable o comes from the
// variable source_of[o] of `in` (-1 for one the operation made): the whole time list when the time variable
// kept all its values in their order, the entries of one unbroken run of kept
// values, else none. Flags the output's time variable.
void carry_time_list(const Table& in, const std::vector<int32_t>& source_of, Table& out);

// Carries CELLNOTE, CELLNOTEX and DATANOTECELL entries from `in` to `out`:
// an entry survives when every ValueRef is "*" or names a value whose text is
// present in the output variable of the same name (and is "*" for a variable
// that `out` lacks). Replaces the cell notes `out` had.
void carry_cell_notes(const Table& in, Table& out);

// Appends the CELLNOTE, CELLNOTEX and DATANOTECELL entries of `in` that
// survive by the rule of carry_cell_notes to those `out` already has, giving
// out's variable `extra` (one that `in` lacks; -1 for none) the reference
// `extra_ref`. An entry equal to one `out` holds (same references and text)
// is not added twice. The caller rebuilds the data note marks.
void append_cell_notes(const Table& in, Table& out, int32_t extra = -1, ValueRef extra_ref = kAnyValue);

// Drops every cell note entry of `t`.
void clear_cell_notes(Table& t);

// Rebuilds the data note marks and the values' data note flags from the
// DATANOTECELL keys of `t` (after its keys changed).
void rebuild_datanote_marks(Table& t);

// Rebuilds the ContentInfo records of `t` to one per value of the content
// variable; removes CONTVARIABLE when one value or no such variable is left.
void reduce_content_info(Table& t);

}  // namespace dv
