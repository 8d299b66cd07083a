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
// kKeyedCellsTooLarge from the KEYS form; kDataTooShort, kDataTooLong or
// kNotANumber when the data section does not hold exactly the table's cells
// (model/data_section.h: the token rule; each fault is told on standard
// error with its place).
int32_t read_dv_data(Table& t, InStream& in);

// Reads the next cell token of a plain data section and converts it as
// read_dv_data does (symbols to their codes, numbers by decimal conversion).
// Skips separators before the token. Returns false at end of input or at a
// token that is not a number (told on standard error). The read benchmark
// and the tests use it to read a data section cell by cell; every other
// reader of the tokens goes through DataTokens (model/data_section.h).
bool read_data_cell(InStream& in, double& value);

}  // namespace dv
