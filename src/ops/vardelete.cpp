// vardeleteweb: one variable removed from a table, its cells summed over the
// chosen values, or, after chosen values are dropped, taken from the first
// value left. Runs as a removal (code 33) and a sum (code 18) through berakna.
#include <memory>
#include <string>
#include <string_view>

#include "model/table.h"
#include "ops/derived_table.h"
#include "ops/edit_support.h"
#include "ops/operation.h"
#include "ops/result_codes.h"
#include "ops/selection_steps.h"
#include "ops/table_edits.h"
#include "platform/numbers.h"
#include "platform/textio.h"

namespace dv {

namespace {

using namespace ops_code;

std::string_view arg(const char* s) { return s != nullptr ? std::string_view(s) : std::string_view(); }

// The variable named `name`, or the variable without a name when `name`
// equals the unit text; -1 when there is none.
int32_t target_variable(const Table& t, std::string_view name, std::string_view unit) {
  if (name == unit) {
    for (size_t i = 0; i < t.variables.size(); ++i)
      if (!t.variables[i].name) return static_cast<int32_t>(i);
    return -1;
  }
  for (size_t i = 0; i < t.variables.size(); ++i)
    if (t.variables[i].name && *t.variables[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

// Flags of `t` (all 0) with the 1-based `positions` of variable `target` set;
// positions beyond its values are passed over.
SelectionFlags target_flags(const Table& t, int32_t target, std::string_view positions) {
  SelectionFlags flags(t.variables.size());
  for (size_t i = 0; i < t.variables.size(); ++i) flags[i].assign(t.variables[i].values.size(), 0);
  std::vector<int32_t>& f = flags[static_cast<size_t>(target)];
  size_t start = 0;
  while (start <= positions.size()) {
    size_t end = positions.find(',', start);
    if (end == std::string_view::npos) end = positions.size();
    const std::string_view item = positions.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    const int32_t pos = parse_int(item);
    if (pos >= 1 && static_cast<size_t>(pos) <= f.size()) f[static_cast<size_t>(pos) - 1] = 1;
  }
  return flags;
}

// A request with `code` and mode "u" from the flags: the whole variable when
// all its values are flagged, the flagged texts when some are, no item when
// none are.
OperationRequest flag_request(const Table& t, const SelectionFlags& flags, int32_t code) {
  OperationRequest r = selection_request(t, flags);
  r.code = code;
  r.mode = 'u';
  r.new_text.reset();
  return r;
}

size_t flagged(const std::vector<int32_t>& f) {
  size_t n = 0;
  for (int32_t x : f) n += x == 1;
  return n;
}

bool some_not_all(const std::vector<int32_t>& f) { return flagged(f) > 0 && flagged(f) < f.size(); }

// Sums variable `target` of `t` away over its flagged values. When only
// some of them are flagged, the others are removed first, so that the
// variable goes and its cells are the sum of the flagged values: a sum of
// part of a variable without a new text would leave a value without a text,
// which no DV file can hold.
std::unique_ptr<Table> sum_away(Table& t, int32_t target, SelectionFlags flags) {
  std::unique_ptr<Table> kept;
  Table* from = &t;
  if (some_not_all(flags[static_cast<size_t>(target)])) {
    SelectionFlags others = flags;
    for (int32_t& x : others[static_cast<size_t>(target)]) x = x == 1 ? 0 : 1;
    kept = berakna(t, flag_request(t, others, kOpRemove), nullptr);
    if (!kept) return nullptr;
    from = kept.get();
    flags = target_flags(*from, target, "");
    for (int32_t& x : flags[static_cast<size_t>(target)]) x = 1;
  }
  return berakna(*from, flag_request(*from, flags, kOpSum), nullptr);
}

int32_t run_vardeleteweb(const char* infile, const char* outfile, const char* positions, const char* variable,
                         const char* unit, const char* title_words, int32_t remove, const char* titleadd) {
  InStream in;
  Table t;
  if (int32_t rc = open_table(infile, outfile, in, t); rc != 0) return rc;
  if (!arg(titleadd).empty()) {
    if (int32_t rc = check_no_quote(arg(titleadd)); rc != 0) return rc;
    t.contents = fit_statement_text(t.contents.value_or("") + ", " + std::string(arg(titleadd)) + " ");
  }
  const int32_t target = target_variable(t, arg(variable), arg(unit));
  if (target < 0) return kNoSuchVariable;
  SelectionFlags flags = target_flags(t, target, arg(positions));
  if (flagged(flags[static_cast<size_t>(target)]) == 0) return kNoSuchVariable;  // no position names a value

  if (int32_t rc = load_table_cells(t, in); rc != 0) return rc;
  in.close();
  std::unique_ptr<Table> removed;
  Table* from = &t;
  if (remove == 1) {
    removed = berakna(t, flag_request(t, flags, kOpRemove), nullptr);
    if (!removed) return kNoResult;
    from = removed.get();
    // The first value left keeps its cells.
    flags = target_flags(*from, target, "1");
  }
  // The one value kept of the variable without a name is the unit of the
  // table that remains.
  const Variable& kept = from->variables[static_cast<size_t>(target)];
  const std::vector<int32_t>& kept_flags = flags[static_cast<size_t>(target)];
  Text unit_kept;
  if (!kept.name && flagged(kept_flags) == 1) {
    for (size_t k = 0; k < kept_flags.size(); ++k)
      if (kept_flags[k] == 1) unit_kept = kept.values[k].text;
  }
  std::unique_ptr<Table> out = sum_away(*from, target, flags);
  if (!out) return kNoResult;
  if (unit_kept && !out->units) out->units = unit_kept;
  return write_edited_table(*out, outfile, title_words != nullptr ? title_words : "");
}

}  // namespace

}  // namespace dv

extern "C" int32_t vardeleteweb(const char* infile, const char* outfile, const char* positions,
                                const char* variable, const char* unit, const char* title_words, int32_t remove,
                                const char* titleadd) {
  try {
    return dv::run_vardeleteweb(infile, outfile, positions, variable, unit, title_words, remove, titleadd);
  } catch (...) {
    return dv::ops_code::kOutOfMemory;
  }
}
