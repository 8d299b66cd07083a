#include "ops/selection.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "model/reader.h"
#include "model/table.h"
#include "model/writer.h"
#include "ops/operation.h"
#include "ops/edit_support.h"
#include "ops/result_codes.h"
#include "ops/selection_steps.h"
#include "platform/pending_output.h"
#include "ops/title.h"
#include "platform/numbers.h"
#include "platform/textio.h"

namespace dv {
namespace {

using ops_code::kCannotOpen;
using ops_code::kNoTable;
using ops_code::kOutOfMemory;
using ops_code::kSameFile;
constexpr int kTitleWidth = 72;
// The largest PRECISION a DV file may hold (one digit).
constexpr int32_t kMaxPrecision = 9;

}  // namespace

// ---- Steps shared with aggvalues (declared in ops/selection_steps.h) -------

// DESCRIPTION is kept only on request or when it serves as the title.
void drop_description(Table& t, int32_t keep_description) {
  if (!t.description.empty() && t.description_default != 1 && keep_description == 0) t.description.clear();
}

// Flags the 1-based positions of each selection string; positions outside
// the variable's values are passed over.
SelectionFlags parse_selections(const Table& t, const char* const* selections) {
  SelectionFlags flags(t.variables.size());
  for (size_t i = 0; i < t.variables.size(); ++i) {
    flags[i].assign(t.variables[i].values.size(), 0);
    if (i >= kSelectionStrings || selections[i] == nullptr) continue;
    std::string s = selections[i];
    size_t start = 0;
    while (start <= s.size()) {
      size_t end = s.find(',', start);
      if (end == std::string::npos) end = s.size();
      std::string_view item(s.data() + start, end - start);
      if (!item.empty()) {
        int32_t pos = parse_int(item);
        if (pos >= 1 && static_cast<size_t>(pos) <= flags[i].size()) flags[i][static_cast<size_t>(pos) - 1] = 1;
      }
      start = end + 1;
    }
  }
  return flags;
}

// Code 5 request: the whole variable when all values are chosen, the chosen
// texts when some are, no item (elimination) when none are.
OperationRequest selection_request(const Table& t, const SelectionFlags& flags) {
  OperationRequest r;
  r.code = kOpSelect;
  for (size_t i = 0; i < t.variables.size(); ++i) {
    const Variable& v = t.variables[i];
    size_t chosen = 0;
    for (int32_t f : flags[i]) chosen += (f == 1);
    if (chosen == 0) continue;
    SelectionItem item;
    item.name = v.name;
    if (chosen < v.values.size()) {
      for (size_t k = 0; k < v.values.size(); ++k)
        if (flags[i][k] == 1) item.values.push_back(v.values[k].text);
    }
    r.items.push_back(std::move(item));
  }
  return r;
}

int32_t write_selected_table(Table& selected, const char* outfile, const char* title_words, int32_t secrecy) {
  build_title(selected, kTitleWidth, title_words ? title_words : "");
  return write_table_file(selected, outfile, secrecy);
}

int32_t write_table_file(Table& selected, const char* outfile, int32_t secrecy) {
  // A SHOWDECIMALS taken over from an input with DECIMALS above 6, or left
  // above a DECIMALS that the operation lowered, would make the file
  // unreadable; so would a PRECISION of more than one digit, which a product
  // of values with many decimals can reach.
  keep_show_decimals_readable(selected);
  for (Variable& v : selected.variables)
    for (Value& val : v.values) val.precision = std::min(val.precision, kMaxPrecision);
  PendingOutput output(outfile);
  if (!output.open()) return kCannotOpen;
  WriterSettingsGuard restore_writer;
  msave(selected, output.stream());
  int64_t cell_count = compute_cell_count(selected);
  int32_t rc = dsave(nullptr, output.stream(), selected, cell_count, 0, 1, largest_precision(selected),
                     stub_cell_count(selected), secrecy, 0, {});
  if (rc != 0) return rc;
  return output.commit() ? 0 : kOutputWriteError;
}

// ---- selvalues ---------------------------------------------------------------

namespace {

int32_t run_selection(const char* infile, const char* outfile, const char* title_words,
                      const char* const* selections, int32_t secrecy, const char* language,
                      int32_t keep_description) {
  if (language != nullptr && language[0] != '\0') reader_settings().requested_language = language;

  InStream in;
  if (infile == nullptr || outfile == nullptr || !in.open(infile)) return kCannotOpen;
  if (same_file(infile, outfile)) return kSameFile;
  Table t;
  if (int32_t rc = metain(in, t); rc != 0) return rc;
  drop_description(t, keep_description);

  SelectionFlags flags = parse_selections(t, selections);
  OperationRequest request = selection_request(t, flags);
  // Nothing chosen of any variable leaves no table to write: a file without
  // STUB and HEADING is no DV table.
  if (request.items.empty()) return kNoTable;
  int32_t fault = kOk;
  std::unique_ptr<Table> selected = berakna(t, request, &in, &fault);
  if (fault != kOk) return fault;
  // Choosing one value of the variable without a name and eliminating every
  // other variable leaves a single cell without variables, which is no DV table either.
  if (!selected || selected->variables.empty()) return kNoTable;
  in.close();
  return write_selected_table(*selected, outfile, title_words, secrecy);
}

}  // namespace
}  // namespace dv

extern "C" int32_t selvalues(const char* infile, const char* outfile, const char* title_words, const char* sel1,
                             const char* sel2, const char* sel3, const char* sel4, const char* sel5, const char* sel6,
                             const char* sel7, const char* sel8, const char* sel9, const char* sel10,
                             const char* sel11, const char* sel12, const char* sel13, const char* sel14,
                             const char* sel15, const char* sel16, int32_t secrecy, const char* language,
                             int32_t keep_description) {
  const char* const selections[] = {sel1, sel2,  sel3,  sel4,  sel5,  sel6,  sel7,  sel8,
                                    sel9, sel10, sel11, sel12, sel13, sel14, sel15, sel16};
  try {
    return dv::run_selection(infile, outfile, title_words, selections, secrecy, language, keep_description);
  } catch (const std::bad_alloc&) {
    return dv::ops_code::kOutOfMemory;
  } catch (...) {
    return dv::ops_code::kOutOfMemory;
  }
}
