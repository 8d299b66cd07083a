// The order dialogs: variable order (varorder) and value order (valorder).
#include <string>
#include <vector>

#include "dialog_state.h"
#include "dvops.h"
#include "ops/order.h"
#include "ops/result_codes.h"

namespace dv::dialog {
namespace {

// Entries of the two lists name the variables; the order operation runs on
// the loaded cells and the table is written at once.
int32_t varorder_save(const char* outfile, intptr_t stub_box, intptr_t heading_box, const char* default_name) {
  // Each step runs only if the one before it gave 0, and the first failure is returned. As the
  // dialog is closed in any case, another attempt has to start with a new load.
  State& s = state();
  const std::vector<std::string> stub = list_texts(stub_box);
  const std::vector<std::string> heading = list_texts(heading_box);
  int32_t rc = ensure_cells();
  if (rc == 0) rc = set_new_order(*s.current, stub, heading, default_name != nullptr ? default_name : "");
  if (rc == 0) rc = write_output(*s.current, outfile, 0, true);
  // The table is for writing only once its cells went out in the new order.
  close_dialog();
  return rc;
}

// The order list's entries are the value texts of the variable in their new
// order: each value exactly once.
int32_t valorder_save(const char* outfile, intptr_t order_box, const char* variable, const char* default_name) {
  // Every failure before replace_current returns with the dialog open, so the caller can correct
  // the order list and try again. From the replacement on, the dialog ends whatever the writing
  // gives.
  State& s = state();
  const int32_t target = find_variable(*s.current, variable, default_name);
  if (target < 0) return ops_code::kNoSuchVariable;
  const Variable& v = s.current->variables[static_cast<size_t>(target)];
  const std::vector<std::string> order = list_texts(order_box);
  std::vector<int32_t> seen(v.values.size(), 0);
  for (const std::string& text : order) {
    size_t k = 0;
    while (k < v.values.size() && v.values[k].text != text) ++k;
    // The search stops at the first value with this text, so a repeated entry meets a count above
    // 0 and is rejected. For values A, B, C the order A, A, C fails at the second A. A variable
    // that itself has two equal texts cannot be ordered this way.
    if (k == v.values.size() || seen[k]++ != 0) return ops_code::kBadOrderList;
  }
  // Catches lists that are too short: C, A passes the loop for values A, B, C but has 2 entries
  // instead of 3.
  if (order.size() != v.values.size()) return ops_code::kBadOrderList;
  OperationRequest r;
  r.code = kOpValueOrder;
  SelectionItem item;
  item.name = v.name;
  item.values = order;
  r.items.push_back(std::move(item));
  if (int32_t rc = ensure_cells(); rc != 0) return rc;
  std::unique_ptr<Table> ordered = berakna(*s.current, r, nullptr);
  if (!ordered) return kOperationFailed;
  // v refers into the table that is replaced here and must not be used after this line.
  replace_current(std::move(ordered));
  const int32_t rc = write_output(*s.current, outfile, 0, true);
  close_dialog();
  return rc;
}

}  // namespace
}  // namespace dv::dialog

using namespace dv::dialog;

// Phase 2 saves, 3 cancels, and any other phase loads the table and fills both boxes. The caller
// moves the entries between the boxes before phase 2 reads them back.
extern "C" int32_t varorder(const char* infile, const char* outfile, intptr_t stub_box, intptr_t heading_box,
                            int32_t phase, const char* default_name, const char* langfile) {
  return guarded(kOperationFailed, [&]() -> int32_t {
    State& s = state();
    if (phase == 3) {
      close_dialog();
      return 0;
    }
    if (phase == 2) return s.current ? varorder_save(outfile, stub_box, heading_box, default_name) : kNoTableLoaded;
    set_language_file(langfile);
    if (int32_t rc = load(infile); rc != 0) return rc;
    list_reset(stub_box);
    list_reset(heading_box);
    const dv::Table& t = *s.current;
    for (size_t i = 0; i < t.variables.size(); ++i) {
      // With first_heading 2 and three variables, the first two go to the stub box and the third
      // to the heading box. A negative first_heading sends all of them to the stub box.
      const bool heading = t.first_heading >= 0 && static_cast<int32_t>(i) >= t.first_heading;
      list_add(heading ? heading_box : stub_box, shown_name(t.variables[i], default_name));
    }
    return 0;
  });
}

// Loading fills value_box with the variable names, and phase 2 replaces them with the values of
// the chosen variable. Phase 4 reads order_box, which is not filled here: the caller has to put
// the value texts there in their new order. Phase 3 cancels.
extern "C" int32_t valorder(const char* infile, const char* outfile, intptr_t value_box, intptr_t order_box,
                            const char* variable, int32_t phase, const char* default_name, const char* langfile,
                            intptr_t code_box) {
  return guarded(kOperationFailed, [&]() -> int32_t {
    State& s = state();
    if (phase == 3) {
      close_dialog();
      return 0;
    }
    if (phase == 2 || phase == 4) {
      if (!s.current) return kNoTableLoaded;
      if (phase == 4) return valorder_save(outfile, order_box, variable, default_name);
      const int32_t target = find_variable(*s.current, variable, default_name);
      if (target < 0) return dv::ops_code::kNoSuchVariable;
      list_reset(value_box);
      list_reset(code_box);
      for (const dv::Value& v : s.current->variables[static_cast<size_t>(target)].values) {
        list_add(value_box, v.text);
        // A value without a code still adds an entry, so that both boxes keep the same positions.
        list_add(code_box, v.code.value_or(""));
      }
      return 0;
    }
    set_language_file(langfile);
    if (int32_t rc = load(infile); rc != 0) return rc;
    list_reset(value_box);
    for (const dv::Variable& v : s.current->variables) list_add(value_box, shown_name(v, default_name));
    return 0;
  });
}
