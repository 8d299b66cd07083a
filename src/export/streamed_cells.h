// What the exports that stream the data section share: the input with its
// metadata read (or a table the caller holds, without cells), and the
// cells' texts in data order, token by token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "export/cell_decimals.h"
#include "export/data_tokens.h"
#include "export/marks.h"
#include "export/number_text.h"
#include "model/table.h"
#include "platform/textio.h"

namespace dv {

// The input of a streamed export: opened with its metadata read, the stream
// standing just after "DATA=", or the caller's table when no path is given.
class StreamedInput {
 public:
  // Opens `infile` and reads its metadata; with a null path uses `given`
  // (which must then not be null) and reads no data. Returns 0, 400 when the
  // input cannot be opened (or neither is given), or the DV reader's code.
  int32_t open(const char* infile, Table* given);

  Table& table() { return *table_; }
  // True when cells are read from a data section.
  bool has_data() const { return in_.is_open(); }
  InStream& stream() { return in_; }

 private:
  InStream in_;
  Table own_;
  Table* table_ = nullptr;
};

// The round-away flag of a streamed export: the table's ROUNDING when it gives
// one, else the caller's flag.
bool streamed_rounding(const Table& t, int32_t rounding);

// The cells' texts in data order. A quoted token is a symbol, written as its
// field of the symbol list ("0" for an unknown one); any other token is a
// number written as its number text with the cell's decimals. A cell's
// data-note marker goes with it as the marker position says.
class CellStream {
 public:
  CellStream(StreamedInput& input, std::string symbol_list, const NumberStyle& style,
             const DataNoteMarks* marks = nullptr, int32_t marker_position = 0);

  // Appends the text of the next cell. Without a data section nothing is
  // appended and the result is true; when every cell has been given or the
  // data section has a fault the result is false (and stays false).
  bool next(std::string& out);
  // Reads what is left of the cells and checks that nothing follows them:
  // kOk (always without a data section), or the fault of the data section,
  // which the export fails with.
  int32_t finish() { return reader_ ? reader_->finish() : kOk; }

 private:
  StreamedInput& input_;
  std::optional<DataTokenReader> reader_;
  std::string symbols_;
  CellDecimals decimals_;
  NumberStyle style_;
  const DataNoteMarks* marks_;
  int32_t marker_position_;
  int64_t position_ = 0;
  bool ended_ = false;
  std::string token_, cell_;
};

}  // namespace dv
