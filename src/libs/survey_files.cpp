// The survey files (nsdkonv): the metadata read, the stub values checked,
// the data section streamed into the data file while the range of its
// numbers is tracked, then the variable file and the documentation file
// written from the metadata. The three files are written under temporary
// names and get their own names only when all three are complete, so a run
// that stops (for lack of space or a write error) leaves none of them.
//
// Every write lowers a budget of free bytes; the run stops with 300 when the
// budget falls below what the rest of the files needs.
#include "libs/survey_files.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "export/cell_decimals.h"
#include "export/data_tokens.h"
#include "export/number_text.h"
#include "export/rewrap.h"
#include "model/reader.h"
#include "model/table.h"
#include "platform/disk_space.h"
#include "platform/numbers.h"
#include "platform/pending_output.h"
#include "platform/textio.h"

namespace dv {

namespace {

using namespace survey_code;

constexpr const char* kEol = "\r\n";
// The text written for a cell without a number (a lone double quote in the
// data section, "." or ".." in a host's table); the range ignores it.
constexpr const char* kMissing = "999999999";
// Width of the note lines of the documentation file.
constexpr int kNoteWidth = 70;
// Widths of a short name and of a label in the variable file.
constexpr size_t kShortWidth = 20;
constexpr size_t kLabelWidth = 55;
// Free bytes the run needs before it starts writing.
constexpr int64_t kLeastStartBudget = 4000;
// While the data file is written: the budget each cell takes besides its
// text, and the least budget left after a cell.
constexpr int64_t kCellCost = 10;
constexpr int64_t kLeastDataBudget = 200;
// After the variable file's first part: the bytes still needed per stub
// value and per column; after the variable file: per stub value or column.
constexpr int64_t kNeedPerValue = 20;
constexpr int64_t kNeedPerColumn = 95;
constexpr int64_t kNeedPerEntry = 200;
// The least budget for the documentation file's blocks.
constexpr int64_t kLeastDocumentationBudget = 2000;

bool all_digits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string cut(const std::string& s, size_t width) { return s.substr(0, width); }

// The three outputs and the budget of the run.
struct SurveyRun {
  Table* t = nullptr;
  InStream* data = nullptr;  // the input's data section; null: the table's cells
  std::string name;          // the stub variable's name, or the default name
  int64_t budget = 0;
  double smallest = 0;
  double largest = 0;
  std::vector<std::string> short_names;  // per column, "K" and the heading codes
  std::vector<std::string> labels;       // per column, " " and the heading value texts
};

// Appends `piece` to `text` while `text` stays within `width` characters; a
// piece that does not fit is cut. False once the text is full.
bool append_within(std::string& text, const std::string& piece, size_t width) {
  if (text.size() >= width) return false;
  text += piece.substr(0, width - text.size());
  return text.size() < width;
}

// The short name and label of every column, in data order of the heading
// variables (the first varying slowest).
void name_columns(SurveyRun& r) {
  const Table& t = *r.t;
  const int64_t columns = heading_cell_count(t);
  const size_t first = has_heading(t) ? static_cast<size_t>(t.first_heading) : t.variables.size();
  for (int64_t c = 0; c < columns; ++c) {
    std::string short_name = "K", label = " ";
    bool short_open = true, label_open = true;
    int64_t rest = c, span = columns;
    for (size_t v = first; v < t.variables.size(); ++v) {
      const Variable& var = t.variables[v];
      span /= static_cast<int64_t>(var.values.size());
      const Value& value = var.values[static_cast<size_t>(rest / span)];
      rest %= span;
      const std::string gap = v == first ? "" : " ";
      if (short_open) short_open = append_within(short_name, gap + code_or_text(value), kShortWidth);
      if (label_open) label_open = append_within(label, gap + value.text, kLabelWidth);
    }
    r.short_names.push_back(std::move(short_name));
    r.labels.push_back(std::move(label));
  }
}

void track(SurveyRun& r, double v) {
  if (v < r.smallest) r.smallest = v;
  if (v > r.largest) r.largest = v;
}

// The text of the next cell of the input's data section: a quoted token
// (a data symbol) is "0", a lone double quote is missing; any other token
// is its number text with the cell's decimals. A cell past the end of the
// data section is "0".
std::string token_cell(SurveyRun& r, DataTokenReader& tokens, const CellDecimals& decimals,
                       const NumberStyle& style, int64_t row, int64_t column) {
  std::string token;
  if (!tokens.next(token)) return "0";
  if (token == "\"") return kMissing;
  if (token[0] == '"') return "0";
  const double v = parse_number(token);
  track(r, v);
  return number_text(v, decimals.decimals(row, column), style);
}

// The text of a host table's cell: "." and ".." are missing, anything else
// is printed with DECIMALS. A table without loaded cells gives 0.
std::string memory_cell(SurveyRun& r, int64_t position) {
  const CellArray& cells = r.t->cells;
  const double v = static_cast<size_t>(position) < cells.size() ? cells[static_cast<size_t>(position)] : 0.0;
  if (v == SYMBOL_DOT1 || v == SYMBOL_DOT2) return kMissing;
  track(r, v);
  return format_fixed(v, r.t->decimals);
}

// One record per stub value: the value text as a whole number, then every
// cell of its row after a blank. Returns 0, 300, or the fault of the input's
// data section.
int32_t write_data_file(SurveyRun& r, OutStream& out) {
  Table& t = *r.t;
  const int64_t columns = heading_cell_count(t);
  const CellDecimals decimals(t);
  const NumberStyle style{largest_precision(t), false, false};
  std::optional<DataTokenReader> tokens;
  if (r.data) tokens.emplace(*r.data, t);
  const std::vector<Value>& values = t.variables.front().values;
  for (size_t row = 0; row < values.size(); ++row) {
    const std::string key = std::to_string(std::strtoll(values[row].text.c_str(), nullptr, 10));
    out.write(key);
    r.budget -= static_cast<int64_t>(key.size());
    for (int64_t c = 0; c < columns; ++c) {
      const int64_t r64 = static_cast<int64_t>(row);
      const std::string cell = tokens ? token_cell(r, *tokens, decimals, style, r64, c)
                                      : memory_cell(r, r64 * columns + c);
      out.put(' ');
      out.write(cell);
      r.budget -= 2 + static_cast<int64_t>(cell.size()) + kCellCost;
      if (r.budget < kLeastDataBudget) return kNoDiskSpace;
    }
    out.write(kEol);
  }
  return tokens ? tokens->finish() : 0;
}

// A whole number of `v` with its fraction cut off.
std::string whole(double v) { return format_fixed(std::trunc(v), 0); }

void write_line(SurveyRun& r, OutStream& out, const std::string& line) {
  out.write(line);
  out.write(kEol);
  r.budget -= static_cast<int64_t>(line.size()) + 2;
}

// The variable file's first part: the stub variable and its values.
void write_variable_list(SurveyRun& r, OutStream& out) {
  write_line(r, out, "+");
  // Appended piece by piece: GCC 12 warns of a false overlap in "D" + a temporary.
  std::string head = "D";
  head += cut(r.name, kShortWidth);
  head += ": ";
  head += cut(r.name, kLabelWidth);
  write_line(r, out, head);
  for (const Value& v : r.t->variables.front().values)
    write_line(r, out, cut(v.text, kShortWidth) + " " + cut(code_or_text(v), kLabelWidth));
  write_line(r, out, "9999 #");
}

// One block per column: its names, the range of the data file's numbers and
// DECIMALS.
void write_column_blocks(SurveyRun& r, OutStream& out) {
  const double low = r.smallest < 0 ? r.smallest - 1 : r.smallest;
  const std::string minimum = whole(low), maximum = whole(r.largest + 1);
  const std::string decimals = std::to_string(r.t->decimals);
  for (size_t c = 0; c < r.labels.size(); ++c) {
    write_line(r, out, "+");
    write_line(r, out, r.short_names[c] + ":" + r.labels[c]);
    write_line(r, out, minimum);
    write_line(r, out, maximum);
    write_line(r, out, decimals);
    write_line(r, out, "999999999 #");
  }
}

// Note lines, the first after `prefix`; a final "#" becomes a blank.
void write_notes(OutStream& out, const TextList& lines, const std::string& prefix) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (!line.empty() && line.back() == '#') line.back() = ' ';
    if (i == 0) out.write(prefix);
    out.write(line);
    out.write(kEol);
  }
}

// The notes of the table, of every variable and of every value, and UNITS.
void write_all_notes(SurveyRun& r, OutStream& out) {
  const Table& t = *r.t;
  write_notes(out, t.title, "");
  write_notes(out, t.notex, "");
  write_notes(out, t.note, "");
  for (const Variable& v : t.variables) {
    const std::string name = v.name.value_or(r.name);
    write_notes(out, v.notex, name + ": ");
    write_notes(out, v.note, name + ": ");
  }
  for (const Variable& v : t.variables) {
    const std::string name = v.name.value_or(r.name);
    for (const Value& value : v.values) write_notes(out, value.valuenote, name + "=" + value.text + ": ");
  }
  if (t.units && *t.units != "?") {
    out.write(*t.units);
    out.write(kEol);
  }
}

// The documentation file's blocks, one per column: its label and the notes.
void write_documentation_blocks(SurveyRun& r, OutStream& out) {
  for (const std::string& label : r.labels) {
    out.write("+");
    out.write(kEol);
    out.write(label);
    out.write(kEol);
    write_all_notes(r, out);
  }
}

// The table's checks: one stub variable whose value texts are all digits.
int32_t check_table(const Table& t, bool from_file) {
  if (stub_count(t) != 1) return from_file ? kFileTableNotOneStub : kHostTableNotOneStub;
  for (const Value& v : t.variables.front().values)
    if (!all_digits(v.text)) return from_file ? kFileStubNotDigits : kHostStubNotDigits;
  return 0;
}

int32_t write_files(SurveyRun& r, const std::string& outfile) {
  const SurveyNames names = survey_names(outfile);
  const Table& t = *r.t;
  const int64_t stub_values = static_cast<int64_t>(t.variables.front().values.size());
  const int64_t columns = heading_cell_count(t);

  r.budget = survey_free_bytes(outfile);
  if (r.budget < kLeastStartBudget) return kNoDiskSpace;

  PendingOutput data(names.data);
  if (!data.open(OutStream::Mode::Binary)) return kCannotOpen;
  if (const int32_t rc = write_data_file(r, data.stream()); rc != 0) return rc;

  PendingOutput variables(names.variables);
  if (!variables.open(OutStream::Mode::Binary)) return kCannotOpen;
  write_variable_list(r, variables.stream());
  if (r.budget < kNeedPerValue * stub_values + kNeedPerColumn * columns) return kNoDiskSpace;
  name_columns(r);
  write_column_blocks(r, variables.stream());

  // The free space is read again: the files written so far are still
  // being buffered, so the disk's figure alone decides.
  r.budget = survey_free_bytes(outfile);
  if (r.budget < kNeedPerEntry * (stub_values + columns)) return kNoDiskSpace;

  PendingOutput documentation(names.documentation);
  if (!documentation.open(OutStream::Mode::Binary)) return kCannotOpen;
  write_line(r, documentation.stream(), "+");
  write_line(r, documentation.stream(), cut(r.name, kShortWidth) + ": " + cut(r.name, kLabelWidth));
  if (r.budget < kLeastDocumentationBudget) return kNoDiskSpace;
  write_documentation_blocks(r, documentation.stream());

  if (!data.stream().ok() || !variables.stream().ok() || !documentation.stream().ok()) return kWriteFailed;
  if (!data.commit()) return kWriteFailed;
  if (!variables.commit()) {
    remove_regular_file(names.data);
    return kWriteFailed;
  }
  if (!documentation.commit()) {
    remove_regular_file(names.data);
    remove_regular_file(names.variables);
    return kWriteFailed;
  }
  return 0;
}

}  // namespace

SurveyNames survey_names(const std::string& outfile) {
  const size_t slash = outfile.find_last_of("/\\");
  const size_t dot = outfile.rfind('.');
  const bool has_dot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = has_dot ? outfile.substr(0, dot) : outfile;
  return {outfile, stem + ".VAR", stem + ".DOK"};
}

int64_t survey_free_bytes(const std::string& outfile) {
  if (const char* forced = std::getenv("DV_SURVEY_FREE_BYTES")) return std::strtoll(forced, nullptr, 10);
  const size_t slash = outfile.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : outfile.substr(0, slash);
  const std::optional<DiskSpace> space = disk_space(folder);
  if (!space) return 0;
  return space->free_bytes > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX
                                                               : static_cast<int64_t>(space->free_bytes);
}

int32_t write_survey_files(const char* infile, const char* outfile, const char* default_name, Table* table) {
  InStream in;
  Table own;
  SurveyRun r;
  if (infile != nullptr) {
    if (!in.open(infile)) return kCannotOpen;
    if (const int32_t rc = metain(in, own); rc != 0) return rc;
    rewrap_notes_plain(own, kNoteWidth);
    r.t = &own;
    r.data = &in;
  } else {
    if (table == nullptr) return kCannotOpen;
    r.t = table;
  }
  if (const int32_t rc = check_table(*r.t, infile != nullptr); rc != 0) return rc;
  if (outfile == nullptr) return kCannotOpen;
  compute_cell_count(*r.t);
  r.name = r.t->variables.front().name.value_or(default_name != nullptr ? default_name : "");
  return write_files(r, outfile);
}

}  // namespace dv
