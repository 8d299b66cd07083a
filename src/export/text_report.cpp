// The text report: reads the table with its cells, computes the layout
// (label widths, stub width, number and field widths, column pages), then
// writes page after page (header, title, column headings, rows), and the
// notes section when asked for.
#include "export/text_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

#include "export/export_codes.h"
#include "export/rewrap.h"
#include "export/text_report_internal.h"
#include "model/reader.h"
#include "platform/codepage.h"
#include "platform/pending_output.h"
#include "platform/second_thread.h"
#include "platform/text_buffer.h"

namespace dv::text_report {

AheadSizes ahead_sizes;

// ---------------------------------------------------------------------------
// Labels and the writer

std::vector<std::string> wrap_label(std::string_view text, int32_t limit) {
  const size_t lim = limit < 1 ? 1 : static_cast<size_t>(limit);
  std::vector<std::string> lines;
  size_t pos = 0;
  for (bool first = true;; first = false) {
    // The blank that starts a continuation line is not written.
    if (!first && pos < text.size() && text[pos] == ' ') ++pos;
    const std::string_view rest = text.substr(pos);
    if (rest.size() <= lim) {
      if (first || !rest.empty()) lines.emplace_back(rest);
      return lines;
    }
    size_t cut;
    if (rest[lim] == ' ') {
      cut = lim;  // the word ends exactly at the limit
    } else {
      const size_t blank = rest.substr(0, lim).rfind(' ');
      cut = blank != std::string_view::npos && blank > 0 ? blank + 1 : lim;
    }
    lines.emplace_back(rest.substr(0, cut));
    pos += cut;
  }
}

std::string partition_part(const PartitionEntry& e, const std::string& text) {
  if (e.start < 1 || static_cast<size_t>(e.start) > text.size()) return "T";
  return text.substr(static_cast<size_t>(e.start - 1), e.length > 0 ? static_cast<size_t>(e.length) : std::string::npos);
}

int32_t partition_width(const Variable& v, int32_t cap) {
  int32_t longest = 0;
  for (const Value& val : v.values) longest = std::max(longest, static_cast<int32_t>(val.text.size()));
  int32_t width = 0;
  for (const PartitionEntry& e : v.partitions) {
    const int32_t text = static_cast<int32_t>(e.text.size());
    width = std::max(width, e.length > 0 ? text + 1 + e.length : text + longest - e.start + 2);
  }
  // A start beyond every value text could make the figure negative.
  return std::clamp(width, 1, std::max(cap, 1));
}

bool same_part(const PartitionEntry& e, const std::string& a, const std::string& b) {
  if (e.length == 0 && a.size() != b.size()) return false;
  return partition_part(e, a) == partition_part(e, b);
}

namespace {

// Upper case of one OEM (code page 850) character: a to z and the accented
// small letters that have a capital in the code page.
char oem_upper(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 'a' + 'A');
  static constexpr unsigned char kSmall[] = {0x82, 0x84, 0x86, 0x91, 0x94, 0x9B, 0xA0,
                                             0xA1, 0xA2, 0xA3, 0xD0, 0xE7, 0xEC};
  static constexpr unsigned char kCapital[] = {0x90, 0x8E, 0x8F, 0x92, 0x99, 0x9D, 0xB5,
                                               0xD6, 0xE0, 0xE9, 0xD1, 0xE8, 0xED};
  for (size_t i = 0; i < sizeof kSmall; ++i)
    if (u == kSmall[i]) return static_cast<char>(kCapital[i]);
  return c;
}

}  // namespace

void ReportWriter::text_in_oem(std::string_view s) { raw(ansi_to_oem(std::string(s))); }

void ReportWriter::text_capitalized(std::string_view s) {
  if (s.empty()) return;
  if (!oem_) {
    const char first = ansi_upper(s[0]);
    raw(std::string_view(&first, 1));
    return raw(s.substr(1));
  }
  std::string t = ansi_to_oem(std::string(s));
  t[0] = oem_upper(t[0]);
  raw(t);
}

void ReportWriter::blanks(int64_t n) {
  static const std::string kBlanks(256, ' ');
  while (n > 0) {
    const int64_t k = std::min<int64_t>(n, static_cast<int64_t>(kBlanks.size()));
    raw(std::string_view(kBlanks.data(), static_cast<size_t>(k)));
    n -= k;
  }
}

namespace {

// Longest a digit count grows: beyond every finite double.
constexpr int64_t kMostDigits = 400;

bool is_heading(const Table& t, size_t i) { return t.first_heading >= 0 && static_cast<int32_t>(i) >= t.first_heading; }

// A cell that is a number, not a data symbol.
bool is_ordinary(double v) { return v > -9e18 && v != SYMBOL_DASH; }

// Integer digits of |v| as the report counts them: 1, and one more each time
// the value, divided by ten, is still at least 9.5.
int64_t digit_count_by_division(double v) {
  double m = std::fabs(v);
  int64_t n = 1;
  while (m >= 9.5 && n < kMostDigits) {
    ++n;
    m /= 10;
  }
  return n;
}

// Bounds of the digit count: 9.5, 95, 950, ... each a billionth lower and
// higher.
struct DigitBounds {
  static constexpr int kCount = 16;
  double low[kCount], high[kCount];
  DigitBounds() {
    double t = 9.5;
    for (int k = 0; k < kCount; ++k, t *= 10) {
      low[k] = t * (1 - 1e-9);
      high[k] = t * (1 + 1e-9);
    }
  }
};
const DigitBounds kDigitBounds;

// The same without dividing: the number of bounds |v| reaches. Only a value
// within a billionth of a bound (where the rounding of the repeated division
// could matter) or beyond the last one is counted by dividing.
inline int64_t digit_count(double v) {
  const double m = std::fabs(v);
  int c = 0;
  for (int k = 0; k < DigitBounds::kCount; ++k) c += m >= kDigitBounds.low[k] ? 1 : 0;
  if (c < DigitBounds::kCount && (c == 0 || m >= kDigitBounds.high[c - 1])) return 1 + c;
  return digit_count_by_division(v);
}

// ---------------------------------------------------------------------------
// Preparation

// Shows the values of the affected stub variables as code, three blanks and text.
void apply_double_column(Table& t, int32_t choice) {
  if (choice != 1 && choice != 2) return;
  for (int32_t i = 0; i < stub_count(t); ++i) {
    Variable& v = t.variables[static_cast<size_t>(i)];
    if (choice == 2 && v.doublecolumn != 1) continue;
    for (Value& val : v.values)
      if (has_code(val)) val.text = *val.code + "   " + val.text;
  }
}

// The label lines of a partitioned variable: one per entry, not wrapped,
// each cut to the variable's label width (at most `cap`).
VariableLabels partition_labels(const Variable& v, int32_t cap) {
  VariableLabels l;
  l.width = partition_width(v, cap);
  l.lines = static_cast<int32_t>(v.partitions.size());
  for (const Value& val : v.values) {
    std::vector<std::string> lines;
    for (const PartitionEntry& e : v.partitions) {
      std::string line = e.text + " " + partition_part(e, val.text);
      if (line.size() > static_cast<size_t>(l.width)) line.resize(static_cast<size_t>(l.width));
      lines.push_back(std::move(line));
    }
    l.values.push_back(std::move(lines));
  }
  return l;
}

VariableLabels variable_labels(const Variable& v, int32_t limit) {
  VariableLabels l;
  for (const Value& val : v.values) {
    l.values.push_back(wrap_label(val.text, limit));
    for (const std::string& line : l.values.back())
      l.width = std::max(l.width, static_cast<int32_t>(line.size()));
    l.lines = std::max(l.lines, static_cast<int32_t>(l.values.back().size()));
  }
  return l;
}

Layout compute_layout(const Table& t, const Options& opt, bool marks) {
  Layout L;
  L.row_width = static_cast<int64_t>(opt.row_length) - opt.margin;
  L.continuous = L.row_width == 0;
  L.columns = heading_cell_count(t);
  L.rows = stub_cell_count(t);
  L.page_length = opt.page_length;
  if (L.continuous) {
    L.page_length = 4 * L.rows;
    if (L.page_length < 25) L.page_length += 20;
  }

  // Label widths: stub variables wrapped to 40 less two per level, heading variables to 30.
  int32_t level = 0;
  for (size_t i = 0; i < t.variables.size(); ++i) {
    const bool heading = is_heading(t, i);
    const Variable& v = t.variables[i];
    if (v.partitions.empty()) {
      L.labels.push_back(variable_labels(v, heading ? 30 : 40 - 2 * level));
    } else {
      L.labels.push_back(partition_labels(v, heading ? 27 : std::max(1, 40 - 2 * level)));
    }
    if (!heading) {
      L.stub_width = std::max<int64_t>(L.stub_width, L.labels.back().width + 2 * level);
      ++level;
    }
  }
  L.stub_width += 1;
  if (L.row_width > 0 && L.stub_width > L.row_width) L.row_width = 0;

  L.largest_decimals = largest_show_precision(t);
  double m = 0;
  for (double v : t.cells)
    if (is_ordinary(v) && std::fabs(v) > m) m = std::fabs(v);
  L.digits = digit_count(m) + 1;

  int64_t d = L.digits;
  if (opt.thousand > 0) d += L.digits > 9 ? 4 : L.digits > 6 ? 3 : L.digits > 3 ? 2 : 0;
  if (L.largest_decimals > 0) d += L.largest_decimals + 1;
  if (marks) d += 4;
  L.number_width = d;

  // The column width grows to hold the widest heading label with a blank
  // before it; a cell needs one more character than the number width, so
  // the field width of headings and cells is at least that.
  int64_t w = d;
  for (size_t i = 0; i < t.variables.size(); ++i)
    if (is_heading(t, i) && L.labels[i].width >= d) w = std::max<int64_t>(w, L.labels[i].width + 1);
  L.field_width = std::max(w, d + 1);

  const int64_t f = L.field_width;
  const int64_t s = L.stub_width;
  int64_t page_width;
  if (L.row_width > 0 && f + s + 1 <= L.row_width) {
    page_width = L.row_width;
  } else {
    page_width = (f + 1) * L.columns + s + 1;
    L.row_width = page_width;
  }
  for (int64_t c = 0; c < L.columns;) {
    int64_t k = 1;
    while (c + k < L.columns && s + (k + 1) * f < page_width) ++k;
    L.column_pages.emplace_back(c, c + k);
    c += k;
  }
  return L;
}

// ---------------------------------------------------------------------------
// Numbers

// The text of an ordinary cell (a number, not a data symbol) and the width the
// report counts for it: its integer digits by the report's count, their
// thousand separators, the sign and the decimals of the widest cell.
class CellNumbers {
 public:
  explicit CellNumbers(const Report& r)
      : style_{r.layout.largest_decimals, r.opt.decimal_comma, r.opt.rounding},
        separator_(thousand_separator(r.opt.thousand)), grouped_(r.opt.thousand > 0),
        b_(r.layout.largest_decimals) {}

  // Room write() may take.
  static constexpr size_t kMostText = 2 * kNumberTextBufSize;  // separators add one to every three

  // Writes the text of `v` with `decimals` to `out` (room for kMostText);
  // returns its length.
  size_t write(char* out, double v, int decimals) const {
    size_t n = number_text(out, v, decimals, style_);
    if (separator_ != '\0') {
      const std::string grouped = add_thousands(std::string_view(out, n), style_.decimal_comma ? ',' : '.', separator_);
      std::memcpy(out, grouped.data(), grouped.size());
      n = grouped.size();
    }
    return n;
  }
  // The width of `v`.
  int64_t width(double v) const {
    const int64_t digits = digit_count(v);
    return digits + (grouped_ ? (digits - 1) / 3 : 0) + (v < 0 ? 1 : 0) + (b_ > 0 ? b_ + 1 : 0);
  }
  // Appends the text of `v` to `out`; returns its width.
  int64_t append(TextBuffer& out, double v, int decimals) const {
    out.advance(write(out.reserve(kMostText), v, decimals));
    return width(v);
  }

 private:
  NumberStyle style_;
  char separator_;
  bool grouped_;
  int64_t b_;
};

// The cells of a run of rows made before the pages need them: each cell's
// field as the pages write it when nothing depends on the text before it
// (its leading blanks, its number or symbol, a symbol's trailing blanks), and
// its number's width. A row whose every field starts with a blank, in a
// table without data-note marks, is written as its fields stand; the cells of
// other rows are written one by one with the numbers taken from here. On a
// cache line of its own: one thread fills a run while another reads the run
// beside it.
struct alignas(64) RowNumbers {
  int64_t first_row = 0;
  std::vector<uint32_t> starts;  // per cell, where its field starts; one more at the end
  std::vector<uint16_t> leads;   // per cell, the leading blanks of its field
  std::vector<int32_t> widths;   // per cell, its number's width; -1 for a data symbol
  std::vector<uint8_t> plain;    // per row, 1 when its fields are written as they stand
  TextBuffer text;

  // The fields of columns [from, to) of a row.
  std::string_view fields(int64_t row, int64_t columns, int64_t from, int64_t to) const {
    const size_t base = static_cast<size_t>((row - first_row) * columns);
    return text.view().substr(starts[base + static_cast<size_t>(from)],
                              starts[base + static_cast<size_t>(to)] - starts[base + static_cast<size_t>(from)]);
  }
  // The number text of an ordinary cell.
  std::string_view number(size_t i) const {
    return text.view().substr(starts[i] + leads[i], starts[i + 1] - starts[i] - leads[i]);
  }

  void fill(const Report& r, const CellNumbers& shared_numbers, int64_t first, int64_t end) {
    // What is read for every cell is copied to this thread first: the
    // report's objects lie beside what the thread that writes the pages
    // changes all the time, and reading them cell after cell from another
    // core would hold both up.
    const CellNumbers numbers = shared_numbers;
    const int64_t columns = r.layout.columns;
    const int64_t field_width = r.layout.field_width;
    const int64_t b = r.layout.largest_decimals;
    const bool marks = r.marks.present();
    std::vector<int> column_decimals(static_cast<size_t>(columns));
    for (int64_t c = 0; c < columns; ++c) column_decimals[static_cast<size_t>(c)] = r.decimals.column_decimals(c);
    SymbolTexts symbols = r.symbols;
    if (r.opt.oem)
      for (std::string& symbol : symbols) symbol = ansi_to_oem(symbol);
    size_t longest_symbol = 0;
    for (const std::string& symbol : symbols) longest_symbol = std::max(longest_symbol, symbol.size());
    const size_t room = static_cast<size_t>(field_width) + std::max(CellNumbers::kMostText, longest_symbol + static_cast<size_t>(b) + 1);

    first_row = first;
    const size_t cells = static_cast<size_t>((end - first) * columns);
    starts.resize(cells + 1);
    leads.resize(cells);
    widths.resize(cells);
    plain.assign(static_cast<size_t>(end - first), marks ? 0 : 1);
    text.clear();
    const double* v = r.t.cells.data() + first * columns;
    size_t i = 0;
    for (int64_t row = first; row < end; ++row) {
      const int row_decimals = r.decimals.row_decimals(row);
      bool row_plain = !marks;
      for (int64_t c = 0; c < columns; ++c, ++i) {
        starts[i] = static_cast<uint32_t>(text.size());
        char* p = text.reserve(room);
        const double x = v[i];
        int64_t width;
        size_t n;
        if (is_ordinary(x)) {
          width = numbers.width(x);
          const size_t lead = static_cast<size_t>(std::max<int64_t>(field_width - width, 0));
          std::memset(p, ' ', lead);
          n = lead + numbers.write(p + lead, x, std::max(row_decimals, column_decimals[static_cast<size_t>(c)]));
          leads[i] = static_cast<uint16_t>(lead);
          widths[i] = static_cast<int32_t>(width);
        } else {
          const std::string& symbol = symbols[static_cast<size_t>(symbol_index(x))];
          const size_t trailing = b > 0 ? static_cast<size_t>(b) + 1 : 0;
          width = static_cast<int64_t>(symbol.size() + trailing);
          const size_t lead = static_cast<size_t>(std::max<int64_t>(field_width - width, 0));
          std::memset(p, ' ', lead);
          std::memcpy(p + lead, symbol.data(), symbol.size());
          std::memset(p + lead + symbol.size(), ' ', trailing);
          n = lead + symbol.size() + trailing;
          leads[i] = static_cast<uint16_t>(lead);
          widths[i] = -1;
        }
        // A field without a leading blank depends on the text before it.
        if (width >= field_width) row_plain = false;
        text.advance(n);
      }
      plain[static_cast<size_t>(row - first)] = row_plain ? 1 : 0;
    }
    starts[cells] = static_cast<uint32_t>(text.size());
  }
};

// Makes the fields of the rows a run of rows ahead of the pages: the pages of
// a table visit its rows in order, each run of rows once per column page. The
// second thread makes the first part of each run (seven tenths of its rows)
// while the pages of the run before are written; this thread makes the rest
// when the pages reach the run, so that neither waits long for the other (the
// share is what balanced the two on tables of short numbers). The run being written and the one before it are kept, the next one is
// being made; a row outside them (a page of more rows than a run) has its
// numbers made where it is written.
class RowsAhead {
 public:
  RowsAhead(const Report& r, const CellNumbers& numbers)
      : r_(r), numbers_(numbers), rows_(r.layout.rows),
        run_(std::max<int64_t>(1, ahead_sizes.run_cells / std::max<int64_t>(1, r.layout.columns))) {
    if (rows_ * r.layout.columns < ahead_sizes.least_cells ||
        r.t.cells.size() < static_cast<size_t>(rows_ * r.layout.columns)) {
      return;
    }
    helper_.emplace();
    start(0);
  }

  // The numbers of the part of a run that holds `row`, or null when it is not kept.
  const RowNumbers* at(int64_t row) {
    if (!helper_) return nullptr;
    const int64_t j = row / run_;
    if (j == ready_ + 1 && j * run_ < rows_) {
      Run& run = runs_[static_cast<size_t>(j % 3)];
      run.rest.fill(r_, numbers_, run.middle, std::min(rows_, (j + 1) * run_));
      helper_->wait();
      ready_ = j;
      start(j + 1);
    }
    if (j > ready_ || j < ready_ - 1 || j < 0) return nullptr;
    const Run& run = runs_[static_cast<size_t>(j % 3)];
    return row < run.middle ? &run.first : &run.rest;
  }

 private:
  // A run of rows: the first part made on the second thread, the rest here.
  struct Run {
    int64_t middle = 0;  // the first row of the rest
    RowNumbers first, rest;
  };

  void start(int64_t j) {
    if (j * run_ >= rows_) return;
    Run& run = runs_[static_cast<size_t>(j % 3)];
    const int64_t first = j * run_;
    const int64_t end = std::min(rows_, first + run_);
    run.middle = first + (7 * (end - first) + 9) / 10;
    helper_->start([this, &run, first] { run.first.fill(r_, numbers_, first, run.middle); });
  }

  const Report& r_;
  const CellNumbers& numbers_;
  const int64_t rows_;
  const int64_t run_;  // rows in a run
  int64_t ready_ = -1;  // the last run made
  Run runs_[3];
  std::optional<SecondThread> helper_;  // last: stopped before the runs go
};

// ---------------------------------------------------------------------------
// Pages

class PageWriter {
 public:
  explicit PageWriter(Report& r) : r_(r), t_(r.t), L_(r.layout), w_(r.w), numbers_(r), ahead_(r, numbers_) {
    for (size_t i = 0; i < t_.variables.size(); ++i) {
      (is_heading(t_, i) ? heading_ : stub_).push_back(i);
    }
    last_value_.assign(stub_.size(), -1);
    last_entry_.assign(stub_.size(), -1);
    // Row labels are wrapped to 38 less two per level (the widths were
    // measured at 40 less two per level).
    for (size_t level = 0; level < stub_.size(); ++level) {
      row_labels_.emplace_back();
      for (const Value& val : t_.variables[stub_[level]].values)
        row_labels_.back().push_back(wrap_label(val.text, 38 - 2 * static_cast<int32_t>(level)));
    }
  }

  // Writes every page; false when a page cannot hold its header block and a row.
  bool write_pages() {
    int64_t page = 1;
    for (int64_t first_row = 0; first_row < L_.rows; ++page) {
      int64_t next_row = first_row;
      for (size_t cp = 0; cp < L_.column_pages.size(); ++cp) {
        int64_t lines = 0;
        if (!L_.continuous) lines += write_page_header(page, static_cast<int64_t>(cp) + 1);
        lines += write_title();
        lines += write_heading_rows(L_.column_pages[cp]);
        lines += 1;  // the line on which the headings end
        // A page must hold its header block and at least one row, or the
        // rows would never advance.
        if (lines >= L_.page_length) return false;
        int64_t row = first_row;
        for (; lines < L_.page_length && row < L_.rows; ++row) {
          lines += write_row_labels(row, row == first_row);
          write_cells(row, L_.column_pages[cp]);
        }
        next_row = row;
        if (!L_.continuous) w_.form_feed();
      }
      first_row = next_row;
    }
    return true;
  }

 private:
  // CR LF, the page number and sub-page number at the right, an empty line.
  int64_t write_page_header(int64_t page, int64_t sub_page) {
    w_.crlf();
    w_.raw(r_.margin);
    w_.blanks(L_.row_width - 14);
    w_.raw(std::to_string(page) + "." + std::to_string(sub_page));
    w_.crlf();
    w_.crlf();
    return 3;
  }

  // The title pieces, an empty line (led by a TAB in continuous mode) and
  // the margin of the first heading line.
  int64_t write_title() {
    for (const std::string& piece : t_.title) {
      w_.raw(r_.margin);
      w_.text(piece);
      w_.crlf();
    }
    if (L_.continuous) w_.tab();
    w_.crlf();
    w_.raw(r_.margin);
    return static_cast<int64_t>(t_.title.size()) + 1;
  }

  // The label lines of every heading variable over the columns of the page.
  int64_t write_heading_rows(std::pair<int64_t, int64_t> page) {
    int64_t lines = 0;
    for (size_t i : heading_) {
      const Variable& v = t_.variables[i];
      const VariableLabels& labels = L_.labels[i];
      const int64_t count = static_cast<int64_t>(v.values.size());
      for (int32_t line = 0; line < labels.lines; ++line) {
        w_.blanks(L_.stub_width);
        for (int64_t c = page.first; c < page.second; ++c) {
          const bool shown = c % v.stride == 0 || c == page.first;
          const auto& value_lines = labels.values[static_cast<size_t>((c / v.stride) % count)];
          if (!shown || line >= static_cast<int32_t>(value_lines.size())) {
            w_.blanks(L_.field_width);
            continue;
          }
          // A partition line whose part is the same as the column before's is a blank.
          const bool repeated = !v.partitions.empty() && c != page.first &&
                                v.partitions[static_cast<size_t>(line)].length > 0 &&
                                same_part(v.partitions[static_cast<size_t>(line)],
                                          v.values[static_cast<size_t>((c / v.stride) % count)].text,
                                          v.values[static_cast<size_t>(((c - 1) / v.stride) % count)].text);
          const std::string& text = repeated ? no_text_ : value_lines[static_cast<size_t>(line)];
          w_.raw(" ");
          if (line == 0) {
            w_.text_capitalized(text);
          } else {
            w_.text(text);
          }
          w_.blanks(L_.field_width - 1 - static_cast<int64_t>(text.size()));
        }
        w_.crlf();
        w_.raw(r_.margin);
        ++lines;
      }
    }
    return lines;
  }

  // The labels of the stub values that start with this row (all of them on
  // the first row of a page); returns the number of lines written.
  int64_t write_row_labels(int64_t row, bool first_on_page) {
    int64_t lines = 0;
    const int64_t row_length = L_.columns;
    for (size_t level = 0; level < stub_.size(); ++level) {
      const Variable& v = t_.variables[stub_[level]];
      const int64_t rows_per_value = v.stride / row_length;
      if (row % rows_per_value != 0 && !first_on_page) continue;
      const int64_t indent = 2 * static_cast<int64_t>(level);
      const size_t value = static_cast<size_t>((row / rows_per_value) % static_cast<int64_t>(v.values.size()));
      if (!v.partitions.empty()) {
        lines += write_partition_label(level, value, first_on_page);
        continue;
      }
      last_value_[level] = -1;
      const std::vector<std::string>& label = row_labels_[level][value];
      for (size_t k = 0; k < label.size(); ++k) {
        w_.crlf();
        w_.raw(r_.margin);
        w_.blanks(indent);
        if (k == 0) {
          w_.text_capitalized(label[k]);
        } else {
          w_.text(label[k]);
        }
        ++lines;
      }
      if (level + 1 == stub_.size()) {
        const int64_t used = indent + static_cast<int64_t>(label.empty() ? 0 : label.back().size());
        w_.blanks(L_.stub_width - used);
      }
    }
    return lines;
  }

  // The label of a partitioned stub value: the entries from the first whose
  // part differs from the label last written at this level (all of them on
  // a new page), one line each. On the last level an entry without length
  // that follows a line of the same entry shows blanks for its text.
  int64_t write_partition_label(size_t level, size_t value, bool first_on_page) {
    const Variable& v = t_.variables[stub_[level]];
    const auto& entries = v.partitions;
    const std::string& text = v.values[value].text;
    if (first_on_page) last_entry_[level] = -1;
    size_t from = 0;
    if (!first_on_page && last_value_[level] >= 0) {
      const std::string& before = v.values[static_cast<size_t>(last_value_[level])].text;
      while (from < entries.size() && same_part(entries[from], text, before)) ++from;
      if (from == entries.size()) from = entries.size() - 1;  // a row always has its label line
    }
    const bool last_level = level + 1 == stub_.size();
    const int64_t indent = 2 * static_cast<int64_t>(level);
    const size_t width = static_cast<size_t>(L_.labels[stub_[level]].width);
    std::string line;
    for (size_t k = from; k < entries.size(); ++k) {
      const bool repeated = last_level && entries[k].length == 0 && last_entry_[level] == static_cast<int64_t>(k);
      line = (repeated ? std::string(entries[k].text.size(), ' ') : entries[k].text) + " " +
             partition_part(entries[k], text);
      if (line.size() > width) line.resize(width);
      w_.crlf();
      w_.raw(r_.margin);
      w_.blanks(indent);
      if (k == from) {
        w_.text_capitalized(line);
      } else {
        w_.text(line);
      }
      last_entry_[level] = static_cast<int64_t>(k);
    }
    last_value_[level] = static_cast<int64_t>(value);
    if (last_level) w_.blanks(L_.stub_width - indent - static_cast<int64_t>(line.size()));
    return static_cast<int64_t>(entries.size() - from);
  }

  void write_cells(int64_t row, std::pair<int64_t, int64_t> page) {
    const RowNumbers* made = ahead_.at(row);
    if (made && made->plain[static_cast<size_t>(row - made->first_row)]) {
      w_.raw(made->fields(row, L_.columns, page.first, page.second));
      return;
    }
    for (int64_t c = page.first; c < page.second; ++c) write_cell(row, c, made);
  }

  // One cell right-aligned in its field: a number ends at the field's end, a
  // symbol (with decimals) where the integer digits of the numbers end; its
  // data-note marker before or after it, or in its place.
  // `made` holds the numbers of the row when they were made ahead.
  void write_cell(int64_t row, int64_t column, const RowNumbers* made) {
    const int64_t pos = row * L_.columns + column;
    const double v = t_.cells[static_cast<size_t>(pos)];
    const int64_t b = L_.largest_decimals;
    std::string_view text;
    int64_t length;
    int64_t trailing = 0;
    if (is_ordinary(v)) {
      if (made) {
        const size_t i = static_cast<size_t>((row - made->first_row) * L_.columns + column);
        text = made->number(i);
        length = made->widths[i];
      } else {
        number_.clear();
        length = numbers_.append(number_, v, r_.decimals.decimals(row, column));
        text = number_.view();
      }
    } else {
      text = r_.symbols[static_cast<size_t>(symbol_index(v))];
      length = static_cast<int64_t>(text.size());
      if (b > 0) {
        length += b + 1;
        trailing = b + 1;
      }
    }
    int64_t leading = std::max<int64_t>(L_.field_width - length, 0);
    // Two cells never run together: one blank at least after the text before.
    if (leading == 0 && !w_.line_ends_in_blank()) leading = 1;
    const std::string* marker = r_.marks.present() ? r_.marks.marker(pos) : nullptr;
    if (!marker && trailing == 0 && is_ordinary(v)) {
      w_.field(static_cast<size_t>(leading), text);  // the common case: blanks and a number
      return;
    }
    cell_.assign(static_cast<size_t>(leading), ' ');
    const int32_t place = r_.opt.marker_place;
    if (marker && place != 0 && place != 1) {
      cell_ += *marker;
    } else {
      if (marker && place == 1) cell_ += *marker;
      cell_ += text;
      cell_.append(static_cast<size_t>(trailing), ' ');
      if (marker && place == 0) cell_ += *marker;
    }
    w_.text(cell_);
  }

  Report& r_;
  const Table& t_;
  const Layout& L_;
  ReportWriter& w_;
  std::vector<size_t> stub_, heading_;
  std::vector<std::vector<std::vector<std::string>>> row_labels_;  // per level, per value: its lines
  // Per level: the value whose label was written last (-1: none on this page
  // or not partitioned) and the partition entry written last.
  std::vector<int64_t> last_value_, last_entry_;
  const std::string no_text_;
  CellNumbers numbers_;
  RowsAhead ahead_;
  std::string cell_;    // the cell being written
  TextBuffer number_;  // its number text
};

// ---------------------------------------------------------------------------
// The export

int32_t run(const char* infile, const char* outfile, Options opt) {
  if (!infile || !outfile) return export_code::kTextCannotOpen;
  InStream in;
  if (!in.open(infile)) return export_code::kTextCannotOpen;
  Table t;
  if (int32_t rc = metain(in, t); rc != 0) return rc;
  if (int32_t rc = read_dv_data(t, in); rc != 0) return rc;
  in.close();
  if (t.cells.empty()) return kOk;
  if (t.rounding == 0 || t.rounding == 1) opt.rounding = t.rounding == 1;

  apply_double_column(t, opt.double_column);
  const SymbolTexts symbols = symbol_texts_by_field(t, opt.symbols);
  DataNoteMarks marks;
  if (!t.datanote_marks.empty()) marks.build(t, notes_file_name(outfile));
  const Layout layout = compute_layout(t, opt, marks.present());
  const CellDecimals decimals(t);
  const Captions captions = read_captions(opt.label_file.c_str(), CaptionSet::TextReport);

  PendingOutput output(outfile);
  if (!output.open(OutStream::Mode::Binary)) return export_code::kTextCannotOpen;
  ReportWriter w(output.stream(), opt.oem);
  Report report{t, opt, layout, symbols, decimals, marks, captions, w, std::string(static_cast<size_t>(opt.margin), ' ')};
  PageWriter pages(report);
  if (!pages.write_pages()) {
    // The pages written so far stay.
    w.flush();
    return output.commit() ? export_code::kTextPageTooShort : export_code::kWriteFailed;
  }
  if (opt.complete_info >= 1) write_notes_section(report);
  w.flush();
  return output.commit() ? kOk : export_code::kWriteFailed;
}

}  // namespace
}  // namespace dv::text_report

extern "C" int32_t TextConv(const char* infile, const char* outfile, int32_t row_length, int32_t page_length,
                            int32_t margin, int32_t oem, const char* decimal_point, const char* symbols,
                            int32_t double_column, int32_t complete_info, const char* label_file, int32_t rounding,
                            int32_t marker_place, int32_t thousand) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  try {
    dv::text_report::Options opt;
    opt.row_length = row_length;
    opt.page_length = page_length;
    opt.margin = std::clamp<int32_t>(margin, 0, 30);
    opt.oem = oem == 1;
    opt.decimal_comma = decimal_point && decimal_point[0] == ',';
    opt.symbols = symbols ? symbols : "";
    opt.double_column = double_column;
    opt.complete_info = complete_info;
    opt.label_file = label_file ? label_file : "";
    opt.rounding = rounding != 0;
    opt.marker_place = marker_place;
    opt.thousand = thousand;
    return dv::text_report::run(infile, outfile, opt);
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}
