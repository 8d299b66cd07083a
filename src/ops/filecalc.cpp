/*
 * Combines a main table M with a second table T, both with their cells in memory. compare_tables
 * first decides how far the two structures agree, and rearranged_like then brings T into M's
 * orders, so that later steps can pair cells by position. file_arithmetic stacks the tables under
 * a new first variable and lets berakna calculate between its values, while sammans either
 * overlays them under such a variable or links them by merging the values of one variable. Cell
 * notes, content records, UNITS and ELIMINATION values are settled last, once the variables of the
 * result are final.
 */
#include "ops/filecalc.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "ops/cell_gather.h"
#include "ops/derived_table.h"

namespace dv {

namespace {

// The new variable's name and values while the file arithmetic works: a
// scratch variable that the replacing mode removes again.
constexpr const char* kScratchName = "xyzzyx";
constexpr const char* kScratchFirst = "klv1";
constexpr const char* kScratchSecond = "klv2";
constexpr const char* kScratchResult = "nyklv";

// The order is lost and a repeated text counts once, so two equal sets say nothing about value
// order; same_value_order tests that.
std::set<std::string> value_set(const Variable& v) {
  std::set<std::string> s;
  for (const Value& val : v.values) s.insert(val.text);
  return s;
}

bool same_value_order(const Variable& a, const Variable& b) {
  if (a.values.size() != b.values.size()) return false;
  for (size_t k = 0; k < a.values.size(); ++k)
    if (a.values[k].text != b.values[k].text) return false;
  return true;
}

bool has_unit_variable(const Table& t) {
  return std::any_of(t.variables.begin(), t.variables.end(), [](const Variable& v) { return !v.name; });
}

// The table's UNITS: the table-level text, else the table-level content record's.
Text table_units(const Table& t) {
  if (t.units) return t.units;
  if (!t.contvariable && !t.content_info.empty()) return t.content_info[0].units;
  return std::nullopt;
}

// Sets the table's UNITS (none: removes it), also where the table-level content record held it.
void set_table_units(Table& t, Text units) {
  t.units = std::move(units);
  // The record is cleared even when a new text is set, so that UNITS has one home and table_units
  // cannot fall back on an old text after a removal.
  if (!t.contvariable && !t.content_info.empty()) t.content_info[0].units.reset();
}
void remove_table_units(Table& t) { set_table_units(t, std::nullopt); }

Value new_value(const std::string& text, int32_t precision) {
  Value v;
  v.text = text;
  v.precision = precision;
  return v;
}

// M with `nv` inserted before its first variable, holding M's cells at its
// first value and T's (when given, in M's orders) at its second.
Table combined_table(const Table& m, const Table* t, Variable nv) {
  // T must already be in M's orders, since its cells are copied as one block. The new variable
  // comes first and so varies slowest: with 6 cells in M, M's cells fill places 0 to 5 and T's
  // fill 6 to 11. `nv` needs two values with T and one without, or the block does not match the
  // cell count.
  Table c;
  // The new variable has no source, hence -1; variable i of M lands at i + 1.
  std::vector<int32_t> source_of{-1};
  c.variables.push_back(std::move(nv));
  for (size_t i = 0; i < m.variables.size(); ++i) {
    c.variables.push_back(copy_variable(m.variables[i]));
    source_of.push_back(static_cast<int32_t>(i));
  }
  // The inserted variable moves M's first heading variable one place on, from 2 to 3 for example;
  // a table without a heading stays without one.
  c.first_heading = m.first_heading < 0 ? kNoHeading : m.first_heading + 1;
  for (auto& v : c.variables) renumber_values(v);
  int64_t n = 1;
  for (const Variable& v : m.variables) n *= static_cast<int64_t>(v.values.size());
  c.cells.assign(static_cast<size_t>(t ? 2 * n : n), 0.0);
  std::memcpy(c.cells.data(), m.cells.data(), static_cast<size_t>(n) * sizeof(double));
  if (t) std::memcpy(c.cells.data() + n, t->cells.data(), static_cast<size_t>(n) * sizeof(double));
  compute_cell_count(c);
  copy_table_metadata(m, c);
  carry_time_list(m, source_of, c);
  return c;
}

// The ELIMINATION value of every variable of `out` that M has: the value
// with the text of M's ELIMINATION value, when T's namesake has an
// ELIMINATION value of the same text (without T: when `out` has that value).
void settle_elimination_values(const Table& m, const Table* t, Table& out) {
  // Works by name and text, not position, so it can be used whether or not `out` has an extra
  // first variable. A variable that M lacks keeps what it has.
  for (Variable& v : out.variables) {
    const int32_t mi = find_variable(m, v.name ? *v.name : std::string("$$SORT"));
    if (mi < 0) continue;
    const Variable& mv = m.variables[static_cast<size_t>(mi)];
    // Cleared before the checks, so that each of the exits below leaves the variable without an
    // ELIMINATION value.
    v.elimination_value = kNoValue;
    if (mv.elimination_value < 0 || mv.elimination_value >= static_cast<int32_t>(mv.values.size())) continue;
    const std::string& text = mv.values[static_cast<size_t>(mv.elimination_value)].text;
    if (t) {
      const int32_t ti = find_variable(*t, v.name ? *v.name : std::string("$$SORT"));
      if (ti < 0) continue;
      const Variable& tv = t->variables[static_cast<size_t>(ti)];
      if (tv.elimination_value < 0 || tv.elimination_value >= static_cast<int32_t>(tv.values.size()) ||
          tv.values[static_cast<size_t>(tv.elimination_value)].text != text)
        continue;
    }
    v.elimination_value = find_value(v, text);
  }
}

// The three content records of the new variable of the keeping arithmetic:
// M's table-level record with M's UNITS, T's with T's UNITS, and one whose
// UNITS is the computed value's text.
void make_content_variable(const Table& m, const Table& t, Table& out) {
  // Needs a first variable with three values in the order M, T, computed value, which is what the
  // keeping mode of file_arithmetic asks for.
  const Variable& nv = out.variables[0];
  ContentInfo first = m.content_info.empty() ? ContentInfo{} : m.content_info[0];
  first.content = nv.values[0].text;
  first.units = table_units(m);
  ContentInfo second = t.content_info.empty() ? ContentInfo{} : t.content_info[0];
  second.content = nv.values[1].text;
  second.units = table_units(t);
  ContentInfo third;
  third.content = nv.values[2].text;
  third.units = nv.values[2].text;
  out.contvariable = nv.name;
  out.content_info = {std::move(first), std::move(second), std::move(third)};
  // With contvariable set, this clears the table-level text alone; the three new records keep
  // their UNITS.
  remove_table_units(out);
}

// Keeps SHOWDECIMALS within DECIMALS, as a DV file must have it.
void keep_show_decimals_within(Table& t) { t.show_decimals = std::min(t.show_decimals, t.decimals); }

}  // namespace

// The code tells the caller which route is open, and t_of[i] gives the place in T of M's variable
// i. Mode '=' asks for a link and splits up the case of one differing variable; any other mode
// asks for equal value sets and reports only the orders. On the two early returns t_of is
// incomplete and must not be used.
Structure compare_tables(const Table& m, const Table& t, char mode) {
  Structure s;
  if (m.variables.size() != t.variables.size()) {
    s.code = fit::kVariableCount;
    return s;
  }
  // A variable of T that has been paired is marked, so that it cannot answer for two variables of
  // M with the same name.
  std::vector<char> used(t.variables.size(), 0);
  for (const Variable& mv : m.variables) {
    int32_t found = -1;
    for (size_t j = 0; j < t.variables.size() && found < 0; ++j)
      if (!used[j] && t.variables[j].name == mv.name) found = static_cast<int32_t>(j);
    if (found < 0) {
      s.code = fit::kNoNamesake;
      return s;
    }
    used[static_cast<size_t>(found)] = 1;
    s.t_of.push_back(found);
  }
  bool variable_order = false, value_order = false;
  int32_t differing = 0;
  for (size_t i = 0; i < m.variables.size(); ++i) {
    const Variable& mv = m.variables[i];
    const Variable& tv = t.variables[static_cast<size_t>(s.t_of[i])];
    if (s.t_of[i] != static_cast<int32_t>(i)) variable_order = true;
    if (value_set(mv) != value_set(tv)) {
      ++differing;
      // The index is in M's order. It identifies the variable only when exactly one differs; with
      // several it is merely the last one.
      s.differing = static_cast<int32_t>(i);
    } else if (!same_value_order(mv, tv)) {
      value_order = true;
    }
  }
  // The two order flags add up to 0 to 3: 1 for the variable order, 2 for the value order, 3 for
  // both. The value order of a variable whose sets differ is not counted.
  const int32_t orders = (variable_order ? 1 : 0) + (value_order ? 2 : 0);
  if (differing > 1) {
    s.code = fit::kSeveralDiffer;
  } else if (mode != '=') {
    s.code = differing == 1 ? fit::kValuesDiffer : orders;
  } else if (differing == 0) {
    s.code = fit::kSameValueSets;
  } else {
    const std::set<std::string> ms = value_set(m.variables[static_cast<size_t>(s.differing)]);
    const std::set<std::string> ts = value_set(t.variables[static_cast<size_t>(s.t_of[static_cast<size_t>(s.differing)])]);
    size_t common = 0;
    // With M {a, b} and T {a, b, c} the common count 2 is all of M and T is larger, so M lies
    // within T. With M {a, b, c} and T {a, b} it is 2 of 3, a partial overlap. With M {a, b} and T
    // {c} it is 0, and the sets are disjoint.
    for (const std::string& x : ms) common += ts.count(x);
    if (common == 0) {
      s.code = fit::kDisjoint + orders;
    } else if (common == ms.size() && ts.size() > ms.size()) {
      s.code = fit::kMainInMatch;
    } else {
      s.code = fit::kPartialOverlap;
    }
  }
  return s;
}

// Sorts the pair by where the unit of measure is held. 1 is the same UNITS in both (also when
// neither has one), 2 is different UNITS, 3 is an unnamed variable in both, 6 is such a variable
// in just one of them. A single table gives 5 with that variable and 4 without it.
int32_t unit_case(const Table& m, const Table* t) {
  const bool mu = has_unit_variable(m);
  if (!t) return mu ? 5 : 4;
  const bool tu = has_unit_variable(*t);
  if (mu && tu) return 3;
  if (mu || tu) return 6;
  return table_units(m) == table_units(*t) ? 1 : 2;
}

// Builds T anew with M's variable and value order by listing, for each value wanted, its position
// in T. keep_own is the index in M of a variable that keeps T's own values and order, or -1 for
// none. T needs its cells and strides in place. Null means that a value of M is lacking in T or
// that the cell block is larger than memory.
std::unique_ptr<Table> rearranged_like(Table& t, const Table& m, const std::vector<int32_t>& t_of, int32_t keep_own) {
  auto out = std::make_unique<Table>();
  std::vector<GatherAxis> axes;
  int64_t count = 1;
  for (size_t i = 0; i < m.variables.size(); ++i) {
    const Variable& tv = t.variables[static_cast<size_t>(t_of[i])];
    std::vector<int64_t> pos;
    if (static_cast<int32_t>(i) == keep_own) {
      for (size_t k = 0; k < tv.values.size(); ++k) pos.push_back(static_cast<int64_t>(k));
    } else {
      for (const Value& val : m.variables[i].values) {
        // If M has the values b, a and T has a, b, the positions become 1, 0, and the gathered
        // cells follow M.
        const int32_t p = find_value(tv, val.text);
        if (p < 0) return nullptr;
        pos.push_back(p);
      }
    }
    // The copy brings the variable's keywords; its values are then replaced by T's values in the
    // new order.
    Variable o = copy_variable(tv);
    o.values.clear();
    for (int64_t p : pos) o.values.push_back(tv.values[static_cast<size_t>(p)]);
    for (auto& val : o.values) val.has_datanote = 0;
    keep_elimination_value(tv, o);
    // The count is taken here because the next statement moves `pos` away.
    count *= static_cast<int64_t>(pos.size());
    axes.push_back({tv.stride, std::move(pos)});
    out->variables.push_back(std::move(o));
  }
  if (!new_cell_block(*out, count)) return nullptr;
  gather_cells(t.cells.data(), axes, out->cells.data());
  out->first_heading = m.first_heading;
  // t_of serves as the source list, since output variable i comes from T's variable t_of[i].
  finish_derived_table(t, t_of, *out);
  return out;
}

// Turns the operation between two tables, or between a table and a constant, into an ordinary
// calculation within one variable. T is null for the constant. Null is returned for an operation
// outside the four file codes, cells not in memory, value sets that differ, a unit variable in
// only one table, or a request without the names it needs.
std::unique_ptr<Table> file_arithmetic(Table& m, Table* t, const OperationRequest& r) {
  if (r.code < kOpFileAdd || r.code > kOpFileDivide || !ensure_cells(m, nullptr)) return nullptr;
  std::unique_ptr<Table> rearranged;
  const Table* tt = t;
  if (t) {
    if (!ensure_cells(*t, nullptr)) return nullptr;
    const Structure s = compare_tables(m, *t, 'G');
    // Differences in order can be repaired by rearranging T; codes above these mean that the cells
    // have no full pairing.
    if (s.code > fit::kBothOrders) return nullptr;
    if (s.code != fit::kSame) {
      rearranged = rearranged_like(*t, m, s.t_of, -1);
      if (!rearranged) return nullptr;
      tt = rearranged.get();
    }
  }
  const int32_t uc = unit_case(m, tt);
  if (uc == 6) return nullptr;
  const bool keep = r.mode == 'm';
  const size_t operands = tt ? 2 : 1;

  // The new variable, its operand values and the text of the computed value.
  Variable nv;
  nv.prestext = 1;
  std::vector<std::string> texts;
  std::string result_text;
  if (keep) {
    // The keeping mode needs a text for each operand and one for the result: three with two
    // tables, two with a constant.
    if (r.items.empty() || !r.items[0].name || r.items[0].values.size() < operands + 1) return nullptr;
    nv.name = r.items[0].name;
    texts.assign(r.items[0].values.begin(), r.items[0].values.begin() + static_cast<std::ptrdiff_t>(operands));
    result_text = r.items[0].values[operands];
  } else {
    if (uc == 3) {
      if (r.items.empty() || !r.items[0].name) return nullptr;
      nv.name = r.items[0].name;
    } else {
      nv.name = kScratchName;
    }
    texts = {kScratchFirst, kScratchSecond};
    texts.resize(operands);
    // In cases 1 and 2 this text vanishes with the scratch variable, and the requested text
    // becomes the UNITS further down.
    result_text = (uc == 1 || uc == 2) ? kScratchResult : r.new_text.value_or(std::string());
  }
  // Each operand value carries its own table's DECIMALS as precision, because the combined table
  // takes its table-level metadata from M alone.
  nv.values.push_back(new_value(texts[0], m.decimals));
  if (tt) nv.values.push_back(new_value(texts[1], tt->decimals));

  // `nv` is passed as a copy, since its name is still needed for the selection below.
  Table c = combined_table(m, tt, nv);
  OperationRequest calc;
  // The file codes lie 30 above the codes berakna takes for the same operations.
  calc.code = r.code - 30;
  calc.mode = keep ? 'm' : 'u';
  calc.new_text = result_text;
  calc.constant = r.constant;
  calc.constant_decimals = r.constant_decimals;
  SelectionItem item;
  item.name = nv.name;
  item.values = texts;
  calc.items.push_back(std::move(item));
  std::unique_ptr<Table> out = berakna(c, calc, nullptr);
  if (!out) return nullptr;

  // The notes are dropped and gathered afresh from the source tables, because the combined table
  // was built without T's notes.
  clear_cell_notes(*out);
  if (keep) {
    append_cell_notes(m, *out, 0, 0);
    if (tt) append_cell_notes(*tt, *out, 0, 1);
    if (tt && !out->contvariable) make_content_variable(m, *tt, *out);
  } else if (uc == 3) {
    append_cell_notes(m, *out, 0, 0);
  } else {
    // The scratch variable holds only the computed value: M's variables are left.
    const int32_t precision = out->variables[0].values[0].precision;
    // The precision is read before the erase, which destroys the value that holds it. The variable
    // has a single value, so removing it leaves the number and order of the cells unchanged.
    out->variables.erase(out->variables.begin());
    // Takes back the step that combined_table added for the inserted variable.
    if (out->first_heading > 0) --out->first_heading;
    compute_cell_count(*out);
    out->decimals = precision;
    // Case 4 leaves the UNITS as they came from berakna.
    if (uc != 4) set_table_units(*out, r.new_text);
    append_cell_notes(m, *out);
    if (uc == 1 || uc == 2) append_cell_notes(*tt, *out);
  }
  rebuild_datanote_marks(*out);
  // Done after the scratch variable is gone and the values are final, since the result is an index
  // into the values.
  settle_elimination_values(m, tt, *out);
  keep_show_decimals_within(*out);
  return out;
}

namespace {

// Overlay (comparison codes 0 to 3): M and T as the two values of a new first variable.
std::unique_ptr<Table> overlay(Table& m, Table& t, const Structure& s, const OperationRequest& r) {
  std::unique_ptr<Table> rearranged;
  const Table* tt = &t;
  if (s.code != fit::kSame) {
    rearranged = rearranged_like(t, m, s.t_of, -1);
    if (!rearranged) return nullptr;
    tt = rearranged.get();
  }
  const int32_t uc = unit_case(m, tt);
  if (uc != 1 && uc != 2 && uc != 3) return nullptr;
  Variable nv;
  nv.prestext = 1;
  // When the UNITS differ they become the value texts, for example "kg" and "litres", and the new
  // variable stays without a name, which makes it the unit variable. The table-level UNITS are
  // therefore removed afterwards.
  if (uc == 2) {
    nv.values.push_back(new_value(table_units(m).value_or(std::string()), m.decimals));
    nv.values.push_back(new_value(table_units(*tt).value_or(std::string()), tt->decimals));
  } else {
    // In cases 1 and 3 the request must supply a name and two texts, M's first.
    if (r.items.empty() || !r.items[0].name || r.items[0].values.size() < 2) return nullptr;
    nv.name = r.items[0].name;
    nv.values.push_back(new_value(r.items[0].values[0], m.decimals));
    nv.values.push_back(new_value(r.items[0].values[1], tt->decimals));
  }
  auto out = std::make_unique<Table>(combined_table(m, tt, std::move(nv)));
  if (uc == 2) remove_table_units(*out);
  const Text mu = table_units(m), tu = table_units(*tt);
  // Both tables hold a unit variable: the new variable carries their UNITS as
  // its content records, when both have one.
  if (uc == 3 && !out->contvariable && mu && tu) {
    ContentInfo first = m.content_info.empty() ? ContentInfo{} : m.content_info[0];
    first.content = out->variables[0].values[0].text;
    first.units = mu;
    ContentInfo second;
    second.content = out->variables[0].values[1].text;
    second.units = tu;
    out->contvariable = out->variables[0].name;
    out->content_info = {std::move(first), std::move(second)};
    remove_table_units(*out);
  }
  append_cell_notes(m, *out, 0, 0);
  append_cell_notes(*tt, *out, 0, 1);
  rebuild_datanote_marks(*out);
  reduce_content_info(*out);
  return out;
}

// Where each value of a result variable takes its cells from: its position
// in M's and in the rearranged T's variable (-1 where the table lacks it).
struct ValueSources {
  std::vector<int64_t> in_m, in_t;
};

// Value `k` of `from` with the value notes `other` has where it has none.
Value merged_value(const Value& from, const Value* other) {
  // Notes already on the value win; the other table's notes only fill gaps. The mark for cell
  // notes is cleared here and set again by rebuild_datanote_marks at the end of the link.
  Value v = from;
  v.has_datanote = 0;
  if (other) {
    if (v.valuenote.empty()) v.valuenote = other->valuenote;
    if (v.valuenotex.empty()) v.valuenotex = other->valuenotex;
  }
  return v;
}

// The time list of a linked time variable: each value's entry from the
// table it comes from; none when one is missing.
std::vector<TimeEntry> linked_time_list(const Table& m, const Table& tr, int32_t d, const ValueSources& src) {
  const bool m_time = m.variables[static_cast<size_t>(d)].is_time == 1;
  const bool t_time = tr.variables[static_cast<size_t>(d)].is_time == 1;
  std::vector<TimeEntry> list;
  for (size_t k = 0; k < src.in_m.size(); ++k) {
    const int64_t pm = src.in_m[k], pt = src.in_t[k];
    // M's entry is preferred when both tables have the value. Value positions serve directly as
    // positions in the time list.
    if (m_time && pm >= 0 && pm < static_cast<int64_t>(m.time_list.size())) {
      list.push_back(m.time_list[static_cast<size_t>(pm)]);
    } else if (t_time && pt >= 0 && pt < static_cast<int64_t>(tr.time_list.size())) {
      list.push_back(tr.time_list[static_cast<size_t>(pt)]);
    } else {
      // One missing entry discards the whole list, since a shorter list would no longer match the
      // values by position.
      return {};
    }
  }
  return list;
}

// Link (comparison codes 10 to 13, 21, 31 and 32): the values of the
// differing variable of both tables, a value of T taking T's cells.
std::unique_ptr<Table> link(Table& m, Table& t, const Structure& s) {
  // With equal value sets no variable is merged, and -1 makes every cell come from T.
  const int32_t d = s.code == fit::kSameValueSets ? -1 : s.differing;
  std::unique_ptr<Table> tr = rearranged_like(t, m, s.t_of, d);
  if (!tr) return nullptr;
  // T is the base for texts and metadata when its values cover the whole result; otherwise M is.
  const bool from_t = s.code == fit::kSameValueSets || s.code == fit::kMainInMatch;
  const Table& base = from_t ? *tr : m;
  const Table& other = from_t ? m : *tr;

  auto out = std::make_unique<Table>();
  std::vector<ValueSources> sources(m.variables.size());
  for (size_t i = 0; i < m.variables.size(); ++i) {
    const Variable& bv = base.variables[i];
    const Variable& ov = other.variables[i];
    Variable o = copy_variable(bv);
    ValueSources& src = sources[i];
    if (static_cast<int32_t>(i) != d) {
      for (size_t k = 0; k < bv.values.size(); ++k) {
        // The same index k fits both tables, because T was rearranged to M's values for this
        // variable.
        o.values[k] = merged_value(bv.values[k], &ov.values[k]);
        src.in_m.push_back(static_cast<int64_t>(k));
        src.in_t.push_back(static_cast<int64_t>(k));
      }
    } else {
      const Variable& mv = m.variables[i];
      const Variable& tv = tr->variables[i];
      o.values.clear();
      auto add = [&](const std::string& text) {
        // A text that one table lacks gives -1 for it. The text is taken from M or T, so at least
        // one lookup succeeds and `x` is not null when `b` is.
        const int32_t pm = find_value(mv, text), pt = find_value(tv, text);
        const Value* b = nullptr;
        const Value* x = nullptr;
        const int32_t pb = find_value(bv, text), px = find_value(ov, text);
        if (pb >= 0) b = &bv.values[static_cast<size_t>(pb)];
        if (px >= 0) x = &ov.values[static_cast<size_t>(px)];
        o.values.push_back(b ? merged_value(*b, x) : merged_value(*x, nullptr));
        src.in_m.push_back(pm);
        src.in_t.push_back(pt);
      };
      // M's values come first, then those only T has. M {a, b} and T {b, c} give a, b, c with
      // positions 0, 1, -1 in M and -1, 0, 1 in T, so a is read from M and both b and c from T.
      for (const Value& val : mv.values) add(val.text);
      for (const Value& val : tv.values)
        if (find_value(mv, val.text) < 0) add(val.text);
      // The hierarchy belongs to one table's values and is not carried over to the merged list.
      clear_hierarchy(o);
      keep_elimination_value(bv, o);
    }
    out->variables.push_back(std::move(o));
  }
  out->first_heading = m.first_heading;
  for (auto& v : out->variables) renumber_values(v);
  const int64_t count = compute_cell_count(*out);
  if (!new_cell_block(*out, count)) return nullptr;

  // Every result cell, the last variable fastest: a value that T has takes T's cell.
  const size_t n = out->variables.size();
  std::vector<size_t> k(n, 0);
  for (int64_t c = 0; c < count; ++c) {
    // The merged variable alone decides the source. A value missing in T is present in M, so the
    // -1 is never used in an offset.
    bool t_cell = d < 0 || sources[static_cast<size_t>(d)].in_t[k[static_cast<size_t>(d)]] >= 0;
    const Table& src = t_cell ? *tr : m;
    int64_t at = 0;
    for (size_t i = 0; i < n; ++i) {
      const ValueSources& vs = sources[i];
      // Strides of the source table are used, not those of the result: positions 1 and 2 with
      // strides 3 and 1 give cell 5.
      at += (t_cell ? vs.in_t[k[i]] : vs.in_m[k[i]]) * src.variables[i].stride;
    }
    out->cells[static_cast<size_t>(c)] = src.cells[static_cast<size_t>(at)];
    for (size_t i = n; i-- > 0;) {
      // Stops at the first variable that can still advance; one that has run out returns to 0 and
      // passes the step on to the variable before it.
      if (++k[i] < out->variables[i].values.size()) break;
      k[i] = 0;
    }
  }

  copy_table_metadata(base, *out);
  // Content records of both tables, the base's first.
  for (const ContentInfo& ci : other.content_info) {
    if (!ci.content) continue;
    // Records are matched by their content text, so a record found in both tables keeps the base's
    // version.
    const bool known = std::any_of(out->content_info.begin(), out->content_info.end(),
                                   [&](const ContentInfo& x) { return x.content == ci.content; });
    if (!known) out->content_info.push_back(ci);
  }
  if (d >= 0 && (m.variables[static_cast<size_t>(d)].is_time == 1 || tr->variables[static_cast<size_t>(d)].is_time == 1)) {
    out->time_list = linked_time_list(m, *tr, d, sources[static_cast<size_t>(d)]);
    // Without a complete list the variable is left unmarked as time.
    if (!out->time_list.empty()) out->variables[static_cast<size_t>(d)].is_time = 1;
  } else {
    // Both possible bases have M's variable order, so each result variable comes from the one at
    // the same index.
    std::vector<int32_t> same(n);
    for (size_t i = 0; i < n; ++i) same[i] = static_cast<int32_t>(i);
    carry_time_list(base, same, *out);
  }
  append_cell_notes(m, *out);
  append_cell_notes(*tr, *out);
  rebuild_datanote_marks(*out);
  // For disjoint values this is skipped, and the ELIMINATION values copied from the base stand.
  if (s.code == fit::kSameValueSets || s.code == fit::kPartialOverlap || s.code == fit::kMainInMatch)
    settle_elimination_values(m, tr.get(), *out);
  reduce_content_info(*out);
  keep_show_decimals_within(*out);
  return out;
}

}  // namespace

std::unique_ptr<Table> sammans(Table& m, Table& t, const OperationRequest& r) {
  if (!ensure_cells(m, nullptr) || !ensure_cells(t, nullptr)) return nullptr;
  // The operation code doubles as the comparison mode. With '=' equal tables get kSameValueSets,
  // not an order code, so they go to link and T's cells replace M's; with other codes they are
  // overlaid.
  const Structure s = compare_tables(m, t, static_cast<char>(r.code));
  if (s.code <= fit::kBothOrders) return overlay(m, t, s, r);
  if ((s.code >= fit::kDisjoint && s.code <= fit::kDisjoint + 3) || s.code == fit::kSameValueSets ||
      s.code == fit::kPartialOverlap || s.code == fit::kMainInMatch)
    return link(m, t, s);
  // Tables that differ in their variables, in several value sets, or in one set when no link was
  // asked for cannot be joined.
  return nullptr;
}

}  // namespace dv
