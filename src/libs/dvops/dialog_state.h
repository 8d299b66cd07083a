// The state the dialog exports of the operations library keep between the
// calls of one dialog, in one object, and the helpers every dialog uses:
// loading the current table, talking to the host's list boxes, the title
// words of the language file and writing the output table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/table.h"
#include "ops/operation.h"
#include "ops/selection_steps.h"
#include "ops/value_sets.h"
#include "platform/textio.h"

namespace dv::dialog {

// Results of the dialog exports besides those of the operations they run.
inline constexpr int32_t kCannotOpen = 400;
// The value sets of the classification directory do not match the table
// (added to the reader's result by the selection dialog).
inline constexpr int32_t kRegistryMismatch = 1000;
// The cell block of the selection result cannot be allocated.
inline constexpr int32_t kSelectionNoMemory = 801;
// A phase that works on the current table was called with no table loaded.
inline constexpr int32_t kNoTableLoaded = 802;
// The operation gave no table; the previous table is in force again.
inline constexpr int32_t kOperationFailed = 200;

// Where a bvalue dialog stands.
enum class CalcState : int32_t { idle = 0, loaded = 1, awaiting_text = 2 };

// One variable being aggregated by the srvalues dialog.
struct AggregationSlot {
  int32_t variable = -1;
  std::string path;  // the aggregation file
  std::optional<AggregationDef> def;
};

struct State {
  std::unique_ptr<Table> current;
  std::unique_ptr<Table> previous;
  std::string infile;
  // The input, kept open and standing just after "DATA=" while the cells of
  // `current` are still in the file.
  InStream input;
  bool cells_loaded = false;
  SelectionFlags flags;
  OperationRequest request;
  std::string language_file;
  std::string message_file;
  std::optional<std::vector<ValueSetEntry>> registry;
  CalcState calc = CalcState::idle;
  // srvalues: the slot being set up, its variable's DOMAIN, and each
  // slot's variable and prepared aggregation.
  int32_t slot = 0;
  std::string slot_domain;
  std::vector<AggregationSlot> slots;
  // tabsel: the folder of the table catalogue and the match table chosen from it.
  std::string catalogue_dir;
  std::string match_file;
};

// The one instance of the process.
State& state();

// Ends the dialog: closes the input, frees both tables, the flags, the
// request, the registry and the aggregation slots.
void close_dialog();

// Opens `infile` and reads its metadata into a new current table; the input
// stays open at the data section. A table still loaded is closed first.
// Returns 0, 400 or the reader's result (the file then closed again and the
// table freed). With `accept_warnings`, a reading that ended with one of the
// reader's warnings counts as success (0).
int32_t load(const char* infile, bool accept_warnings = false);

// True for the reader's warnings that leave a usable table.
bool accepted_warning(int32_t reader_result);

// Loads the cells of the current table from the open input when they are
// still there. Returns 0 or read_dv_data's code.
int32_t ensure_cells();

// Remembers the language file and derives the message file from it.
void set_language_file(const char* path);
// The title words of the language file ("and;by;distr").
std::string title_words();

// The variable named `name`: the variable without a name when `name`
// equals `default_name`, else the first variable of that name; -1 for none.
int32_t find_variable(const Table& t, const char* name, const char* default_name);
// A variable's name as listed: the default name for the variable without one.
std::string shown_name(const Variable& v, const char* default_name);

// List box traffic.
void list_reset(intptr_t box);
void list_add(intptr_t box, const std::string& text);
int32_t list_count(intptr_t box);
bool list_selected(intptr_t box, int32_t index);
int32_t list_focus(intptr_t box);
std::string list_text(intptr_t box, int32_t index);
std::vector<std::string> list_texts(intptr_t box);

// Fills list box i with the value texts of variable i (at most 16).
void list_value_texts(const Table& t, const intptr_t* boxes);
// Selection flags of the variables (at most 16) from LB_GETSEL of their list boxes.
SelectionFlags read_selections(const Table& t, const intptr_t* boxes);

// Copies `text` into a caller's buffer (no size is given by the interface:
// the host gives room for a statement text).
void copy_out(char* out, const std::string& text);

// Writes `t` (cells in memory) to `outfile` with a rebuilt title when
// `retitle`. Returns 0, 400 or the writer's code.
int32_t write_output(Table& t, const char* outfile, int32_t secrecy, bool retitle);

// Makes `next` the current table and keeps the one it replaces as previous.
void replace_current(std::unique_ptr<Table> next);

// Runs a dialog body, turning an escaping allocation failure into `oom`.
template <typename F>
int32_t guarded(int32_t oom, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return oom;
  }
}

}  // namespace dv::dialog
