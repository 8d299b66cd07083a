// The data section: read_dv_data fills the cell block from the tokens after
// "DATA=", in the plain form (cells in storage order) or the KEYS form (rows
// that start with the keys of the stub variables).
#include "model/reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "model/data_section.h"
#include "model/reader_internal.h"
#include "model/scanner.h"
#include "platform/numbers.h"
#include "platform/second_thread.h"

namespace dv {

namespace {

using reader_detail::kEof;

// Reads one data token into `value`, skipping the separators before it, and
// checks it by the token rule. `term` receives the character that ended the
// token (kEof at the end). False when no token is left or the token is a
// fault (`fault` then holds its code, told on standard error). Always
// inlined: in a file this small the compiler would otherwise call it once per
// cell, about a tenth more work for the whole read.
[[gnu::always_inline]] inline bool read_token(InStream& in, double& value, int& term, int32_t& fault) {
  int c;
  do {
    c = in.get();
  } while (kDataClass[c + 1] == kDataSeparator);
  if (c == kEof) return false;
  const uint64_t at = in.offset() - 1;
  constexpr size_t kBuf = 128;
  char buf[kBuf];
  size_t n = 0;
  std::string spill;  // a token longer than the buffer (never in well-formed files)
  for (; kDataClass[c + 1] == kDataTokenChar; c = in.get()) {
    if (n < kBuf) {
      buf[n++] = static_cast<char>(c);
    } else {
      if (spill.empty()) spill.assign(buf, n);
      spill.push_back(static_cast<char>(c));
    }
  }
  term = c;
  const char* s = spill.empty() ? buf : spill.data();
  const size_t len = spill.empty() ? n : spill.size();
  switch (convert_data_token(s, len, value)) {
    case TokenKind::NotANumber:
      fault = report_not_a_number(in, at, std::string_view(s, len));
      return false;
    case TokenKind::OtherQuoted:
      report_quoted_text(in, at, std::string_view(s, len));
      return true;
    default:
      return true;
  }
}

// The common case of the plain form, straight from the stream's buffer: the
// separators before the token, a plain decimal token (sign, digits, one
// point, at most 15 digits) and the separator after it all lie in the
// buffer. Converted as convert_data_token converts it, and the separator
// after it is consumed as read_token consumes it. Anything else (a symbol, an
// exponent, a fault, the end of the buffer) returns false without consuming
// anything, and read_token takes the token.
[[gnu::always_inline]] inline bool read_plain_decimal(InStream& in, double& value) {
  const unsigned char* p = in.buffer_pos();
  const unsigned char* const e = in.buffer_end();
  while (p < e && kDataClass[*p + 1] != kDataTokenChar) ++p;
  if (p == e) return false;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }
  uint64_t m = 0;
  int digits = 0;
  int fraction = -1;
  for (; p < e; ++p) {
    const unsigned d = static_cast<unsigned>(*p) - '0';
    if (d < 10) {
      m = m * 10 + d;
      ++digits;
      if (fraction >= 0) ++fraction;
    } else if (*p == '.' && fraction < 0) {
      fraction = 0;
    } else {
      break;
    }
  }
  if (p == e || kDataClass[*p + 1] != kDataSeparator || digits == 0 || digits > 15) return false;
  double v = static_cast<double>(m);
  if (fraction > 0) v /= kPow10[fraction];
  value = negative ? -v : v;
  in.skip_to(p + 1);
  return true;
}

// The KEYS rows stored as cell values.
class KeyedCells : public KeyedRows {
 public:
  explicit KeyedCells(double* cells) : cells_(cells) {}
  void cell(int64_t pos, std::string_view, double value) override { cells_[pos] = value; }

 private:
  double* cells_;
};

int32_t read_keyed(Table& t, InStream& in) {
  KeyedCells cells(t.cells.data());
  const int32_t rc = read_keyed_rows(t, in, cells);
  if (rc != kOk) return rc;
  for (auto& v : t.variables) v.keys = 0;
  return kOk;
}

// Cells the rest of the input can fill: each takes at least one character
// and a separator (the last one perhaps only its character). 0 when the size
// of the input is not known.
int64_t fillable_cells(const InStream& in) {
  const std::optional<uint64_t> left = in.bytes_left();
  if (!left) return 0;
  const uint64_t cells = *left / 2 + 1;
  return cells > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(cells);
}

// Reads the next cell of the plain form; false when no token is left or at
// a fault (then in `fault`).
[[gnu::always_inline]] inline bool read_plain_cell(InStream& in, double& value, int32_t& fault) {
  int term;
  return read_plain_decimal(in, value) || read_token(in, value, term, fault);
}

// The second half of a large data section, read on the second thread: the
// tokens from `in`'s position on into out[0..cap). At the first token it does
// not take as a cell (a fault or a quoted text, which the plain reading tells
// of, a token too long to hold) or at the end of the input it stops, and
// `stop` is where the plain reading goes on.
struct SecondHalf {
  size_t cells = 0;
  uint64_t stop = 0;
};

SecondHalf read_second_half(InStream& in, double* out, size_t cap) {
  SecondHalf h;
  for (;;) {
    h.stop = in.offset();
    if (h.cells == cap) return h;
    if (read_plain_decimal(in, out[h.cells])) {
      ++h.cells;
      continue;
    }
    int c;
    do {
      c = in.get();
    } while (kDataClass[c + 1] == kDataSeparator);
    if (c == kEof) return h;
    const uint64_t start = in.offset() - 1;  // a token character is never part of a CR LF
    char buf[128];
    size_t n = 0;
    for (; kDataClass[c + 1] == kDataTokenChar && n < sizeof buf; c = in.get()) buf[n++] = static_cast<char>(c);
    double v;
    const bool whole = kDataClass[c + 1] != kDataTokenChar;  // the token ended within the buffer
    const TokenKind kind = whole ? convert_data_token(buf, n, v) : TokenKind::NotANumber;
    if (kind != TokenKind::Number && kind != TokenKind::Symbol) {
      h.stop = start;
      return h;
    }
    out[h.cells++] = v;
  }
}

// Data sections from this size on are read in two halves at once.
constexpr uint64_t kTwoHalvesBytes = uint64_t{8} << 20;

// Reads the plain form of a large data section of a file in two halves at
// once: this thread reads up to a point near the middle that no token runs
// across (just after a separator), the second thread (with its own stream of
// the same file) from there on, into the block from where the first half's
// cells are expected to end (by their share of the bytes). The halves are
// then moved together. Returns the cells read, 0 when the section is not read
// this way; `in` is left where the plain reading goes on (after the last cell
// read), or `fault` holds the fault met in the first half.
size_t read_in_two_halves(InStream& in, Table& t, int32_t& fault) {
  const size_t n = t.cells.size();
  const std::optional<uint64_t> left = in.bytes_left();
  // A section too short to fill the block is read in one piece: the memory
  // it takes then follows the cells it holds.
  if (in.path().empty() || !left || *left < kTwoHalvesBytes || n < 2 ||
      static_cast<int64_t>(n) > fillable_cells(in)) {
    return 0;
  }
  const uint64_t from = in.offset();
  // The reading goes on after the halves by moving `in`: a stream that cannot
  // move is read in one piece.
  if (!in.seek(from)) return 0;
  uint64_t middle;
  {
    InStream probe;
    if (!probe.open(in.path()) || !probe.seek(from + *left / 2)) return 0;
    int c;
    do {
      c = probe.get();
    } while (c != kEof && kDataClass[c + 1] != kDataSeparator);
    if (c == kEof) return 0;
    middle = probe.offset();
  }
  const size_t expected = static_cast<size_t>(static_cast<double>(n) * static_cast<double>(middle - from) /
                                              static_cast<double>(*left));
  if (expected == 0 || expected >= n) return 0;

  double* cells = t.cells.data();
  SecondHalf back;
  {
    const PagesAhead ahead(t.cells, n);
    SecondThread helper;
    const std::string path = in.path();
    helper.start([&back, &path, middle, out = cells + expected, cap = n - expected] {
      // Its own stream, made on its own thread: nothing it changes token after
      // token lies beside what this thread changes.
      InStream second;
      SecondHalf h{0, middle};
      if (second.open(path) && second.seek(middle)) h = read_second_half(second, out, cap);
      back = h;
    });
    in.end_at(middle);
    size_t front = 0;
    while (front < expected && read_plain_cell(in, cells[front], fault)) ++front;
    // Cells beyond the expected count, should the first half hold more.
    std::vector<double> more;
    double v;
    if (front == expected) {
      while (front + more.size() < n && read_plain_cell(in, v, fault)) more.push_back(v);
    }
    helper.wait();
    if (fault != kOk) return 0;
    const size_t first_half = front + more.size();
    if (first_half + back.cells > n) {
      // More tokens than cells: the plain reading goes on from the middle
      // (over cells it rereads alike) and finds where the surplus starts.
      if (!more.empty()) std::memcpy(cells + front, more.data(), more.size() * sizeof(double));
      in.seek(middle);
      return first_half;
    }
    if (first_half != expected && back.cells > 0) {
      std::memmove(cells + first_half, cells + expected, back.cells * sizeof(double));
    }
    if (!more.empty()) std::memcpy(cells + front, more.data(), more.size() * sizeof(double));
    // Cells the second half held before it moved down and no cell fills now are 0 again.
    const size_t filled = first_half + back.cells;
    if (filled < expected + back.cells) {
      const size_t clear_from = std::max(filled, expected);
      std::memset(cells + clear_from, 0, (expected + back.cells - clear_from) * sizeof(double));
    }
    // The plain reading goes on where the second half stopped (`in` moved before).
    in.seek(back.stop);
    return filled;
  }
}

}  // namespace

int32_t read_dv_data(Table& t, InStream& in) {
  try {
    if (keyed_data(t)) {
      if (static_cast<int64_t>(t.cells.size()) != compute_cell_count(t) &&
          allocate_cells(t, fillable_cells(in)) != kOk)
        return kKeyedCellsTooLarge;
      return read_keyed(t, in);
    }
    if (allocate_cells(t) != kOk) return kCellsTooLarge;
    const size_t n = t.cells.size();
    int32_t fault = kOk;
    size_t i = read_in_two_halves(in, t, fault);
    if (fault != kOk) return fault;
    {
      const PagesAhead ahead(t.cells, static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), fillable_cells(in))));
      double* cells = t.cells.data();
      for (; i < n; ++i)
        if (!read_plain_cell(in, cells[i], fault)) break;
    }
    if (fault != kOk) return fault;
    if (i < n) return report_short_data(in, static_cast<int64_t>(i), static_cast<int64_t>(n));
    return check_nothing_follows(in, static_cast<int64_t>(n));
  } catch (const std::bad_alloc&) {
    return kReadOutOfMemory;
  }
}

bool read_data_cell(InStream& in, double& value) {
  int term;
  int32_t fault = kOk;
  return read_token(in, value, term, fault);
}

}  // namespace dv
