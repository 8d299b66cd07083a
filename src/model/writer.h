// The DV writer: msave writes the metadata statements in their fixed order,
// dsave writes "DATA=" and the data section (from memory, copied from the
// input, or in the KEYS form).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/table.h"
#include "platform/result_codes.h"
#include "platform/textio.h"

namespace dv {

// Process-wide settings of the writer. A caller that changes one restores
// the defaults with WriterSettingsGuard.
struct WriterSettings {
  bool write_ansi = true;             // CHARSET="ANSI" first, texts as stored
  bool note_ansi = true;              // off: cell note keys/texts and KEYS row keys in OEM
  int32_t keys_mode = 0;              // 0 no KEYS; 1..4 KEYS form with that row omission rule
  bool copy_data_from_input = false;  // KEYS data section copied unchanged from the input
};
WriterSettings& writer_settings();

// Restores the writer's default settings when it goes out of scope.
class WriterSettingsGuard {
 public:
  WriterSettingsGuard() = default;
  WriterSettingsGuard(const WriterSettingsGuard&) = delete;
  WriterSettingsGuard& operator=(const WriterSettingsGuard&) = delete;
  ~WriterSettingsGuard() { writer_settings() = WriterSettings{}; }
};

// The variables' `keys` as metain left them, one per variable: the form of
// the input's data section. msave returns them before it sets the output's
// keys; dsave needs them when it reads the cells from the input.
using InputKeys = std::vector<int32_t>;

// Writes every metadata statement of `t`. Changes only the variables' `keys`
// (set from `keys_mode` for the output) and returns the keys they had before,
// for a following dsave that reads the cells from the input. Write failures
// are left in `out` (out.ok()).
InputKeys msave(Table& t, OutStream& out);

// Writes the data section. `in` is the input stream positioned after "DATA="
// for copy mode or when the cells are not in memory, else null. `cell_count`
// is counted down. `drive` is ignored. `input_keys` is what msave returned
// for `t`: the form in which the KEYS form reads the input's cells when they
// are not in memory (empty: the form t's keys give). Returns kOk,
// a fault of the input's data section in copy mode (kDataTooShort,
// kDataTooLong, kNotANumber: it must hold exactly the count's tokens), or a
// read_dv_data code in the KEYS form (also when a KEYS section is copied as
// it stands: its rows are read first). From memory, cells beyond t.cells are
// written as 0. In the KEYS form an omission mode other than 1 to 4 leaves
// out no row. When every step succeeded but the output stream reports a
// write failure (out.ok() false at the end), the result is
// kOutputWriteError. Callers still check out.close(): bytes buffered at the
// end of dsave reach the file only then.
int32_t dsave(InStream* in, OutStream& out, Table& t, int64_t& cell_count, int32_t drive, int32_t header,
              int32_t decimals, int64_t per_line, int32_t secrecy, int32_t omission, const InputKeys& input_keys);

// Room a caller provides for format_data_cell.
inline constexpr size_t kDataCellBufSize = 400;
// The DATA text of one cell as dsave writes it from memory: a data symbol in
// double quotes when `x` lies in a symbol's range, else the number in fixed
// notation with `decimals` digits (0..15; any other count gives 6), rounded
// as "%.Nf" rounds. With `secrecy` and decimals 0, 1 is written "0" and 2 "3".
// Returns the number of bytes written into `buf` (no terminator).
size_t format_data_cell(char* buf, double x, int32_t decimals, bool secrecy);

// Joins `pieces` and splits the text into pieces of at most `width`
// characters, breaking after "#", after the last blank, or with a "-". An
// empty text gives no pieces; a width below 2 wraps as 2.
std::vector<std::string> wrap_note(const TextList& pieces, int width);
std::vector<std::string> wrap_note(const std::string& text, int width);

}  // namespace dv
