// HTML fragments for web pages: the table read with its cells and its notes
// rewrapped, then the title row, the heading rows, the body (every row, or
// only the rows with a cell that counts), and the notes, as a footnote row
// or as a section of captioned spans.
#include "export/asp_page.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Width the notes are rewrapped to.
constexpr int kNoteWidth = 1000;
// Complete info: the footnote row holds the notes for 1 to 8 (the second
// level from 2 on, the metadata items from 3 on); 9 puts them after the table.
constexpr int32_t kSecondLevel = 2;
constexpr int32_t kMetadataItems = 3;
constexpr int32_t kLastFootnote = 8;
constexpr int32_t kNotesSection = 9;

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

const char* stock_caption(const Captions& c, char s) {
  switch (s) {
    case 'A': return c.stock_a.c_str();
    case 'F': return c.stock_f.c_str();
    case 'S': return c.stock_s.c_str();
    default: return nullptr;
  }
}

const char* prices_caption(const Captions& c, char p) {
  return p == 'C' ? c.cprices.c_str() : p == 'F' ? c.fprices.c_str() : nullptr;
}

// A LAST-UPDATED text as a date: "-" after its 4th and 6th characters, and
// what follows the 8th after a blank.
std::string date_text(const std::string& s) {
  std::string d = s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
  if (s.size() > 8) d += " " + s.substr(8);
  return d;
}

bool has_last_updated(const ContentInfo& ci) { return ci.last_updated && !ci.last_updated->empty(); }
bool has_date(const ContentInfo& ci) { return ci.last_updated && ci.last_updated->size() > 7; }

class AspWriter {
 public:
  AspWriter(const Table& t, const AspOptions& opt, const Prepared& p, OutStream& out)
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
    const int32_t ci = opt_.complete_info;
    if (ci >= 1 && ci <= kLastFootnote) {
      write_footnote_row();
      put("</table>\r\n");
    } else if (ci == kNotesSection) {
      put("</table>\r\n");
      write_notes_section();
    } else {
      put("</table>\r\n");
    }
    flush();
  }

 private:
  // ---- Output.

  void put(std::string_view s) {
    buf_ += s;
    if (buf_.size() >= kBlock) flush();
  }
  void put_num(int64_t n) { put(std::to_string(n)); }
  // A title, name or value text as HTML text.
  void put_text(std::string_view s) {
    append_html_text(buf_, s);
    if (buf_.size() >= kBlock) flush();
  }
  void flush() {
    out_.write(buf_);
    buf_.clear();
  }

  // ---- Labels.

  const std::string& name_of(const Variable& v) const { return v.name ? *v.name : p_.captions.sort_name; }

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
    if (d == n || (!opt_.stub_columns && d > n))
      return "h" + std::to_string(p_.hierarchy.levels[value_at(n, row)]);
    return {};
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

  // ---- Notes.

  // A note's lines: a final "#" becomes "<BR>"; "<BR>" and a line end
  // separate two lines unless the first already holds a tag that ends it.
  // In the footnote row the note starts on a new line after "<BR>".
  std::string note_text(const TextList& lines, bool leading_break) const {
    std::string s = leading_break ? "<BR>\r\n" : "";
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      if (!line.empty() && line.back() == '#') {
        line.pop_back();
        line += "<BR>";
      }
      s += line;
      const bool breaks = line.find('<') != std::string::npos && line.find('R') != std::string::npos &&
                          line.find('>') != std::string::npos;
      if (i + 1 < lines.size() && !breaks) s += "<BR>\r\n";
    }
    return s;
  }

  std::string note_text(const TextList& lines) const { return note_text(lines, true); }

  // Variables whose keys a cell note shows: the stub variables, or the
  // heading variables when there are none.
  std::pair<size_t, size_t> cell_note_variables() const {
    return nstub_ > 0 ? std::pair<size_t, size_t>{0, static_cast<size_t>(nstub_)}
                      : std::pair<size_t, size_t>{0, t_.variables.size()};
  }

  // Starts the footnote row before its first item.
  void footnote() {
    if (footnote_open_) return;
    put("<tr>\r\n<td class=\"footnote\" colspan=\"");
    put_num(width_);
    put("\">Footnotetext");
    footnote_open_ = true;
  }

  void footnote_note(const TextList& note) {
    if (note.empty()) return;
    footnote();
    put(note_text(note));
    put("<br>");
  }

  // "<br>", the variable's name (and "<br>" and the value's text), the note, "<br>".
  void footnote_keyed_note(const Variable& v, const Value* val, const TextList& note) {
    if (note.empty()) return;
    footnote();
    put("<br>");
    put_text(name_of(v));
    if (val) {
      put("<br>");
      put_text(val->text);
    }
    put(note_text(note));
    put("<br>");
  }

  // Each cell note: the variables its keys name with their values, then its text.
  void footnote_cell_notes(const TextList& texts, std::vector<ValueRef> Variable::*refs) {
    const auto [first, end] = cell_note_variables();
    for (size_t i = 0; i < texts.size(); ++i) {
      footnote();
      for (size_t k = first; k < end; ++k) {
        const Variable& v = t_.variables[k];
        const ValueRef r = i < (v.*refs).size() ? (v.*refs)[i] : kAnyValue;
        if (r < 0 || static_cast<size_t>(r) >= v.values.size()) continue;
        put("<br>");
        put_text(name_of(v));
        put("<br>");
        put_text(v.values[static_cast<size_t>(r)].text);
      }
      put(texts[i]);
      put("<br>");
    }
  }

  // The footnote row: the table's notes, its variables' and values' notes,
  // the cell notes and, from complete info 3 on, the metadata items.
  void write_footnote_row() {
    const bool second = opt_.complete_info >= kSecondLevel;
    footnote_note(t_.notex);
    if (second) footnote_note(t_.note);
    for (const Variable& v : t_.variables) {
      footnote_keyed_note(v, nullptr, v.notex);
      if (second) footnote_keyed_note(v, nullptr, v.note);
      for (const Value& val : v.values) {
        footnote_keyed_note(v, &val, val.valuenotex);
        if (second) footnote_keyed_note(v, &val, val.valuenote);
      }
    }
    footnote_cell_notes(t_.cellnotex_texts, &Variable::cellnotex_refs);
    if (second) footnote_cell_notes(t_.cellnote_texts, &Variable::cellnote_refs);
    if (opt_.complete_info >= kMetadataItems) write_metadata_items();
    if (footnote_open_) put("\r\n</td>\r\n</tr>\r\n");
  }

  bool contvariable() const { return t_.contvariable.has_value(); }

  // The content's text before its item.
  void put_content(const ContentInfo& ci) { put_text(ci.content.value_or("")); }

  // The metadata items of the footnote row, with the spreadsheet captions.
  void write_metadata_items() {
    footnote();
    const Captions& c = p_.captions;
    const ContentInfo& first = t_.content_info.front();
    const std::vector<ContentInfo>& all = t_.content_info;
    auto any = [&](auto has) { return std::any_of(all.begin(), all.end(), has); };

    if (!contvariable()) {
      if (has_date(first)) {
        put("<br>" + c.last_updated + "<br>");
        put_text(date_text(*first.last_updated));
        put("<br>");
      }
    } else if (any(has_last_updated)) {
      put("<br>" + c.last_updated);
      for (const ContentInfo& ci : all) {
        if (!has_last_updated(ci)) continue;
        put("<br>");
        put_content(ci);
        if (has_date(ci)) {
          put("<br>");
          put_text(date_text(*ci.last_updated));
        }
      }
      put("<br>");
    }

    if (!t_.source.empty()) put("<br>" + c.source + note_text(t_.source) + "<br>");

    if (!contvariable()) {
      if (!first.contact.empty()) put("<br>" + c.contact + note_text(first.contact) + "<br>");
    } else {
      put("<br>" + c.contact);
      for (const ContentInfo& ci : all) {
        if (!ci.contact.empty()) {
          put("<br>");
          put_content(ci);
          put(note_text(ci.contact));
        }
        put("<br>");
      }
    }

    if (t_.copyrighted == 1) put("<br>" + c.copyright + "<br>");

    if (!contvariable()) {
      const Text& units = first.units ? first.units : t_.units;
      if (units) {
        put("<br>" + c.unit + "<br>");
        put_text(*units);
        put("<br>");
      }
    } else if (any([](const ContentInfo& ci) { return ci.units.has_value(); })) {
      put("<br>" + c.unit + "<br>");
      for (const ContentInfo& ci : all) {
        if (!ci.units) continue;
        put_content(ci);
        put("<br>");
        put_text(*ci.units);
        put("<br>");
      }
    }

    if (!contvariable()) {
      if (const char* stock = stock_caption(c, first.stockfa)) put("<br>" + c.stockfa + "<br>" + stock + "<br>");
    } else if (first.stockfa != ' ') {
      put("<br>" + c.stockfa + "<br>");
      for (const ContentInfo& ci : all) {
        const char* stock = stock_caption(c, ci.stockfa);
        if (!stock) continue;
        put_content(ci);
        put(std::string("<br>") + stock + "<br>");
      }
    }

    write_period_item(c.refperiod, &ContentInfo::refperiod);
    write_period_item(c.baseperiod, &ContentInfo::baseperiod);

    if (!contvariable()) {
      if (const char* prices = prices_caption(c, first.cfprices)) put(std::string("<br>") + prices + "<br>");
    } else if (first.cfprices != ' ') {
      for (const ContentInfo& ci : all) {
        const char* prices = prices_caption(c, ci.cfprices);
        if (!prices) continue;
        put("<br>");
        put_content(ci);
        put(std::string("<br>") + prices);
      }
      put("<br>");
    }

    write_adjusted_item(c.dayadj, &ContentInfo::dayadj);
    write_adjusted_item(c.seasadj, &ContentInfo::seasadj);

    if (!t_.database.empty()) put("<br>" + c.database + note_text(t_.database) + "<br>");
    put("<br>" + c.refkod + "<br>");
    put_text(t_.matrix.value_or(""));
  }

  // REFPERIOD or BASEPERIOD, when the first content record has it.
  void write_period_item(const std::string& caption, TextList ContentInfo::*field) {
    const ContentInfo& first = t_.content_info.front();
    if ((first.*field).empty()) return;
    if (!contvariable()) {
      put("<br>" + caption + note_text(first.*field) + "<br>");
      return;
    }
    put("<br>" + caption + "<br>");
    for (const ContentInfo& ci : t_.content_info) {
      if ((ci.*field).empty()) continue;
      put_content(ci);
      put(note_text(ci.*field) + "<br>");
    }
  }

  // DAYADJ or SEASADJ, when it is YES (for some content).
  void write_adjusted_item(const std::string& caption, int32_t ContentInfo::*field) {
    if (!contvariable()) {
      if (t_.content_info.front().*field == 1) put("<br>" + caption + "<br>");
      return;
    }
    const auto& all = t_.content_info;
    if (std::none_of(all.begin(), all.end(), [&](const ContentInfo& ci) { return ci.*field == 1; })) return;
    for (const ContentInfo& ci : all) {
      if (ci.*field != 1) continue;
      put("<br>");
      put_content(ci);
      put("<br>" + caption);
    }
    put("<br>");
  }

  // ---- Notes section (complete info 9).

  void span(std::string_view cls, std::string_view content) {
    put("<span class=\"");
    put(cls);
    put("\">");
    put(content);
    put("</span>\r\n");
  }
  void text_span(std::string_view cls, std::string_view text) { span(cls, html_text(text)); }
  void note_span(std::string_view cls, const TextList& note) { span(cls, note_text(note, false)); }

  // A note of a variable (and of one of its values): the key spans, then the note.
  void keyed_note_spans(const std::string& prefix, const Variable& v, const Value* val, const TextList& note) {
    if (note.empty()) return;
    text_span(prefix + "_key", name_of(v));
    if (val) text_span(prefix + "_key", val->text);
    note_span(prefix + "_value", note);
  }

  void cell_note_spans(const std::string& prefix, const TextList& texts, std::vector<ValueRef> Variable::*refs) {
    const auto [first, end] = cell_note_variables();
    for (size_t i = 0; i < texts.size(); ++i) {
      for (size_t k = first; k < end; ++k) {
        const Variable& v = t_.variables[k];
        const ValueRef r = i < (v.*refs).size() ? (v.*refs)[i] : kAnyValue;
        if (r < 0 || static_cast<size_t>(r) >= v.values.size()) continue;
        text_span(prefix + "_key", name_of(v));
        text_span(prefix + "_key", v.values[static_cast<size_t>(r)].text);
      }
      span(prefix + "_value", texts[i]);
    }
  }

  // A content-dependent item: its key span, then its value span(s); with a
  // content variable one per content that has it, each after the content's
  // name. `value` gives the value span's content, or null when the content
  // lacks the item.
  template <typename ValueOf>
  void content_item(const std::string& key, const char* key_text, const std::string& value_class, ValueOf value) {
    if (!contvariable()) {
      const ContentInfo& first = t_.content_info.front();
      const std::optional<std::string> v = value(first);
      if (!v) return;
      span(key, key_text);
      span(value_class, *v);
      return;
    }
    bool keyed = false;
    for (const ContentInfo& ci : t_.content_info) {
      const std::optional<std::string> v = value(ci);
      if (!v) continue;
      if (!keyed) span(key, key_text);
      keyed = true;
      text_span("variable_value", ci.content.value_or(""));
      span(value_class, *v);
    }
  }

  void write_notes_section() {
    put("<!-- #include file=\"../dialog/includes/Global1.asp\" -->\r\n<%langIndex = ");
    put_num(opt_.language_index);
    put("%>\r\n");
    if (!t_.notex.empty()) note_span("notex_value", t_.notex);
    if (!t_.note.empty()) note_span("note_value", t_.note);
    for (const Variable& v : t_.variables) {
      keyed_note_spans("notevx", v, nullptr, v.notex);
      keyed_note_spans("notev", v, nullptr, v.note);
      for (const Value& val : v.values) {
        keyed_note_spans("valuenotex", v, &val, val.valuenotex);
        keyed_note_spans("valuenote", v, &val, val.valuenote);
      }
    }
    cell_note_spans("cellnotex", t_.cellnotex_texts, &Variable::cellnotex_refs);
    cell_note_spans("cellnote", t_.cellnote_texts, &Variable::cellnote_refs);

    using Opt = std::optional<std::string>;
    content_item("lastupdated_key", "<%=strLastUpdate(langIndex)%>", "lastupdated_value",
                 [](const ContentInfo& ci) { return has_date(ci) ? Opt(html_text(date_text(*ci.last_updated))) : Opt(); });
    if (!t_.source.empty()) {
      span("source_key", "<%=strSource(langIndex)%>");
      note_span("source_value", t_.source);
    }
    if (t_.copyrighted == 1) {
      span("copyright_key", "<%=strCopyright(langIndex)%>");
      span("copyright_value", "<%=strYes(LangIndex)%>");
    }
    if (!t_.database.empty()) {
      span("database_key", "<%=strDatabase(langIndex)%>");
      note_span("database_value", t_.database);
    }
    content_item("contact_key", "<%=strContact(langIndex)%>", "contact_value", [this](const ContentInfo& ci) {
      return ci.contact.empty() ? Opt() : Opt(note_text(ci.contact, false));
    });
    content_item("unit_key", "<%=strUnit(langIndex)%>", "unit_value", [this](const ContentInfo& ci) {
      const Text& units = ci.units || contvariable() ? ci.units : t_.units;
      return units ? Opt(html_text(*units)) : Opt();
    });
    content_item("stockfa_key", "<%=strDatatype(langIndex)%>", "stockfa_value", [](const ContentInfo& ci) {
      switch (ci.stockfa) {
        case 'A': return Opt("<%=strAverage(langIndex)%>");
        case 'F': return Opt("<%=strFlow(langIndex)%>");
        case 'S': return Opt("<%=strStock(langIndex)%>");
        default: return Opt();
      }
    });
    content_item("refperiod_key", "<%=strRefPeriod(langIndex)%>", "refperiod_value", [this](const ContentInfo& ci) {
      return ci.refperiod.empty() ? Opt() : Opt(note_text(ci.refperiod, false));
    });
    content_item("baseperiod_key", "<%=strBasePeriod(langIndex)%>", "baseperiod_value",
                 [this](const ContentInfo& ci) {
                   return ci.baseperiod.empty() ? Opt() : Opt(note_text(ci.baseperiod, false));
                 });
    content_item("cfprices_key", "<%=strPricetype(LangIndex)%>", "cfprices_value", [](const ContentInfo& ci) {
      return ci.cfprices == 'C'   ? Opt("<%=strCurPrice(langIndex)%>")
             : ci.cfprices == 'F' ? Opt("<%=strFixPrice(langIndex)%>")
                                  : Opt();
    });
    content_item("dayadj_key", "<%=strDayadj(LangIndex)%>", "dayadj_value", [](const ContentInfo& ci) {
      return ci.dayadj == 1 ? Opt("<%=strYes(langIndex)%>") : Opt();
    });
    content_item("seasadj_key", "<%=strSeasadj(LangIndex)%>", "seasadj_value", [](const ContentInfo& ci) {
      return ci.seasadj == 1 ? Opt("<%=strYes(langIndex)%>") : Opt();
    });
    span("matrix_key", "<%=strMatrixlbl(langIndex)%>");
    text_span("matrix_value", t_.matrix.value_or(""));
  }

  static constexpr size_t kBlock = size_t{1} << 16;
  const Table& t_;
  const AspOptions& opt_;
  const Prepared& p_;
  OutStream& out_;
  std::string buf_;
  int64_t columns_ = 1;
  int32_t nstub_ = 0;
  int32_t nheading_ = 0;
  int32_t stub_width_ = 1;  // X: the columns of the stub
  int64_t width_ = 2;       // K: the columns of the table
  NumberStyle style_;
  char decimal_char_ = '.';
  char separator_ = '\0';
  bool footnote_open_ = false;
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
  AspWriter(t, opt, prepared, output.stream()).write();
  return output.commit() ? kOk : export_code::kWriteFailed;
}

}  // namespace

}  // namespace dv

extern "C" int32_t AspConv(const char* infile, const char* outfile, int32_t stub_type, const char* symbols,
                           const char* decimal_point, int32_t thousand, int32_t double_column,
                           int32_t complete_info, int32_t no_zero, const char* language,
                           const char* interface_language, const char* uppercase, int32_t rounding,
                           int32_t marker_place) {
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
