// The selection dialog (getvalue), the code listing (getcodes) and the
// elimination text lookup (zoomvar).
#include <string>

#include "dialog_state.h"
#include "dvops.h"
#include "model/reader.h"
#include "ops/value_sets.h"

namespace dv::dialog {
namespace {

// Runs a variable selection over one table that state() keeps between calls. A getvalue call with
// phase 0 or below loads the table and fills the caller's list boxes. A later call reads the
// choices back from those boxes, computes the reduced table, makes it current and writes it, and
// phase 3 closes the dialog. Selecting before a load returns kNoTableLoaded, and zoomvar answers
// from the same current table, so it too depends on an earlier load.
constexpr int32_t kMaxListBoxes = 16;

// A variable without a selected value is eliminated: by its ELIMINATION
// value or by summing (ELIMINATION=YES). Returns the 1-based position of the
// first one that can be neither, or 0.
int32_t first_not_eliminable(const Table& t, const SelectionFlags& flags) {
  // flags is indexed in step with t.variables, so it must hold an entry for each variable. An
  // entry without a 1 counts as nothing selected.
  for (size_t i = 0; i < t.variables.size(); ++i) {
    bool any = false;
    for (int32_t f : flags[i]) any = any || f == 1;
    const Variable& v = t.variables[i];
    if (!any && v.elimination_value == kNoValue && v.elimination_yes == 0) return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

// "1 " ELIMINATION value, "2 " ELIMINATION=YES, "3 " neither, per variable;
// then ";name;levels" for every variable with hierarchies.
std::string type_text(const Table& t) {
  // For example, three variables with an elimination value, ELIMINATION=YES and neither, the
  // second named "age" with hierarchies and 2 open levels, give "1 2 3 ;age;2".
  std::string text;
  for (const Variable& v : t.variables)
    text += v.elimination_value != kNoValue ? "1 " : v.elimination_yes != 0 ? "2 " : "3 ";
  for (const Variable& v : t.variables)
    if (v.has_hierarchy != 0) {
      text += ';';
      text += v.name.value_or("");
      text += ';';
      text += std::to_string(v.hierarchy_levels_open);
    }
  return text;
}

// The registry matches when every variable with a DOMAIN finds a value set of it.
bool registry_matches(const Table& t, const std::vector<ValueSetEntry>& registry) {
  for (const Variable& v : t.variables) {
    // A variable without a domain sets no condition, so a table with no domains matches even an
    // empty registry.
    if (!v.domain) continue;
    bool found = false;
    for (const ValueSetEntry& e : registry) found = found || lower_domain(e.domain) == lower_domain(*v.domain);
    if (!found) return false;
  }
  return true;
}

int32_t getvalue_load(const char* infile, const char* classdir, const char* langfile, const intptr_t* boxes,
                      char* type_out, const char* language) {
  State& s = state();
  // The directory, language file and language are set before load() runs. A null classdir clears
  // the directory, while a null or empty language keeps the one requested earlier.
  classification_directory() = classdir != nullptr ? classdir : "";
  set_language_file(langfile);
  if (language != nullptr && language[0] != '\0') reader_settings().requested_language = language;
  if (int32_t rc = load(infile); rc != 0) return rc;
  s.registry = varreg_struct();
  // A missing or unmatched registry does not stop the load: the lists and the type text are still
  // filled, and the code is returned at the end.
  const int32_t extra = s.registry && registry_matches(*s.current, *s.registry) ? 0 : kRegistryMismatch;
  s.flags = dv::SelectionFlags(s.current->variables.size());
  list_value_texts(*s.current, boxes);
  copy_out(type_out, type_text(*s.current));
  return extra;
}

int32_t getvalue_select(const char* outfile, const intptr_t* boxes, int32_t secrecy) {
  State& s = state();
  if (!s.current) return kNoTableLoaded;
  s.flags = read_selections(*s.current, boxes);
  // A positive result here is the 1-based position of the variable that still needs a selection.
  if (int32_t pos = first_not_eliminable(*s.current, s.flags); pos != 0) return pos;
  s.request = selection_request(*s.current, s.flags);
  if (s.request.items.empty()) return 1;
  // The cells are loaded once, so that the table stays whole for another
  // choice when this selection fails.
  if (int32_t rc = ensure_cells(); rc != 0) return rc == kCellsTooLarge ? kSelectionNoMemory : rc;
  // The result goes into a separate table and is checked before it replaces the current one.
  std::unique_ptr<Table> selected = berakna(*s.current, s.request, nullptr);
  if (!selected || selected->variables.empty()) return 1;
  // From here the reduced table is the current one, which later select and zoomvar calls work on.
  replace_current(std::move(selected));
  return write_output(*s.current, outfile, secrecy, true);
}

}  // namespace
}  // namespace dv::dialog

using namespace dv::dialog;

extern "C" int32_t getvalue(const char* infile, const char* outfile, const char* classdir, const char* langfile,
                            int32_t phase, intptr_t lb1, intptr_t lb2, intptr_t lb3, intptr_t lb4, intptr_t lb5,
                            intptr_t lb6, intptr_t lb7, intptr_t lb8, intptr_t lb9, intptr_t lb10, intptr_t lb11,
                            intptr_t lb12, intptr_t lb13, intptr_t lb14, intptr_t lb15, intptr_t lb16,
                            char* type_text_out, int32_t secrecy, const char* language) {
  const intptr_t boxes[kMaxListBoxes] = {lb1, lb2,  lb3,  lb4,  lb5,  lb6,  lb7,  lb8,
                                         lb9, lb10, lb11, lb12, lb13, lb14, lb15, lb16};
  return guarded(kOperationFailed, [&] {
    // Any phase above 0 other than 3 is a selection.
    if (phase <= 0) return getvalue_load(infile, classdir, langfile, boxes, type_text_out, language);
    if (phase == 3) {
      close_dialog();
      return 0;
    }
    return getvalue_select(outfile, boxes, secrecy);
  });
}

extern "C" int32_t getcodes(const char* infile, intptr_t lb1, intptr_t lb2, intptr_t lb3, intptr_t lb4,
                            intptr_t lb5, intptr_t lb6, intptr_t lb7, intptr_t lb8, intptr_t lb9, intptr_t lb10,
                            intptr_t lb11, intptr_t lb12, intptr_t lb13, intptr_t lb14, intptr_t lb15,
                            intptr_t lb16) {
  const intptr_t boxes[kMaxListBoxes] = {lb1, lb2,  lb3,  lb4,  lb5,  lb6,  lb7,  lb8,
                                         lb9, lb10, lb11, lb12, lb13, lb14, lb15, lb16};
  return guarded(kOperationFailed, [&]() -> int32_t {
    // getcodes reads a table of its own: the dialog's current table stays.
    dv::InStream in;
    if (infile == nullptr || !in.open(infile)) return kCannotOpen;
    dv::Table t;
    const int32_t rc = dv::metain(in, t);
    if (rc != 0 && !accepted_warning(rc)) return rc;
    // Variables beyond the sixteenth have no list box and are passed over.
    for (size_t i = 0; i < t.variables.size() && i < kMaxListBoxes; ++i) {
      const dv::Variable& v = t.variables[i];
      // The first value decides for the whole variable: without a code there, nothing is listed. A
      // later value without a code adds an empty line, which keeps the lines in step with the
      // values.
      if (v.values.empty() || !v.values[0].code) continue;
      for (const dv::Value& val : v.values) list_add(boxes[i], val.code.value_or(""));
    }
    return 0;
  });
}

extern "C" int32_t zoomvar(const char* variable, char* result) {
  return guarded(0, [&] {
    const State& s = state();
    if (!s.current) return 0;
    const int32_t i = find_variable(*s.current, variable, nullptr);
    if (i < 0) return 0;
    const dv::Variable& v = s.current->variables[static_cast<size_t>(i)];
    // The return value is 0 whether or not a text was found; result is written only when the
    // elimination value is a valid index into the values.
    if (v.elimination_value != dv::kNoValue && static_cast<size_t>(v.elimination_value) < v.values.size())
      copy_out(result, v.values[static_cast<size_t>(v.elimination_value)].text);
    return 0;
  });
}
