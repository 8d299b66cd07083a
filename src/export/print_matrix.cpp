// The delimited matrix: the metadata read, the data section streamed, one
// line per row with its quoted stub labels and its cells.
#include "export/print_matrix.h"

#include <string>

#include "export/export_codes.h"
#include "export/streamed_cells.h"
#include "export/symbols.h"
#include "platform/codepage.h"
#include "platform/pending_output.h"

namespace dv {

namespace {

// The rows: quoted stub value texts, then the delimiter before every cell.
// When the data section ends, the line being written ends there, and every
// later row keeps its labels and one delimiter (without stub variables the
// single line ends).
void write_matrix_rows(Table& t, CellStream& cells, const std::string& delim, bool oem, OutStream& out) {
  const int64_t columns = heading_cell_count(t);
  const int64_t rows = stub_cell_count(t);
  const int32_t nstub = stub_count(t);
  std::string line;
  for (int64_t row = 0; row < rows; ++row) {
    line.clear();
    for (int32_t i = 0; i < nstub; ++i) {
      const Variable& v = t.variables[static_cast<size_t>(i)];
      const int64_t rows_per_value = v.stride / columns;
      const std::string& text = v.values[static_cast<size_t>((row / rows_per_value) % v.value_count)].text;
      if (i > 0) line += delim;
      line += '"';
      line += oem ? ansi_to_oem(text) : text;
      line += '"';
    }
    for (int64_t c = 0; c < columns; ++c) {
      if (nstub > 0 || c > 0) line += delim;
      if (!cells.next(line)) break;
    }
    line += "\r\n";
    out.write(line);
  }
}

int32_t run(const char* infile, const char* outfile, const char* delimiter, int32_t oem, Table* given,
            const char* symbols, int32_t rounding, int32_t marker_position) {
  if (!outfile) return export_code::kCannotOpen;
  const std::string notes = notes_file_name(outfile);
  StreamedInput input;
  if (int32_t rc = input.open(infile, given); rc != 0) return rc;
  Table& t = input.table();

  PendingOutput output(outfile);
  if (!output.open(OutStream::Mode::Binary)) return export_code::kCannotOpen;
  DataNoteMarks marks;
  if (!t.datanote_marks.empty()) marks.build(t, notes);
  const std::string list = table_has_symbol_texts(t) ? table_symbol_list(t) : std::string(symbols ? symbols : "");
  const NumberStyle style{largest_precision(t), false, streamed_rounding(t, rounding)};
  CellStream cells(input, list, style, &marks, marker_position);

  write_matrix_rows(t, cells, delimiter ? delimiter : "", oem == 1, output.stream());
  if (int32_t rc = cells.finish(); rc != kOk) return rc;
  return output.commit() ? kOk : export_code::kWriteFailed;
}

}  // namespace

}  // namespace dv

extern "C" int32_t asmkonv(const char* infile, const char* outfile, const char* delimiter, int32_t oem,
                           dv::Table* table, char* symbols, int32_t rounding, int32_t marker_position) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  try {
    return dv::run(infile, outfile, delimiter, oem, table, symbols, rounding, marker_position);
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}
