/*
 * Builds WKS or WK1 worksheet records in memory and writes them to a file one at a time. A cell or
 * layout call fills w.record through a builder that touches no file, then wks_write_record turns
 * it into header and body bytes and hands them to w.file. wks_create has to come first, since it
 * opens the file and writes the BOF record; wks_close has to come last, since it adds the EOF
 * record. wks_printf sits on top and places cells from a printf-like format. Failures go through
 * raise.
 */
#include "filewriters/wks_writer.h"

#include <cstdio>
#include <cstring>

namespace dv {

namespace {

// An error number is its position here counted from 1, so 25 finds the WKSCLOSE line at index 24.
// Inserting or removing a line in the middle would shift the messages of the later numbers away
// from the constants in wks_error.
constexpr const char* kMessages[] = {
    "Duplicate range name",
    "No space for new symbol entry (malloc)",
    "No space for range name (malloc)",
    "Bad character in formula",
    "Bad column specified in formula",
    "Bad row specified in formula",
    "Invalid range name",
    "Internal error 1: range symbol table error",
    "Internal error 2: range symbol table error",
    "No room to malloc string",
    "String is too long",
    "Real is too long, or has invalid format",
    "Output buffer exhausted",
    "Syntax error",
    "Bad function name",
    "Out of space in output buffer",
    "Function has wrong number of arguments",
    "No room in decode output buffer",
    "Out of reconstruct string stack space",
    "Evaluation stack overflow",
    "Bad evaluation stack entry",
    "Unimplemented operator or function",
    "WKSACOL: Column out of range",
    "WKSAROW: Row out of range",
    "WKSCLOSE: Error closing file",
    "WKSFORM: Encoded formula too long",
    "WKSNEXTR: Read Error",
    "WKSRANG: lseek Error",
    "WKSSUMT: exceeded maximum formula size",
    "WKSSUMT: column out of range",
    "WKSSUMT: row out of range",
    "WKSWREC: Write Error",
    "WPARM11: column out of range",
    "WPARM11: width out of range",
    "WSCANF: lseek Error",
    "WKSNEXTC: Lotus Worksheet Unsorted",
    "WKSOPEN: Both worksheet names are empty",
    "WKSOPEN: Error opening file",
    "WKSOPEN: Not WKS or WK1 file",
    "WKSOPEN: Error closing file",
};
constexpr int32_t kMessageCount = static_cast<int32_t>(sizeof kMessages / sizeof kMessages[0]);

// Prints the error's line, stores the number and returns it.
int32_t raise(WksFile& w, int32_t number) {
  std::printf("\n*** WKS error %d - %s\n", static_cast<int>(number), wks_error_message(number));
  std::fflush(stdout);
  // Successful calls do not set this back to 0, so w.error holds the latest failure and not the
  // outcome of the last call.
  w.error = number;
  return number;
}

// Appends little-endian integers and bytes to a record body.
class Body {
 public:
  // Appending starts at r_.length and moves it along, so a new record must begin with length 0.
  // Callers must keep the body within the 247-byte array; the largest one built here, a label's,
  // takes 5 + 240 + 1 = 246 bytes.
  explicit Body(WksRecord& r) : r_(r) {}
  Body& u8(uint32_t v) {
    r_.body[r_.length++] = static_cast<uint8_t>(v);
    return *this;
  }
  // The cast in u8 drops the higher bits, so the low byte goes out first: 1030 (0x0406) becomes 06
  // 04.
  Body& u16(uint32_t v) { return u8(v).u8(v >> 8); }
  Body& bytes(const void* p, size_t n) {
    std::memcpy(&r_.body[r_.length], p, n);
    r_.length = static_cast<uint16_t>(r_.length + n);
    return *this;
  }

 private:
  WksRecord& r_;
};

WksRecord record_of(uint16_t opcode) {
  WksRecord r;
  r.opcode = opcode;
  return r;
}

bool is_label_prefix(char c) { return c == '\'' || c == '"' || c == '|' || c == '\\' || c == '^'; }

}  // namespace

const char* wks_error_message(int32_t number) {
  if (number < 1 || number > kMessageCount) return "wkser: invalid error value";
  return kMessages[number - 1];
}

// Only the first r.length bytes of the body array go out, after the 4-byte header. The EOF record
// gives 01 00 00 00, and a WK1 BOF record gives 00 00 02 00 06 04.
std::string wks_record_bytes(const WksRecord& r) {
  std::string b;
  b.reserve(4u + r.length);
  b.push_back(static_cast<char>(r.opcode & 0xFF));
  b.push_back(static_cast<char>(r.opcode >> 8));
  b.push_back(static_cast<char>(r.length & 0xFF));
  b.push_back(static_cast<char>(r.length >> 8));
  b.append(reinterpret_cast<const char*>(r.body.data()), r.length);
  return b;
}

WksRecord wks_bof_record(uint16_t version) {
  WksRecord r = record_of(wks_op::kBof);
  Body(r).u16(version);
  return r;
}

WksRecord wks_eof_record() { return record_of(wks_op::kEof); }

WksRecord wks_window_record(int32_t column_width, char format, int32_t left_column, int32_t top_row,
                            int32_t cursor_column, int32_t cursor_row) {
  if (cursor_column == 0) cursor_column = left_column;
  if (cursor_row == 0) cursor_row = top_row;
  // Must stay ahead of the division below, which a width of 0 would break. The default of 9 gives
  // 72 / 9 = 8 columns on screen; a width of 10 gives 7.
  if (column_width == 0) column_width = 9;
  WksRecord r = record_of(wks_op::kWindow);
  // The order of these calls is the layout of the body. A blank format becomes 0xF1 here, while
  // wks_format_byte turns a blank into 255 for cells, so that function cannot stand in.
  Body(r)
      .u16(static_cast<uint32_t>(cursor_column))
      .u16(static_cast<uint32_t>(cursor_row))
      .u8(format == ' ' ? 0xF1 : static_cast<uint8_t>(format))
      .u8(0)
      .u16(static_cast<uint32_t>(column_width))
      .u16(static_cast<uint32_t>(72 / column_width))
      .u16(20)
      .u16(static_cast<uint32_t>(left_column))
      .u16(static_cast<uint32_t>(top_row))
      .u16(static_cast<uint32_t>(left_column))
      .u16(static_cast<uint32_t>(top_row))
      .u16(0)
      .u16(0)
      .u16(4)
      .u16(4)
      .u16(72);
  return r;
}

WksRecord wks_column_width_record(int32_t column, int32_t width) {
  WksRecord r = record_of(wks_op::kColumn);
  Body(r).u16(static_cast<uint32_t>(column)).u8(static_cast<uint32_t>(width));
  return r;
}

WksRecord wks_integer_record(uint8_t format, int32_t column, int32_t row, int32_t value) {
  WksRecord r = record_of(wks_op::kInteger);
  // The value goes out as its low 16 bits in two's complement: -2 becomes FE FF.
  Body(r)
      .u8(format)
      .u16(static_cast<uint32_t>(column))
      .u16(static_cast<uint32_t>(row))
      .u16(static_cast<uint32_t>(value));
  return r;
}

WksRecord wks_number_record(uint8_t format, int32_t column, int32_t row, double value) {
  WksRecord r = record_of(wks_op::kNumber);
  uint8_t le[8];
  uint64_t bits;
  // Copying the bit pattern and shifting it out from the lowest byte makes the result independent
  // of the host's byte order: 1.0 (0x3FF0000000000000) becomes six zero bytes, then F0 3F.
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) le[i] = static_cast<uint8_t>(bits >> (8 * i));
  Body(r).u8(format).u16(static_cast<uint32_t>(column)).u16(static_cast<uint32_t>(row)).bytes(le, 8);
  return r;
}

WksRecord wks_label_record(uint8_t format, int32_t column, int32_t row, std::string_view text) {
  WksRecord r = record_of(wks_op::kLabel);
  Body b(r);
  b.u8(format).u16(static_cast<uint32_t>(column)).u16(static_cast<uint32_t>(row));
  // The limit covers prefix and text together. A 300-character text starting with "A" gets an
  // added prefix and keeps 239 of its characters; one that brings its own prefix keeps 240, prefix
  // included. The empty test must come first, because text[0] needs a character to read.
  size_t room = kWksLabelMax;
  if (text.empty() || !is_label_prefix(text[0])) {
    b.u8('\'');
    --room;
  }
  b.bytes(text.data(), text.size() < room ? text.size() : room);
  b.u8(0);
  return r;
}

uint8_t wks_format_byte(char format) { return format == ' ' ? kWksDefaultFormat : static_cast<uint8_t>(format); }

uint16_t wks_version_of(std::string_view path) {
  // The folders are cut off first so that a dot in a folder name does not count: "old.wk1/data"
  // has no extension and gives WKS, while "old/data.WK1" gives WK1.
  const size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return kWksVersion;
  const std::string_view ext = name.substr(dot + 1);
  if (ext.size() == 3 && (ext[0] == 'w' || ext[0] == 'W') && (ext[1] == 'k' || ext[1] == 'K') && ext[2] == '1') {
    return kWk1Version;
  }
  return kWksVersion;
}

int32_t wks_create(WksFile& w, const std::string& path) {
  if (path.empty()) return raise(w, wks_error::kBothNamesEmpty);
  if (!w.file.create(path)) return raise(w, wks_error::kCreate);
  // Set only once the file exists, so wks_close after a failed creation writes no EOF record. If
  // the BOF write below fails, the mode is already 'w' and the file has not been closed here, so
  // the caller still has to call wks_close.
  w.mode = 'w';
  w.version = wks_version_of(path);
  w.record = wks_bof_record(w.version);
  return wks_write_record(w);
}

int32_t wks_write_record(WksFile& w) {
  if (!w.file.write(wks_record_bytes(w.record))) return raise(w, wks_error::kRecordWrite);
  return 0;
}

int32_t wks_window(WksFile& w, int32_t column_width, char format, int32_t left_column, int32_t top_row,
                   int32_t cursor_column, int32_t cursor_row) {
  w.record = wks_window_record(column_width, format, left_column, top_row, cursor_column, cursor_row);
  return wks_write_record(w);
}

int32_t wks_column_width(WksFile& w, int32_t column, int32_t width) {
  // The test comes before the record is built, so a refused column leaves w.record as it was.
  if (column < 0 || column > 255) return raise(w, wks_error::kColumnRange);
  w.record = wks_column_width_record(column, width);
  return wks_write_record(w);
}

int32_t wks_label(WksFile& w, char format, int32_t column, int32_t row, std::string_view text) {
  w.record = wks_label_record(wks_format_byte(format), column, row, text);
  return wks_write_record(w);
}

int32_t wks_integer(WksFile& w, char format, int32_t column, int32_t row, int32_t value) {
  w.record = wks_integer_record(wks_format_byte(format), column, row, value);
  return wks_write_record(w);
}

int32_t wks_number(WksFile& w, char format, int32_t column, int32_t row, double value) {
  w.record = wks_number_record(wks_format_byte(format), column, row, value);
  return wks_write_record(w);
}

int32_t wks_close(WksFile& w) {
  int32_t result = 0;
  // The EOF record must go out before the file is closed. Clearing the mode at the end keeps a
  // second call from writing another one.
  if (w.mode == 'w') {
    w.record = wks_eof_record();
    result = wks_write_record(w);
  }
  // The close is tried even when the EOF write failed, but the first error wins: after a 32, a
  // failing close is neither printed nor returned.
  if (w.file.is_open() && !w.file.close() && result == 0) result = raise(w, wks_error::kClose);
  w.mode = 0;
  return result;
}

int32_t wks_printf(WksFile& w, int32_t& column, int32_t& row, int32_t reset_column, std::string_view format,
                   const std::vector<WksArg>& args) {
  size_t next_arg = 0;
  auto text_arg = [&]() -> std::string_view {
    if (next_arg >= args.size()) return {};
    // The index moves on even when the argument is of another kind, so one mismatch costs one cell
    // and the later conversions still meet their own arguments. The three readers below work the
    // same way, and once the list is used up they keep giving 0.
    const auto* s = std::get_if<std::string_view>(&args[next_arg++]);
    return s ? *s : std::string_view();
  };
  auto int_arg = [&]() -> int32_t {
    if (next_arg >= args.size()) return 0;
    const auto* v = std::get_if<int32_t>(&args[next_arg++]);
    return v ? *v : 0;
  };
  auto double_arg = [&]() -> double {
    if (next_arg >= args.size()) return 0;
    const auto* v = std::get_if<double>(&args[next_arg++]);
    return v ? *v : 0;
  };
  auto char_arg = [&]() -> char {
    if (next_arg >= args.size()) return 0;
    const auto* v = std::get_if<char>(&args[next_arg++]);
    return v ? *v : 0;
  };

  int32_t result = 0;
  // Keeps the first error but still moves one column on, so a failed cell leaves its place empty
  // and the scan continues with the next conversion.
  auto cell = [&](int32_t r) {
    if (r != 0 && result == 0) result = r;
    ++column;
  };
  std::string label;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '\n') {
      column = reset_column;
      ++row;
      continue;
    }
    if (c != '%') continue;
    // Flags, width and precision, then the length letters and the type.
    bool left = false;
    // -1 means that no precision was given, which keeps "%f" (default format) apart from "%.f"
    // (precision 0).
    int precision = -1;
    ++i;
    while (i < format.size() && (format[i] == '-' || format[i] == '+' || format[i] == ' ' || format[i] == '#' ||
                                 format[i] == '0')) {
      if (format[i] == '-') left = true;
      ++i;
    }
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    if (i < format.size() && format[i] == '.') {
      precision = 0;
      for (++i; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
        precision = precision * 10 + (format[i] - '0');
      }
    }
    while (i < format.size() && (format[i] == 'h' || format[i] == 'l')) ++i;
    // A format that ends inside a conversion gives a zero character here and falls to the default
    // branch.
    const char type = i < format.size() ? format[i] : '\0';
    switch (type) {
      case 's': {
        const std::string_view text = text_arg();
        if (left) {
          cell(wks_label(w, static_cast<char>(kWksLabelFormat), column, row, text));
        } else {
          // The added '"' is itself a label prefix, so wks_label_record adds none of its own and
          // 239 characters remain for the text.
          label.assign(1, '"');
          label += text;
          cell(wks_label(w, static_cast<char>(kWksLabelFormat), column, row, label));
        }
        break;
      }
      case 'd':
      case 'i':
        // 127 is not a blank, so wks_format_byte passes it through unchanged.
        cell(wks_integer(w, static_cast<char>(kWksLabelFormat), column, row, int_arg()));
        break;
      case 'f': {
        // The precision is itself the format byte, so the record is built directly and not through
        // wks_number, which expects a format character. "%8.2f" gives 2, the width being skipped;
        // "%.20f" is beyond 15 and gives 255.
        const uint8_t fmt = precision >= 0 && precision <= 15 ? static_cast<uint8_t>(precision) : kWksDefaultFormat;
        w.record = wks_number_record(fmt, column, row, double_arg());
        cell(wks_write_record(w));
        break;
      }
      case 'c':
        label.assign(1, '"');
        label += char_arg();
        cell(wks_label(w, static_cast<char>(kWksLabelFormat), column, row, label));
        break;
      default:
        // No argument is taken here. "%%" is no escape and lands here too: it writes the label "%:
        // UNRECOGNIZED TYPE" and the rest of the format is not scanned.
        label.assign(1, type);
        label += ": UNRECOGNIZED TYPE";
        cell(wks_label(w, static_cast<char>(kWksLabelFormat), column, row, label));
        return result;
    }
  }
  return result;
}

}  // namespace dv
