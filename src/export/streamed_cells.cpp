/*
 * Turns the data section of a DV file into cell texts, one token at a time. StreamedInput::open
 * must succeed first, because CellStream takes the table and the stream from it and keeps a
 * reference, so the input must outlive the cells. Each call of next that yields a cell advances
 * the position that picks the decimals and the marker.
 */
#include "export/streamed_cells.h"

#include "export/export_codes.h"
#include "export/symbols.h"
#include "model/reader.h"
#include "platform/numbers.h"

namespace dv {

int32_t StreamedInput::open(const char* infile, Table* given) {
  if (!infile) {
    if (!given) return export_code::kCannotOpen;
    table_ = given;
    compute_cell_count(*table_);  // the strides the layout walks by
    return kOk;
  }
  if (!in_.open(infile)) return export_code::kCannotOpen;
  table_ = &own_;
  return metain(in_, own_);
}

bool streamed_rounding(const Table& t, int32_t rounding) {
  // Any ROUNDING other than 0 or 1 counts as not given and leaves the choice to the caller's flag.
  if (t.rounding == 0 || t.rounding == 1) return t.rounding == 1;
  return rounding != 0;
}

CellStream::CellStream(StreamedInput& input, std::string symbol_list, const NumberStyle& style,
                       const DataNoteMarks* marks, int32_t marker_position)
    : input_(input),
      symbols_(std::move(symbol_list)),
      decimals_(input.table()),
      style_(style),
      marks_(marks && marks->present() ? marks : nullptr),
      marker_position_(marker_position) {
  if (input.has_data()) reader_.emplace(input.stream(), input.table());
}

bool CellStream::next(std::string& out) {
  if (!input_.has_data()) return true;
  if (ended_ || !reader_->next(token_)) {
    ended_ = true;
    return false;
  }
  const std::string* marker = marks_ ? marks_->marker(position_) : nullptr;
  // Most cells are plain decimals that need no rounding: their text goes
  // straight to the output.
  if (!marker && token_[0] != '"' &&
      append_decimal_token(out, token_, decimals_.decimals_at(position_), style_)) {
    ++position_;
    return true;
  }
  // Marked cells, symbols and numbers the quick path refused come here; a refusal must leave `out`
  // untouched, or the cell would be written twice.
  cell_.clear();
  if (token_[0] == '"') {
    cell_ = quoted_token_text(token_, symbols_);
  } else {
    char buf[kNumberTextBufSize];
    cell_.assign(buf, number_text(buf, parse_number(token_), decimals_.decimals_at(position_), style_));
  }
  append_with_marker(out, cell_, marker, marker_position_);
  ++position_;
  return true;
}

}  // namespace dv
