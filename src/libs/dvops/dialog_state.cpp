/*
 * Carries one dialog's table from file to result across separate calls, all working on the single
 * object that state() returns. load ends any earlier dialog, reads the metadata and leaves the
 * input open; ensure_cells later reads the cells from that same stream. replace_current swaps in
 * an operation's result, and write_output saves a table. The list functions turn host list boxes
 * into texts, positions and selection flags.
 */
#include "dialog_state.h"

#include <algorithm>
#include <cstring>

#include "model/reader.h"
#include "ops/title.h"
#include "platform/host.h"
#include "platform/profile.h"

namespace dv::dialog {

namespace {

constexpr int kTitleWidth = 72;
// Longest title word the language file gives.
constexpr size_t kTitleWordRoom = 60;
// Room a host gives for every text the library fills.
constexpr size_t kOutTextRoom = 1024;

}  // namespace

State& state() {
  static State s;
  return s;
}

// The language and message file names are left alone, so they outlast the load calls that pass
// through here. The registry and the slots do not, and have to be set up after loading.
void close_dialog() {
  State& s = state();
  s.input.close();
  s.current.reset();
  s.previous.reset();
  s.infile.clear();
  s.cells_loaded = false;
  s.flags.clear();
  s.request = OperationRequest{};
  s.registry.reset();
  s.calc = CalcState::idle;
  s.slot = 0;
  s.slot_domain.clear();
  s.slots.clear();
  s.catalogue_dir.clear();
  s.match_file.clear();
}

bool accepted_warning(int32_t rc) {
  // The ranges have gaps that count as failures: 116, 141, 161 and 180, for example, are refused.
  return rc == 105 || (rc >= 110 && rc <= 115) || rc == 117 || rc == 123 || rc == 124 || rc == 138 || rc == 140 ||
         (rc >= 142 && rc <= 156) || (rc >= 162 && rc <= 179) || (rc >= 181 && rc <= 188);
}

int32_t load(const char* infile, bool accept_warnings) {
  // Runs before the open, so a failed load also loses the former table. It clears s.infile as
  // well, so `infile` must not point into that string.
  close_dialog();
  State& s = state();
  if (infile == nullptr || !s.input.open(infile)) return kCannotOpen;
  auto t = std::make_unique<Table>();
  // The table stays local until the reading is accepted; on failure s.current remains empty.
  if (int32_t rc = metain(s.input, *t); rc != 0 && !(accept_warnings && accepted_warning(rc))) {
    s.input.close();
    return rc;
  }
  s.current = std::move(t);
  s.infile = infile;
  return 0;
}

int32_t ensure_cells() {
  State& s = state();
  // Also gives 0 when no table is loaded, so callers have to check s.current themselves.
  if (s.cells_loaded || !s.current) return 0;
  // A table that already has cells or a cell source must not be filled from the input again; it is
  // only marked as loaded.
  if (!s.current->cells.empty() || s.current->cell_source) {
    s.cells_loaded = true;
    return 0;
  }
  const int32_t rc = read_dv_data(*s.current, s.input);
  if (rc == 0) s.cells_loaded = true;
  return rc;
}

void set_language_file(const char* path) {
  State& s = state();
  s.language_file = path != nullptr ? path : "";
  // The last three characters are replaced, so "TEXT.LNG" gives "TEXT.MSG". A shorter name gives
  // no message file.
  s.message_file = s.language_file.size() >= 3 ? s.language_file.substr(0, s.language_file.size() - 3) + "MSG" : "";
}

std::string title_words() {
  const ProfileFile lang(state().language_file);
  return lang.get_string("Global", "and", "", kTitleWordRoom) + ";" +
         lang.get_string("Global", "by", "", kTitleWordRoom) + ";" +
         lang.get_string("Global", "distr", "", kTitleWordRoom);
}

int32_t find_variable(const Table& t, const char* name, const char* default_name) {
  const std::string n = name != nullptr ? name : "";
  // When the default name is asked for, only a variable without a name matches, even if another
  // one really bears that name. With a null default name, only named variables can be found.
  const bool unnamed = default_name != nullptr && n == default_name;
  for (size_t i = 0; i < t.variables.size(); ++i) {
    const Variable& v = t.variables[i];
    if (unnamed ? !v.name : (v.name && *v.name == n)) return static_cast<int32_t>(i);
  }
  return -1;
}

std::string shown_name(const Variable& v, const char* default_name) {
  if (v.name) return *v.name;
  return default_name != nullptr ? default_name : "";
}

void list_reset(intptr_t box) { send_list_message(box, LB_RESETCONTENT, 0, 0); }

void list_add(intptr_t box, const std::string& text) {
  send_list_message(box, LB_ADDSTRING, 0, reinterpret_cast<intptr_t>(text.c_str()));
}

int32_t list_count(intptr_t box) {
  const intptr_t n = send_list_message(box, LB_GETCOUNT, 0, 0);
  return n > 0 ? static_cast<int32_t>(std::min<intptr_t>(n, INT32_MAX)) : 0;
}

bool list_selected(intptr_t box, int32_t index) {
  // LB_GETSEL gives a negative number for a bad index, which must not count as selected.
  return send_list_message(box, LB_GETSEL, static_cast<uintptr_t>(index), 0) > 0;
}

int32_t list_focus(intptr_t box) {
  const intptr_t i = send_list_message(box, LB_GETCURSEL, 0, 0);
  return i >= 0 && i < list_count(box) ? static_cast<int32_t>(i) : -1;
}

std::string list_text(intptr_t box, int32_t index) {
  const intptr_t len = send_list_message(box, LB_GETTEXTLEN, static_cast<uintptr_t>(index), 0);
  if (len <= 0) return {};
  // LB_GETTEXTLEN does not count the closing zero, hence the extra byte; the resize below then
  // cuts the string at that zero.
  std::string buf(static_cast<size_t>(len) + 1, '\0');
  send_list_message(box, LB_GETTEXT, static_cast<uintptr_t>(index), reinterpret_cast<intptr_t>(buf.data()));
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

std::vector<std::string> list_texts(intptr_t box) {
  std::vector<std::string> texts;
  const int32_t n = list_count(box);
  for (int32_t i = 0; i < n; ++i) texts.push_back(list_text(box, i));
  return texts;
}

void list_value_texts(const Table& t, const intptr_t* boxes) {
  for (size_t i = 0; i < t.variables.size() && i < kSelectionStrings; ++i) {
    list_reset(boxes[i]);
    for (const Value& v : t.variables[i].values) list_add(boxes[i], v.text);
  }
}

SelectionFlags read_selections(const Table& t, const intptr_t* boxes) {
  SelectionFlags flags(t.variables.size());
  for (size_t i = 0; i < t.variables.size(); ++i) {
    flags[i].assign(t.variables[i].values.size(), 0);
    // Variables beyond the list boxes still get flags, all 0, so the result matches t.variables
    // index by index.
    if (i >= kSelectionStrings) continue;
    for (size_t k = 0; k < flags[i].size(); ++k)
      flags[i][k] = list_selected(boxes[i], static_cast<int32_t>(k)) ? 1 : 0;
  }
  return flags;
}

void copy_out(char* out, const std::string& text) {
  if (out == nullptr) return;
  // At most 1023 characters and the closing zero are written.
  const size_t n = std::min(text.size(), kOutTextRoom - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

int32_t write_output(Table& t, const char* outfile, int32_t secrecy, bool retitle) {
  if (retitle) build_title(t, kTitleWidth, title_words());
  return write_table_file(t, outfile, secrecy);
}

void replace_current(std::unique_ptr<Table> next) {
  State& s = state();
  s.previous = std::move(s.current);
  s.current = std::move(next);
  // The new table's cells do not come from the open input; without this mark ensure_cells could
  // read the old file's data into it.
  s.cells_loaded = true;
}

}  // namespace dv::dialog
