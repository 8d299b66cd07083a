// Inside the text report: the options, the layout computed before writing,
// and the line-aware writer shared by the pages and the notes section.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/cell_decimals.h"
#include "export/labels.h"
#include "export/marks.h"
#include "export/number_text.h"
#include "export/symbols.h"
#include "model/table.h"
#include "platform/textio.h"

namespace dv::text_report {

struct Options {
  int32_t row_length = 100;
  int32_t page_length = 100;
  int32_t margin = 0;
  bool oem = false;
  bool decimal_comma = false;
  std::string symbols;
  int32_t double_column = 0;
  int32_t complete_info = 0;
  std::string label_file;
  bool rounding = false;
  int32_t marker_place = 0;
  int32_t thousand = 0;
};

// The wrapped label lines of each value of a variable, its widest line and
// its largest number of lines.
struct VariableLabels {
  std::vector<std::vector<std::string>> values;
  int32_t width = 0;
  int32_t lines = 0;
};

// Figures fixed before the first line is written.
struct Layout {
  bool continuous = false;  // one page without headers and form feeds
  int64_t row_width = 0;    // R: the line length after the margin
  int64_t page_length = 0;
  int64_t stub_width = 0;   // S
  int32_t largest_decimals = 0;  // B
  int64_t digits = 0;       // C
  int64_t number_width = 0; // D
  int64_t field_width = 0;  // width of a column's heading and of its cells
  int64_t columns = 1;
  int64_t rows = 1;
  std::vector<VariableLabels> labels;                 // one per variable, in chain order
  std::vector<std::pair<int64_t, int64_t>> column_pages;  // [first, end) columns of each
};

// Cuts a label text into lines of at most `limit` characters: a line ends
// after its last blank within the limit, a word that ends exactly at the
// limit ends its line (the blank after it is not written), and a longer
// word is cut at the limit.
std::vector<std::string> wrap_label(std::string_view text, int32_t limit);

// Partitioned variables: a value's label has one line per partition entry,
// the entry's text, a blank and the part of the value text the entry
// selects (from its start, counted from 1, for its length, or to the end
// for length 0; "T" when the start lies beyond the text).
std::string partition_part(const PartitionEntry& e, const std::string& text);
// The label width of a partitioned variable: its widest entry line, at most `cap`.
int32_t partition_width(const Variable& v, int32_t cap);
// Two values select the same part through the entry (for an entry without
// length: texts of the same length that agree from the start on).
bool same_part(const PartitionEntry& e, const std::string& a, const std::string& b);

// The output with the state of its current line: whether its last
// character is a blank, so that two cells never run together. Small pieces
// are gathered and handed to the stream in large blocks; flush() hands over
// the rest.
class ReportWriter {
 public:
  ReportWriter(OutStream& out, bool oem) : out_(out), oem_(oem) { buf_.reserve(kBlock); }
  // Writes a text of the table (converted to the OEM code page with the flag).
  void text(std::string_view s) {
    if (oem_) return text_in_oem(s);
    raw(s);
  }
  // Writes `leading` blanks and a number (the same in every code page).
  void field(size_t leading, std::string_view number) {
    if (buf_.size() + leading + number.size() > kBlock) flush();
    buf_.append(leading, ' ');
    buf_.append(number);
    last_ = buf_.back();
  }
  // The same with its first letter in upper case.
  void text_capitalized(std::string_view s);
  // Writes characters that are the same in every code page (numbers, blanks).
  void raw(std::string_view s) {
    if (s.empty()) return;
    if (buf_.size() + s.size() > kBlock) flush();
    buf_.append(s);
    last_ = s.back();
  }
  void flush() {
    out_.write(buf_);
    buf_.clear();
  }
  void blanks(int64_t n);
  void crlf() { raw("\r\n"); }
  void tab() { raw("\t"); }
  void form_feed() { raw("\f"); }
  bool line_ends_in_blank() const { return last_ == ' ' || last_ == '\n' || last_ == '\f' || last_ == 0; }

 private:
  void text_in_oem(std::string_view s);

  static constexpr size_t kBlock = size_t{1} << 16;
  OutStream& out_;
  bool oem_;
  char last_ = 0;
  std::string buf_;
};

// Everything the writing steps share.
struct Report {
  Table& t;
  const Options& opt;
  const Layout& layout;
  const SymbolTexts& symbols;
  const CellDecimals& decimals;
  const DataNoteMarks& marks;
  const Captions& captions;
  ReportWriter& w;
  std::string margin;  // the margin's blanks
};

// How the numbers of a large table are made on a second thread ahead of the
// pages: in runs of rows of about `run_cells` cells, for tables of at least
// `least_cells` cells. Tests make them small to take this path on small
// tables, or turn it off with a `least_cells` no table reaches.
struct AheadSizes {
  int64_t run_cells = 65536;
  int64_t least_cells = 4 * 65536;
};
extern AheadSizes ahead_sizes;

// The notes section after the pages (complete info 1 or more).
void write_notes_section(Report& r);

}  // namespace dv::text_report
