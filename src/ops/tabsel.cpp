#include "ops/tabsel.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/reader.h"
#include "model/table.h"
#include "ops/derived_table.h"
#include "ops/filecalc.h"
#include "ops/operation.h"
#include "ops/result_codes.h"
#include "ops/selection_steps.h"
#include "platform/numbers.h"
#include "platform/textio.h"

namespace dv {

namespace {

using ops_code::kMatchDoesNotFit;
using ops_code::kNewTextEmpty;
using ops_code::kNewTextExists;
using ops_code::kNewTextQuote;
using ops_code::kNewNameExists;
using ops_code::kNoResult;

// A new value argument: the text before the first "#", the code after it.
struct NewValue {
  std::string text;
  std::string code;
};

NewValue split_new_value(const char* arg) {
  const std::string_view s = arg != nullptr ? arg : "";
  const size_t hash = s.find('#');
  NewValue v;
  v.text = std::string(s.substr(0, hash));
  if (hash != std::string_view::npos) v.code = std::string(s.substr(hash + 1));
  return v;
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }
bool quoted(const std::string& s) { return s.find('"') != std::string::npos; }

// Characters after the first "." of the constant's text.
int32_t constant_decimals(std::string_view text) {
  const size_t dot = text.find('.');
  return dot == std::string_view::npos ? 0 : static_cast<int32_t>(text.size() - dot - 1);
}

// Reads the match file with its cells; false when it cannot be read as a DV file.
bool read_match_table(const char* path, Table& t) {
  InStream in;
  if (path == nullptr || !in.open(path)) return false;
  return metain(in, t) == 0 && load_table_cells(t, in) == 0;
}

bool is_arithmetic(int32_t option) { return option >= kOpFileAdd && option <= kOpFileDivide; }

// The checks of the texts that name the new variable and its values, in the
// order the codes are given: each text non-empty (when asked) and without a
// double quote, the name new, the first value unlike the others.
int32_t check_new_variable(const Table& m, const std::string& name, const std::vector<NewValue>& values,
                           bool need_text) {
  std::vector<const std::string*> texts{&name};
  for (const NewValue& v : values) texts.push_back(&v.text);
  for (const std::string* s : texts) {
    if (need_text && blank(*s)) return kNewTextEmpty;
    if (quoted(*s)) return kNewTextQuote;
  }
  for (const NewValue& v : values)
    if (quoted(v.code)) return kNewTextQuote;
  if (find_variable(m, name) >= 0) return kNewNameExists;
  for (size_t k = 1; k < values.size(); ++k)
    if (values[k].text == values[0].text) return kNewTextExists;
  return 0;
}

// The new variable (the result's first) takes the codes given after "#".
void give_new_codes(Table& out, const std::vector<NewValue>& values) {
  Variable& v = out.variables[0];
  for (size_t k = 0; k < values.size() && k < v.values.size(); ++k)
    if (!values[k].code.empty()) v.values[k].code = values[k].code;
}

int32_t run_tabsel(const char* infile, const char* outfile, int32_t constant_flag, const char* matchfile,
                   int32_t option, const char* new_variable, const char* const* new_values, const char* constant,
                   const char* incl_excl) {
  InStream in;
  Table m;
  if (int32_t rc = open_table(infile, outfile, in, m); rc != 0) return rc;
  if (int32_t rc = load_table_cells(m, in); rc != 0) return rc;
  in.close();
  if (!is_arithmetic(option) && option != kOpLink && option != kOpOverlay) return kNoResult;

  // The match table: it must fit the table, which must have UNITS.
  Table t;
  const bool merge = option > 60;
  if (constant_flag != 1) {
    if (!m.units || !read_match_table(matchfile, t)) return kMatchDoesNotFit;
    const int32_t code = compare_structure(m, t, merge ? static_cast<char>(option) : 'G');
    if (merge ? code > fit::kLastFitting : code > fit::kBothOrders) return kMatchDoesNotFit;
  } else if (merge && !read_match_table(matchfile, t)) {
    return kMatchDoesNotFit;
  }

  const std::string name = new_variable != nullptr ? new_variable : "";
  std::vector<NewValue> values;
  OperationRequest r;
  r.code = option;
  r.mode = incl_excl != nullptr ? incl_excl[0] : '\0';
  std::unique_ptr<Table> out;
  if (merge) {
    if (option == kOpOverlay) {
      values = {split_new_value(new_values[0]), split_new_value(new_values[1])};
      if (int32_t rc = check_new_variable(m, name, values, false); rc != 0) return rc;
      r.items.push_back({name, std::nullopt, {values[0].text, values[1].text}});
    }
    out = sammans(m, t, r);
  } else {
    const bool with_match = constant_flag != 1;
    if (r.mode == 'm') {
      for (size_t k = 0; k < (with_match ? 3u : 2u); ++k) values.push_back(split_new_value(new_values[k]));
      if (int32_t rc = check_new_variable(m, name, values, true); rc != 0) return rc;
      SelectionItem item{name, std::nullopt, {}};
      for (const NewValue& v : values) item.values.push_back(v.text);
      r.items.push_back(std::move(item));
    } else if (r.mode == 'u') {
      if (with_match && blank(name)) return kNewTextEmpty;
      if (with_match && quoted(name)) return kNewTextQuote;
      r.new_text = name;
    } else {
      return kNoResult;
    }
    if (!with_match) {
      const std::string_view c = constant != nullptr ? constant : "";
      r.constant_decimals = constant_decimals(c);
      r.constant = static_cast<float>(parse_number(c));
    }
    out = file_arithmetic(m, with_match ? &t : nullptr, r);
  }
  if (!out) return kNoResult;
  // The overlay and the keeping arithmetic put their new variable first.
  if (!values.empty()) give_new_codes(*out, values);
  return write_table_file(*out, outfile, 0);
}

}  // namespace

}  // namespace dv

extern "C" int32_t tabselweb(const char* infile, const char* outfile, int32_t constant_flag, const char* matchfile,
                             int32_t option, const char* /*unused*/, const char* new_variable,
                             const char* new_value1, const char* new_value2, const char* new_value3,
                             const char* constant, const char* incl_excl) {
  const char* const new_values[] = {new_value1, new_value2, new_value3};
  try {
    return dv::run_tabsel(infile, outfile, constant_flag, matchfile, option, new_variable, new_values, constant,
                          incl_excl);
  } catch (...) {
    // Only allocations throw here.
    return dv::ops_code::kOutOfMemory;
  }
}
