// The worksheet export: the metadata read, the size of the sheet checked,
// then the title, the heading values, the stub values with each row's cells
// streamed from the data section as they are written, and the notes part.
#include "export/worksheet.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/cell_decimals.h"
#include "export/data_tokens.h"
#include "export/export_codes.h"
#include "export/labels.h"
#include "export/marks.h"
#include "export/number_text.h"
#include "export/rewrap.h"
#include "export/streamed_cells.h"
#include "export/symbols.h"
#include "export/worksheet_internal.h"
#include "platform/numbers.h"
#include "platform/pending_output.h"

namespace dv::sheet {

namespace {

// Width of the lines of the table's notes.
constexpr int kNoteWidth = 70;
// Widths of stub columns, in characters: of a variable whose values have no
// text length recorded, and of the code column of a variable in two columns.
constexpr int32_t kNarrowColumn = 6;
constexpr int32_t kCodeColumn = 10;

struct Options {
  std::string symbols;
  int32_t double_column = 0;
  int32_t complete_info = 0;
  std::string label_file;
  bool data_note = false;
  int32_t rounding = 0;
  bool full_precision = false;
};

// A stub variable asked for in two columns (code and text): by the double
// column choice, and not shown by its text alone.
bool doubled(const Variable& v, int32_t double_column) {
  return (double_column == 1 || (double_column == 2 && v.doublecolumn == 1)) && v.prestext != 0;
}
// A stub variable that takes two columns: doubled, and its first value has a code.
bool two_columns(const Variable& v, int32_t double_column) {
  return doubled(v, double_column) && !v.values.empty() && has_code(v.values.front());
}

// Label of a heading or stub value by its PRESTEXT: code and text, text and
// code, or the text.
std::string value_label(const Variable& v, const Value& val) {
  const std::string code = val.code.value_or("");
  if (v.prestext == 2) return code + " " + val.text;
  if (v.prestext == 3) return val.text + " " + code;
  return val.text;
}

// Symbol number (1..8, as symbol_text numbers them) of a quoted data token,
// 0 for any other quoted token.
int quoted_symbol(std::string_view token) {
  if (token.size() < 2 || token.front() != '"' || token.back() != '"') return 0;
  const std::string_view inner = token.substr(1, token.size() - 2);
  for (int k = 1; k <= 8; ++k)
    if (inner == symbol_text(k)) return k;
  return 0;
}

// True when the symbol list has field k (at least k - 1 ";").
bool has_field(std::string_view list, int k) {
  int separators = 0;
  for (char ch : list) separators += ch == ';';
  return separators >= k - 1;
}

// A plain decimal token whose number text with `decimals` decimals reads
// back as the token's own value: a sign, at most 15 digits and at most
// `decimals` (at most 6) of them after the point. Its text is then the token
// with zeros appended (no tie: the digits beyond are all zero), so the value
// is written without forming the text. The value is the digits as an integer
// (exact below 2^53) divided by a power of ten (exact), which the division
// rounds correctly, as reading the token does. False for any other token.
bool plain_decimal(std::string_view token, int decimals, double& value) {
  if (decimals > 6) return false;
  const bool negative = token[0] == '-';
  size_t i = negative || token[0] == '+' ? 1 : 0;
  int64_t mantissa = 0;
  int digits = 0, after_point = -1;
  for (; i < token.size(); ++i) {
    const char ch = token[i];
    if (ch >= '0' && ch <= '9') {
      if (++digits > 15) return false;
      mantissa = mantissa * 10 + (ch - '0');
      if (after_point >= 0 && ++after_point > decimals) return false;
    } else if (ch == '.' && after_point < 0) {
      after_point = 0;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  const double v = static_cast<double>(mantissa) / kPow10[after_point < 0 ? 0 : after_point];
  value = negative ? -v : v;
  return true;
}

// A title line: the text, its final "#" shown as a blank.
std::string title_line(const std::string& line) {
  if (line.empty() || line.back() != '#') return line;
  return line.substr(0, line.size() - 1) + " ";
}

// The rows and columns the sheet takes, figured before anything is written.
struct Layout {
  const TextList* title = nullptr;
  int64_t heading_rows = 0;
  int64_t first_data_row = 0;
  int64_t stub_columns = 0;
  int64_t data_rows = 1;       // rows of cells
  int64_t cells_per_row = 1;   // C
  int64_t columns_per_cell = 1;  // 2 with a marker column
};

Layout compute_layout(const Table& t, const Options& opt, bool markers) {
  Layout l;
  l.title = !t.description.empty() && t.description_default == 1 ? &t.description : &t.title;
  l.heading_rows = has_heading(t) ? static_cast<int64_t>(t.variables.size()) - t.first_heading : 0;
  l.first_data_row = static_cast<int64_t>(l.title->size()) + 2 + l.heading_rows;
  for (int32_t i = 0; i < stub_count(t); ++i)
    l.stub_columns += two_columns(t.variables[static_cast<size_t>(i)], opt.double_column) ? 2 : 1;
  l.data_rows = stub_cell_count(t);
  l.cells_per_row = heading_cell_count(t);
  l.columns_per_cell = markers ? 2 : 1;
  return l;
}

// True when every row and column of the sheet fits the records: the data
// and the notes part (measured by writing it without an output).
bool sheet_fits(const Table& t, const Layout& l, const Captions& captions, int32_t complete_info) {
  if (l.stub_columns > kWidthColumnLimit) return false;
  if (l.cells_per_row > kColumnLimit || l.stub_columns + l.cells_per_row * l.columns_per_cell > kColumnLimit)
    return false;
  if (l.data_rows > kRowLimit || l.first_data_row + l.data_rows > kRowLimit) return false;
  if (complete_info < 1) return true;
  SheetCursor measure(nullptr);
  measure.row = l.first_data_row + l.data_rows;
  write_notes_part(measure, t, captions, complete_info);
  return measure.last_row() < kRowLimit;
}

// The cells in data order: the data section's tokens as they are read, or
// the cells of a table the caller holds.
class CellSource {
 public:
  CellSource(StreamedInput& in, const Options& opt, const SymbolTexts& symbols, bool symbols_from_table)
      : in_(in), decimals_(in.table()), symbols_(symbols) {
    if (in.has_data()) reader_.emplace(in.stream(), in.table());
    style_ = {largest_precision(in.table()), false, streamed_rounding(in.table(), opt.rounding)};
    full_precision_ = opt.full_precision;
    for (int k = 0; k < 8; ++k) present_[k] = symbols_from_table || has_field(opt.symbols, k + 1);
  }

  // Reads what is left of the data section and checks it: kOk, or the
  // fault of the data section, which the export fails with.
  int32_t finish() { return reader_ ? reader_->finish() : kOk; }

  // The next cell, written at (row, column); nothing once the cells have
  // ended. Every cell counts a position, from 0.
  void write_next(SheetCursor& c, int64_t row, int64_t column) {
    const int64_t pos = position_++;
    if (in_.has_data()) {
      if (ended_ || !reader_->next(token_)) {
        ended_ = true;
        return;
      }
      if (token_[0] == '"') return write_symbol(c, row, column, quoted_symbol(token_));
      double v;
      if (!full_precision_ && plain_decimal(token_, decimals_.decimals_at(pos), v)) return c.number(row, column, v);
      return c.number(row, column, shown(parse_number(token_), pos));
    }
    const CellArray& cells = in_.table().cells;
    if (pos >= static_cast<int64_t>(cells.size())) return;
    const double v = cells[static_cast<size_t>(pos)];
    if (v > SYMBOL_DOT1 && v != SYMBOL_DASH) return c.number(row, column, shown(v, pos));
    write_symbol(c, row, column, symbol_index(v) + 1);
  }

 private:
  // The number as written: as read, or its number text read back.
  double shown(double v, int64_t pos) const {
    if (full_precision_) return v;
    char buf[kNumberTextBufSize];
    const size_t n = number_text(buf, v, decimals_.decimals_at(pos), style_);
    return parse_number(std::string_view(buf, n));
  }
  // Symbol k (1..8) as its text; an unknown symbol or one the list lacks as 0.
  void write_symbol(SheetCursor& c, int64_t row, int64_t column, int k) {
    if (k < 1 || !present_[k - 1]) return c.number(row, column, 0.0);
    c.label(row, column, symbols_[static_cast<size_t>(k - 1)], kSymbolAttributes);
  }

  StreamedInput& in_;
  std::optional<DataTokenReader> reader_;
  CellDecimals decimals_;
  const SymbolTexts& symbols_;
  bool present_[8] = {};
  NumberStyle style_;
  bool full_precision_ = false;
  int64_t position_ = 0;
  bool ended_ = false;
  std::string token_;
};

class SheetWriter {
 public:
  SheetWriter(const Table& t, const Options& opt, const Layout& l, const DataNoteMarks& marks, CellSource& cells,
              SheetCursor& c)
      : t_(t), opt_(opt), l_(l), marks_(marks), cells_(cells), c_(c) {}

  // One LABEL per title line in column 0, then two empty rows.
  void write_title() {
    for (const std::string& line : *l_.title) {
      c_.label_here(0, title_line(line));
      ++c_.row;
    }
    c_.row += 2;
  }

  // The heading values as a tree right of the stub columns: each value over
  // the columns of its block, the next variable's values in the row below.
  void write_heading() {
    if (!has_heading(t_)) return;
    write_heading_values(static_cast<size_t>(t_.first_heading), l_.stub_columns);
    c_.row += l_.heading_rows;
  }

  // The stub values as a tree, each last-level value followed by its row of
  // cells; without stub variables one row of cells from column 0.
  void write_rows() {
    if (!has_stub(t_)) {
      write_cells(0);
      ++c_.row;
      return;
    }
    write_stub_values(0, 0);
  }

 private:
  bool markers() const { return l_.columns_per_cell == 2; }

  // Returns the column after the values' block.
  int64_t write_heading_values(size_t var, int64_t column) {
    const Variable& v = t_.variables[var];
    const int64_t row = c_.row + static_cast<int64_t>(var) - t_.first_heading;
    const bool last = var + 1 == t_.variables.size();
    for (const Value& val : v.values) {
      c_.label(row, column, value_label(v, val));
      if (!last) {
        column = write_heading_values(var + 1, column);
        continue;
      }
      if (markers()) c_.label(row, column + 1, "*");
      column += l_.columns_per_cell;
    }
    return column;
  }

  void write_stub_values(size_t var, int64_t column) {
    const Variable& v = t_.variables[var];
    const bool is_doubled = doubled(v, opt_.double_column);
    const bool in_two = two_columns(v, opt_.double_column);
    const int32_t text_width = v.max_value_len + 2;
    c_.column_width(column, v.max_value_len == 0 ? kNarrowColumn : is_doubled ? kCodeColumn : text_width);
    const bool last = static_cast<int32_t>(var) + 1 == stub_count(t_);
    for (const Value& val : v.values) {
      int64_t at = column;
      if (in_two) {
        c_.label_here(column, val.code.value_or(""));
        c_.column_width(column + 1, text_width);
        ++at;
      }
      c_.label_here(at, is_doubled ? val.text : value_label(v, val));
      if (last) {
        write_cells(at + 1);
        ++c_.row;
      } else {
        write_stub_values(var + 1, at + 1);
      }
    }
  }

  // The current row's cells from `column`, each followed by its marker
  // column when the table has marks.
  void write_cells(int64_t column) {
    for (int64_t k = 0; k < l_.cells_per_row; ++k) {
      const int64_t pos = position_++;
      cells_.write_next(c_, c_.row, column);
      if (markers()) {
        const std::string* marker = marks_.marker(pos);
        c_.label(c_.row, column + 1, marker ? std::string_view(*marker) : std::string_view());
      }
      column += l_.columns_per_cell;
    }
  }

  const Table& t_;
  const Options& opt_;
  const Layout& l_;
  const DataNoteMarks& marks_;
  CellSource& cells_;
  SheetCursor& c_;
  int64_t position_ = 0;
};

// True when the table has a DATANOTECELL entry with a marker text.
bool has_markers(const Table& t) {
  for (const DataNoteMark& m : t.datanote_marks)
    if (m.marker && !m.marker->empty()) return true;
  return false;
}

int32_t run(const char* infile, const char* outfile, Table* given, const Options& opt) {
  if (!outfile) return export_code::kCannotOpen;
  const std::string notes_file = notes_file_name(outfile);
  StreamedInput input;
  if (int32_t rc = input.open(infile, given); rc != 0) return rc;
  Table& t = input.table();
  if (infile) rewrap_notes_plain(t, kNoteWidth);

  const bool markers = opt.data_note && has_markers(t);
  const Captions captions = read_captions(opt.label_file.c_str(), CaptionSet::Spreadsheet);
  const Layout layout = compute_layout(t, opt, markers);
  if (!sheet_fits(t, layout, captions, opt.complete_info)) return export_code::kSheetTooLarge;

  DataNoteMarks marks;
  if (markers) marks.build(t, notes_file);
  const bool symbols_from_table = table_has_symbol_texts(t);
  const SymbolTexts symbols = symbol_texts_whole_list(t, opt.symbols);
  CellSource cells(input, opt, symbols, symbols_from_table);

  PendingOutput output(outfile);
  if (!output.open(OutStream::Mode::Binary)) return export_code::kCannotOpen;
  OutStream& out = output.stream();
  SheetCursor cursor(&out);
  SheetWriter sheet(t, opt, layout, marks, cells, cursor);
  write_bof(out);
  write_xf(out);
  sheet.write_title();
  sheet.write_heading();
  sheet.write_rows();
  if (opt.complete_info >= 1) write_notes_part(cursor, t, captions, opt.complete_info);
  write_eof(out);
  if (int32_t rc = cells.finish(); rc != kOk) return rc;
  return output.commit() ? kOk : export_code::kWriteFailed;
}

}  // namespace

}  // namespace dv::sheet

extern "C" int32_t ExcelConv2005(const char* infile, const char* outfile, dv::Table* table, const char* symbols,
                                 int32_t double_column, int32_t complete_info, const char* label_file,
                                 int32_t data_note, int32_t rounding, int32_t full_precision) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  try {
    dv::sheet::Options opt;
    opt.symbols = symbols ? symbols : "";
    opt.double_column = double_column;
    opt.complete_info = complete_info;
    opt.label_file = label_file ? label_file : "";
    opt.data_note = data_note == 1;
    opt.rounding = rounding;
    opt.full_precision = full_precision != 0;
    return dv::sheet::run(infile, outfile, table, opt);
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}
