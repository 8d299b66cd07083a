// Lotus worksheet export: the window and column widths, then the title,
// heading rows, data rows and notes, cell by cell through the WKS writer's
// formatted cell writer, streaming the data section once.
#include "export/lotus.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/cell_decimals.h"
#include "export/data_tokens.h"
#include "export/export_codes.h"
#include "export/number_text.h"
#include "export/rewrap.h"
#include "export/streamed_cells.h"
#include "export/symbols.h"
#include "filewriters/wks_writer.h"
#include "model/table.h"
#include "platform/numbers.h"
#include "platform/pending_output.h"

namespace dv {

namespace {

// Width of every column in the window record, and its cell format.
constexpr int32_t kColumnWidth = 10;
constexpr char kWindowFormat = static_cast<char>(0xF1);
// Line widths of the rewrapped notes and cell notes.
constexpr int kNoteWidth = 70;
constexpr int kCellNoteWidth = 60;

// A text as the sheet shows it: the OEM forms of å, ä, ö, Å, Ä and Ö replaced
// by their ANSI forms.
std::string sheet_text(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    switch (static_cast<unsigned char>(c)) {
      case 0x86: c = static_cast<char>(0xE5); break;
      case 0x84: c = static_cast<char>(0xE4); break;
      case 0x94: c = static_cast<char>(0xF6); break;
      case 0x8F: c = static_cast<char>(0xC5); break;
      case 0x8E: c = static_cast<char>(0xC4); break;
      case 0x99: c = static_cast<char>(0xD6); break;
      default: break;
    }
  }
  return out;
}

// A title or note line: a final "#" is written as a blank.
std::string line_text(std::string_view s) {
  std::string out = sheet_text(s);
  if (!out.empty() && out.back() == '#') out.back() = ' ';
  return out;
}

// Symbol number (1..8: "." to "......." and "-") of a quoted data token, 0
// for any other token.
int quoted_symbol(std::string_view token) {
  if (token.size() < 2 || token.front() != '"' || token.back() != '"') return 0;
  const std::string_view inner = token.substr(1, token.size() - 2);
  for (int k = 1; k <= 8; ++k)
    if (inner == symbol_text(k)) return k;
  return 0;
}

// Field k of the symbol list when the list has one.
std::optional<std::string> list_entry(std::string_view list, int k) {
  if (k < 1 || std::count(list.begin(), list.end(), ';') < k - 1) return std::nullopt;
  return symbol_list_field(list, k);
}

class Sheet {
 public:
  Sheet(Table& t, WksFile& w, std::string symbols, InStream* data)
      : t_(t), w_(w), symbols_(std::move(symbols)), decimals_(t) {
    if (data) reader_.emplace(*data, t);
    for (size_t i = 0; i < t.variables.size(); ++i) {
      const bool heading = t.first_heading >= 0 && static_cast<int32_t>(i) >= t.first_heading;
      (heading ? heading_ : stub_).push_back(i);
    }
    style_.largest_decimals = largest_precision(t);
    title_ = t.description_default == 1 && !t.description.empty() ? &t.description : &t.title;
  }

  // Writes every part; the first writer error, or 0.
  int32_t write() {
    write_window();
    write_title();
    const int32_t title_rows = static_cast<int32_t>(title_->size());
    if (!heading_.empty()) write_headings(0, static_cast<int32_t>(stub_.size()), title_rows + 1);
    row_ = title_rows + static_cast<int32_t>(heading_.size()) + 1;
    if (stub_.empty()) {
      write_cells();
    } else {
      write_rows(0);
    }
    write_notes();
    return error_;
  }
  // Reads what is left of the data section and checks it: kOk, or the
  // fault of the data section (none without one).
  int32_t finish() { return reader_ ? reader_->finish() : kOk; }

 private:
  void keep(int32_t r) {
    if (r != 0 && error_ == 0) error_ = r;
  }

  // A left-aligned label (the label prefix rule of "%-s").
  void label(int32_t column, int32_t row, const std::string& text) {
    keep(wks_printf(w_, column, row, column, "%-s", {std::string_view(text)}));
  }
  // A right-aligned label ("%s").
  void right_label(int32_t column, int32_t row, const std::string& text) {
    keep(wks_printf(w_, column, row, column, "%s", {std::string_view(text)}));
  }

  // The window with the cursor on the first data cell, and the widths of the
  // stub columns: the longest value text plus 1 (6 for no text at all).
  void write_window() {
    const int32_t s = static_cast<int32_t>(stub_.size());
    const int32_t first_data_row = static_cast<int32_t>(title_->size() + heading_.size()) + 1;
    keep(wks_window(w_, kColumnWidth, kWindowFormat, 0, 0, s, first_data_row));
    // Column widths exist for the first 256 columns only.
    for (int32_t i = 0; i < s && i <= 255; ++i) {
      size_t longest = 0;
      for (const Value& v : t_.variables[stub_[static_cast<size_t>(i)]].values) {
        longest = std::max(longest, v.text.size());
      }
      keep(wks_column_width(w_, i, longest == 0 ? 6 : static_cast<int32_t>(longest) + 1));
    }
  }

  // One title line per row from row 0, in column 0.
  void write_title() {
    int32_t row = 0;
    for (const std::string& line : *title_) label(0, row++, line_text(line));
  }

  // Heading variable k's values from `column` in row `row`: after each
  // value, the next variable's values below it, and the next value to the
  // right of that block.
  void write_headings(size_t k, int32_t column, int32_t row) {
    const Variable& h = t_.variables[heading_[k]];
    for (const Value& v : h.values) {
      label(column, row, sheet_text(v.text));
      if (k + 1 < heading_.size()) write_headings(k + 1, column, row + 1);
      column += static_cast<int32_t>(h.stride);
    }
  }

  // Stub variable k's value labels in column k: the first row of each value's
  // block; at the last stub variable the row's cells follow.
  void write_rows(size_t k) {
    const Variable& v = t_.variables[stub_[k]];
    for (const Value& val : v.values) {
      label(static_cast<int32_t>(k), row_, sheet_text(val.text));
      if (k + 1 < stub_.size()) {
        write_rows(k + 1);
      } else {
        write_cells();
      }
    }
  }

  // The row's cells from the first column after the stub, then the next row.
  void write_cells() {
    const int64_t columns = decimals_.column_count();
    for (int64_t c = 0; c < columns; ++c) write_cell(static_cast<int32_t>(stub_.size() + c));
    ++row_;
  }

  // One cell: a data symbol as its right-aligned text from the symbol list
  // (the number 0 when the list has no text for it), a number as its number
  // text read back; a cell the data section does not reach is 0.
  void write_cell(int32_t column) {
    const int64_t position = position_++;
    double number = 0;
    int symbol = 0;
    if (reader_) {
      if (!ended_ && reader_->next(token_)) {
        if (token_[0] == '"') {
          symbol = quoted_symbol(token_);
        } else {
          number = parse_number(token_);
        }
      } else {
        ended_ = true;
      }
    } else if (static_cast<size_t>(position) < t_.cells.size()) {
      number = t_.cells[static_cast<size_t>(position)];
      symbol = symbol_of(number);
    }
    if (symbol != 0) {
      if (const auto text = list_entry(symbols_, symbol)) {
        right_label(column, row_, *text);
      } else {
        keep(wks_number(w_, ' ', column, row_, 0));
      }
      return;
    }
    char buf[kNumberTextBufSize];
    const size_t n = number_text(buf, number, decimals_.decimals_at(position), style_);
    keep(wks_number(w_, ' ', column, row_, parse_number(std::string_view(buf, n))));
  }

  // A block of lines in column 0 with an empty row before and after it,
  // led by a caption row when one is given.
  void block(const TextList& lines, const std::string* caption = nullptr) {
    ++row_;
    if (caption) label(0, row_++, sheet_text(*caption));
    for (const std::string& line : lines) label(0, row_++, line_text(line));
    ++row_;
  }

  // The table's notes, each variable's and each value's notes, then the cell
  // notes: mandatory ones first, then optional ones.
  void write_notes() {
    if (!t_.notex.empty()) block(t_.notex);
    if (!t_.note.empty()) block(t_.note);
    for (const Variable& v : t_.variables) {
      const std::string name = v.name.value_or("");
      if (!v.notex.empty()) block(v.notex, &name);
      if (!v.note.empty()) block(v.note, &name);
      for (const Value& val : v.values) {
        if (!val.valuenotex.empty()) block(val.valuenotex, &val.text);
        if (!val.valuenote.empty()) block(val.valuenote, &val.text);
      }
    }
    write_cell_notes(t_.cellnotex_texts, &Variable::cellnotex_refs);
    write_cell_notes(t_.cellnote_texts, &Variable::cellnote_refs);
  }

  // Each cell note: for every variable whose reference names one value, an
  // empty row, the variable's name and the value's text; then the note
  // rewrapped to 60 characters as a block.
  void write_cell_notes(const TextList& notes, std::vector<ValueRef> Variable::*refs) {
    for (size_t i = 0; i < notes.size(); ++i) {
      for (const Variable& v : t_.variables) {
        const std::vector<ValueRef>& r = v.*refs;
        if (i >= r.size() || r[i] == kAnyValue || r[i] < 0 || static_cast<size_t>(r[i]) >= v.values.size()) continue;
        ++row_;
        label(0, row_++, sheet_text(v.name.value_or("")));
        label(0, row_++, sheet_text(v.values[static_cast<size_t>(r[i])].text));
      }
      block(rewrap_text(TextList{notes[i]}, kCellNoteWidth, true));
    }
  }

  Table& t_;
  WksFile& w_;
  std::string symbols_;
  CellDecimals decimals_;
  NumberStyle style_;
  std::vector<size_t> stub_, heading_;
  const TextList* title_ = nullptr;
  std::optional<DataTokenReader> reader_;
  std::string token_;
  bool ended_ = false;
  int64_t position_ = 0;
  int32_t row_ = 0;
  int32_t error_ = 0;
};

int32_t export_lotus(const char* infile, const char* outfile, Table* given, const char* symbols) {
  StreamedInput input;
  if (const int32_t r = input.open(infile, given); r != kOk) return r;
  Table& t = input.table();
  rewrap_notes_plain(t, kNoteWidth);
  std::string list = table_has_symbol_texts(t) ? table_symbol_list(t) : std::string(symbols ? symbols : "");
  if (!outfile) return export_code::kCannotOpen;

  const std::string path = outfile;
  WksFile w;
  const int32_t created = wks_create(w, path);
  if (created == wks_error::kCreate || created == wks_error::kBothNamesEmpty) return export_code::kCannotOpen;
  int32_t written = created;
  int32_t fault = kOk;
  if (written == 0) {
    Sheet sheet(t, w, std::move(list), input.has_data() ? &input.stream() : nullptr);
    written = sheet.write();
    fault = sheet.finish();
  }
  const int32_t closed = wks_close(w);
  if (written != 0 || closed != 0 || fault != kOk) {
    remove_regular_file(path);
    return fault != kOk ? fault : export_code::kWriteFailed;
  }
  return kOk;
}

}  // namespace

}  // namespace dv

extern "C" int32_t lotkonv(const char* infile, const char* outfile, dv::Table* table, const char* symbols) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  try {
    return dv::export_lotus(infile, outfile, table, symbols);
  } catch (const std::bad_alloc&) {
    return dv::export_code::kOutOfMemory;
  }
}
