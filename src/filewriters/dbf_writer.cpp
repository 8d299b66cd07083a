/*
 * Writes dBase tables through a buffered, seekable file, with the layout, the record being built
 * and the counts held in one descriptor. Defining a field keeps the offsets, the record length and
 * the buffer size in step, and the put functions rely on those offsets. The header is written at
 * creation to take up its space and again at closing, once the record count is known from the
 * file's length. The field layout therefore has to be final before the file is created.
 */
#include "filewriters/dbf_writer.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

#include "platform/numbers.h"

namespace dv {

namespace {

// Error N is entry N - 1, so the order is tied to the numbers in dbf_error: 25, kRecordWrite,
// finds its text at index 24.
constexpr const char* kMessages[] = {
    "DBFALLOC: allocation error dbf_file",
    "DBFALLOC: allocation error: fld_des*[]",
    "DBFALLOC: allocation error: fld_des[0]",
    "DBFALLOC: allocation error: fld_des[i]",
    "DBFALLOC: allocation error: record buffer",
    "DBFCLOSE: seek error, end of file",
    "DBFCLOSE: write error",
    "DBFLDSET: fld_num out of range",
    "DBFLDSET: dec_pos not valid for field, ignored",
    "DBFNEXTR: read error",
    "DBFOPEN: both datafile names are empty",
    "DBFOPEN: error in copy",
    "DBFOPEN: Error opening file",
    "DBFOPEN: Error closing file",
    "DBFOPEN: lseek error",
    "DBFRHDR: read error",
    "DBFRHDR: Not dBase III format",
    "DBFRHDR: allocation error",
    "DBFRHDR: record size check error",
    "DBFRHDR: no <CR> after header",
    "DBFRHDR seek error, end of header",
    "DBFSEEK: Seek past EOF on Input file",
    "DBFWHDR seek error, beginning of file",
    "DBFWHDR: write error",
    "DBFWREC: write error",
    "DBPRINTF: error forming record",
    "DBPRINTF: error writing record",
};
constexpr int32_t kMessageCount = static_cast<int32_t>(sizeof kMessages / sizeof kMessages[0]);

// Prints the error's line, stores the number and returns it.
int32_t raise(DbfFile* d, int32_t number) {
  std::printf("\n*** DBF error %d - %s\n", static_cast<int>(number), dbf_error_message(number));
  std::fflush(stdout);
  // The descriptor is null when its own allocation failed; the number is then just printed and
  // returned.
  if (d) d->error = number;
  return number;
}

// The format text of a field: "%" width "c" for 'C', "%" width "." decimals
// "lf" for 'N', "%" width "ld" for 'D' and 'M', "%c" for the others.
std::string format_of(const DbfField& f) {
  const std::string w = std::to_string(f.width);
  switch (f.type) {
    case 'C':
      return "%" + w + "c";
    case 'N':
      return "%" + w + "." + std::to_string(f.decimals) + "lf";
    case 'D':
    case 'M':
      return "%" + w + "ld";
    default:
      return "%c";
  }
}

void put_u16(uint8_t* p, uint32_t v) {
  // Low byte first whatever the machine's byte order: 0x0141 is stored as 41 01.
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void put_u32(uint8_t* p, uint32_t v) {
  put_u16(p, v);
  put_u16(p + 2, v >> 16);
}

// Copies `text` into the field from its left, cut to its width.
void copy_text(DbfFile& d, const DbfField& f, std::string_view text) {
  // The cut keeps a long text out of the next field; after a shorter one the blanks from
  // blank_field remain.
  const size_t n = text.size() < static_cast<size_t>(f.width) ? text.size() : static_cast<size_t>(f.width);
  text.copy(d.record.data() + f.offset, n);
}

// Writes `text` right-aligned into the field; a text wider than the field
// keeps its first characters.
void right_align(DbfFile& d, const DbfField& f, std::string_view text) {
  const size_t w = static_cast<size_t>(f.width);
  if (text.size() >= w) {
    text.copy(d.record.data() + f.offset, w);
  } else {
    // The padding is the width less the text length: "3.50" in a field of width 10 starts 6 bytes
    // in.
    text.copy(d.record.data() + f.offset + (w - text.size()), text.size());
  }
}

// Whether field `number` can be put into the record buffer.
bool valid_field(const DbfFile& d, int32_t number) {
  if (number < 1 || number > d.field_count) return false;
  const DbfField& f = d.fields[static_cast<size_t>(number)];
  // The number alone is not enough: the field must also end inside the buffer, because the copies
  // that follow do not check bounds.
  return f.offset + f.width <= static_cast<int32_t>(d.record.size());
}

// Blanks the field before a value goes in; field 1 also revives the record.
void blank_field(DbfFile& d, int32_t number) {
  const DbfField& f = d.fields[static_cast<size_t>(number)];
  std::fill_n(d.record.data() + f.offset, f.width, ' ');
  // The deletion flag at byte 0 lies outside field 1, so it needs its own blank.
  if (number == 1) d.record[0] = ' ';
}

}  // namespace

const char* dbf_error_message(int32_t number) {
  if (number < 1 || number > kMessageCount) return "dbfer: invalid error value";
  return kMessages[number - 1];
}

std::unique_ptr<DbfFile> dbf_alloc(int32_t fields, int32_t buffer_size) {
  std::unique_ptr<DbfFile> d;
  try {
    d = std::make_unique<DbfFile>();
  } catch (const std::bad_alloc&) {
    raise(nullptr, dbf_error::kAllocFile);
    return nullptr;
  }
  // Tested before the cast below, where -1 would give an empty list without entry 0 and -2 a huge
  // size.
  if (fields < 0) {
    raise(d.get(), dbf_error::kAllocFieldList);
    return nullptr;
  }
  try {
    // One entry more than the fields, so that a field number is also its index and entry 0 is left
    // for the deletion flag.
    d->fields.resize(static_cast<size_t>(fields) + 1);
  } catch (const std::bad_alloc&) {
    raise(d.get(), dbf_error::kAllocFieldList);
    return nullptr;
  }
  DbfField& deleted = d->fields[0];
  deleted.name = "deleted?";
  deleted.type = '*';
  deleted.width = 1;
  deleted.offset = 0;
  deleted.format = format_of(deleted);
  d->version = 3;
  d->record_count = 0;
  d->record_length = 1;
  // 32 bytes for the fixed part, 32 for each field and 1 for the 0x0D mark: 3 fields give 129.
  d->header_length = 32 * fields + 33;
  d->field_count = fields;
  try {
    // The added byte is for the deletion flag, so even a size of 0 or less leaves room for a
    // record without fields.
    d->record.assign(static_cast<size_t>(buffer_size < 0 ? 0 : buffer_size) + 1, ' ');
  } catch (const std::bad_alloc&) {
    raise(d.get(), dbf_error::kAllocRecord);
    return nullptr;
  }
  return d;
}

int32_t dbf_fldset(DbfFile& d, int32_t number, std::string_view name, char type, int32_t width, int32_t decimals) {
  if (number < 1 || number > d.field_count) return raise(&d, dbf_error::kFieldNumber);
  DbfField& f = d.fields[static_cast<size_t>(number)];
  int32_t result = 0;
  if (!name.empty()) f.name = std::string(name.substr(0, 11));
  if (type != 0) f.type = type;
  // The type is already updated here, so one call can set 'N' and 2 decimals together. With 'C', 2
  // decimals give error 9, but the width below is still applied.
  if (decimals > 0 && f.type != 'N') {
    result = raise(&d, dbf_error::kDecimalsNotValid);
  } else if (decimals >= 0) {
    f.decimals = static_cast<uint8_t>(decimals);
  }
  if (width >= 0 && width != f.width) {
    // Working with the difference lets fields be defined in any order and redefined: widening
    // field 1 from 0 to 8 takes the record length from 1 to 9 and the offset of field 2 from 1 to
    // 9.
    const int32_t change = width - f.width;
    f.width = width;
    d.record_length += change;
    for (size_t i = static_cast<size_t>(number) + 1; i < d.fields.size(); ++i) d.fields[i].offset += change;
    // The buffer stays at least one byte longer than the record; it grows here but does not shrink
    // when a field gets narrower.
    if (static_cast<size_t>(d.record_length) + 1 > d.record.size()) {
      d.record.resize(static_cast<size_t>(d.record_length) + 1, ' ');
    }
  }
  f.format = format_of(f);
  return result;
}

int32_t dbf_create(DbfFile& d, const std::string& path) {
  if (path.empty()) return raise(&d, dbf_error::kBothNamesEmpty);
  d.mode = 'w';
  if (!d.file.create(path)) {
    // With the mode back at 0, a later dbf_close writes neither an end mark nor a header.
    d.mode = 0;
    return raise(&d, dbf_error::kCreate);
  }
  const int32_t r = dbf_whdr(d);
  if (r != 0) return r;
  d.position = d.header_length;
  return 0;
}

int32_t dbf_put_text(DbfFile& d, int32_t number, std::string_view text) {
  if (!valid_field(d, number)) return 0;
  blank_field(d, number);
  copy_text(d, d.fields[static_cast<size_t>(number)], text);
  return 0;
}

int32_t dbf_put_value(DbfFile& d, int32_t number, double value) {
  if (!valid_field(d, number)) return 0;
  blank_field(d, number);
  const DbfField& f = d.fields[static_cast<size_t>(number)];
  // Holds the longest finite double at 15 decimals: a sign, 309 digits, a point and 15 decimals
  // make 326 characters.
  char text[400];
  switch (f.type) {
    case 'N': {
      // Up to 15 decimals without printf; more (which dBase readers do not
      // take) as printf prints them.
      const size_t n = f.decimals <= 15
                           ? format_fixed(text, value, f.decimals)
                           : static_cast<size_t>(std::snprintf(text, sizeof text, "%.*f", f.decimals, value));
      // snprintf returns the length the full text would have had, so the length is limited to the
      // 399 characters the array can hold.
      right_align(d, f, std::string_view(text, n < sizeof text ? n : sizeof text - 1));
      break;
    }
    case 'M': {
      const long v = static_cast<long>(value);
      // The cast drops the fraction, so 0.7 counts as 0 and leaves the field blank.
      if (v != 0) right_align(d, f, std::to_string(v));
      break;
    }
    case 'L':
      // A field of width 0 shares its offset with whatever follows it, so writing here would
      // overwrite a neighbour's byte.
      if (f.width > 0) d.record[static_cast<size_t>(f.offset)] = value != 0 ? 'T' : 'F';
      break;
    case '*':
      if (f.width > 0) d.record[static_cast<size_t>(f.offset)] = value != 0 ? '*' : ' ';
      break;
    default:
      // The fraction is dropped, not rounded: 12.9 is stored as "12" from the left.
      copy_text(d, f, std::to_string(static_cast<long>(value)));
      break;
  }
  return 0;
}

int32_t dbf_wrec(DbfFile& d) {
  // Writes record_length bytes, not the whole buffer, which may be longer. The buffer is not
  // cleared afterwards, so a field that is not put again carries its old bytes into the next
  // record.
  if (!d.file.write(std::string_view(d.record.data(), static_cast<size_t>(d.record_length)))) {
    return raise(&d, dbf_error::kRecordWrite);
  }
  d.position += d.record_length;
  return 0;
}

std::array<uint8_t, 32> dbf_header_bytes(const DbfFile& d, int year, int month, int day) {
  // Starts from the stored header, so the bytes not set below keep their values.
  std::array<uint8_t, 32> h = d.header;
  h[0] = d.version;
  h[1] = static_cast<uint8_t>(year - 1900);
  h[2] = static_cast<uint8_t>(month);
  h[3] = static_cast<uint8_t>(day);
  put_u32(&h[4], static_cast<uint32_t>(d.record_count));
  put_u16(&h[8], static_cast<uint32_t>(d.header_length));
  put_u16(&h[10], static_cast<uint32_t>(d.record_length));
  return h;
}

std::array<uint8_t, 32> dbf_field_bytes(const DbfField& f) {
  std::array<uint8_t, 32> b{};
  // The array starts zeroed, which pads a shorter name.
  for (size_t i = 0; i < f.name.size() && i < 11; ++i) b[i] = static_cast<uint8_t>(f.name[i]);
  b[11] = static_cast<uint8_t>(f.type);
  b[16] = static_cast<uint8_t>(f.width);
  b[17] = f.decimals;
  for (size_t i = 0; i < f.reserved.size(); ++i) b[18 + i] = f.reserved[i];
  return b;
}

int32_t dbf_whdr(DbfFile& d) {
  if (!d.file.seek(0)) return raise(&d, dbf_error::kHeaderSeek);
  const DbfDate today = dbf_today();
  d.header = dbf_header_bytes(d, today.year, today.month, today.day);
  std::string bytes(reinterpret_cast<const char*>(d.header.data()), d.header.size());
  for (size_t i = 1; i < d.fields.size(); ++i) {
    const std::array<uint8_t, 32> f = dbf_field_bytes(d.fields[i]);
    bytes.append(reinterpret_cast<const char*>(f.data()), f.size());
  }
  bytes.push_back('\x0D');
  // The length set by dbf_alloc equals the size reached here, so zeros are added only when
  // header_length has been made larger.
  if (bytes.size() < static_cast<size_t>(d.header_length)) bytes.resize(static_cast<size_t>(d.header_length), '\0');
  // Flushing here makes a failed write show up as a header error instead of in some later call.
  if (!d.file.write(bytes) || !d.file.flush()) return raise(&d, dbf_error::kHeaderWrite);
  d.position = static_cast<int64_t>(bytes.size());
  return 0;
}

int32_t dbf_close(DbfFile& d) {
  int32_t result = 0;
  if (d.mode == 'w') {
    // Seeking flushes the buffered records first, so the end position includes them.
    const int64_t end = d.file.seek_end();
    if (end < 0) {
      result = raise(&d, dbf_error::kCloseSeek);
    } else {
      d.position = end;
      // Counted before the end mark is added. With a header of 129 bytes, records of 21 and an end
      // at 339, the count is 210 / 21 = 10.
      d.record_count =
          d.record_length > 0 ? static_cast<int32_t>((end - d.header_length) / d.record_length) : 0;
      if (!d.file.write("\x1A") || !d.file.flush()) {
        result = raise(&d, dbf_error::kCloseWrite);
      } else {
        // Comes last because it moves back to the start of the file; the end mark has to be
        // written while the position is still at the end.
        result = dbf_whdr(d);
      }
    }
  }
  // The close runs whatever happened before, but its failure is reported only when no earlier
  // error would be hidden by it.
  if (d.file.is_open() && !d.file.close() && result == 0) result = raise(&d, dbf_error::kCloseWrite);
  d.mode = 0;
  return result;
}

DbfDate dbf_today() {
  std::tm tm{};
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  char* end = nullptr;
  const long long seconds = epoch ? std::strtoll(epoch, &end, 10) : 0;
  // The variable counts only when the whole text is a number; an empty value or one such as "12x"
  // falls back to the local date.
  if (epoch && *epoch && end && *end == '\0') {
    const std::time_t t = static_cast<std::time_t>(seconds);
    gmtime_r(&t, &tm);
  } else {
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &tm);
  }
  // The tm structure counts years from 1900 and months from 0.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

}  // namespace dv
