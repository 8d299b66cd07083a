#include "ops/selbas.h"


#include <algorithm>
#include <array>
#include <new>
#include <string_view>
#include <unordered_map>

#include "model/data_section.h"
#include "model/reader.h"
#include "model/reader_codes.h"
#include "platform/memory.h"
#include "ops/aggregation.h"
#include "ops/combine.h"
#include "platform/numbers.h"

namespace dv {

namespace {

// One input value taken by the selection: its position among the input
// variable's values and the target position its cells are added into.
struct Pick {
  int64_t in_pos;
  int64_t target_pos;
};

// How one input variable maps onto the target cells. `picks` is sorted by
// input position so that the combinations are visited in input order.
struct Axis {
  std::vector<Pick> picks;
  int64_t target_count = 0;
  std::vector<int32_t> kept;  // input positions of the output values (item with values)
};

// ---- Source and target layouts ------------------------------------------

// Input positions of the item's value texts; a text is matched to the first
// value that has it, texts matching no value are passed over.
std::vector<int32_t> chosen_positions(const Variable& v, const SelectionItem& item) {
  // One index of the texts, so that choosing many values of a long variable
  // stays linear.
  std::unordered_map<std::string_view, int32_t> first_of;
  first_of.reserve(v.values.size());
  for (size_t i = 0; i < v.values.size(); ++i) first_of.emplace(v.values[i].text, static_cast<int32_t>(i));
  std::vector<int32_t> kept;
  for (const auto& text : item.values) {
    auto it = first_of.find(text);
    if (it != first_of.end()) kept.push_back(it->second);
  }
  return kept;
}

// An aggregated variable: every member value maps to its group, once per group.
Axis aggregated_axis(const Variable& v, const AggregationDef& def) {
  Axis a;
  a.target_count = static_cast<int64_t>(def.groups.size());
  for (const AggregationPick& p : aggregation_picks(v, def)) a.picks.push_back({p.value, p.group});
  return a;
}

Axis build_axis(const Variable& v, const SelectionItem* item) {
  Axis a;
  const int64_t n = static_cast<int64_t>(v.values.size());
  if (item && item->aggregation) {
    a = aggregated_axis(v, *item->aggregation);
  } else if (item && !item->values.empty()) {
    a.kept = chosen_positions(v, *item);
    a.target_count = static_cast<int64_t>(a.kept.size());
    for (size_t k = 0; k < a.kept.size(); ++k) a.picks.push_back({a.kept[k], static_cast<int64_t>(k)});
  } else if (item) {
    a.target_count = n;
    for (int64_t i = 0; i < n; ++i) a.picks.push_back({i, i});
  } else {
    // Eliminated: every cell of the variable falls on its one target position.
    a.target_count = 1;
    if (v.elimination_value >= 0 && v.elimination_value < n) {
      a.picks.push_back({v.elimination_value, 0});
    } else {
      for (int64_t i = 0; i < n; ++i) a.picks.push_back({i, 0});
    }
  }
  std::stable_sort(a.picks.begin(), a.picks.end(), [](const Pick& x, const Pick& y) { return x.in_pos < y.in_pos; });
  return a;
}

// Product of the target counts; -1 when it overflows or exceeds what memory
// could hold.
int64_t target_cell_count(const std::vector<Axis>& axes) {
  const int64_t limit = static_cast<int64_t>(physical_memory_bytes() / sizeof(double));
  int64_t p = 1;
  for (const auto& a : axes) {
    if (a.target_count != 0 && p > limit / a.target_count) return -1;
    p *= a.target_count;
  }
  return p;
}

// Visits every combination of picks, the first variable slowest, calling
// fn(input cell, target cell). Input cells come in ascending order. Stops and
// returns false as soon as fn does.
template <class Fn>
bool for_each_combination(const std::vector<Axis>& axes, const std::vector<int64_t>& in_stride,
                          const std::vector<int64_t>& target_stride, Fn&& fn) {
  const size_t n = axes.size();
  if (n == 0) return fn(int64_t{0}, int64_t{0});
  for (const auto& a : axes)
    if (a.picks.empty()) return true;
  std::vector<size_t> idx(n, 0);
  std::vector<int64_t> in_base(n, 0), target_base(n, 0);  // offsets of the variables before k
  for (size_t k = 1; k < n; ++k) {
    in_base[k] = in_base[k - 1] + axes[k - 1].picks[0].in_pos * in_stride[k - 1];
    target_base[k] = target_base[k - 1] + axes[k - 1].picks[0].target_pos * target_stride[k - 1];
  }
  const Axis& last = axes[n - 1];
  const int64_t last_in_stride = in_stride[n - 1];
  const int64_t last_target_stride = target_stride[n - 1];
  for (;;) {
    for (const Pick& p : last.picks)
      if (!fn(in_base[n - 1] + p.in_pos * last_in_stride, target_base[n - 1] + p.target_pos * last_target_stride))
        return false;
    // Advance the odometer over the variables before the last one.
    size_t k = n - 1;
    while (k > 0) {
      --k;
      if (++idx[k] < axes[k].picks.size()) break;
      idx[k] = 0;
      if (k == 0) return true;
    }
    if (n == 1) return true;
    for (size_t j = k; j + 1 < n; ++j) {
      in_base[j + 1] = in_base[j] + axes[j].picks[idx[j]].in_pos * in_stride[j];
      target_base[j + 1] = target_base[j] + axes[j].picks[idx[j]].target_pos * target_stride[j];
    }
  }
}

// ---- Input cells ------------------------------------------------------------

// The data section read token by token without storing it (DataTokens: the
// token rule, and exactly one token per cell), so that a streamed and a
// loaded selection read every file alike.
class StreamedCells {
 public:
  StreamedCells(InStream& in, const Table& t) : tokens_(in, t) {}

  // Value of token number `index`, which must not be below the previous
  // index asked for. False at a fault of the data section or when a token
  // read on the way is longer than 29 characters.
  bool cell(int64_t index, double& value) {
    while (read_ <= index) {
      if (!tokens_.next(token_)) return false;
      ++read_;
      if (token_.size() > kMaxToken) {
        too_long_ = true;
        return false;
      }
      if (read_ == index + 1) convert_data_token(token_.data(), token_.size(), last_);
    }
    value = last_;
    return true;
  }
  // Reads the tokens left after the last cell asked for: kOk, kTokenTooLong,
  // or the fault of the data section.
  int32_t finish() { return too_long_ ? kTokenTooLong : tokens_.finish(); }

  static constexpr int32_t kTokenTooLong = -1;

 private:
  static constexpr size_t kMaxToken = 29;

  DataTokens tokens_;
  std::string_view token_;
  int64_t read_ = 0;  // tokens read so far; the last one has number read_ - 1
  double last_ = 0;
  bool too_long_ = false;
};

// The stream is read forward only: an input value taken twice (equal value
// texts) may repeat only in the last variable, where its cells follow each
// other; elsewhere a second sweep would go back in the data section.
bool streamable(const std::vector<Axis>& axes) {
  for (size_t k = 0; k + 1 < axes.size(); ++k)
    for (size_t i = 1; i < axes[k].picks.size(); ++i)
      if (axes[k].picks[i].in_pos == axes[k].picks[i - 1].in_pos) return false;
  return true;
}

void fill_from_memory(const Table& t, const std::vector<Axis>& axes, const std::vector<int64_t>& in_stride,
                      const std::vector<int64_t>& target_stride, CellArray& target) {
  const int64_t have = static_cast<int64_t>(t.cells.size());
  for_each_combination(axes, in_stride, target_stride, [&](int64_t in_cell, int64_t target_cell) {
    add_cell(target[static_cast<size_t>(target_cell)], in_cell < have ? t.cells[static_cast<size_t>(in_cell)] : 0.0);
    return true;
  });
}

// Fills the target cells from the streamed data section: kOk,
// StreamedCells::kTokenTooLong, or the fault of the data section.
int32_t fill_from_stream(InStream& in, const Table& t, const std::vector<Axis>& axes,
                         const std::vector<int64_t>& in_stride, const std::vector<int64_t>& target_stride,
                         CellArray& target) {
  StreamedCells tokens(in, t);
  for_each_combination(axes, in_stride, target_stride, [&](int64_t in_cell, int64_t target_cell) {
    double x;
    if (!tokens.cell(in_cell, x)) return false;
    add_cell(target[static_cast<size_t>(target_cell)], x);
    return true;
  });
  return tokens.finish();
}

// Makes t's cells available in memory when the data section is keyed or the
// request aggregates: read_dv_data's code.
int32_t load_cells(Table& t, InStream& in) { return read_dv_data(t, in); }

// A fault of the data section, which the operation fails with; kOk for
// failures that give no table without a code of their own.
int32_t data_fault(int32_t rc) {
  return rc == kDataTooShort || rc == kDataTooLong || rc == kNotANumber || rc == kBadKeys ? rc : kOk;
}

// ---- The output Table -------------------------------------------------------

void copy_value_subset(const Variable& v, const std::vector<int32_t>& kept, Variable& o) {
  o.name = v.name;
  o.domain = v.domain;
  o.map = v.map;
  o.prestext = v.prestext;
  o.partitions = v.partitions;
  o.notex = v.notex;
  o.note = v.note;
  o.doublecolumn = v.doublecolumn;
  o.variable_type = v.variable_type;
  for (int32_t pos : kept) {
    const Value& in = v.values[static_cast<size_t>(pos)];
    Value val;
    val.text = in.text;
    val.code = in.code;
    val.precision = in.precision;
    val.valuenotex = in.valuenotex;
    val.valuenote = in.valuenote;
    o.values.push_back(std::move(val));
  }
}

void copy_whole_variable(const Variable& v, Variable& o) {
  o = v;
  o.keys = 0;
  o.is_time = 0;
  o.cellnotex_refs.clear();
  o.cellnote_refs.clear();
  o.datanotecell_refs.clear();
  for (auto& val : o.values) val.has_datanote = 0;
}

// Value count, longest text, ordinals and the ELIMINATION value kept by text.
void finish_variable(const Variable& in, Variable& o) {
  o.value_count = static_cast<int32_t>(o.values.size());
  o.max_value_len = 0;
  for (size_t i = 0; i < o.values.size(); ++i) {
    o.values[i].ordinal = static_cast<int32_t>(i);
    o.max_value_len = std::max(o.max_value_len, static_cast<int32_t>(o.values[i].text.size()));
  }
  o.elimination_value = kNoValue;
  if (in.elimination_value >= 0 && in.elimination_value < static_cast<int32_t>(in.values.size()))
    o.elimination_value = find_value(o, in.values[static_cast<size_t>(in.elimination_value)].text);
}

// DECIMALS of the output rises to the precision an eliminated variable's cells had.
void raise_decimals(const Table& t, const std::vector<int32_t>& item_of, Table& out) {
  for (size_t i = 0; i < t.variables.size(); ++i) {
    if (item_of[i] >= 0) continue;
    const Variable& v = t.variables[i];
    int32_t p = 0;
    if (v.elimination_value >= 0 && v.elimination_value < static_cast<int32_t>(v.values.size())) {
      p = v.values[static_cast<size_t>(v.elimination_value)].precision;
    } else {
      for (const auto& val : v.values) p = std::max(p, val.precision);
    }
    out.decimals = std::max(out.decimals, p);
  }
}

}  // namespace

std::unique_ptr<Table> selbas(Table& t, const OperationRequest& r, InStream* in, int32_t* fault) {
  bool aggregates = false;
  for (const auto& item : r.items)
    if (item.aggregation) aggregates = true;

  for (auto& v : t.variables)
    for (size_t i = 0; i < v.values.size(); ++i) v.values[i].ordinal = static_cast<int32_t>(i);
  if (compute_cell_count(t) == INT64_MAX) return nullptr;  // more cells than positions can address
  const std::vector<int32_t> item_of = match_items(t, r);
  auto item_for = [&](size_t i) -> const SelectionItem* {
    return item_of[i] >= 0 ? &r.items[static_cast<size_t>(item_of[i])] : nullptr;
  };

  // Source and target layouts.
  const size_t n = t.variables.size();
  std::vector<Axis> axes;
  std::vector<int64_t> in_stride(n), target_stride(n);
  for (size_t i = 0; i < n; ++i) {
    axes.push_back(build_axis(t.variables[i], item_for(i)));
    in_stride[i] = t.variables[i].stride;
    if (axes.back().target_count == 0) return nullptr;  // nothing of an item matched
    if (item_for(i) && item_for(i)->aggregation && axes.back().picks.empty()) return nullptr;
  }
  for (size_t i = n, s = 1; i-- > 0;) {
    target_stride[i] = static_cast<int64_t>(s);
    s *= static_cast<size_t>(axes[i].target_count);
  }
  const int64_t target_count = target_cell_count(axes);
  if (target_count < 0) return nullptr;
  CellArray target;
  try {
    target.assign(static_cast<size_t>(target_count), 0.0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }

  // Input cells: loaded already, keyed or aggregated (loaded now), else streamed.
  const bool keyed = n > 0 && t.variables[0].keys > 0;
  if (t.cells.empty() && in != nullptr && (keyed || aggregates || !streamable(axes))) {
    if (const int32_t rc = load_cells(t, *in); rc != kOk) {
      if (fault) *fault = data_fault(rc);
      return nullptr;
    }
  }
  if (!t.cells.empty() || in == nullptr) {
    fill_from_memory(t, axes, in_stride, target_stride, target);
  } else {
    if (const int32_t rc = fill_from_stream(*in, t, axes, in_stride, target_stride, target); rc != kOk) {
      if (fault) *fault = data_fault(rc);
      return nullptr;
    }
  }

  // Output variables, in t's order; eliminated variables are dropped.
  auto out = std::make_unique<Table>();
  std::vector<int32_t> source_of;  // input variable of each output variable
  Text units_from_sort;
  for (size_t i = 0; i < n; ++i) {
    const SelectionItem* item = item_for(i);
    if (!item) continue;
    const Variable& v = t.variables[i];
    if (!v.name && !item->aggregation && !item->values.empty() && axes[i].kept.size() == 1) {
      // The sort variable cut to one value turns into the table's UNITS.
      units_from_sort = v.values[static_cast<size_t>(axes[i].kept[0])].text;
      continue;
    }
    Variable o;
    if (item->aggregation) {
      o = aggregated_variable(*item->aggregation);
    } else if (!item->values.empty()) {
      copy_value_subset(v, axes[i].kept, o);
    } else {
      copy_whole_variable(v, o);
    }
    finish_variable(v, o);
    if (item->aggregation) o.elimination_value = kNoValue;
    o.elimination_yes = (item->values.empty() && !item->aggregation && v.elimination_yes == 1) ? 1 : 0;
    out->variables.push_back(std::move(o));
    source_of.push_back(static_cast<int32_t>(i));
  }
  out->cells = std::move(target);
  compute_cell_count(*out);

  copy_table_metadata(t, *out);
  if (units_from_sort) out->units = units_from_sort;
  out->first_heading = kNoHeading;
  if (t.first_heading >= 0) {
    for (size_t o = 0; o < source_of.size(); ++o) {
      if (source_of[o] >= t.first_heading) {
        out->first_heading = static_cast<int32_t>(o);
        break;
      }
    }
  }
  carry_time_list(t, source_of, *out);
  raise_decimals(t, item_of, *out);
  if (aggregates) {
    for (size_t i = 0; i < n; ++i)
      if (item_for(i) && item_for(i)->aggregation) t.variables[i].name = item_for(i)->aggregation->name;
  }
  carry_cell_notes(t, *out);
  return out;
}

}  // namespace dv
