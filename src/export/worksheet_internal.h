// Pieces of the worksheet export shared by its files: the cursor that writes
// cells at rows and columns (or only follows the rows, to measure a part
// before anything is written) and the notes part below the data.
#pragma once

#include <cstdint>
#include <string_view>

#include "export/labels.h"
#include "export/worksheet_records.h"
#include "model/table.h"
#include "platform/textio.h"

namespace dv::sheet {

// Writes cells at (row, column). Without an output it writes nothing and
// only remembers the last row it would have written; with one, every row and
// column it is given must fit the records (the caller checks the sheet's
// size before writing).
class SheetCursor {
 public:
  explicit SheetCursor(OutStream* out) : out_(out) {}

  // The current row of the part being written.
  int64_t row = 0;

  void label(int64_t at_row, int64_t column, std::string_view text,
             const CellAttributes& attributes = kTextAttributes) {
    note_row(at_row);
    if (out_) write_label(*out_, static_cast<uint16_t>(at_row), static_cast<uint16_t>(column), attributes, text);
  }
  void number(int64_t at_row, int64_t column, double value) {
    note_row(at_row);
    if (out_) write_number(*out_, static_cast<uint16_t>(at_row), static_cast<uint16_t>(column), value);
  }
  // COLWIDTH of `column`, `characters` wide (at most kWidestColumn).
  void column_width(int64_t column, int32_t characters) {
    const int32_t c = characters > kWidestColumn ? kWidestColumn : characters;
    if (out_) write_colwidth(*out_, static_cast<uint8_t>(column), static_cast<uint16_t>(c * 256));
  }
  // A label at the current row.
  void label_here(int64_t column, std::string_view text) { label(row, column, text); }

  // The highest row written so far, -1 when none.
  int64_t last_row() const { return last_row_; }

 private:
  void note_row(int64_t r) {
    if (r > last_row_) last_row_ = r;
  }
  OutStream* out_;
  int64_t last_row_ = -1;
};

// Writes the notes part below the data from the cursor's row: the notes of
// the table, of its variables and values and the cell notes (complete info 1:
// NOTEX and NOTE of the table, NOTEX of variables and values and CELLNOTEX;
// 2 also the other notes and CELLNOTE; 3 also the content information).
void write_notes_part(SheetCursor& cursor, const Table& t, const Captions& captions, int32_t complete_info);

}  // namespace dv::sheet
