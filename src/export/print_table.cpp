// The delimited printed table: the metadata read, the notes rewrapped, then
// the heading block, the heading lines, the data lines (the data section
// streamed) and the notes, each text as quoted lines.
#include "export/print_table.h"

#include <string>
#include <vector>

#include "export/export_codes.h"
#include "export/rewrap.h"
#include "export/streamed_cells.h"
#include "export/symbols.h"
#include "platform/codepage.h"
#include "platform/pending_output.h"

namespace dv {

namespace {

// Width of the table's notes, and of each cell note.
constexpr int kNoteWidth = 70;
constexpr int kCellNoteWidth = 60;

// An empty field: a double quote, a blank and a double quote.
constexpr const char* kPlaceholder = "\" \"";

class PrintTableWriter {
 public:
  PrintTableWriter(Table& t, CellStream& cells, std::string delim, bool oem, OutStream& out)
      : t_(t), cells_(cells), delim_(std::move(delim)), oem_(oem), out_(out) {
    columns_ = heading_cell_count(t);
    nstub_ = stub_count(t);
  }

  void write() {
    write_text_block(t_.description_default == 1 && !t_.description.empty() ? t_.description : t_.title);
    write_heading_lines();
    write_data_lines();
    out_.write("\r\n");
    write_notes();
  }

 private:
  std::string text(const std::string& s) const { return oem_ ? ansi_to_oem(s) : s; }

  void quoted(std::string& line, const std::string& s) const {
    line += '"';
    line += text(s);
    line += '"';
  }

  // A quoted line; a final "#" (a forced line end) becomes a blank.
  void write_quoted_line(const std::string& piece) {
    std::string s = piece;
    if (!s.empty() && s.back() == '#') s.back() = ' ';
    std::string line;
    quoted(line, s);
    line += "\r\n";
    out_.write(line);
  }

  // The quoted lines of the pieces, then an empty line.
  void write_text_block(const TextList& pieces) {
    for (const std::string& p : pieces) write_quoted_line(p);
    out_.write("\r\n");
  }

  // One line per heading variable: an empty field per stub variable, then
  // the variable's values for every combination of the variables before it,
  // each followed by empty fields up to the next value.
  void write_heading_lines() {
    int64_t repeats = 1;
    for (size_t k = static_cast<size_t>(nstub_); k < t_.variables.size(); ++k) {
      const Variable& h = t_.variables[k];
      std::string line;
      for (int32_t i = 0; i < nstub_; ++i) {
        line += kPlaceholder;
        line += delim_;
      }
      for (int64_t r = 0; r < repeats; ++r) {
        if (r > 0) line += delim_;
        for (size_t j = 0; j < h.values.size(); ++j) {
          if (j > 0) line += delim_;
          quoted(line, h.values[j].text);
          for (int64_t s = 1; s < h.stride; ++s) {
            line += delim_;
            line += kPlaceholder;
          }
        }
      }
      line += "\r\n";
      out_.write(line);
      repeats *= static_cast<int64_t>(h.values.size());
    }
  }

  // The cells of one row, each after the delimiter (the first without one
  // when there is no stub label before it); stops where the data ends.
  void append_row_cells(std::string& line) {
    for (int64_t c = 0; c < columns_; ++c) {
      if (nstub_ > 0 || c > 0) line += delim_;
      if (!cells_.next(line)) return;
    }
  }

  void write_data_lines() {
    if (nstub_ == 0) {
      std::string line;
      append_row_cells(line);
      line += "\r\n";
      out_.write(line);
      return;
    }
    write_stub_level(0);
  }

  // The values of stub variable `level` depth first: a line with the value
  // indented by empty fields, the cells on the lines of the last variable.
  void write_stub_level(int32_t level) {
    const Variable& v = t_.variables[static_cast<size_t>(level)];
    for (const Value& val : v.values) {
      std::string line;
      for (int32_t i = 0; i < level; ++i) {
        line += kPlaceholder;
        line += delim_;
      }
      quoted(line, val.text);
      if (level + 1 < nstub_) {
        line += "\r\n";
        out_.write(line);
        write_stub_level(level + 1);
      } else {
        append_row_cells(line);
        line += "\r\n";
        out_.write(line);
      }
    }
  }

  void write_block_if_any(const TextList& text) {
    if (!text.empty()) write_text_block(text);
  }

  // The notes of the table, of every variable and value, then each cell
  // note rewrapped alone.
  void write_notes() {
    write_block_if_any(t_.notex);
    write_block_if_any(t_.note);
    for (const Variable& v : t_.variables) {
      write_block_if_any(v.notex);
      write_block_if_any(v.note);
      for (const Value& val : v.values) {
        write_block_if_any(val.valuenotex);
        write_block_if_any(val.valuenote);
      }
    }
    for (const TextList* notes : {&t_.cellnotex_texts, &t_.cellnote_texts})
      for (const std::string& note : *notes) write_block_if_any(rewrap_text({note}, kCellNoteWidth, true));
  }

  Table& t_;
  CellStream& cells_;
  std::string delim_;
  bool oem_;
  OutStream& out_;
  int64_t columns_ = 1;
  int32_t nstub_ = 0;
};

int32_t run(const char* infile, const char* outfile, const char* delimiter, int32_t oem, Table* given,
            const char* symbols, int32_t rounding, int32_t marker_position) {
  if (!outfile) return export_code::kCannotOpen;
  const std::string notes = notes_file_name(outfile);
  StreamedInput input;
  if (int32_t rc = input.open(infile, given); rc != 0) return rc;
  Table& t = input.table();
  // A caller's table keeps its notes as they are: rewrap a copy.
  Table copy;
  Table& target = infile ? t : (copy = t);
  rewrap_notes_plain(target, kNoteWidth);

  PendingOutput output(outfile);
  if (!output.open(OutStream::Mode::Binary)) return export_code::kCannotOpen;
  DataNoteMarks marks;
  if (!target.datanote_marks.empty()) marks.build(target, notes);
  const std::string list =
      table_has_symbol_texts(target) ? table_symbol_list(target) : std::string(symbols ? symbols : "");
  const NumberStyle style{largest_precision(target), false, streamed_rounding(target, rounding)};
  CellStream cells(input, list, style, &marks, marker_position);

  PrintTableWriter(target, cells, delimiter ? delimiter : "", oem == 1, output.stream()).write();
  if (int32_t rc = cells.finish(); rc != kOk) return rc;
  return output.commit() ? kOk : export_code::kWriteFailed;
}

}  // namespace

}  // namespace dv

extern "C" int32_t astkonv(const char* infile, const char* outfile, const char* delimiter, int32_t oem,
                           dv::Table* table, char* symbols, int32_t rounding, int32_t marker_position) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  try {
    return dv::run(infile, outfile, delimiter, oem, table, symbols, rounding, marker_position);
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}
