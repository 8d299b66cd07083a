// The aggregation dialog (srvalues): on the table the selection dialog
// loaded, variables are aggregated one at a time (a slot each) through the
// value sets of the classification directory, then the groups and values
// are chosen and the result written.
#include <string>

#include "dialog_state.h"
#include "dvops.h"
#include "ops/aggregation.h"
#include "ops/result_codes.h"
#include "ops/value_sets.h"

namespace dv::dialog {
namespace {

constexpr int32_t kMaxListBoxes = 16;
// Not a failure: take_variable has already set the slot when it returns this.
constexpr int32_t kShowsCodes = 90;
constexpr int32_t kPreparationFailed = 91;
constexpr int32_t kAggregationFailed = 92;

AggregationSlot& current_slot() {
  State& s = state();
  // Creates missing slots on demand: slot number 2 on an empty list makes three entries, the new
  // ones with variable -1. Growing the vector invalidates references obtained earlier, so do not
  // hold one across a change of s.slot.
  if (s.slots.size() <= static_cast<size_t>(s.slot)) s.slots.resize(static_cast<size_t>(s.slot) + 1);
  return s.slots[static_cast<size_t>(s.slot)];
}

bool same_domain(const std::string& a, const std::string& b) { return lower_domain(a) == lower_domain(b); }

// Variables with more than one value whose DOMAIN has a value set with aggregations.
void list_aggregatable(intptr_t box) {
  const State& s = state();
  list_reset(box);
  for (const Variable& v : s.current->variables) {
    // A variable with a single value has nothing to combine. Without a registry the box simply
    // stays empty.
    if (v.values.size() < 2 || !v.domain || !s.registry) continue;
    bool offered = false;
    for (const ValueSetEntry& e : *s.registry)
      offered = offered || (!e.aggregations.empty() && same_domain(e.domain, *v.domain));
    if (offered) list_add(box, v.name.value_or(""));
  }
}

int32_t take_variable(intptr_t box) {
  State& s = state();
  const int32_t focus = list_focus(box);
  if (focus < 0) return 0;
  // The box lists only part of the variables, so the focused position is not a variable index:
  // entry 0 may be variable 2. The text is therefore looked up in the table.
  const std::string name = list_text(box, focus);
  const int32_t i = find_variable(*s.current, name.c_str(), nullptr);
  if (i < 0) return 0;
  current_slot().variable = i;
  const Variable& v = s.current->variables[static_cast<size_t>(i)];
  // Kept for list_aggregations and take_aggregation, which find their value sets by this DOMAIN; a
  // variable has to be taken before either is useful.
  s.slot_domain = v.domain.value_or("");
  bool coded = false;
  for (const Value& val : v.values) coded = coded || val.code.has_value();
  return v.prestext != 0 && coded ? kShowsCodes : 0;
}

void list_aggregations(intptr_t box) {
  const State& s = state();
  list_reset(box);
  if (!s.registry) return;
  for (const ValueSetEntry& e : *s.registry)
    if (same_domain(e.domain, s.slot_domain))
      for (const ValueSetAggregation& a : e.aggregations) list_add(box, a.name);
}

// Reads the slot's aggregation file; fails when it cannot be read or takes
// no value of the slot's variable.
int32_t prepare(const std::string& path) {
  State& s = state();
  AggregationSlot& slot = current_slot();
  // Dropped before any test, so after a failure the slot has no aggregation and aggregate_and_save
  // treats the variable as a plain one.
  slot.def.reset();
  if (slot.variable < 0) return kPreparationFailed;
  AggregationDef def;
  if (read_aggregation_file(path, def) != kAggOk) return kPreparationFailed;
  // A file that reads well but picks none of this variable's values is refused too.
  if (aggregation_picks(s.current->variables[static_cast<size_t>(slot.variable)], def).empty())
    return kPreparationFailed;
  slot.path = path;
  slot.def = std::move(def);
  return 0;
}

// The groups of the slot's aggregation go into the first list box; the
// variable's flags become one per group.
void list_groups(intptr_t first_box) {
  State& s = state();
  const AggregationSlot& slot = current_slot();
  list_reset(first_box);
  if (!slot.def) return;
  for (const AggregationGroup& g : slot.def->groups) list_add(first_box, g.text);
  // The flags may not reach this variable yet, hence the size test. The index cannot be -1 here,
  // because prepare sets a definition only for a slot that has a variable.
  if (s.flags.size() > static_cast<size_t>(slot.variable))
    s.flags[static_cast<size_t>(slot.variable)].assign(slot.def->groups.size(), 0);
}

int32_t take_aggregation(intptr_t box, intptr_t first_box) {
  const State& s = state();
  const int32_t focus = list_focus(box);
  if (focus < 0 || !s.registry) return kPreparationFailed;
  const std::string name = list_text(box, focus);
  std::string path;
  for (const ValueSetEntry& e : *s.registry)
    if (same_domain(e.domain, s.slot_domain))
      for (const ValueSetAggregation& a : e.aggregations)
        if (path.empty() && a.name == name) path = a.path;
  // Returns before list_groups, so a failure leaves the first list box as it was.
  if (int32_t rc = prepare(path); rc != 0) return rc;
  list_groups(first_box);
  return 0;
}

// The selection strings: chosen positions, or for an aggregated variable
// "A", a blank, the aggregation file, ";" and the chosen groups.
int32_t aggregate_and_save(const char* outfile, const intptr_t* boxes, const char* text, int32_t secrecy) {
  State& s = state();
  const Table& t = *s.current;
  std::vector<std::string> strings(kMaxListBoxes);
  for (size_t i = 0; i < t.variables.size() && i < strings.size(); ++i) {
    const AggregationSlot* slot = nullptr;
    for (const AggregationSlot& a : s.slots)
      if (a.variable == static_cast<int32_t>(i) && a.def) slot = &a;
    // The list box of an aggregated variable shows groups and not values, so the number of entries
    // to ask about differs.
    const size_t entries = slot ? slot->def->groups.size() : t.variables[i].values.size();
    std::string chosen;
    for (size_t k = 0; k < entries; ++k)
      if (list_selected(boxes[i], static_cast<int32_t>(k))) {
        if (!chosen.empty()) chosen += ',';
        // Positions in the string count from 1: the first and third entries selected give "1,3".
        chosen += std::to_string(k + 1);
      }
    const Variable& v = t.variables[i];
    // Nothing chosen is accepted only for an aggregated variable or one that can be eliminated.
    // Otherwise the variable's position from 1 is returned and nothing is written, so 3 means that
    // variable index 2 needs a choice.
    if (chosen.empty() && !slot && v.elimination_value == kNoValue && v.elimination_yes == 0)
      return static_cast<int32_t>(i) + 1;
    // With groups 1 and 3 chosen this gives "A <path>;1,3", where <path> is the slot's aggregation
    // file.
    strings[i] = slot ? "A " + slot->path + ";" + chosen : chosen;
  }
  const char* p[kMaxListBoxes];
  // The pointers lead into `strings`, which must stay unchanged until aggvalues returns. An empty
  // string is passed as null, as are the places beyond the last variable.
  for (size_t i = 0; i < strings.size(); ++i) p[i] = strings[i].empty() ? nullptr : strings[i].c_str();
  // The operation is given the input file's name, not the table in memory. The temporary strings
  // in this call live until it returns, so their c_str() pointers hold.
  const int32_t rc = aggvalues(s.infile.c_str(), outfile, title_words().c_str(), classification_directory().c_str(),
                               p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12],
                               p[13], p[14], p[15], secrecy, text != nullptr ? text : "", 0);
  return rc == ops_code::kNoTable ? kAggregationFailed : rc;
}

}  // namespace
}  // namespace dv::dialog

using namespace dv::dialog;

extern "C" int32_t srvalues(const char* outfile, int32_t phase, intptr_t box, intptr_t lb1, intptr_t lb2,
                            intptr_t lb3, intptr_t lb4, intptr_t lb5, intptr_t lb6, intptr_t lb7, intptr_t lb8,
                            intptr_t lb9, intptr_t lb10, intptr_t lb11, intptr_t lb12, intptr_t lb13, intptr_t lb14,
                            intptr_t lb15, intptr_t lb16, const char* text, int32_t secrecy) {
  const intptr_t boxes[kMaxListBoxes] = {lb1, lb2,  lb3,  lb4,  lb5,  lb6,  lb7,  lb8,
                                         lb9, lb10, lb11, lb12, lb13, lb14, lb15, lb16};
  // Keeps exceptions from crossing the C interface; one that escapes the body becomes 200.
  return guarded(kOperationFailed, [&]() -> int32_t {
    State& s = state();
    // Handled before the test for a table, so closing works even when none is loaded.
    if (phase == 8) {
      close_dialog();
      return 0;
    }
    if (!s.current) return kNoTableLoaded;
    switch (phase) {
      case 2:
        return take_variable(box);
      case 3:
      case 11:
        list_aggregations(box);
        return 0;
      case 4:
        return take_aggregation(box, lb1);
      case 5: {
        // Shows the variable's own values again; a slot without a variable leaves the box empty.
        list_reset(lb1);
        const AggregationSlot& slot = current_slot();
        if (slot.variable >= 0)
          for (const dv::Value& v : s.current->variables[static_cast<size_t>(slot.variable)].values)
            list_add(lb1, v.text);
        return 0;
      }
      case 6: {
        const int32_t rc = prepare(text != nullptr ? text : "");
        // Runs even when prepare failed: the slot then has no definition and the box ends up
        // empty, unlike phase 4.
        list_groups(lb1);
        return rc >= 1 ? rc : 0;
      }
      case 7:
        return aggregate_and_save(outfile, boxes, "", secrecy);
      case 9:
        // Only the definitions go; the slots keep their variables, and a following phase 7 works
        // with plain values.
        for (AggregationSlot& a : s.slots) a.def.reset();
        return 0;
      case 12:
        // Steps back to the slot before, whose variable and aggregation are still there, and stops
        // at slot 0.
        if (s.slot > 0) --s.slot;
        return 0;
      default:
        // Phase 1 restarts at slot 0 without clearing the slots, while phase 10 moves to the next
        // one. Any other number not named above only refills the list.
        if (phase == 1) s.slot = 0;
        list_aggregatable(box);
        if (phase == 10) ++s.slot;
        return 0;
    }
  });
}
