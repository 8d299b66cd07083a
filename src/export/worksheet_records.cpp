#include "export/worksheet_records.h"

#include <cstring>

namespace dv::sheet {

namespace {

// A record being built: header and body in one buffer, written in one go.
class Record {
 public:
  explicit Record(uint16_t type) { u16(type).u16(0); }
  Record& u8(uint8_t v) {
    buf_[len_++] = static_cast<char>(v);
    return *this;
  }
  Record& u16(uint16_t v) { return u8(static_cast<uint8_t>(v & 0xFF)).u8(static_cast<uint8_t>(v >> 8)); }
  Record& attributes(const CellAttributes& a) { return u8(a[0]).u8(a[1]).u8(a[2]); }
  Record& f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) u8(static_cast<uint8_t>(bits >> (8 * i)));
    return *this;
  }
  Record& bytes(std::string_view s) {
    if (s.empty()) return *this;  // an empty view may have no data pointer
    std::memcpy(buf_ + len_, s.data(), s.size());
    len_ += s.size();
    return *this;
  }
  // Sets the body length and writes the record.
  void write(OutStream& out) {
    const size_t body = len_ - 4;
    buf_[2] = static_cast<char>(body & 0xFF);
    buf_[3] = static_cast<char>(body >> 8);
    out.write(std::string_view(buf_, len_));
  }

 private:
  char buf_[4 + 8 + kLabelTextMax];  // the longest record: a LABEL of kLabelTextMax characters
  size_t len_ = 0;
};

}  // namespace

void write_bof(OutStream& out) { Record(kBofType).u16(2).u16(0x10).write(out); }

void write_xf(OutStream& out) { Record(kXfType).u8(0).u8(0).u8(0).u8(0).write(out); }

void write_colwidth(OutStream& out, uint8_t column, uint16_t width) {
  Record(kColWidthType).u8(column).u8(column).u16(width).write(out);
}

void write_label(OutStream& out, uint16_t row, uint16_t column, const CellAttributes& attributes,
                 std::string_view text) {
  if (text.size() > kLabelTextMax) text = text.substr(0, kLabelTextMax);
  Record(kLabelType)
      .u16(row)
      .u16(column)
      .attributes(attributes)
      .u8(static_cast<uint8_t>(text.size()))
      .bytes(text)
      .write(out);
}

void write_number(OutStream& out, uint16_t row, uint16_t column, double value) {
  Record(kNumberType).u16(row).u16(column).attributes(kNumberAttributes).f64(value).write(out);
}

void write_eof(OutStream& out) { Record(kEofType).write(out); }

}  // namespace dv::sheet
