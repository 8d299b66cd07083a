// Relational, graph and matrix files: the table with its cells loaded, one
// header (per format), then one line per row of the table: the stub label
// and the row's cells, separated by TABs.
#include "export/relational_matrix.h"

#include <string>
#include <string_view>
#include <vector>

#include "export/cell_decimals.h"
#include "export/data_tokens.h"
#include "export/export_codes.h"
#include "export/marks.h"
#include "export/number_text.h"
#include "export/symbols.h"
#include "model/reader.h"
#include "platform/pending_output.h"

namespace dv {

namespace {

enum class TabFormat { Relational, Graph, Matrix, Unknown };

// utgraph's format by the last three characters of the output name (case matters).
TabFormat format_of(std::string_view outfile) {
  if (outfile.size() < 3) return TabFormat::Unknown;
  const std::string_view ext = outfile.substr(outfile.size() - 3);
  if (ext == "gra") return TabFormat::Graph;
  if (ext == "txt" || ext == "mtx") return TabFormat::Matrix;
  return TabFormat::Unknown;
}

struct TabOptions {
  bool decimal_comma = false;
  std::string text_delimiter;
  bool repeat_labels = true;  // every row's stub label written in full
  std::string symbols;
  bool rounding = false;
  int32_t marker_position = 0;
};

const std::string kSortName = "$$SORT";
const std::string& name_of(const Variable& v) { return v.name ? *v.name : kSortName; }

class TabWriter {
 public:
  TabWriter(const Table& t, TabFormat format, const TabOptions& opt, const DataNoteMarks& marks, OutStream& out)
      : t_(t), format_(format), opt_(opt), marks_(marks), out_(out), decimals_(t) {
    for (size_t i = 0; i < t.variables.size(); ++i) {
      const bool heading = t.first_heading >= 0 && static_cast<int32_t>(i) >= t.first_heading;
      (heading ? heading_ : stub_).push_back(i);
    }
    columns_ = heading_cell_count(t);
    rows_ = stub_cell_count(t);
    style_ = {largest_precision(t), opt.decimal_comma, opt.rounding};
    if (format == TabFormat::Graph) {
      symbols_.fill("0");
    } else {
      symbols_ = symbol_texts_by_field(t, opt.symbols);
    }
  }

  void write() {
    switch (format_) {
      case TabFormat::Relational:
        write_relational_header();
        break;
      case TabFormat::Graph:
        write_graph_header();
        break;
      default:
        write_matrix_header();
        break;
    }
    write_rows();
  }

 private:
  // A stub variable shown in two columns: code and text.
  bool two_columns(const Variable& v) const { return format_ != TabFormat::Graph && v.doublecolumn == 1; }

  // The texts of column c's heading values joined by ", ".
  std::string column_label(int64_t c) const {
    std::string label;
    for (size_t k = 0; k < heading_.size(); ++k) {
      const Variable& h = t_.variables[heading_[k]];
      if (k > 0) label += ", ";
      label += h.values[static_cast<size_t>((c / h.stride) % static_cast<int64_t>(h.values.size()))].text;
    }
    return label;
  }

  // The stub variables' names (a two-column one also as "Code " + name, in
  // the order its rows hold code and text), then one label per column (the
  // heading values' texts; CONTENTS without heading variables), each
  // followed by a TAB.
  void write_relational_header() {
    std::string line;
    for (size_t i : stub_) {
      const Variable& v = t_.variables[i];
      const std::string code = "Code " + name_of(v) + "\t";
      if (two_columns(v) && v.prestext != 0) line += code;
      line += name_of(v) + "\t";
      if (two_columns(v) && v.prestext == 0) line += code;
    }
    if (heading_.empty()) {
      line += t_.contents.value_or("") + "\t";
    } else {
      for (int64_t c = 0; c < columns_; ++c) line += column_label(c) + "\t";
    }
    out_.write(line);
    out_.write("\r\n");
  }

  // A TAB, then the columns' labels separated by TABs.
  void write_graph_header() {
    std::string line = "\t";
    for (int64_t c = 0; c < columns_; ++c) {
      if (c > 0) line += '\t';
      line += column_label(c);
    }
    out_.write(line);
    out_.write("\r\n");
  }

  // One line per heading variable: the stub columns (named on the first
  // line), then the variable's value labels, each at the first column of
  // its group, repeated for every combination of the variables before it.
  void write_matrix_header() {
    int64_t repeats = 1;
    for (size_t k = 0; k < heading_.size(); ++k) {
      const Variable& h = t_.variables[heading_[k]];
      std::string line;
      for (size_t i : stub_) {
        const Variable& v = t_.variables[i];
        if (k == 0) line += name_of(v);
        line += '\t';
        if (two_columns(v)) line += '\t';
      }
      for (int64_t r = 0; r < repeats; ++r) {
        if (r > 0) line += '\t';
        for (size_t j = 0; j < h.values.size(); ++j) {
          if (j > 0) line += '\t';
          line += opt_.text_delimiter;
          line += '\xA0';
          line += h.values[j].text;
          line += opt_.text_delimiter;
          line.append(static_cast<size_t>(h.stride - 1), '\t');
        }
      }
      line += "\r\n";
      out_.write(line);
      repeats *= static_cast<int64_t>(h.values.size());
    }
  }

  // The label of one stub value: its text, or code and text (text and code
  // for PRESTEXT 0) in two columns. Empty fields when `blank`.
  void append_stub_value(std::string& line, const Variable& v, const Value& val, bool blank) const {
    const std::string_view text = blank ? std::string_view() : std::string_view(val.text);
    const std::string_view code = blank || !val.code ? std::string_view() : std::string_view(*val.code);
    if (!two_columns(v)) {
      line += text;
    } else if (v.prestext != 0) {
      line += code;
      line += '\t';
      line += text;
    } else {
      line += text;
      line += '\t';
      line += code;
    }
  }

  void append_cell(std::string& line, int64_t row, int64_t column) const {
    const int64_t pos = row * columns_ + column;
    const double v = t_.cells[static_cast<size_t>(pos)];
    char buf[kNumberTextBufSize];
    std::string_view cell;
    if (v > -1e19 && v != SYMBOL_DASH) {
      cell = std::string_view(buf, number_text(buf, v, decimals_.decimals(row, column), style_));
    } else {
      cell = symbols_[static_cast<size_t>(symbol_index(v))];
    }
    line += '\t';
    append_with_marker(line, cell, marks_.present() ? marks_.marker(pos) : nullptr, opt_.marker_position);
  }

  // One line per row: the stub label, then a TAB and the text of each cell.
  void write_rows() {
    const char separator = format_ == TabFormat::Graph ? '#' : '\t';
    std::string line;
    for (int64_t row = 0; row < rows_; ++row) {
      line.clear();
      if (stub_.empty()) line += t_.contents.value_or("");
      for (size_t level = 0; level < stub_.size(); ++level) {
        const Variable& v = t_.variables[stub_[level]];
        const int64_t rows_per_value = v.stride / columns_;
        const Value& val = v.values[static_cast<size_t>((row / rows_per_value) % static_cast<int64_t>(v.values.size()))];
        if (level > 0) line += separator;
        append_stub_value(line, v, val, !opt_.repeat_labels && row % rows_per_value != 0);
      }
      for (int64_t c = 0; c < columns_; ++c) append_cell(line, row, c);
      line += "\r\n";
      out_.write(line);
    }
  }

  const Table& t_;
  TabFormat format_;
  const TabOptions& opt_;
  const DataNoteMarks& marks_;
  OutStream& out_;
  CellDecimals decimals_;
  std::vector<size_t> stub_, heading_;
  int64_t columns_ = 1;
  int64_t rows_ = 1;
  NumberStyle style_;
  SymbolTexts symbols_;
};

// RelTable (relational) and utgraph (format by name): read, prepare, write.
int32_t run(const char* infile, const char* outfile, bool relational, TabOptions opt) {
  if (!infile || !outfile) return export_code::kCannotOpen;
  InStream in;
  if (!in.open(infile)) return export_code::kCannotOpen;
  Table t;
  if (int32_t rc = metain(in, t); rc != 0) return rc;
  if (int32_t rc = read_dv_data(t, in); rc != 0) return rc;
  in.close();
  if (t.rounding == 0 || t.rounding == 1) opt.rounding = t.rounding == 1;

  const TabFormat format = relational ? TabFormat::Relational : format_of(outfile);
  if (format == TabFormat::Unknown) return export_code::kCannotOpen;
  DataNoteMarks marks;
  if (format != TabFormat::Graph && !t.datanote_marks.empty()) marks.build(t, notes_file_name(outfile));

  PendingOutput output(outfile);
  if (!output.open(OutStream::Mode::Binary)) return export_code::kCannotOpen;
  TabWriter(t, format, opt, marks, output.stream()).write();
  return output.commit() ? kOk : export_code::kWriteFailed;
}

TabOptions options(const char* decimal_point, const char* text_delimiter, int32_t iteration, const char* symbols,
                   int32_t rounding, int32_t marker_position) {
  TabOptions opt;
  opt.decimal_comma = decimal_point && decimal_point[0] == ',';
  opt.text_delimiter = text_delimiter ? text_delimiter : "";
  opt.repeat_labels = iteration != 0;
  opt.symbols = symbols ? symbols : "";
  opt.rounding = rounding != 0;
  opt.marker_position = marker_position;
  return opt;
}

}  // namespace

}  // namespace dv

extern "C" int32_t RelTable(const char* infile, const char* outfile, const char* decimal_point,
                            const char* text_delimiter, int32_t iteration, const char* symbols, int32_t rounding,
                            int32_t marker_position) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  (void)iteration;  // every row of a relational table carries its whole label
  try {
    return dv::run(infile, outfile, true,
                   dv::options(decimal_point, text_delimiter, 1, symbols, rounding, marker_position));
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}

extern "C" int32_t utgraph(const char* infile, const char* outfile, const char* decimal_point,
                           const char* text_delimiter, int32_t iteration, const char* symbols, int32_t rounding,
                           int32_t marker_position) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  try {
    return dv::run(infile, outfile, false,
                   dv::options(decimal_point, text_delimiter, iteration, symbols, rounding, marker_position));
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}
