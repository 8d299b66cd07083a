// HTML fragments for web pages: the table read with its cells and its notes
// rewrapped, then the title row, the heading rows, the body (every row, or
// only the rows with a cell that counts), and the notes, as a footnote row
// or as a section of captioned spans.
#include "export/asp_page.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "export/asp_page_internal.h"
#include "export/cell_decimals.h"
#include "export/data_tokens.h"
#include "export/export_codes.h"
#include "export/labels.h"
#include "export/marks.h"
#include "export/number_text.h"
#include "export/rewrap.h"
#include "export/symbols.h"
#include "export/xml_escape.h"
#include "model/reader.h"
#include "platform/codepage.h"
#include "platform/numbers.h"
#include "platform/pending_output.h"

namespace dv {

HierarchyLevels hierarchy_levels(const Table& t) {
  HierarchyLevels h;
  for (size_t i = 0; i < t.variables.size(); ++i) {
    const Variable& v = t.variables[i];
    if (v.has_hierarchy == 1 && !v.hierarchy.empty()) h.position = static_cast<int32_t>(i) + 1;
  }
  if (h.position == 0) return h;
  const Variable& v = t.variables[static_cast<size_t>(h.position - 1)];
  const std::vector<HierarchyLink>& links = v.hierarchy;
  const size_t n = std::min(links.size(), v.values.size());
  h.levels.assign(v.values.size(), 0);
  auto parent = [&](size_t i) -> const std::string& {
    static const std::string kNone;
    return links[i].parent ? *links[i].parent : kNone;
  };
  for (size_t i = 0; i < n; ++i) {
    if (i < 2) {
      h.levels[i] = static_cast<int32_t>(i) + 1;
    } else if (parent(i) == links[i - 1].child && parent(i) != parent(i - 1)) {
      h.levels[i] = h.levels[i - 1] + 1;
    } else if (parent(i) == parent(i - 1)) {
      h.levels[i] = h.levels[i - 1];
    } else {
      for (size_t j = 0; j < i; ++j) {
        if (parent(j) == parent(i)) {
          h.levels[i] = h.levels[j];
          break;
        }
      }
    }
  }
  return h;
}

namespace {

using namespace asp_page;

// Width the notes are rewrapped to.
constexpr int kNoteWidth = 1000;

struct AspOptions {
  bool stub_columns = false;  // one column per stub variable (any stub type but 1)
  std::string decimal_point;
  int32_t thousand = 0;
  int32_t complete_info = 0;
  int32_t no_zero = 0;
  int32_t language_index = 0;
  bool uppercase = false;
  bool rounding = false;
  int32_t marker_place = 0;
};

// Everything the writer takes from the preparation.
struct Prepared {
  const SymbolTexts& symbols;
  const CellDecimals& decimals;
  const DataNoteMarks& marks;
  const Captions& captions;
  const HierarchyLevels& hierarchy;
};

class AspWriter {
 public:
  AspWriter(const Table& t, const AspOptions& opt, const Prepared& p, FragmentOut& out)
      : t_(t), opt_(opt), p_(p), out_(out) {
    columns_ = heading_cell_count(t);
    nstub_ = stub_count(t);
    nheading_ = static_cast<int32_t>(t.variables.size()) - nstub_;
    stub_width_ = opt.stub_columns ? std::max(nstub_, 1) : 1;
    width_ = columns_ + stub_width_;
    style_ = {largest_precision(t), !opt.decimal_point.empty() && opt.decimal_point[0] == ',', opt.rounding};
    decimal_char_ = opt.decimal_point.empty() ? '\0' : opt.decimal_point[0];
    separator_ = thousand_separator(opt.thousand);
  }

  void write() {
    write_title_row();
    write_heading_rows();
    write_body();
    const NotesContext notes{t_, p_.captions, opt_.complete_info, width_};
    if (opt_.complete_info >= 1 && opt_.complete_info <= kLastFootnote) write_footnote_row(notes, out_);
    out_.put("</table>\r\n");
    if (opt_.complete_info == kNotesSection) write_notes_section(notes, opt_.language_index, out_);
    out_.flush();
  }

 private:
  void put(std::string_view s) { out_.put(s); }
  void put_num(int64_t n) { out_.put_num(n); }
  void put_text(std::string_view s) { out_.put_text(s); }

  // ---- Labels.

  // The label of a value: for a partitioned variable its text without the
  // first entry's length of leading characters, else by PRESTEXT code and
  // text (2), text and code (3) or the text; with the uppercase option the
  // first character (not of a partitioned label) in upper case.
  std::string label(const Variable& v, const Value& val) const {
    if (!v.partitions.empty()) {
      const size_t cut = static_cast<size_t>(std::max(v.partitions.front().length, 0));
      return cut < val.text.size() ? val.text.substr(cut) : std::string();
    }
    const std::string code = val.code.value_or("");
    std::string s = v.prestext == 2 ? code + " " + val.text : v.prestext == 3 ? val.text + " " + code : val.text;
    if (opt_.uppercase && !s.empty()) s[0] = ansi_upper(s[0]);
    return s;
  }

  // ---- Title and heading rows.

  // One cell across the table: every piece of the title, each followed by a blank.
  void write_title_row() {
    put("<table class=\"dvtable\">\r\n<tr>\r\n<th class=\"title\" colspan=\"");
    put_num(width_);
    put("\">");
    const TextList& title = t_.description_default == 1 && !t_.description.empty() ? t_.description : t_.title;
    for (const std::string& piece : title) {
      put_text(piece);
      put(" ");
    }
    put("</th>\r\n</tr>\r\n");
  }

  // One row per heading variable, the first with the corner cell over the
  // stub columns and all heading rows; each variable's values repeated for
  // every combination of the variables before it.
  void write_heading_rows() {
    int64_t repeats = 1;
    for (int32_t j = 0; j < nheading_; ++j) {
      const Variable& h = t_.variables[static_cast<size_t>(nstub_ + j)];
      const char* place = j == 0 ? "first" : j + 1 == nheading_ ? "last" : "mid";
      put("<tr>");
      if (j == 0) {
        put("\r\n<th class=\"headfirst\" colspan=\"");
        put_num(stub_width_);
        put("\" rowspan=\"");
        put_num(nheading_);
        put("\">&nbsp;</th>\r\n");
      }
      const std::string span = std::to_string(h.stride);
      for (int64_t r = 0; r < repeats; ++r) {
        for (const Value& val : h.values) {
          put("<th class=\"head");
          put(place);
          put("\" colspan=\"");
          put(span);
          put("\">");
          put_text(label(h, val));
          put("</th>\r\n");
        }
      }
      put("</tr>\r\n");
      repeats *= static_cast<int64_t>(h.values.size());
    }
  }

  // ---- Cells.

  // The text of the cell at position p: its symbol text, or its number text
  // (with thousand separators from 1000 on) and its data-note marker.
  void append_cell(std::string& out, int64_t p) const {
    const double x = t_.cells[static_cast<size_t>(p)];
    if (x <= SYMBOL_DOT1 || x == SYMBOL_DASH) {
      out += p_.symbols[static_cast<size_t>(symbol_index(x))];
      return;
    }
    char buf[kNumberTextBufSize];
    std::string_view num(buf, number_text(buf, x, p_.decimals.decimals_at(p), style_));
    std::string grouped;
    if (separator_ != '\0' && (x >= 1000 || x <= -1000)) {
      grouped = add_thousands(num, decimal_char_, separator_);
      num = grouped;
    }
    append_with_marker(out, num, p_.marks.present() ? p_.marks.marker(p) : nullptr, opt_.marker_place);
  }

  // The cells of row `row`, each in a cell element.
  void append_row_cells(std::string& out, int64_t row) const {
    for (int64_t c = 0; c < columns_; ++c) {
      out += "<td nowrap>";
      append_cell(out, row * columns_ + c);
      out += "</td>";
    }
  }

  // The text of the cell at position p in the rows that are kept only when
  // a cell counts: a symbol by its exact code, a number by "%.*f" with
  // thousand separators, a decimal comma on request and the marker after it.
  // Returns whether the cell counts for keeping its row.
  bool append_filtered_cell(std::string& out, int64_t p) const {
    const double x = t_.cells[static_cast<size_t>(p)];
    for (int k = 1; k <= 8; ++k) {
      if (x != symbol_code(k)) continue;
      out += p_.symbols[static_cast<size_t>(k - 1)];
      const int32_t nz = opt_.no_zero;
      return k == 8 ? nz == 1 || nz == 3 : nz < 3;
    }
    const int d = p_.decimals.decimals_at(p);
    std::string num = add_thousands(format_fixed(x, d), '.', separator_);
    if (style_.decimal_comma && d > 0) {
      const size_t point = num.rfind('.');
      if (point != std::string::npos) num[point] = ',';
    }
    out += num;
    if (p_.marks.present()) {
      if (const std::string* m = p_.marks.marker(p)) out += *m;
    }
    return x != 0 || opt_.no_zero == 3;
  }

  // ---- Body.

  // Rows per value of stub variable d (the product of the later stub
  // variables' value counts).
  int64_t rows_per_value(int32_t d) const { return cell_count_from(t_, d + 1); }

  // The value of stub variable d on row `row`.
  size_t value_at(int32_t d, int64_t row) const {
    const Variable& v = t_.variables[static_cast<size_t>(d)];
    return static_cast<size_t>((row / rows_per_value(d)) % static_cast<int64_t>(v.values.size()));
  }

  // Hierarchy class of a stub cell at depth d (from 0) on row `row`: "h" and
  // the level of the hierarchical variable's value there, for that variable
  // and, with one stub column, for the variables after it.
  std::string hierarchy_class(int32_t d, int64_t row) const {
    const int32_t n = p_.hierarchy.position - 1;
    if (n < 0 || n >= nstub_) return {};
    if (d != n && (opt_.stub_columns || d < n)) return {};
    std::string h = "h";
    h += std::to_string(p_.hierarchy.levels[value_at(n, row)]);
    return h;
  }

  // The opening of a stub cell: class "stub" + depth (from 1) + class suffix.
  void append_stub_open(std::string& out, int32_t d, const std::string& suffix) const {
    out += "<td class=\"stub";
    out += std::to_string(d + 1);
    out += suffix;
  }

  void append_stub_label(std::string& out, int32_t d, int64_t row) const {
    const Variable& v = t_.variables[static_cast<size_t>(d)];
    append_html_text(out, label(v, v.values[value_at(d, row)]));
    out += "</td>\r\n";
  }

  // A group row of an outer value (one stub column): its label, then empty cells.
  std::string group_row(int32_t d, int64_t row, const std::string& suffix) const {
    std::string s = "<tr>\r\n";
    append_stub_open(s, d, suffix);
    s += "\" rowspan=\"1\" >";
    append_stub_label(s, d, row);
    for (int64_t k = 1; k < width_; ++k) s += "<td>&nbsp;</td>";
    s += "\r\n</tr>\r\n";
    return s;
  }

  void write_body() {
    if (nstub_ == 0) {
      std::string row = "<tr><td></td>";
      append_row_cells(row, 0);
      row += "</tr>\r\n";
      put(row);
      return;
    }
    if (opt_.no_zero != 0) {
      write_filtered_body();
      return;
    }
    const int64_t rows = stub_cell_count(t_);
    std::string s;
    for (int64_t row = 0; row < rows; ++row) {
      s.clear();
      if (opt_.stub_columns) {
        append_spanning_row(s, row);
      } else {
        append_group_and_data_rows(s, row);
      }
      put(s);
    }
  }

  // One stub column: the group rows of the outer values that start on this
  // row, then the data row with the last variable's label.
  void append_group_and_data_rows(std::string& s, int64_t row) const {
    for (int32_t d = 0; d + 1 < nstub_; ++d)
      if (row % rows_per_value(d) == 0) s += group_row(d, row, hierarchy_class(d, row));
    const int32_t last = nstub_ - 1;
    s += "<tr>\r\n";
    append_stub_open(s, last, hierarchy_class(last, row));
    s += "\" >";
    append_stub_label(s, last, row);
    append_row_cells(s, row);
    s += "\r\n</tr>\r\n";
  }

  // One column per stub variable: an outer value's cell on the first row
  // of its block, spanning the block; a new row opens before the first
  // variable's cell and before any value that is not its variable's first.
  void append_spanning_row(std::string& s, int64_t row) const {
    for (int32_t d = 0; d < nstub_; ++d) {
      const int64_t per_value = rows_per_value(d);
      if (row % per_value != 0) continue;
      if (d == 0 || value_at(d, row) != 0) s += "<tr>\r\n";
      append_stub_open(s, d, hierarchy_class(d, row));
      if (d + 1 < nstub_) {
        s += "\" rowspan=\"";
        s += std::to_string(per_value);
        s += "\">";
      } else {
        s += "\">";
      }
      append_stub_label(s, d, row);
    }
    append_row_cells(s, row);
    s += "\r\n</tr>\r\n";
  }

  // Only the rows with a cell that counts. One stub column: a group row is
  // held back until the first row of its group is written. One column per
  // stub variable: every row repeats all labels. No hierarchy classes.
  void write_filtered_body() {
    const int64_t rows = stub_cell_count(t_);
    std::vector<std::string> pending(static_cast<size_t>(nstub_));
    std::string s;
    for (int64_t row = 0; row < rows; ++row) {
      if (!opt_.stub_columns) {
        for (int32_t d = 0; d + 1 < nstub_; ++d)
          if (row % rows_per_value(d) == 0) pending[static_cast<size_t>(d)] = group_row(d, row, {});
      }
      s = "<tr>\r\n";
      if (opt_.stub_columns) {
        for (int32_t d = 0; d + 1 < nstub_; ++d) {
          append_stub_open(s, d, {});
          s += "\" rowspan=\"1\">";
          append_stub_label(s, d, row);
        }
      }
      const int32_t last = nstub_ - 1;
      append_stub_open(s, last, {});
      s += opt_.stub_columns ? "\">" : "\" >";
      append_stub_label(s, last, row);
      bool counts = false;
      for (int64_t c = 0; c < columns_; ++c) {
        s += "<td nowrap>";
        counts = append_filtered_cell(s, row * columns_ + c) || counts;
        s += "</td>";
      }
      s += "\r\n</tr>\r\n";
      if (!counts) continue;
      for (std::string& group : pending) {
        put(group);
        group.clear();
      }
      put(s);
    }
  }

  const Table& t_;
  const AspOptions& opt_;
  const Prepared& p_;
  FragmentOut& out_;
  int64_t columns_ = 1;
  int32_t nstub_ = 0;
  int32_t nheading_ = 0;
  int32_t stub_width_ = 1;  // X: the columns of the stub
  int64_t width_ = 2;       // K: the columns of the table
  NumberStyle style_;
  char decimal_char_ = '.';
  char separator_ = '\0';
};

int32_t run(const char* infile, const char* outfile, const char* symbols, const char* language, AspOptions opt) {
  if (!infile || !outfile) return export_code::kCannotOpen;
  const std::string notes = notes_file_name(outfile);
  if (language && language[0] != '\0') reader_settings().requested_language = language;
  InStream in;
  if (!in.open(infile)) return export_code::kCannotOpen;
  Table t;
  if (int32_t rc = metain(in, t); rc != 0) return rc;
  if (int32_t rc = read_dv_data(t, in); rc != 0) return rc;
  in.close();
  if (t.rounding == 0 || t.rounding == 1) opt.rounding = t.rounding == 1;
  rewrap_notes_html(t, kNoteWidth);
  const HierarchyLevels hierarchy = hierarchy_levels(t);
  const SymbolTexts texts = symbol_texts_by_field(t, symbols ? symbols : "");

  PendingOutput output(outfile);
  if (!output.open(OutStream::Mode::Binary)) return export_code::kCannotOpen;
  DataNoteMarks marks;
  if (!t.datanote_marks.empty()) marks.build(t, notes);
  const CellDecimals decimals(t);
  // The captions of the metadata items come from no label file: the spreadsheet defaults.
  const Captions captions = read_captions("*", CaptionSet::Spreadsheet);
  const Prepared prepared{texts, decimals, marks, captions, hierarchy};
  FragmentOut out(output.stream());
  AspWriter(t, opt, prepared, out).write();
  return output.commit() ? kOk : export_code::kWriteFailed;
}

}  // namespace

}  // namespace dv

extern "C" int32_t AspConv(const char* infile, const char* outfile, int32_t stub_type, const char* symbols,
                           const char* decimal_point, int32_t thousand, int32_t double_column,
                           int32_t complete_info, int32_t no_zero, const char* language,
                           const char* interface_language, const char* uppercase, int32_t rounding,
                           int32_t marker_place) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  (void)double_column;  // the fragment has one label per stub value
  try {
    dv::AspOptions opt;
    opt.stub_columns = stub_type != 1;
    opt.decimal_point = decimal_point ? decimal_point : "";
    opt.thousand = thousand;
    opt.complete_info = complete_info;
    opt.no_zero = no_zero;
    opt.language_index = dv::parse_int(interface_language ? interface_language : "");
    opt.uppercase = uppercase && uppercase[0] == '1';
    opt.rounding = rounding != 0;
    opt.marker_place = marker_place;
    return dv::run(infile, outfile, symbols, language, opt);
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}
