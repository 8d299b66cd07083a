// The edit dialogs: variable removal (vardelete), texts and names (chgtxt),
// decimals (chgdec), an addition to CONTENTS (chgtxtcontents) and the
// exchange of value texts and codes (ctvalues2003).
#include <algorithm>
#include <string>

#include "dialog_state.h"
#include "dvops.h"
#include "model/reader.h"
#include "ops/edit_support.h"
#include "ops/result_codes.h"
#include "ops/table_edits.h"
#include "platform/numbers.h"

namespace dv::dialog {
namespace {

// Every variable's listed name into `box`.
void list_variable_names(const Table& t, intptr_t box, const char* default_name) {
  // The box is emptied first and each variable adds one entry, so entry k of the box stands for
  // variable k of the table.
  list_reset(box);
  for (const Variable& v : t.variables) list_add(box, shown_name(v, default_name));
}

// The 1-based positions of the flagged entries, joined by ",".
std::string flagged_positions(const std::vector<int32_t>& flags) {
  // Flags {1, 0, 1} give "1,3"; when none is set the text stays empty.
  std::string text;
  for (size_t k = 0; k < flags.size(); ++k) {
    // A flag counts only when it is exactly 1, the value vardelete_save stores for a selected
    // entry.
    if (flags[k] != 1) continue;
    if (!text.empty()) text += ',';
    text += std::to_string(k + 1);
  }
  return text;
}

// Saves the current table (cells read from the open input first) and ends the dialog.
int32_t save_and_close(const char* outfile, bool retitle) {
  State& s = state();
  // The first code that is not 0 is the one returned, and nothing is written when the cells could
  // not be read. The dialog is closed in either case, so after a failure the caller has to load
  // the table again.
  int32_t rc = ensure_cells();
  if (rc == 0) rc = write_output(*s.current, outfile, 0, retitle);
  close_dialog();
  return rc;
}

// Turns the selection in the list box into flags for the target variable and hands them on as
// positions. Entry k of the box is taken as value k of the variable, which holds as long as the
// box still has the list made in phase 2 for this same variable.
int32_t vardelete_save(const char* outfile, intptr_t box, const char* variable, const char* default_name,
                       int32_t remove) {
  State& s = state();
  const int32_t target = find_variable(*s.current, variable, default_name);
  if (target < 0) return ops_code::kNoSuchVariable;
  const Variable& v = s.current->variables[static_cast<size_t>(target)];
  // A fresh set, one list per variable, drops the flags of an earlier attempt. The lists of the
  // other variables stay empty.
  s.flags = SelectionFlags(s.current->variables.size());
  std::vector<int32_t>& f = s.flags[static_cast<size_t>(target)];
  f.assign(v.values.size(), 0);
  for (size_t k = 0; k < f.size(); ++k) f[k] = list_selected(box, static_cast<int32_t>(k)) ? 1 : 0;
  // The removal and the sum run on the table as read from the input; the
  // dialog's table is not changed, so a failure leaves it in force.
  const int32_t rc = vardeleteweb(s.infile.c_str(), outfile, flagged_positions(f).c_str(), variable, default_name,
                                  title_words().c_str(), remove, "");
  // Closed on success alone: after an error the caller can change the selection and call phase 4
  // again without reloading.
  if (rc == 0) close_dialog();
  return rc;
}

// Reads the list box back as the value texts of variable `target`.
int32_t take_value_texts(Table& t, int32_t target, intptr_t box) {
  Variable& v = t.variables[static_cast<size_t>(target)];
  const std::vector<std::string> texts = list_texts(box);
  // The shorter of the two lists decides: surplus box entries are ignored, and values without an
  // entry keep their text.
  const size_t n = std::min(texts.size(), v.values.size());
  // All checks run before the first change, so a rejected text leaves every value of the variable
  // as it was.
  for (size_t k = 0; k < n; ++k) {
    if (int32_t rc = check_new_text(texts[k]); rc != 0) return rc;
    // An unchanged text is not compared with the others. Two equal texts that were in the table
    // from the start therefore do not block the correction of a third.
    if (texts[k] == v.values[k].text) continue;
    for (size_t j = 0; j < n; ++j)
      if (j != k && texts[j] == texts[k]) return ops_code::kNewTextExists;
  }
  // Entries of content_info are tied to the values of this variable by their text, so a renamed
  // value has to be renamed there as well.
  const bool content_variable = t.contvariable && v.name && *t.contvariable == *v.name;
  for (size_t k = 0; k < n; ++k) {
    if (texts[k] == v.values[k].text) continue;
    if (content_variable)
      for (ContentInfo& c : t.content_info)
        if (c.content && *c.content == v.values[k].text) c.content = texts[k];
    // The old text is overwritten last, because the search through content_info still needs it.
    v.values[k].text = texts[k];
  }
  return 0;
}

// Reads the list box back as the names of the named variables, in order.
int32_t take_variable_names(Table& t, intptr_t box) {
  const std::vector<std::string> texts = list_texts(box);
  std::vector<Variable*> named;
  for (Variable& v : t.variables)
    if (v.name) named.push_back(&v);
  const size_t n = std::min(texts.size(), named.size());
  for (size_t k = 0; k < n; ++k) {
    if (int32_t rc = check_new_text(texts[k]); rc != 0) return rc;
    // Unlike the value texts, unchanged names are compared too, so any two equal names among the
    // entries used reject the whole list.
    for (size_t j = 0; j < n; ++j)
      if (j != k && texts[j] == texts[k]) return ops_code::kNewNameExists;
  }
  // Reached only when all names have passed, so a rejection changes no name.
  for (size_t k = 0; k < n; ++k) {
    // contvariable refers to its variable by name. It must be compared before the old name is
    // replaced on the next line.
    if (t.contvariable && *t.contvariable == *named[k]->name) t.contvariable = texts[k];
    named[k]->name = texts[k];
  }
  return 0;
}

// Contents and units go into the table before the names are checked. If a name is rejected, the
// dialog stays open with both already set, and the next save sets them again from its own
// arguments. A null argument keeps what the table has.
int32_t chgtxt_save(const char* outfile, const char* contents, const char* units, intptr_t box) {
  Table& t = *state().current;
  if (contents != nullptr) t.contents = std::string(contents);
  // Missing units and an empty argument count as equal here, so saving an untouched empty field
  // does not add units to the table.
  if (units != nullptr && t.units.value_or("") != units) t.units = std::string(units);
  if (int32_t rc = take_variable_names(t, box); rc != 0) return rc;
  return save_and_close(outfile, true);
}

}  // namespace
}  // namespace dv::dialog

using namespace dv::dialog;

// Phase 2 lists the values of a variable, 4 saves, 3 cancels, and any other phase loads the table
// and lists its variables. Loading has to come first, since 2 and 4 work on the table it leaves in
// the shared state.
extern "C" int32_t vardelete(const char* infile, const char* outfile, intptr_t box, const char* variable,
                             int32_t phase, const char* default_name, const char* langfile, int32_t remove) {
  return guarded(kOperationFailed, [&]() -> int32_t {
    State& s = state();
    if (phase == 3) {
      close_dialog();
      return 0;
    }
    if (phase == 2 || phase == 4) {
      if (!s.current) return kNoTableLoaded;
      if (phase == 4) return vardelete_save(outfile, box, variable, default_name, remove);
      const int32_t target = find_variable(*s.current, variable, default_name);
      list_reset(box);
      if (target >= 0)
        for (const dv::Value& v : s.current->variables[static_cast<size_t>(target)].values) list_add(box, v.text);
      // A result of 1 is no error here; it passes on the table's description_default. A variable
      // that is not found just leaves the box empty.
      return s.current->description_default == 1 ? 1 : 0;
    }
    set_language_file(langfile);
    if (int32_t rc = load(infile); rc != 0) return rc;
    list_variable_names(*s.current, box, default_name);
    return 0;
  });
}

// Phase 1 loads, 3 takes the edited value texts of one variable into the table in memory, 5 saves,
// 4 cancels, and any other phase lists the values of a variable. Edits from several phase 3 calls
// add up, and no file is written before phase 5.
extern "C" int32_t chgtxt(const char* infile, const char* outfile, char* contents, char* units, intptr_t box,
                          const char* variable, int32_t phase, const char* default_name, const char* langfile) {
  return guarded(kOperationFailed, [&]() -> int32_t {
    State& s = state();
    if (phase == 4) {
      close_dialog();
      return 0;
    }
    if (phase == 1) {
      set_language_file(langfile);
      if (int32_t rc = load(infile); rc != 0) return rc;
      list_variable_names(*s.current, box, default_name);
      // The two buffers work in both directions: filled here in phase 1, read back as the new
      // texts in phase 5.
      copy_out(contents, s.current->contents.value_or(""));
      copy_out(units, s.current->units.value_or(""));
      return 0;
    }
    if (!s.current) return kNoTableLoaded;
    if (phase == 5) return chgtxt_save(outfile, contents, units, box);
    const int32_t target = find_variable(*s.current, variable, default_name);
    if (target < 0) return dv::ops_code::kNoSuchVariable;
    if (phase == 3) return take_value_texts(*s.current, target, box);
    list_reset(box);
    for (const dv::Value& v : s.current->variables[static_cast<size_t>(target)].values) list_add(box, v.text);
    return 0;
  });
}

// Phases are numbered as in chgtxt: 1 loads, 3 takes the precisions of one variable, 5 saves, 4
// cancels, and the rest list a variable's values with their precisions.
extern "C" int32_t chgdec(const char* infile, const char* outfile, char* decimals, intptr_t variable_box,
                          intptr_t precision_box, const char* variable, int32_t phase, const char* default_name) {
  return guarded(kOperationFailed, [&]() -> int32_t {
    State& s = state();
    if (phase == 4) {
      close_dialog();
      return 0;
    }
    if (phase == 1) {
      if (int32_t rc = load(infile); rc != 0) return rc;
      list_variable_names(*s.current, variable_box, default_name);
      copy_out(decimals, std::to_string(s.current->show_decimals));
      return 0;
    }
    if (!s.current) return kNoTableLoaded;
    dv::Table& t = *s.current;
    if (phase == 5) {
      t.show_decimals = decimals != nullptr ? dv::parse_int(decimals) : 0;
      // The stored decimals are raised to the shown ones but not lowered: with 2 stored, showing 3
      // stores 3, while showing 1 keeps 2.
      t.decimals = std::max(t.decimals, t.show_decimals);
      return save_and_close(outfile, false);
    }
    const int32_t target = find_variable(t, variable, default_name);
    if (target < 0) return dv::ops_code::kNoSuchVariable;
    dv::Variable& v = t.variables[static_cast<size_t>(target)];
    if (phase == 3) {
      const std::vector<std::string> numbers = list_texts(precision_box);
      for (size_t k = 0; k < numbers.size() && k < v.values.size(); ++k)
        v.values[k].precision = dv::parse_int(numbers[k]);
      return 0;
    }
    // The box that held the variable names now gets the value texts. Both boxes are filled in
    // step, so entry k of each belongs to value k, and phase 3 relies on that order.
    list_reset(variable_box);
    list_reset(precision_box);
    for (const dv::Value& val : v.values) {
      list_add(variable_box, val.text);
      list_add(precision_box, std::to_string(val.precision));
    }
    return 0;
  });
}

// Done in a single call on a local table, so a table loaded by an open dialog is not touched.
extern "C" int32_t chgtxtcontents(const char* infile, const char* outfile, const char* added,
                                  const char* langfile) {
  return guarded(kOperationFailed, [&]() -> int32_t {
    dv::InStream in;
    if (infile == nullptr || !in.open(infile)) return kCannotOpen;
    dv::Table t;
    // A table that cannot be read is a failure with the reader's code, not a
    // success that writes nothing.
    if (int32_t rc = dv::metain(in, t); rc != 0) return rc;
    if (int32_t rc = dv::read_dv_data(t, in); rc != 0) return rc;
    // Contents "Income" with the addition "2003" becomes "Income, 2003".
    t.contents = t.contents.value_or("") + ", " + (added != nullptr ? added : "");
    set_language_file(langfile);
    return write_output(t, outfile, 0, true);
  });
}

// A first call loads the table and tries the exchange. If a value set must be chosen, the dialog
// stays open and the caller comes back with phase 5, which goes on with the input file remembered
// from the first call and ignores infile. Phases 4 and 6 cancel.
extern "C" int32_t ctvalues2003(const char* infile, const char* classdir, const char* outfile, int32_t phase,
                                const char* valueset_file, const char* options, char* domain_out) {
  return guarded(kOperationFailed, [&]() -> int32_t {
    State& s = state();
    if (phase == 4 || phase == 6) {
      close_dialog();
      return 0;
    }
    if (phase == 5) {
      if (s.infile.empty()) return kNoTableLoaded;
    } else if (int32_t rc = load(infile); rc != 0) {
      return rc;
    }
    char domain[dv::kDomainRoom] = {};
    const int32_t rc = ctvaluesweb(s.infile.c_str(), classdir, outfile, phase == 5 ? dv::kTextcodeContinue : 0,
                                   valueset_file, options, domain);
    // The one result that keeps the dialog open and fills domain_out. Any other, success or
    // failure, closes it below, and phase 5 is then refused until a new load.
    if (rc == dv::ops_code::kChooseValueSet) {
      copy_out(domain_out, domain);
      return rc;
    }
    close_dialog();
    return rc;
  });
}
