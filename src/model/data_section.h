// The data section's tokens, as every reader of it takes them: the loaded
// read (read_dv_data), the streamed selection, the copy modes and the
// exporters that stream the cells.
//
// A token ends at a blank, TAB, ",", ";", CR or LF; any number of these stand
// between tokens. An unquoted token must be a whole number in the C locale
// form (sign, digits, point, exponent). A token that begins with a double
// quote is a data symbol when its text between the first and the last
// character is "." to "......." or "-"; any other quoted token is read as 0,
// with one warning per input. The plain form holds exactly one token per cell
// of the table; the KEYS form (rows led by the keys of the stub variables)
// may leave rows out, whose cells are 0.
//
// Faults are result codes of the reader (model/reader_codes.h), and each is
// told on standard error once, with the input's name, line and byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/table.h"
#include "platform/textio.h"

namespace dv {

// Character classes of the data section, indexed by character + 1 (0 is the
// end of the input).
enum : uint8_t { kDataTokenChar = 0, kDataSeparator = 1, kDataEnd = 2 };

constexpr std::array<uint8_t, 257> make_data_classes() {
  std::array<uint8_t, 257> t{};
  t[0] = kDataEnd;
  for (int c : {' ', '\t', ',', ';', '\r', '\n'}) t[static_cast<size_t>(c) + 1] = kDataSeparator;
  return t;
}
inline constexpr std::array<uint8_t, 257> kDataClass = make_data_classes();

// True for a character that ends a token (a separator or the end of the input).
inline bool ends_data_token(int c) { return kDataClass[static_cast<size_t>(c + 1)] != kDataTokenChar; }

// What a whole token is.
enum class TokenKind : uint8_t {
  Number,       // an unquoted number
  Symbol,       // a quoted data symbol
  OtherQuoted,  // quoted text that is no data symbol: read as 0
  NotANumber,   // an unquoted token that is not a whole number: a fault
};

// The kind and the cell value of a whole token (s, n > 0). Plain decimals
// (sign, digits, point; at most 15 digits) are converted exactly without a
// library call; the rest by the full decimal conversion.
TokenKind convert_data_token(const char* s, size_t n, double& value);

// Tells a fault of the data section on standard error ("in.dv: line 41, byte
// 2317: ..."; `at` is the offset of the byte it is about, counted from 0, and
// is shown counted from 1) and returns `code`.
[[gnu::cold]] int32_t report_data_fault(const InStream& in, uint64_t at, int32_t code, const std::string& what);
// The fault of a token that is not a number.
[[gnu::cold]] int32_t report_not_a_number(const InStream& in, uint64_t at, std::string_view token);
// The fault of a plain data section that ends after `values` tokens.
[[gnu::cold]] int32_t report_short_data(const InStream& in, int64_t values, int64_t cells);
// The fault of a plain data section with a token after its last cell at `at`.
[[gnu::cold]] int32_t report_surplus_data(const InStream& in, uint64_t at, int64_t cells);
// Skips the separators after the last cell of a plain data section: kOk at
// the end of the input, else the fault of the token that follows (told).
int32_t check_nothing_follows(InStream& in, int64_t cells);
// Warns once per input of a quoted token that is no data symbol (read as 0).
[[gnu::cold]] void report_quoted_text(InStream& in, uint64_t at, std::string_view token);

// Receives the rows of a KEYS data section.
class KeyedRows {
 public:
  virtual ~KeyedRows() = default;
  // Cell `pos` (data order) holds `token`, converted to `value`.
  virtual void cell(int64_t pos, std::string_view token, double value) = 0;
};

// Reads a KEYS data section (the stream just after "DATA=") and hands every
// cell of every row to `rows`. Returns kOk, kBadKeys for a row whose key
// names no value or cannot be read, or kNotANumber.
int32_t read_keyed_rows(const Table& t, InStream& in, KeyedRows& rows);

// True when the table's data section is in the KEYS form (its first variable
// has keys and it has stub variables).
bool keyed_data(const Table& t);

// The cells' tokens in data order, whatever the form of the data section.
// The plain form is read from the stream as it goes; a KEYS data section is
// read whole at the start and its cells given in data order, "0" for a cell
// of a row the section leaves out.
class DataTokens {
 public:
  // `in` stands just after "DATA="; `t` holds the metadata read from it.
  DataTokens(InStream& in, const Table& t);
  // A plain data section of `cells` cells.
  DataTokens(InStream& in, int64_t cells) : in_(in), cells_(cells) {}

  // The next cell's token, valid until the next call, and `term`, what ended
  // it: ",", ";", a blank or TAB as read, a line end given as a blank, and
  // InStream::kEof at the end of the input (the last cell of a KEYS section
  // is ended by ";", the others by a blank). False when every cell has been
  // given or a fault stopped the reading (finish() says which).
  bool next(std::string_view& token, int& term) {
    if (!keyed_ && given_ < cells_ && fault_ == 0 && plain_in_buffer(token, term)) {
      ++given_;
      return true;
    }
    return next_other(token, term);
  }
  bool next(std::string_view& token) {
    int term;
    return next(token, term);
  }
  // Reads what is left of the cells and checks that nothing follows the
  // last one. Returns kOk or the first fault.
  int32_t finish();

 private:
  // The common case, straight from the stream's buffer: the separators
  // before a plain decimal token (sign, digits, one point) and the separator
  // after it all lie in the buffer. Such a token is a number by the token
  // rule without being converted. Anything else returns false without
  // consuming anything.
  bool plain_in_buffer(std::string_view& token, int& term) {
    const unsigned char* p = in_.buffer_pos();
    const unsigned char* const e = in_.buffer_end();
    while (p < e && kDataClass[*p + 1] == kDataSeparator) ++p;
    const unsigned char* const start = p;
    if (p < e && (*p == '-' || *p == '+')) ++p;
    size_t digits = 0;
    bool point = false;
    for (; p < e && kDataClass[*p + 1] == kDataTokenChar; ++p) {
      if (*p >= '0' && *p <= '9') {
        ++digits;
      } else if (*p == '.' && !point) {
        point = true;
      } else {
        return false;
      }
    }
    if (p == e || digits == 0) return false;
    token = std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
    term = *p == '\n' || *p == '\r' ? ' ' : *p;
    in_.skip_to(p + 1);
    return true;
  }
  // Every other token, the KEYS form and the end of the cells.
  bool next_other(std::string_view& token, int& term);
  bool next_plain(std::string_view& token, int& term);

  InStream& in_;
  int64_t cells_ = 0;    // cells of the table
  int64_t given_ = 0;    // tokens given so far
  int32_t fault_ = 0;
  bool finished_ = false;
  std::string token_;
  // The KEYS form: every cell's token in data order, as offset << 16 | length
  // into `keyed_text_` (a token has at least one character, so 0 is a cell of
  // a left-out row), kept in the bits of a cell block: a large block is
  // zero-filled by the system page by page as the rows present reach it, so
  // a table of many cells whose file names few rows takes little memory.
  bool keyed_ = false;
  std::string keyed_text_;
  CellArray keyed_cells_;
};

}  // namespace dv
