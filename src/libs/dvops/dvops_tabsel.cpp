// The file calculation dialog (tabsel): the tables of a catalogue that fit
// the current table are offered, one is chosen, the new texts are asked for
// and the calculation is written.
#include <string>

#include "dialog_state.h"
#include "dvops.h"
#include "model/reader.h"
#include "ops/filecalc.h"
#include "ops/result_codes.h"
#include "ops/table_catalogue.h"
#include "ops/tabsel.h"
#include "platform/host.h"

namespace dv::dialog {
namespace {

// Types of a tabsel call.
constexpr int32_t kTypeCalculate = 1;  // the new texts are given: calculate with the chosen table
constexpr int32_t kTypeChoose = 2;     // the focused entry names the match table
constexpr int32_t kTypeClose = 3;
constexpr int32_t kTypeConstant = 4;   // calculate with the constant

// What the host asks for after the choice of the match table.
constexpr int32_t kAskVariable = 81;          // the new variable's name and values
constexpr int32_t kAskValueWithUnits = 82;    // the new value text; the table has UNITS
constexpr int32_t kAskValueWithoutUnits = 84; // the new value text; the table has none

std::string in_folder(const std::string& dir, const std::string& file) {
  if (dir.empty()) return file;
  const char last = dir.back();
  return last == '/' || last == '\\' ? dir + file : dir + "/" + file;
}

// A catalogued table fits when the calculation or merge could combine it
// with the current table: the same test the file calculation makes.
bool fits(const Table& m, const std::string& path, int32_t option) {
  InStream in;
  Table t;
  if (!in.open(path) || metain(in, t) != 0) return false;
  const bool merge = option > 60;
  if (!merge && !m.units) return false;
  const int32_t code = compare_structure(m, t, merge ? static_cast<char>(option) : 'G');
  return merge ? code <= fit::kLastFitting : code <= fit::kBothOrders;
}

int32_t start(const char* catalogue_dir, const char* infile, intptr_t box, int32_t option) {
  State& s = state();
  free_table_catalogue();
  if (int32_t rc = load(infile); rc != 0) return rc;
  s.catalogue_dir = catalogue_dir != nullptr ? catalogue_dir : "";
  if (read_table_catalogue(s.catalogue_dir) != kCatalogueRead) return kCannotOpen;
  list_reset(box);
  bool any = false;
  for (const CatalogueEntry& e : table_catalogue()) {
    if (!fits(*s.current, in_folder(s.catalogue_dir, e.file), option)) continue;
    list_add(box, e.file + "\t" + e.title);
    any = true;
  }
  return any ? 0 : ops_code::kMatchDoesNotFit;
}

int32_t choose(intptr_t box, const char* mode) {
  State& s = state();
  const int32_t focus = list_focus(box);
  if (focus < 0) return ops_code::kMatchDoesNotFit;
  const std::string entry = list_text(box, focus);
  s.match_file = in_folder(s.catalogue_dir, entry.substr(0, entry.find('\t')));
  const char letter = mode != nullptr ? mode[0] : '\0';
  if (letter == 'm') return kAskVariable;
  if (letter == 'u') return s.current->units ? kAskValueWithUnits : kAskValueWithoutUnits;
  show_message("Error muvde", "atber.c");
  return kOperationFailed;
}

}  // namespace
}  // namespace dv::dialog

using namespace dv::dialog;

extern "C" int32_t tabsel(const char* catalogue_dir, const char* infile, const char* outfile, int32_t type,
                          intptr_t box, int32_t option, const char* langfile, const char* new_name,
                          const char* new_value1, const char* new_value2, const char* new_value3,
                          const char* constant, const char* mode) {
  return guarded(kOperationFailed, [&]() -> int32_t {
    State& s = state();
    if (type == kTypeClose) {
      close_dialog();
      dv::free_table_catalogue();
      return 0;
    }
    if (type < kTypeCalculate || type > kTypeConstant) {
      set_language_file(langfile);
      return start(catalogue_dir, infile, box, option);
    }
    if (!s.current) return kNoTableLoaded;
    if (type == kTypeChoose) return choose(box, mode);
    if (type == kTypeCalculate && s.match_file.empty()) return dv::ops_code::kMatchDoesNotFit;
    // The calculation runs on the loaded table's file; a failure leaves the
    // dialog's table in force for another try.
    const int32_t rc = tabselweb(s.infile.c_str(), outfile, type == kTypeConstant ? 1 : 0, s.match_file.c_str(),
                                 option, "", new_name, new_value1, new_value2, new_value3, constant, mode);
    return rc;
  });
}
