// The records of a worksheet file, one writer per record. Every record is a
// 16-bit type, a 16-bit body length and the body; all numbers little-endian.
//
//   record    type  length  body
//   BOF       0009  4       version 0002, document type 0010 (worksheet)
//   XF        0043  4       font 00, unused 00, number format and protection 00, alignment and borders 00
//   COLWIDTH  0024  4       first column (8 bits), last column (8 bits), width (16 bits, 1/256 character)
//   LABEL     0004  n + 8   row (16), column (16), three attribute bytes, length n (8 bits), n bytes of text
//   NUMBER    0003  15      row (16), column (16), three attribute bytes, 8-byte IEEE double
//   EOF       000A  0       none
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/textio.h"

namespace dv::sheet {

inline constexpr uint16_t kBofType = 0x0009;
inline constexpr uint16_t kXfType = 0x0043;
inline constexpr uint16_t kColWidthType = 0x0024;
inline constexpr uint16_t kLabelType = 0x0004;
inline constexpr uint16_t kNumberType = 0x0003;
inline constexpr uint16_t kEofType = 0x000A;

// The three attribute bytes of a cell.
using CellAttributes = std::array<uint8_t, 3>;
inline constexpr CellAttributes kTextAttributes{0x00, 0x40, 0x01};    // a text label
inline constexpr CellAttributes kSymbolAttributes{0x00, 0x40, 0x03};  // a data symbol, right-aligned
inline constexpr CellAttributes kNumberAttributes{0x00, 0x00, 0x03};  // a number

// What the records can address: rows and columns of cells are 16-bit, the
// columns of COLWIDTH 8-bit, and a LABEL's length one byte.
inline constexpr int64_t kRowLimit = 65536;
inline constexpr int64_t kColumnLimit = 65536;
inline constexpr int64_t kWidthColumnLimit = 256;
inline constexpr size_t kLabelTextMax = 255;
// Widest column COLWIDTH is given, in characters.
inline constexpr int32_t kWidestColumn = 255;

// BOF: the worksheet begins.
void write_bof(OutStream& out);
// XF: one cell format, right after BOF: the first font, the general number
// format, no protection, general alignment and no borders. Readers that look
// a text cell's format up drop every LABEL of a file without one.
void write_xf(OutStream& out);
// COLWIDTH: column `column` is `width` 1/256 characters wide.
void write_colwidth(OutStream& out, uint8_t column, uint16_t width);
// LABEL: a text cell; a text longer than kLabelTextMax is cut to it.
void write_label(OutStream& out, uint16_t row, uint16_t column, const CellAttributes& attributes,
                 std::string_view text);
// NUMBER: a number cell.
void write_number(OutStream& out, uint16_t row, uint16_t column, double value);
// EOF: the worksheet ends.
void write_eof(OutStream& out);

}  // namespace dv::sheet
