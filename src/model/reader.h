// The DV reader: metain reads the metadata statements up to and including
// "DATA=", read_dv_data reads the data section into the cell array.
#pragma once

#include <cstdint>
#include <string>

#include "model/reader_codes.h"
#include "model/table.h"
#include "platform/result_codes.h"
#include "platform/textio.h"

namespace dv {

// Process-wide reading state. Only one read runs at a time in a process.
struct ReaderSettings {
  // Two-character language code requested for reading, or empty. When set,
  // only the statements suffixed with this code are read for the
  // language-dependent keywords. Cleared by metain once applied.
  std::string requested_language;
  // Character set of the texts being read: false = OEM (code page 850),
  // true = ANSI. metain starts every read in OEM mode; CHARSET switches it.
  bool charset_ansi = false;
};
ReaderSettings& reader_settings();

// Reads the metadata of a DV file into a freshly created Table. On kOk the
// stream stands directly after "DATA=" and every stride is set. Any other
// result is a fatal code or the first warning (model/reader_codes.h); the
// Table may be partly filled.
int32_t metain(InStream& in, Table& t);

// Reads the data section (stream positioned after "DATA=") into t.cells,
// allocating the zero-filled cell block first. Returns kOk, kCellsTooLarge
// when the block cannot be allocated, kReadOutOfMemory, or kBadKeys or
// kKeyedCellsTooLarge from the KEYS form.
int32_t read_dv_data(Table& t, InStream& in);

// Reads the next cell token of a plain data section and converts it as
// read_dv_data does (symbols to their codes, numbers by decimal conversion;
// a line end inside a token joins its two sides). Skips separators before
// the token. Returns false at end of input. The read benchmark and the tests
// use it to read a data section cell by cell; the exporters that stream the
// data section read its tokens with their own reader (export/data_tokens.h),
// and the tests check that every path gives the same cells.
bool read_data_cell(InStream& in, double& value);

// Notice bit (InStream::first_notice) of a data token joined across a line end.
inline constexpr uint32_t kJoinedTokenNotice = 1;
// Writes a warning to standard error, once per input, that a data token ran
// on across a line end and was read joined with the first token of the next
// line: rarely what the writer of the file meant.
[[gnu::cold]] void report_joined_token(InStream& in);

}  // namespace dv
