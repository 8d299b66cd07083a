// The edits of texts and decimals: chgtxtcontdescr (CONTENTS or
// DESCRIPTION), chgtxtweb (variable names, CONTENTS and UNITS) and chgdecweb
// (DECIMALS). Each reads the table with its cells, changes it and writes it
// from memory.
#include <string>
#include <string_view>

#include "model/reader.h"
#include "model/table.h"
#include "ops/derived_table.h"
#include "ops/edit_support.h"
#include "ops/result_codes.h"
#include "ops/table_edits.h"
#include "platform/numbers.h"
#include "platform/textio.h"

namespace dv {

namespace {

using namespace ops_code;

// The largest DECIMALS a DV file holds.
constexpr int32_t kMaxDecimals = 15;

std::string_view arg(const char* s) { return s != nullptr ? std::string_view(s) : std::string_view(); }

// Targets of chgtxtcontdescr.
constexpr int32_t kTargetDescription = 1;
constexpr int32_t kTargetDescriptionDefault = 2;

int32_t run_chgtxtcontdescr(const char* infile, const char* outfile, const char* new_text, const char* title_words,
                            int32_t target) {
  InStream in;
  Table t;
  if (int32_t rc = open_table(infile, outfile, in, t); rc != 0) return rc;
  const std::string_view text = arg(new_text);
  if (int32_t rc = check_new_text(text); rc != 0) return rc;
  if (target == kTargetDescription || target == kTargetDescriptionDefault) {
    t.description = as_text_pieces(text);
    if (target == kTargetDescriptionDefault) t.description_default = 1;
  } else {
    t.contents = fit_statement_text(text);
  }
  if (int32_t rc = load_table_cells(t, in); rc != 0) return rc;
  in.close();
  return write_edited_table(t, outfile, title_words != nullptr ? title_words : "");
}

// Renames the named variables in chain order with the ";"-separated items of
// `names`; a missing item counts as empty. Returns 0, 93, 94 or 96.
int32_t rename_variables(Table& t, std::string_view names) {
  size_t start = 0;
  for (Variable& v : t.variables) {
    if (!v.name) continue;
    std::string_view item;
    if (start <= names.size()) {
      size_t end = names.find(';', start);
      if (end == std::string_view::npos) end = names.size();
      item = names.substr(start, end - start);
      start = end + 1;
    }
    if (int32_t rc = check_new_text(item); rc != 0) return rc;
    const std::string name = fit_statement_text(item);
    if (name == *v.name) continue;
    if (find_variable(t, name) >= 0) return kNewNameExists;
    if (t.contvariable == v.name) t.contvariable = name;
    v.name = name;
  }
  return 0;
}

int32_t run_chgtxtweb(const char* infile, const char* outfile, const char* names, const char* contents,
                      const char* units, const char* title_words) {
  InStream in;
  Table t;
  if (int32_t rc = open_table(infile, outfile, in, t); rc != 0) return rc;
  // CONTENTS and UNITS are statements the reader requires non-empty.
  if (int32_t rc = check_new_text(arg(contents)); rc != 0) return rc;
  t.contents = fit_statement_text(arg(contents));
  if (t.units && *t.units != arg(units)) {
    if (int32_t rc = check_new_text(arg(units)); rc != 0) return rc;
    t.units = fit_statement_text(arg(units));
  }
  if (int32_t rc = rename_variables(t, arg(names)); rc != 0) return rc;
  if (int32_t rc = load_table_cells(t, in); rc != 0) return rc;
  in.close();
  return write_edited_table(t, outfile, title_words != nullptr ? title_words : "");
}

int32_t run_chgdecweb(const char* infile, const char* outfile, const char* decimals) {
  InStream in;
  Table t;
  if (int32_t rc = open_table(infile, outfile, in, t); rc != 0) return rc;
  const int32_t n = parse_int(arg(decimals));
  // The reader refuses a DECIMALS outside 0 to 15 with this same code.
  if (n < 0 || n > kMaxDecimals) return kBadDecimals;
  t.decimals = n;
  t.show_decimals = n;
  if (int32_t rc = load_table_cells(t, in); rc != 0) return rc;
  in.close();
  return write_edited_table(t, outfile, nullptr);
}

}  // namespace

}  // namespace dv

extern "C" int32_t chgtxtcontdescr(const char* infile, const char* outfile, const char* new_text,
                                   const char* title_words, int32_t target) {
  try {
    return dv::run_chgtxtcontdescr(infile, outfile, new_text, title_words, target);
  } catch (...) {
    return dv::ops_code::kOutOfMemory;
  }
}

extern "C" int32_t chgtxtweb(const char* infile, const char* outfile, const char* names, const char* contents,
                             const char* units, const char* title_words) {
  try {
    return dv::run_chgtxtweb(infile, outfile, names, contents, units, title_words);
  } catch (...) {
    return dv::ops_code::kOutOfMemory;
  }
}

extern "C" int32_t chgdecweb(const char* infile, const char* outfile, const char* decimals) {
  try {
    return dv::run_chgdecweb(infile, outfile, decimals);
  } catch (...) {
    return dv::ops_code::kOutOfMemory;
  }
}
