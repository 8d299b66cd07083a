#include "ops/calculation.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/table.h"
#include "ops/derived_table.h"
#include "ops/operation.h"
#include "ops/result_codes.h"
#include "ops/selection_steps.h"
#include "platform/numbers.h"
#include "platform/textio.h"

namespace dv {

namespace {

using ops_code::kNewTextEmpty;
using ops_code::kNewTextExists;
using ops_code::kNewTextQuote;
using ops_code::kNoResult;

// Longest value text and code a DV file holds.
constexpr size_t kMaxValueText = 255;
constexpr size_t kMaxValueCode = 256;

bool is_arithmetic(int32_t code) { return code >= kOpAdd && code <= kOpDivide; }
bool is_share(int32_t code) { return code == kOpPercent || code == kOpPermille; }

struct NewValue {
  std::string text;
  std::string code;  // empty: none given
  // The code the checks compare: the given code, else the text.
  const std::string& checked_code() const { return code.empty() ? text : code; }
};

// "text#code": the text before the first "#", the code after it.
NewValue split_new_value(const char* arg) {
  const std::string_view s = arg != nullptr ? arg : "";
  const size_t hash = s.find('#');
  NewValue v;
  v.text = std::string(s.substr(0, hash));
  if (hash != std::string_view::npos) v.code = std::string(s.substr(hash + 1));
  if (v.text.size() > kMaxValueText) v.text.resize(kMaxValueText);
  if (v.code.size() > kMaxValueCode) v.code.resize(kMaxValueCode);
  return v;
}

// Marks of the chosen values, one per value of every variable: 0 not chosen.
// Codes 11 to 14 number the chosen values in the order the strings give them
// (a count running over all variables); with order 1 the mark is that
// number, with any other order the first chosen value is marked 2 and the
// others 1, so that it becomes the last operand. A single chosen value is
// the operand of a calculation with the constant whatever the order: it is
// marked 1, as there is no other operand to put before it.
using Marks = std::vector<std::vector<int32_t>>;

Marks mark_chosen_values(const Table& t, const char* const* selections, int32_t operation, int32_t order) {
  Marks marks(t.variables.size());
  int32_t n = 0;
  size_t first_var = 0, first_pos = 0;  // where the first chosen value stands
  for (size_t i = 0; i < t.variables.size(); ++i) {
    marks[i].assign(t.variables[i].values.size(), 0);
    if (i >= kSelectionStrings || selections[i] == nullptr) continue;
    const std::string_view s = selections[i];
    size_t start = 0;
    while (start <= s.size()) {
      size_t end = s.find(',', start);
      if (end == std::string_view::npos) end = s.size();
      const std::string_view item = s.substr(start, end - start);
      start = end + 1;
      if (item.empty()) continue;
      const int32_t pos = parse_int(item);
      if (pos < 1 || static_cast<size_t>(pos) > marks[i].size()) continue;
      ++n;
      int32_t mark = 1;
      if (is_arithmetic(operation)) mark = order == 1 ? n : (n == 1 ? 2 : 1);
      marks[i][static_cast<size_t>(pos) - 1] = mark;
      if (n == 1) {
        first_var = i;
        first_pos = static_cast<size_t>(pos) - 1;
      }
    }
  }
  if (n == 1) marks[first_var][first_pos] = 1;
  return marks;
}

// The request's items: a variable with some but not all values marked 1
// lists the values marked 1, then those marked 2, in value order; all
// marked 1 is the whole variable; none marked 1 gives no item. For codes 11
// to 14, 21 and 23 a chosen single value of a variable is an item of its own.
void add_operand_items(const Table& t, const Marks& marks, OperationRequest& r) {
  for (size_t i = 0; i < t.variables.size(); ++i) {
    const Variable& v = t.variables[i];
    const std::vector<int32_t>& m = marks[i];
    size_t ones = 0;
    for (int32_t x : m) ones += x == 1;
    const bool single = v.values.size() == 1 && (m[0] == 1 || m[0] == 2);
    SelectionItem item;
    item.name = v.name;
    if (single && (is_arithmetic(r.code) || is_share(r.code))) {
      item.values.push_back(v.values[0].text);
    } else if (ones == 0) {
      continue;
    } else if (ones < v.values.size()) {
      for (int32_t want : {1, 2})
        for (size_t k = 0; k < v.values.size(); ++k)
          if (m[k] == want) item.values.push_back(v.values[k].text);
    }
    r.items.push_back(std::move(item));
  }
}

// Characters after the first "." of the constant's text.
int32_t constant_decimals(std::string_view text) {
  const size_t dot = text.find('.');
  return dot == std::string_view::npos ? 0 : static_cast<int32_t>(text.size() - dot - 1);
}

// The variable of the request's first item, or -1.
int32_t operand_variable(const Table& t, const OperationRequest& r) {
  if (r.items.empty()) return -1;
  const std::vector<int32_t> item_of = match_items(t, r);
  for (size_t i = 0; i < item_of.size(); ++i)
    if (item_of[i] == 0) return static_cast<int32_t>(i);
  return -1;
}

bool only_blanks(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// True when a value of `v` has `text`, or has `code` as its code (a value
// without a code counts with its text, which is the code it would be given).
bool value_taken(const Variable& v, const std::string& text, const std::string& code) {
  for (const Value& val : v.values)
    if (val.text == text || code_or_text(val) == code) return true;
  return false;
}

// Checks of the new text and code before anything is computed.
int32_t check_new_value(const Table& t, const OperationRequest& r, int32_t operand, const NewValue& nv) {
  const std::string& code = nv.checked_code();
  if (only_blanks(nv.text) || only_blanks(code)) return kNewTextEmpty;
  if (nv.text.find('"') != std::string::npos || code.find('"') != std::string::npos) return kNewTextQuote;
  if (is_share(r.code)) {
    if (t.units) return (nv.text == *t.units || code == *t.units) ? kNewTextExists : 0;
    for (const Variable& v : t.variables)
      if (!v.name && value_taken(v, nv.text, code)) return kNewTextExists;
    return 0;
  }
  if (operand >= 0 && value_taken(t.variables[static_cast<size_t>(operand)], nv.text, code)) return kNewTextExists;
  return 0;
}

// The variable that holds the new value: the operand variable, or for
// percent and per mille the variable without a name.
Variable* new_value_variable(Table& out, const Text& operand_name, int32_t code) {
  for (Variable& v : out.variables)
    if (is_share(code) ? !v.name : v.name == operand_name) return &v;
  return nullptr;
}

// Gives the new value its code. When the variable shows codes, only the new
// value gets one; otherwise every value gets its text as code first.
void give_new_code(Variable& v, const NewValue& nv) {
  int32_t pos = find_value(v, nv.text);
  if (pos < 0 || nv.code.empty()) return;
  if (!has_code(v.values[0])) {
    for (Value& val : v.values) val.code = val.text;
  }
  v.values[static_cast<size_t>(pos)].code = nv.code;
}

int32_t run_calculation(const char* infile, const char* outfile, const char* title_words, int32_t operation,
                        const char* incl_excl, const char* const* selections, int32_t order, const char* new_value,
                        const char* base_value, const char* constant) {
  const NewValue nv = split_new_value(new_value);
  InStream in;
  Table t;
  if (int32_t rc = open_table(infile, outfile, in, t); rc != 0) return rc;

  OperationRequest request;
  request.code = operation;
  request.mode = incl_excl != nullptr ? incl_excl[0] : '\0';
  request.new_text = nv.text;
  add_operand_items(t, mark_chosen_values(t, selections, operation, order), request);
  if (base_value != nullptr && base_value[0] != '\0') {
    SelectionItem base;
    base.values.push_back(base_value);
    request.base_item = std::move(base);
  }
  if (is_arithmetic(operation) && !request.items.empty() && request.items[0].values.size() == 1) {
    const std::string_view c = constant != nullptr ? constant : "";
    request.constant_decimals = constant_decimals(c);
    request.constant = static_cast<float>(parse_number(c));
  }
  const int32_t operand = operand_variable(t, request);
  const bool whole_sum_removes = operation == kOpSum && request.mode == 'u' && !request.items.empty() &&
                                 request.items[0].values.empty();
  if (operation != kOpRemove && !whole_sum_removes) {
    if (int32_t rc = check_new_value(t, request, operand, nv); rc != 0) return rc;
  }

  if (int32_t rc = load_table_cells(t, in); rc != 0) return rc;
  in.close();
  std::unique_ptr<Table> out = berakna(t, request, nullptr);
  if (!out) return kNoResult;
  const Text operand_name = operand >= 0 ? t.variables[static_cast<size_t>(operand)].name : Text();
  if (operation != kOpRemove) {
    if (Variable* v = new_value_variable(*out, operand_name, operation)) give_new_code(*v, nv);
  }
  // The operand variable's hierarchy no longer matches its values.
  if (operand >= 0) {
    for (Variable& v : out->variables)
      if (v.name == operand_name) clear_hierarchy(v);
  }
  return write_selected_table(*out, outfile, title_words, 0);
}

}  // namespace

}  // namespace dv

extern "C" int32_t calcvalues(const char* infile, const char* outfile, const char* title_words, int32_t operation,
                              const char* incl_excl, const char* sel1, const char* sel2, const char* sel3,
                              const char* sel4, const char* sel5, const char* sel6, const char* sel7,
                              const char* sel8, const char* sel9, const char* sel10, const char* sel11,
                              const char* sel12, const char* sel13, const char* sel14, const char* sel15,
                              const char* sel16, int32_t order, const char* new_value, const char* base_value,
                              const char* constant) {
  const char* const selections[] = {sel1, sel2,  sel3,  sel4,  sel5,  sel6,  sel7,  sel8,
                                    sel9, sel10, sel11, sel12, sel13, sel14, sel15, sel16};
  try {
    return dv::run_calculation(infile, outfile, title_words, operation, incl_excl, selections, order, new_value,
                               base_value, constant);
  } catch (...) {
    // Only allocations throw here.
    return dv::ops_code::kOutOfMemory;
  }
}
