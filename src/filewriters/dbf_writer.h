// The DBF writer: creates dBase III table files (version byte 3, no memo
// file). A caller describes the fields, creates the file, fills the record
// buffer field by field, appends each record, and closes the file, which
// rewrites the header with the final record count.
//
// Order of use: dbf_alloc, dbf_fldset for every field, dbf_create, then for
// each record dbf_put_* for its fields and dbf_wrec, last dbf_close.
//
// Every failure is a numbered error (namespace dbf_error): its line
// "\n*** DBF error N - message\n" is printed to standard output, the number
// is stored in the descriptor and returned.
//
// File layout (integers little-endian):
//   0       version byte 3
//   1..3    date of the last update: year - 1900, month, day
//   4..7    record count
//   8..9    header length: 32 x (fields + 1) + 1
//   10..11  record length: 1 (the deletion flag) + the sum of the widths
//   12..31  zero
//   32..    one 32-byte descriptor per field: 0-10 name (zero-padded),
//           11 type, 12-15 zero, 16 width, 17 decimals, 18-31 reserved
//           (byte 20 is 1, the others 0)
//   then    0x0D, zero bytes up to the header length, the records, 0x1A
// A record is the deletion flag (a space for a live record) followed by the
// fields at their offsets, each exactly its width.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filewriters/record_file.h"

namespace dv {

// Error numbers; the family's reading, copying and formatted-record routines
// own 10, 12, 14 to 22, 26 and 27, which this writer never raises.
namespace dbf_error {
inline constexpr int32_t kAllocFile = 1;
inline constexpr int32_t kAllocFieldList = 2;
inline constexpr int32_t kAllocDeletedField = 3;
inline constexpr int32_t kAllocField = 4;
inline constexpr int32_t kAllocRecord = 5;
inline constexpr int32_t kCloseSeek = 6;
inline constexpr int32_t kCloseWrite = 7;
inline constexpr int32_t kFieldNumber = 8;
inline constexpr int32_t kDecimalsNotValid = 9;
inline constexpr int32_t kBothNamesEmpty = 11;
inline constexpr int32_t kCreate = 13;
inline constexpr int32_t kHeaderSeek = 23;
inline constexpr int32_t kHeaderWrite = 24;
inline constexpr int32_t kRecordWrite = 25;
}  // namespace dbf_error

// Message of an error number; "dbfer: invalid error value" outside 1..27.
const char* dbf_error_message(int32_t number);

// The descriptor of one field. Entry 0 of a file's fields is the deletion
// flag: "deleted?", type '*', width 1, offset 0.
struct DbfField {
  std::string name = "***NULL***";  // at most 11 characters
  char type = ' ';
  uint8_t decimals = 0;
  std::array<uint8_t, 14> reserved{0, 0, 1};  // written as bytes 18-31
  int32_t width = 0;
  int32_t offset = 1;  // within the record
  std::string format;  // how a typed value is rendered: "%10.2lf", "%8c", ...
};

// An open table file.
struct DbfFile {
  RecordFile file;
  char mode = 0;  // 'w' while the file is written
  uint8_t version = 3;
  int32_t error = 0;  // the last error number
  int32_t record_count = 0;
  int64_t position = 0;  // byte position in the file
  int32_t header_length = 33;
  int32_t record_length = 1;
  int32_t field_count = 0;
  std::vector<char> record;  // the record being built
  int32_t skip_deleted = 0;
  char default_logical = 0;
  std::array<uint8_t, 32> header{};  // the header as last written
  std::vector<DbfField> fields;      // field_count + 1 entries, entry 0 the deletion flag
};

// A descriptor of `fields` empty fields and a record buffer of
// `buffer_size` + 1 bytes (it grows as fields are defined). Null after an
// allocation error (1 to 5).
std::unique_ptr<DbfFile> dbf_alloc(int32_t fields, int32_t buffer_size);

// Defines field `number` (1..field_count). An empty name, a type of 0, a
// negative width or negative decimals leave that property as it is.
// Decimals above 0 are taken only by type 'N' (else error 9: they are
// ignored and the rest is applied). A new width moves the later fields.
// Returns 0, 8 (number out of range: nothing changes) or 9.
int32_t dbf_fldset(DbfFile& d, int32_t number, std::string_view name, char type, int32_t width, int32_t decimals);

// Creates `path` (a regular file of that name is removed first), writes the
// header and stands after it. Returns 0, 11 (empty name), 13 (cannot
// create) or the header's error.
int32_t dbf_create(DbfFile& d, const std::string& path);

// Puts a text into field `number` of the record buffer: the field is filled
// with blanks (for field 1 the deletion flag too), then the text is copied
// from the left and cut to the width. Returns 0 (a number out of range
// changes nothing).
int32_t dbf_put_text(DbfFile& d, int32_t number, std::string_view text);
// Puts a typed value: 'N' prints it right-aligned with the field's
// decimals, its first characters kept when wider than the field; 'M' a
// non-zero integer right-aligned (0 leaves the field blank); 'L' "T" or
// "F"; '*' "*" or a blank; 'C' and 'D' take the value's integer text as a
// text. Returns 0.
int32_t dbf_put_value(DbfFile& d, int32_t number, double value);

// Appends the record buffer. Returns 0 or 25.
int32_t dbf_wrec(DbfFile& d);
// Writes the header at the start of the file. Returns 0, 23 or 24.
int32_t dbf_whdr(DbfFile& d);
// Ends the file: counts the records from the file's length, writes the end
// mark 0x1A, rewrites the header and closes. Returns 0, 6, 7 or the
// header's error.
int32_t dbf_close(DbfFile& d);

// The 32 header bytes for the descriptor's counts and the given date.
std::array<uint8_t, 32> dbf_header_bytes(const DbfFile& d, int year, int month, int day);
// The 32 bytes of a field's descriptor in the file.
std::array<uint8_t, 32> dbf_field_bytes(const DbfField& f);

// The date written into headers: the local date, or the UTC date of
// SOURCE_DATE_EPOCH (seconds since 1970) when that is set, so that a file
// can be made byte for byte again.
struct DbfDate {
  int year, month, day;
};
DbfDate dbf_today();

}  // namespace dv
