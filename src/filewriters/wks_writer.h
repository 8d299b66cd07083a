// The WKS writer: worksheet files in the WKS (release 1A) or WK1
// (release 2) record format. A caller creates the file, writes the window
// record and column widths, places labels and numbers cell by cell through
// the formatted cell writer, and closes the file with the end-of-file record.
//
// A file is a sequence of records: a 2-byte opcode, a 2-byte body length and
// the body (integers little-endian, 16-bit unless noted). Columns and rows
// count from 0.
//
// Every failure is a numbered error (namespace wks_error): its line
// "\n*** WKS error N - message\n" is printed to standard output, the number
// is stored in the descriptor and returned.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "filewriters/record_file.h"

namespace dv {

// Error numbers this writer raises; the family's formula, range-name,
// reading, scanning and checking routines own the others of 1..40.
namespace wks_error {
inline constexpr int32_t kClose = 25;
inline constexpr int32_t kRecordWrite = 32;
inline constexpr int32_t kColumnRange = 33;
inline constexpr int32_t kBothNamesEmpty = 37;
inline constexpr int32_t kCreate = 38;
}  // namespace wks_error

// Message of an error number; "wkser: invalid error value" outside 1..40.
const char* wks_error_message(int32_t number);

// Opcodes of the records written.
namespace wks_op {
inline constexpr uint16_t kBof = 0;      // body: the file version
inline constexpr uint16_t kEof = 1;      // empty body
inline constexpr uint16_t kWindow = 7;   // 30 bytes, see wks_window_record
inline constexpr uint16_t kColumn = 8;   // column (16-bit), width (1 byte)
inline constexpr uint16_t kInteger = 13; // format, column, row, 16-bit value
inline constexpr uint16_t kNumber = 14;  // format, column, row, 8-byte double
inline constexpr uint16_t kLabel = 15;   // format, column, row, prefix and text, a zero byte
}  // namespace wks_op

// File versions of the BOF record.
inline constexpr uint16_t kWksVersion = 1028;  // 0x0404
inline constexpr uint16_t kWk1Version = 1030;  // 0x0406

// Format byte of a cell with the default format, and of the labels and
// integers the cell writer places.
inline constexpr uint8_t kWksDefaultFormat = 255;
inline constexpr uint8_t kWksLabelFormat = 127;
// Longest label: prefix and text.
inline constexpr size_t kWksLabelMax = 240;

// The record being built: its opcode, body length and body.
struct WksRecord {
  uint16_t opcode = 0;
  uint16_t length = 0;
  std::array<uint8_t, 247> body{};
};

// The bytes of a record as written: opcode, length, body.
std::string wks_record_bytes(const WksRecord& r);

// One builder per record type.
WksRecord wks_bof_record(uint16_t version);
WksRecord wks_eof_record();
// Window: cursor column and row, the cell format byte (241 when a space is
// asked for), the column width (9 when 0 is asked for), 72 / width columns
// and 20 rows on screen, the left column and top row (twice: the title
// columns and rows), then 0, 0, 4, 4, 72. A cursor column or row of 0 is
// the left column or top row.
WksRecord wks_window_record(int32_t column_width, char format, int32_t left_column, int32_t top_row,
                            int32_t cursor_column, int32_t cursor_row);
WksRecord wks_column_width_record(int32_t column, int32_t width);
WksRecord wks_integer_record(uint8_t format, int32_t column, int32_t row, int32_t value);
WksRecord wks_number_record(uint8_t format, int32_t column, int32_t row, double value);
// A text whose first character is one of ' " | \ ^ keeps it as its label
// prefix; any other text gets the prefix "'" (left-aligned). Prefix and text
// are cut to kWksLabelMax characters.
WksRecord wks_label_record(uint8_t format, int32_t column, int32_t row, std::string_view text);

// The format byte of a format character: a blank is the default format 255,
// any other character its own byte.
uint8_t wks_format_byte(char format);

// An open worksheet file.
struct WksFile {
  RecordFile file;
  char mode = 0;  // 'w' while the file is written
  int32_t error = 0;
  uint16_t version = kWksVersion;
  WksRecord record;
};

// The version a file name asks for: WK1 when its extension (the text after
// the last "." of its last path element) is "wk1" in any case, else WKS.
uint16_t wks_version_of(std::string_view path);

// Creates `path` (a regular file of that name is removed first) and writes
// the BOF record. Returns 0, 37 (empty name), 38 (cannot create) or 32.
int32_t wks_create(WksFile& w, const std::string& path);
// Writes the record being built. Returns 0 or 32.
int32_t wks_write_record(WksFile& w);
// Builds and writes the window record. Returns 0 or 32.
int32_t wks_window(WksFile& w, int32_t column_width, char format, int32_t left_column, int32_t top_row,
                   int32_t cursor_column, int32_t cursor_row);
// Writes a column width. A column outside 0..255 gives 33 and writes nothing.
int32_t wks_column_width(WksFile& w, int32_t column, int32_t width);
// Cell writers: a format character that is a blank is the default format.
int32_t wks_label(WksFile& w, char format, int32_t column, int32_t row, std::string_view text);
int32_t wks_integer(WksFile& w, char format, int32_t column, int32_t row, int32_t value);
int32_t wks_number(WksFile& w, char format, int32_t column, int32_t row, double value);
// Writes the end-of-file record and closes. Returns 0, 32 or 25.
int32_t wks_close(WksFile& w);

// An argument of the formatted cell writer.
using WksArg = std::variant<std::string_view, int32_t, double, char>;

// The formatted cell writer. Scans `format` from the left: each conversion
// writes one cell at (column, row) and then moves `column` one to the right;
// a line break sets `column` to `reset_column` and moves `row` down by one;
// other text is skipped. Conversions: "s" a label of the next text, with the
// prefix '"' (right-aligned) unless the "-" flag is given (then the label
// rule applies); "d" or "i" (with "h" or "l") an INTEGER; "f" a NUMBER with
// the fixed format of the precision after "." (default format without one);
// "c" the label '"' and the character; any other conversion the label of
// that character and ": UNRECOGNIZED TYPE", which ends the scan. Labels and
// integers get the format byte 127, numbers their precision (0..15) or 255.
// An argument of another kind than its conversion reads as an empty text or
// 0. Returns 0, or the first write error.
int32_t wks_printf(WksFile& w, int32_t& column, int32_t& row, int32_t reset_column, std::string_view format,
                   const std::vector<WksArg>& args);

}  // namespace dv
