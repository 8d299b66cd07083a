// The cell file: the metadata read, the data section streamed into one line
// per row.
#include "export/cell_file.h"

#include <string>

#include "export/export_codes.h"
#include "export/streamed_cells.h"
#include "platform/pending_output.h"

namespace dv {

namespace {

// One line per row, the cells separated by the delimiter. When the data
// section ends the line being written ends there; later rows give empty
// lines (with stub variables) or nothing (without).
void write_cell_lines(const Table& t, CellStream& cells, const std::string& delim, OutStream& out) {
  const int64_t columns = heading_cell_count(t);
  const int64_t rows = stub_cell_count(t);
  std::string line;
  for (int64_t row = 0; row < rows; ++row) {
    line.clear();
    for (int64_t c = 0; c < columns; ++c) {
      if (c > 0) line += delim;
      if (!cells.next(line)) break;
    }
    line += "\r\n";
    out.write(line);
  }
}

int32_t run(const char* infile, const char* outfile, const char* delimiter, Table* given, const char* symbols,
            int32_t rounding) {
  if (!outfile) return export_code::kCannotOpen;
  StreamedInput input;
  if (int32_t rc = input.open(infile, given); rc != 0) return rc;
  const Table& t = input.table();
  PendingOutput output(outfile);
  if (!output.open(OutStream::Mode::Binary)) return export_code::kCannotOpen;
  const NumberStyle style{largest_precision(t), false, streamed_rounding(t, rounding)};
  CellStream cells(input, symbols ? symbols : "", style);
  write_cell_lines(t, cells, delimiter ? delimiter : "", output.stream());
  if (int32_t rc = cells.finish(); rc != kOk) return rc;
  return output.commit() ? kOk : export_code::kWriteFailed;
}

}  // namespace

}  // namespace dv

extern "C" int32_t cellkonv(const char* infile, const char* outfile, const char* delimiter, dv::Table* table,
                            const char* symbols, int32_t rounding) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  try {
    return dv::run(infile, outfile, delimiter, table, symbols, rounding);
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}
