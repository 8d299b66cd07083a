// The calculation dialog (bvalue): the operand values are chosen in the
// list boxes, the new value text may need correcting before the result is
// written.
#include <cctype>
#include <string>

#include "dialog_state.h"
#include "dvops.h"
#include "ops/calculation.h"
#include "ops/result_codes.h"

namespace dv::dialog {
namespace {

constexpr int32_t kMaxListBoxes = 16;

// Selection strings (1-based positions joined by ",") of the flagged values.
std::vector<std::string> selection_strings(const SelectionFlags& flags) {
  std::vector<std::string> strings(kMaxListBoxes);
  for (size_t i = 0; i < flags.size() && i < strings.size(); ++i)
    for (size_t k = 0; k < flags[i].size(); ++k)
      if (flags[i][k] != 0) {
        if (!strings[i].empty()) strings[i] += ',';
        strings[i] += std::to_string(k + 1);
      }
  return strings;
}

bool needs_text_check_failed(int32_t rc) {
  return rc == ops_code::kNewTextEmpty || rc == ops_code::kNewTextQuote || rc == ops_code::kNewTextExists;
}

// Runs the calculation on the loaded table's file with the chosen operands.
// A rejected new text leaves the dialog waiting for a corrected one.
int32_t calculate_and_save(const char* outfile, int32_t numbering, const char* new_value, const char* base_value,
                           const char* constant) {
  State& s = state();
  const std::vector<std::string> sel = selection_strings(s.flags);
  const char* p[kMaxListBoxes];
  for (size_t i = 0; i < sel.size(); ++i) p[i] = sel[i].empty() ? nullptr : sel[i].c_str();
  const std::string mode(1, s.request.mode);
  const int32_t rc = calcvalues(s.infile.c_str(), outfile, title_words().c_str(), s.request.code, mode.c_str(), p[0],
                                p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12], p[13],
                                p[14], p[15], numbering == 1 ? 1 : 0, new_value != nullptr ? new_value : "",
                                base_value != nullptr ? base_value : "", constant != nullptr ? constant : "");
  if (needs_text_check_failed(rc)) {
    s.calc = CalcState::awaiting_text;
    return rc;
  }
  // A failed calculation leaves the dialog's table as it was loaded.
  if (rc != 0) return rc;
  close_dialog();
  return 0;
}

}  // namespace
}  // namespace dv::dialog

using namespace dv::dialog;

extern "C" int32_t bvalue(const char* infile, const char* outfile, const char* langfile, int32_t phase,
                          int32_t operation, const char* mode, intptr_t lb1, intptr_t lb2, intptr_t lb3, intptr_t lb4,
                          intptr_t lb5, intptr_t lb6, intptr_t lb7, intptr_t lb8, intptr_t lb9, intptr_t lb10,
                          intptr_t lb11, intptr_t lb12, intptr_t lb13, intptr_t lb14, intptr_t lb15, intptr_t lb16,
                          int32_t numbering, const char* new_value, const char* base_value, const char* constant) {
  const intptr_t boxes[kMaxListBoxes] = {lb1, lb2,  lb3,  lb4,  lb5,  lb6,  lb7,  lb8,
                                         lb9, lb10, lb11, lb12, lb13, lb14, lb15, lb16};
  return guarded(kOperationFailed, [&]() -> int32_t {
    State& s = state();
    if (phase == 4) {
      close_dialog();
      return 0;
    }
    if (s.calc == CalcState::awaiting_text) return calculate_and_save(outfile, numbering, new_value, base_value, constant);
    if (phase != 2) {
      set_language_file(langfile);
      if (int32_t rc = load(infile); rc != 0) return rc;
      s.flags = dv::SelectionFlags(s.current->variables.size());
      list_value_texts(*s.current, boxes);
      s.calc = CalcState::loaded;
      return 0;
    }
    if (!s.current || s.calc != CalcState::loaded) return kNoTableLoaded;
    s.flags = read_selections(*s.current, boxes);
    s.request.code = operation;
    // The letter counts without regard to case, as in the query files.
    s.request.mode = mode != nullptr && mode[0] != '\0' ? static_cast<char>(std::tolower(static_cast<unsigned char>(mode[0]))) : 'u';
    return calculate_and_save(outfile, numbering, new_value, base_value, constant);
  });
}
