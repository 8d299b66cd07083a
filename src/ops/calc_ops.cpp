#include "ops/calc_ops.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>

#include "ops/cell_gather.h"
#include "ops/combine.h"
#include "ops/derived_table.h"
#include "platform/numbers.h"

namespace dv {

namespace {

// A cell that holds a dot symbol (SYMBOL_DASH counts as a number).
bool is_symbol(double x) { return x <= -1e19; }

// The operand: the first variable with an item, and the positions of the
// item's values in item order (empty: the whole variable).
struct Operand {
  int32_t var = -1;
  std::vector<int64_t> pos;
};

// The cells of one variable p seen as blocks: `outer` combinations of the
// variables before it, each holding n values of `inner` cells.
struct Shape {
  int64_t outer = 1, n = 1, inner = 1;
};

Shape shape_at(const Table& t, int32_t p) {
  const Variable& v = t.variables[static_cast<size_t>(p)];
  Shape s;
  s.n = static_cast<int64_t>(v.values.size());
  s.inner = v.stride;
  s.outer = static_cast<int64_t>(t.cells.size()) / (s.n * s.inner);
  return s;
}

// Input positions of an item's texts, in item order; false when a text names
// no value.
bool item_positions(const Variable& v, const SelectionItem& item, std::vector<int64_t>& pos) {
  for (const std::string& text : item.values) {
    const int32_t p = find_value(v, text);
    if (p < 0) return false;
    pos.push_back(p);
  }
  return true;
}

// ---- New values and where they go -------------------------------------------

// A place in the operand variable's new value list that the new value takes.
constexpr int64_t kNewValue = -1;

// The new value list: the input position of every value that stays, and
// kNewValue. Keeping (mode "m"), the new value comes directly after the last
// operand value in value order, or at the end for the whole variable.
// Replacing, the operand values go and the new value takes the place after
// the last of them; for the whole variable only the new value is left.
std::vector<int64_t> place_new_value(int64_t n, const std::vector<int64_t>& operands, bool keep) {
  std::vector<int64_t> list;
  const int64_t last = operands.empty() ? n - 1 : *std::max_element(operands.begin(), operands.end());
  for (int64_t i = 0; i < n; ++i) {
    const bool operand = operands.empty() || std::find(operands.begin(), operands.end(), i) != operands.end();
    if (keep || !operand) list.push_back(i);
    if (i == last) list.push_back(kNewValue);
  }
  return list;
}

// Output cells of a table whose variable of shape `s` gets the value list
// `list`: values that stay keep their cells; the new value's cell at inner
// position k of the block that starts at input cell `block` is new_cell(block, k).
template <class NewCell>
void assemble(const double* in, const Shape& s, const std::vector<int64_t>& list, double* out, NewCell&& new_cell) {
  const int64_t m = static_cast<int64_t>(list.size());
  for (int64_t o = 0; o < s.outer; ++o) {
    const int64_t block = o * s.n * s.inner;
    double* dst = out + o * m * s.inner;
    for (int64_t j = 0; j < m; ++j) {
      double* row = dst + j * s.inner;
      if (list[static_cast<size_t>(j)] != kNewValue) {
        std::memcpy(row, in + block + list[static_cast<size_t>(j)] * s.inner, static_cast<size_t>(s.inner) * sizeof(double));
      } else {
        for (int64_t k = 0; k < s.inner; ++k) row[k] = new_cell(block, k);
      }
    }
  }
}

// Value `p` of `v` for a new Table.
Value copy_value(const Variable& v, int64_t p) {
  Value val = v.values[static_cast<size_t>(p)];
  val.has_datanote = 0;
  return val;
}

// A copy of `v` with the value list `list`, the new value being `text` with
// `precision`. The variable loses ELIMINATION=YES: the sum over its values
// would count the new value's cells twice.
Variable with_value_list(const Variable& v, const std::vector<int64_t>& list, const std::string& text,
                         int32_t precision) {
  Variable o = copy_variable(v);
  o.values.clear();
  for (int64_t p : list) {
    if (p == kNewValue) {
      Value val;
      val.text = text;
      val.precision = precision;
      o.values.push_back(std::move(val));
    } else {
      o.values.push_back(copy_value(v, p));
    }
  }
  o.elimination_yes = 0;
  keep_elimination_value(v, o);
  return o;
}

std::string new_text(const OperationRequest& r) { return r.new_text.value_or(std::string()); }

// ---- Add, subtract, multiply, divide and sum ---------------------------------

double two_operand_cell(int32_t code, double a, double b) {
  if (is_symbol(a) || is_symbol(b)) return combine_symbols(a, b);
  switch (code) {
    case kOpAdd: return a + b;
    case kOpSubtract: return a - b;
    case kOpMultiply: return a * b;
    default: return (b == 0 || b == SYMBOL_DASH) ? SYMBOL_DOT1 : a / b;
  }
}

// A cell combined with the constant c of k decimals. Multiplying and dividing
// scale the constant to a whole number first (1.5 becomes 15 and the result is
// divided by 10), so that the result is exact where the cells are.
double constant_cell(int32_t code, double a, float c, int32_t k) {
  const double cd = c;
  if (is_symbol(a) || is_symbol(cd)) return combine_symbols(a, cd);
  const bool scaled = k >= 1 && k <= 15;
  const double p = scaled ? kPow10[k] : 1.0;
  const double m = scaled ? static_cast<double>(static_cast<float>(p * cd)) : cd;
  switch (code) {
    case kOpAdd: return a + cd;
    case kOpSubtract: return a - cd;
    case kOpMultiply: return scaled ? a * m / p : a * cd;
    default:
      if (c == 0) return SYMBOL_DOT1;
      return scaled ? a / m * p : a / cd;
  }
}

int32_t largest_precision_of(const Variable& v, const std::vector<int64_t>& pos) {
  int32_t p = 0;
  if (pos.empty()) {
    for (const auto& val : v.values) p = std::max(p, val.precision);
  } else {
    for (int64_t i : pos) p = std::max(p, v.values[static_cast<size_t>(i)].precision);
  }
  return p;
}

// PRECISION of the new value of codes 11 to 14 and 18.
int32_t arithmetic_precision(const OperationRequest& r, const Variable& v, const Operand& op, bool constant) {
  switch (r.code) {
    case kOpAdd:
    case kOpSubtract:
      return std::max(largest_precision_of(v, op.pos), constant ? r.constant_decimals : 0);
    case kOpMultiply: {
      int32_t sum = constant ? r.constant_decimals : 0;
      for (int64_t i : op.pos) sum += v.values[static_cast<size_t>(i)].precision;
      return sum;
    }
    case kOpDivide:
      return 2;
    default:
      return largest_precision_of(v, op.pos);
  }
}

// The first heading variable once variable p is gone.
int32_t first_heading_without(const Table& t, int32_t p) {
  const int32_t fh = t.first_heading;
  if (fh < 0) return kNoHeading;
  if (p < fh) return fh - 1;
  if (p == fh && fh + 1 == static_cast<int32_t>(t.variables.size())) return kNoHeading;
  return fh;
}

std::unique_ptr<Table> arithmetic(const Table& t, const OperationRequest& r, const Operand& op) {
  const bool sum = r.code == kOpSum;
  if (sum && r.mode != 'm' && r.mode != 'u') return nullptr;
  if (!sum && op.pos.size() != 1 && op.pos.size() != 2) return nullptr;
  const bool keep = r.mode == 'm';
  // Summing the whole variable without keeping it eliminates the variable.
  const bool eliminate = sum && !keep && op.pos.empty();
  if (eliminate && t.variables.size() == 1) return nullptr;
  const bool constant = !sum && op.pos.size() == 1;

  const Variable& v = t.variables[static_cast<size_t>(op.var)];
  const Shape s = shape_at(t, op.var);
  const std::vector<int64_t> list = place_new_value(s.n, op.pos, keep);
  auto out = std::make_unique<Table>();
  if (!new_cell_block(*out, s.outer * static_cast<int64_t>(list.size()) * s.inner)) return nullptr;
  const double* in = t.cells.data();
  std::vector<int64_t> summed = op.pos;
  if (summed.empty()) {
    summed.resize(static_cast<size_t>(s.n));
    std::iota(summed.begin(), summed.end(), int64_t{0});
  }
  assemble(in, s, list, out->cells.data(), [&](int64_t block, int64_t k) {
    if (sum) {
      double total = 0;
      for (int64_t i : summed) add_cell(total, in[block + i * s.inner + k]);
      return total;
    }
    const double a = in[block + op.pos[0] * s.inner + k];
    if (constant) return constant_cell(r.code, a, r.constant, r.constant_decimals);
    return two_operand_cell(r.code, a, in[block + op.pos[1] * s.inner + k]);
  });

  std::vector<int32_t> source_of;
  for (size_t i = 0; i < t.variables.size(); ++i) {
    if (static_cast<int32_t>(i) == op.var) {
      if (eliminate) continue;
      out->variables.push_back(with_value_list(v, list, new_text(r), arithmetic_precision(r, v, op, constant)));
    } else {
      out->variables.push_back(copy_variable(t.variables[i]));
    }
    source_of.push_back(static_cast<int32_t>(i));
  }
  out->first_heading = eliminate ? first_heading_without(t, op.var) : t.first_heading;
  finish_derived_table(t, source_of, *out);
  // The eliminated variable's cells are sums: DECIMALS rises to its values' precision.
  if (eliminate) out->decimals = std::max(out->decimals, largest_precision_of(v, {}));
  return out;
}

// ---- Percent and per mille ------------------------------------------------

// The base cell of every cell of the table.
class PercentBase {
 public:
  // The sum over all values of variable p, at the other coordinates of the cell.
  static PercentBase sum_of(const double* in, const Shape& s) {
    PercentBase b(in, s, Kind::Sum);
    b.sums_.assign(static_cast<size_t>(s.outer * s.inner), 0.0);
    for (int64_t o = 0; o < s.outer; ++o)
      for (int64_t i = 0; i < s.n; ++i)
        for (int64_t k = 0; k < s.inner; ++k)
          add_cell(b.sums_[static_cast<size_t>(o * s.inner + k)], in[(o * s.n + i) * s.inner + k]);
    return b;
  }
  // For the i-th value of variable p the cell at the i-th listed value (the
  // last listed value for the values after it).
  static PercentBase listed(const double* in, const Shape& s, std::vector<int64_t> positions) {
    PercentBase b(in, s, Kind::Listed);
    b.listed_ = std::move(positions);
    return b;
  }
  // One cell for every cell.
  static PercentBase single(const double* in, const Shape& s, double cell) {
    PercentBase b(in, s, Kind::Single);
    b.single_ = cell;
    return b;
  }

  double at(int64_t c) const {
    switch (kind_) {
      case Kind::Sum:
        return sums_[static_cast<size_t>(c / (s_.n * s_.inner) * s_.inner + c % s_.inner)];
      case Kind::Listed: {
        const int64_t i = c / s_.inner % s_.n;
        const size_t k = std::min(static_cast<size_t>(i), listed_.size() - 1);
        return in_[c + (listed_[k] - i) * s_.inner];
      }
      default:
        return single_;
    }
  }

 private:
  enum class Kind { Sum, Listed, Single };
  PercentBase(const double* in, const Shape& s, Kind kind) : in_(in), s_(s), kind_(kind) {}

  const double* in_;
  Shape s_;
  Kind kind_;
  std::vector<double> sums_;
  std::vector<int64_t> listed_;
  double single_ = 0;
};

double percent_cell(double factor, double x, double base) {
  if (base == 0 || base == SYMBOL_DASH) return SYMBOL_DOT1;
  if (is_symbol(x) || is_symbol(base)) return combine_symbols(x, base);
  return factor * x / base;
}

int32_t nameless_variable(const Table& t) {
  for (size_t i = 0; i < t.variables.size(); ++i)
    if (!t.variables[i].name) return static_cast<int32_t>(i);
  return -1;
}

// The variable without a name made by a percent that keeps the input cells:
// the table's UNITS and the new text.
Variable unit_variable(const std::string& units, const std::string& text) {
  Variable u;
  u.prestext = 1;
  for (const std::string* s : {&units, &text}) {
    Value val;
    val.text = *s;
    u.values.push_back(std::move(val));
  }
  u.values[1].precision = 2;
  return u;
}

// Cell notes of the input refer to the input cells, which stand at the UNITS
// value of the new unit variable.
void refer_notes_to_units(Table& out, int32_t unit) {
  Variable& u = out.variables[static_cast<size_t>(unit)];
  for (auto* refs : {&u.cellnote_refs, &u.cellnotex_refs, &u.datanotecell_refs})
    std::fill(refs->begin(), refs->end(), ValueRef{0});
  rebuild_datanote_marks(out);
}

std::unique_ptr<Table> percent(const Table& t, const OperationRequest& r, const std::vector<int32_t>& item_of,
                               const Operand& op) {
  if (r.mode != 'm' && r.mode != 'u') return nullptr;
  const double factor = r.code == kOpPercent ? 100.0 : 1000.0;
  const bool keep = r.mode == 'm';
  const double* in = t.cells.data();
  const Shape s = shape_at(t, op.var);

  // With a base value, the cells at that value of the unit variable are computed.
  int32_t unit = -1;
  int64_t beta = -1;
  if (r.base_item) {
    unit = nameless_variable(t);
    if (unit < 0 || unit == op.var || item_of[static_cast<size_t>(unit)] >= 0 || r.base_item->values.size() != 1)
      return nullptr;
    beta = find_value(t.variables[static_cast<size_t>(unit)], r.base_item->values[0]);
    if (beta < 0) return nullptr;
  }

  int32_t with_item = 0;
  for (int32_t k : item_of) with_item += k >= 0;
  std::optional<PercentBase> base;
  if (with_item > 1) {
    // Items of several variables: one base cell, at the first chosen value of each.
    int64_t c = 0;
    for (size_t i = 0; i < t.variables.size(); ++i) {
      const Variable& v = t.variables[i];
      int64_t first = 0;
      if (static_cast<int32_t>(i) == unit) {
        first = beta;
      } else if (item_of[i] < 0) {
        return nullptr;
      } else if (!r.items[static_cast<size_t>(item_of[i])].values.empty()) {
        first = find_value(v, r.items[static_cast<size_t>(item_of[i])].values[0]);
      }
      c += first * v.stride;
    }
    base = PercentBase::single(in, s, in[c]);
  } else if (op.pos.empty()) {
    base = PercentBase::sum_of(in, s);
  } else {
    std::vector<int64_t> sorted = op.pos;
    std::sort(sorted.begin(), sorted.end());
    base = PercentBase::listed(in, s, std::move(sorted));
  }
  auto pct = [&](int64_t c) { return percent_cell(factor, in[c], base->at(c)); };

  auto out = std::make_unique<Table>();
  std::vector<int32_t> source_of;
  const std::string text = new_text(r);
  if (!r.base_item && !keep) {
    // Every cell becomes its share; UNITS becomes the new text.
    if (!new_cell_block(*out, static_cast<int64_t>(t.cells.size()))) return nullptr;
    for (int64_t c = 0; c < static_cast<int64_t>(t.cells.size()); ++c) out->cells[static_cast<size_t>(c)] = pct(c);
    for (size_t i = 0; i < t.variables.size(); ++i) {
      out->variables.push_back(copy_variable(t.variables[i]));
      if (static_cast<int32_t>(i) == op.var)
        for (auto& val : out->variables.back().values) val.precision = 2;
      source_of.push_back(static_cast<int32_t>(i));
    }
    out->first_heading = t.first_heading;
    finish_derived_table(t, source_of, *out);
    out->units = text;
    return out;
  }
  if (!r.base_item) {
    // A unit variable before the operand variable holds the input cells at
    // UNITS and the shares at the new text.
    if (!t.units || nameless_variable(t) >= 0) return nullptr;
    if (!new_cell_block(*out, static_cast<int64_t>(t.cells.size()) * 2)) return nullptr;
    const int64_t block = s.n * s.inner;
    for (int64_t o = 0; o < s.outer; ++o) {
      std::memcpy(out->cells.data() + 2 * o * block, in + o * block, static_cast<size_t>(block) * sizeof(double));
      double* dst = out->cells.data() + (2 * o + 1) * block;
      for (int64_t k = 0; k < block; ++k) dst[k] = pct(o * block + k);
    }
    for (size_t i = 0; i < t.variables.size(); ++i) {
      if (static_cast<int32_t>(i) == op.var) {
        out->variables.push_back(unit_variable(*t.units, text));
        source_of.push_back(-1);
      }
      out->variables.push_back(copy_variable(t.variables[i]));
      source_of.push_back(static_cast<int32_t>(i));
    }
    // Before the first heading variable the unit variable is the last stub variable.
    out->first_heading = t.first_heading < 0 ? kNoHeading : t.first_heading + (op.var <= t.first_heading ? 1 : 0);
    finish_derived_table(t, source_of, *out);
    out->units.reset();
    refer_notes_to_units(*out, op.var);
    return out;
  }

  // With a base value: the unit variable's cells at the base value give the shares.
  const Variable& u = t.variables[static_cast<size_t>(unit)];
  const Shape us = shape_at(t, unit);
  if (keep) {
    const std::vector<int64_t> list = place_new_value(us.n, {beta}, true);
    if (!new_cell_block(*out, us.outer * static_cast<int64_t>(list.size()) * us.inner)) return nullptr;
    assemble(in, us, list, out->cells.data(), [&](int64_t block, int64_t k) { return pct(block + beta * us.inner + k); });
  } else {
    out->cells = t.cells;
    for (int64_t o = 0; o < us.outer; ++o)
      for (int64_t k = 0; k < us.inner; ++k) {
        const int64_t c = (o * us.n + beta) * us.inner + k;
        out->cells[static_cast<size_t>(c)] = pct(c);
      }
  }
  for (size_t i = 0; i < t.variables.size(); ++i) {
    if (static_cast<int32_t>(i) != unit) {
      out->variables.push_back(copy_variable(t.variables[i]));
    } else if (keep) {
      out->variables.push_back(with_value_list(u, place_new_value(us.n, {beta}, true), text, 2));
    } else {
      Variable o = copy_variable(u);
      o.values[static_cast<size_t>(beta)].text = text;
      o.values[static_cast<size_t>(beta)].precision = 2;
      out->variables.push_back(std::move(o));
    }
    source_of.push_back(static_cast<int32_t>(i));
  }
  out->first_heading = t.first_heading;
  finish_derived_table(t, source_of, *out);
  return out;
}

// ---- Remove -------------------------------------------------------------------

std::unique_ptr<Table> remove_values(const Table& t, const OperationRequest& r, const std::vector<int32_t>& item_of) {
  auto out = std::make_unique<Table>();
  std::vector<GatherAxis> axes;
  std::vector<int32_t> source_of;
  int64_t count = 1;
  for (size_t i = 0; i < t.variables.size(); ++i) {
    const Variable& v = t.variables[i];
    std::vector<int64_t> removed;
    if (item_of[i] >= 0 && !item_positions(v, r.items[static_cast<size_t>(item_of[i])], removed)) return nullptr;
    std::vector<int64_t> kept;
    for (int64_t p = 0; p < static_cast<int64_t>(v.values.size()); ++p)
      if (std::find(removed.begin(), removed.end(), p) == removed.end()) kept.push_back(p);
    if (kept.empty()) return nullptr;
    Variable o = copy_variable(v);
    if (kept.size() < v.values.size()) {
      o.values.clear();
      for (int64_t p : kept) o.values.push_back(copy_value(v, p));
      o.elimination_yes = 0;
      keep_elimination_value(v, o);
      clear_hierarchy(o);
    }
    count *= static_cast<int64_t>(kept.size());
    axes.push_back({v.stride, std::move(kept)});
    out->variables.push_back(std::move(o));
    source_of.push_back(static_cast<int32_t>(i));
  }
  if (!new_cell_block(*out, count)) return nullptr;
  gather_cells(t.cells.data(), axes, out->cells.data());
  out->first_heading = t.first_heading;
  finish_derived_table(t, source_of, *out);
  return out;
}

}  // namespace

std::unique_ptr<Table> calculate(Table& t, const OperationRequest& r, InStream* in) {
  if (!ensure_cells(t, in)) return nullptr;
  const std::vector<int32_t> item_of = match_items(t, r);
  if (r.code == kOpRemove) return remove_values(t, r, item_of);

  Operand op;
  for (size_t i = 0; i < t.variables.size() && op.var < 0; ++i) {
    if (item_of[i] < 0) continue;
    op.var = static_cast<int32_t>(i);
    if (!item_positions(t.variables[i], r.items[static_cast<size_t>(item_of[i])], op.pos)) return nullptr;
  }
  if (op.var < 0) return nullptr;
  if (r.code == kOpPercent || r.code == kOpPermille) return percent(t, r, item_of, op);
  for (size_t i = 0; i < t.variables.size(); ++i) {
    if (static_cast<int32_t>(i) != op.var && item_of[i] >= 0 && !r.items[static_cast<size_t>(item_of[i])].values.empty())
      return nullptr;
  }
  return arithmetic(t, r, op);
}

}  // namespace dv
