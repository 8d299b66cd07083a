// HTML pages: the metadata read and the notes rewrapped, then the page head,
// the title row, the header rows, the data rows (the data section streamed,
// one cell after the other) and the notes row.
#include "export/html_table.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "export/export_codes.h"
#include "export/rewrap.h"
#include "export/streamed_cells.h"
#include "export/symbols.h"
#include "export/xml_escape.h"
#include "platform/pending_output.h"

namespace dv {

namespace {

// Width the notes are rewrapped to; every line of a note is one line of the page.
constexpr int kNoteWidth = 1000;

enum class Layout {
  Plain,     // every stub value on a row of its own
  Bordered,  // one column per stub variable, outer values spanning rows
};

class PageWriter {
 public:
  PageWriter(const Table& t, CellStream& cells, Layout layout, OutStream& out)
      : t_(t), cells_(cells), layout_(layout), out_(out) {
    buf_.reserve(kBlock + 4096);
    columns_ = heading_cell_count(t);
    nstub_ = stub_count(t);
    // The plain layout has one stub column; the bordered one a column per
    // stub variable. A table without stub variables keeps one empty column.
    stub_columns_ = layout == Layout::Plain ? 1 : std::max<int64_t>(nstub_, 1);
  }

  void write() {
    write_head();
    write_title_row();
    write_header_rows();
    write_data_rows();
    write_notes_row();
    put("\r\n</TR>\r\n</TABLE>\r\n</BODY>\r\n</HTML>");
    flush();
  }

 private:
  void put(std::string_view s) {
    buf_ += s;
    if (buf_.size() >= kBlock) flush();
  }
  void put_num(int64_t n) { put(std::to_string(n)); }
  void line(std::string_view s) {
    buf_ += s;
    buf_ += "\r\n";
    if (buf_.size() >= kBlock) flush();
  }
  // A title or value text as HTML text.
  void put_text(std::string_view s) {
    append_html_text(buf_, s);
    if (buf_.size() >= kBlock) flush();
  }
  void flush() {
    out_.write(buf_);
    buf_.clear();
  }

  // The lines of a text with "<BR>" and a line end between two lines; a
  // final "#" (a forced line end) is written as a blank. Note texts are
  // written as they are (their tags are markup), other texts as HTML text.
  void put_text_block(const TextList& lines, bool markup) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) put("<BR>\r\n");
      std::string_view s = lines[i];
      const bool hash = !s.empty() && s.back() == '#';
      if (hash) s.remove_suffix(1);
      if (markup) {
        put(s);
      } else {
        put_text(s);
      }
      if (hash) put(" ");
    }
  }

  const TextList& title() const {
    return t_.description_default == 1 && !t_.description.empty() ? t_.description : t_.title;
  }

  void write_head() {
    line("<HTML>");
    line("<HEAD>");
    put("<TITLE>");
    put_text_block(title(), false);
    line("</TITLE>");
    line("</HEAD>");
    line("<BODY>");
    line(layout_ == Layout::Plain ? "<TABLE>" : "<TABLE BORDER>");
  }

  // One cell across the table: the title. The plain layout leaves the row
  // open; the next row's start ends it.
  void write_title_row() {
    line("<TR ALIGN=LEFT>");
    put("<TH COLSPAN=");
    put_num(columns_ + stub_columns_);
    put(">");
    put_text_block(title(), false);
    line("</TH>");
    if (layout_ == Layout::Bordered) line("</TR>");
  }

  // One row per heading variable: the corner cell over the stub columns,
  // then the variable's values for every combination of the variables
  // before it, each spanning the columns of the variables after it.
  void write_header_rows() {
    int64_t repeats = 1;
    for (size_t k = static_cast<size_t>(nstub_); k < t_.variables.size(); ++k) {
      const Variable& h = t_.variables[k];
      line("<TR ALIGN=LEFT>");
      if (layout_ == Layout::Plain) {
        line("<TH> </TH>");
      } else {
        put("<TH COLSPAN=");
        put_num(stub_columns_);
        line("> </TH>");
      }
      const std::string_view open = layout_ == Layout::Plain ? "<TH VALIGN COLSPAN=" : "<TH VALIGN=TOP COLSPAN=";
      const std::string span = std::to_string(h.stride);
      for (int64_t r = 0; r < repeats; ++r) {
        for (const Value& val : h.values) {
          put(open);
          put(span);
          put(">");
          put_text(val.text);
          line("</TH>");
        }
      }
      line("</TR>");
      repeats *= static_cast<int64_t>(h.values.size());
    }
  }

  // The cells of one row, each in its own cell element; a row ends early
  // where the data section ends.
  void put_row_cells(std::string_view open, std::string_view close) {
    for (int64_t c = 0; c < columns_; ++c) {
      buf_ += open;
      if (!cells_.next(buf_)) {
        buf_.resize(buf_.size() - open.size());
        break;
      }
      buf_ += close;
      if (buf_.size() >= kBlock) flush();
    }
  }

  void write_data_rows() {
    if (nstub_ == 0) {
      line("<tr>");
      line("<td></td>");
      put_row_cells("<td>", "</td>\r\n");
      line("</tr>");
      return;
    }
    if (layout_ == Layout::Plain) {
      write_plain_level(0);
    } else {
      write_bordered_level(0);
    }
  }

  // The values of stub variable `level` depth first, each on a row of its
  // own; the rows of the last variable hold the cells.
  void write_plain_level(int32_t level) {
    const Variable& v = t_.variables[static_cast<size_t>(level)];
    const bool last = level + 1 == nstub_;
    for (const Value& val : v.values) {
      line("<TR ALIGN=RIGHT>");
      put("<TH ALIGN=LEFT VALIGN=TOP>");
      put_text(val.text);
      line("</TH>");
      if (!last) {
        line("</TR>");
        write_plain_level(level + 1);
      } else {
        put_row_cells("<TD>", "</TD>\r\n");
        line("</TR>");
      }
    }
  }

  // The values of stub variable `level` depth first: an outer value spans
  // the rows of its inner values and shares the row of its first one.
  void write_bordered_level(int32_t level) {
    const Variable& v = t_.variables[static_cast<size_t>(level)];
    const bool last = level + 1 == nstub_;
    const int64_t rows_below = cell_count_from(t_, level + 1);
    for (size_t j = 0; j < v.values.size(); ++j) {
      const Value& val = v.values[j];
      if (!last) {
        if (level == 0 || j > 0) line("<TR ALIGN=RIGHT>");
        put("<TH ALIGN=LEFT VALIGN=TOP ROWSPAN=");
        put_num(rows_below);
        put(">");
        put_text(val.text);
        line("</TH>");
        write_bordered_level(level + 1);
      } else {
        if (j > 0 || nstub_ == 1) line("<TR ALIGN=RIGHT>");
        put("<TH ALIGN=LEFT>");
        put_text(val.text);
        line("</TH>");
        put_row_cells("<TD>", "</TD>\r\n");
        line("</TR>");
      }
    }
  }

  // A note: the first opens the notes cell, a later one starts on a new line.
  void put_note(const TextList& note) {
    if (note.empty()) return;
    if (!any_note_) {
      put("<TD COLSPAN=");
      put_num(columns_ + stub_columns_);
      put(">");
      any_note_ = true;
    } else {
      put("<BR>\r\n");
    }
    put_text_block(note, true);
  }

  // The table's notes, its variables' and values' notes, then every cell
  // note, in one cell across the table.
  void write_notes_row() {
    line("<TR ALIGN=LEFT>");
    put_note(t_.notex);
    put_note(t_.note);
    for (const Variable& v : t_.variables) {
      put_note(v.notex);
      put_note(v.note);
      for (const Value& val : v.values) {
        put_note(val.valuenotex);
        put_note(val.valuenote);
      }
    }
    for (const TextList* notes : {&t_.cellnotex_texts, &t_.cellnote_texts})
      for (const std::string& note : *notes) put_note(rewrap_text({note}, kNoteWidth, false));
    if (any_note_) put("\r\n</TD>");
  }

  static constexpr size_t kBlock = size_t{1} << 16;
  const Table& t_;
  CellStream& cells_;
  Layout layout_;
  OutStream& out_;
  std::string buf_;
  int64_t columns_ = 1;
  int32_t nstub_ = 0;
  int64_t stub_columns_ = 1;
  bool any_note_ = false;
};

int32_t run(const char* infile, const char* outfile, const char* symbols, int32_t rounding, int32_t marker_position,
            Layout layout) {
  if (!infile || !outfile) return export_code::kCannotOpen;
  const std::string notes = notes_file_name(outfile);
  StreamedInput input;
  if (int32_t rc = input.open(infile, nullptr); rc != 0) return rc;
  Table& t = input.table();
  rewrap_notes_html(t, kNoteWidth);

  PendingOutput output(outfile);
  if (!output.open(OutStream::Mode::Binary)) return export_code::kCannotOpen;
  const std::string list = table_has_symbol_texts(t) ? table_symbol_list(t) : std::string(symbols ? symbols : "");
  const NumberStyle style{largest_precision(t), false, streamed_rounding(t, rounding)};
  DataNoteMarks marks;
  if (!t.datanote_marks.empty()) marks.build(t, notes);
  CellStream cells(input, list, style, &marks, marker_position);

  PageWriter(t, cells, layout, output.stream()).write();
  if (int32_t rc = cells.finish(); rc != kOk) return rc;
  return output.commit() ? kOk : export_code::kWriteFailed;
}

}  // namespace

}  // namespace dv

extern "C" int32_t htmkonv(const char* infile, const char* outfile, const char* symbols, int32_t rounding,
                           int32_t marker_position) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  try {
    return dv::run(infile, outfile, symbols, rounding, marker_position, dv::Layout::Plain);
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}

extern "C" int32_t htmkonv2(const char* infile, const char* outfile, const char* symbols, int32_t rounding,
                            int32_t marker_position) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  try {
    return dv::run(infile, outfile, symbols, rounding, marker_position, dv::Layout::Bordered);
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}
