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

#include "model/reader_internal.h"
#include "model/scanner.h"
#include "platform/numbers.h"
#include "platform/second_thread.h"

namespace dv {

namespace {

using reader_detail::kEof;

// Character classes of the data section, indexed by character + 1 (0 is the
// end of the input).
enum : uint8_t { kTokenChar = 0, kSeparator = 1, kLineEnd = 2, kEnd = 3 };

constexpr std::array<uint8_t, 257> make_classes() {
  std::array<uint8_t, 257> t{};
  t[0] = kEnd;
  for (int c : {' ', '\t', ',', ';', '\r'}) t[c + 1] = kSeparator;
  t['\n' + 1] = kLineEnd;
  return t;
}
constexpr std::array<uint8_t, 257> kClass = make_classes();


// Cell value of a data token that is not a plain decimal: a quoted symbol
// (quotes at both ends removed) or a number by the full decimal conversion.
double token_value(const char* s, size_t n) {
  if (s[0] != '"') {
    // A decimal number starts with a digit or a point after its sign; the
    // conversion would also take "inf" and "nan", which are text here.
    const size_t i = s[0] == '+' || s[0] == '-' ? 1 : 0;
    if (i == n || ((s[i] < '0' || s[i] > '9') && s[i] != '.')) return 0.0;
    return parse_number(std::string_view(s, n));
  }
  if (n < 3) return 0.0;
  const char* p = s + 1;
  const size_t m = n - 2;
  if (m == 1 && p[0] == '-') return SYMBOL_DASH;
  if (m > 7) return 0.0;
  for (size_t i = 0; i < m; ++i)
    if (p[i] != '.') return 0.0;
  return symbol_code(static_cast<int>(m));
}

// Cell value of a whole data token. Plain decimal tokens (the usual case:
// sign, digits, point, digits; at most 15 digits, no exponent) are converted
// exactly: the digits form an integer below 2^53 and 10^k is exact, so one
// correctly rounded division gives the same double as the full decimal
// conversion. Everything else goes through token_value.
double token_to_value(const char* s, size_t n) {
  size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
  const bool negative = s[0] == '-';
  uint64_t m = 0;
  int digits = 0;
  int fraction = -1;
  for (; i < n; ++i) {
    const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(s[i])) - '0';
    if (d < 10) {
      m = m * 10 + d;
      ++digits;
      if (fraction >= 0) ++fraction;
    } else if (s[i] == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return token_value(s, n);
    }
  }
  if (digits == 0 || digits > 15) return token_value(s, n);
  double v = static_cast<double>(m);
  if (fraction > 0) v /= kPow10[fraction];
  return negative ? -v : v;
}

// Reads one data token into `value`, skipping the separators before it. In
// the plain form a line end inside a token is dropped (the two sides join,
// and the stream's file is reported once); in the KEYS form it ends the
// token. `term` receives the character that ended the token (kEof at the
// end). False when no token is left. The token is converted by
// token_to_value. Always inlined: in a file this small the compiler would
// otherwise call it once per cell, about a tenth more work for the whole read.
template <bool kLineEndEnds>
[[gnu::always_inline]] inline bool read_token(InStream& in, double& value, int& term) {
  int c;
  do {
    c = in.get();
  } while (kClass[c + 1] == kSeparator || kClass[c + 1] == kLineEnd);
  if (c == kEof) return false;
  constexpr size_t kBuf = 128;
  char buf[kBuf];
  size_t n = 0;
  std::string spill;  // a token longer than the buffer (never in well-formed files)
  for (;;) {
    uint8_t k = kClass[c + 1];
    if (!kLineEndEnds && k == kLineEnd) {
      do {
        c = in.get();
        k = kClass[c + 1];
      } while (k == kLineEnd);
      if (k == kTokenChar) report_joined_token(in);
    }
    if (k != kTokenChar) break;
    if (n < kBuf) {
      buf[n++] = static_cast<char>(c);
    } else {
      if (spill.empty()) spill.assign(buf, n);
      spill.push_back(static_cast<char>(c));
    }
    c = in.get();
  }
  term = c;
  value = spill.empty() ? token_to_value(buf, n) : token_to_value(spill.data(), spill.size());
  return true;
}

// The common case of the plain form, straight from the stream's buffer: the
// separators before the token, a plain decimal token (sign, digits, one
// point, at most 15 digits) and the separator after it all lie in the
// buffer. Converted as token_to_value converts it, and the separator after it is
// consumed as read_token consumes it. Anything else (a line end or CR near the
// token, a symbol, an exponent, the end of the buffer) returns false without
// consuming anything, and read_token takes the token.
[[gnu::always_inline]] inline bool read_plain_decimal(InStream& in, double& value) {
  const unsigned char* p = in.buffer_pos();
  const unsigned char* const e = in.buffer_end();
  while (p < e && kClass[*p + 1] != kTokenChar) ++p;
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
  if (p == e || kClass[*p + 1] != kSeparator || *p == '\r' || digits == 0 || digits > 15) return false;
  double v = static_cast<double>(m);
  if (fraction > 0) v /= kPow10[fraction];
  value = negative ? -v : v;
  in.skip_to(p + 1);
  return true;
}

// Key of a KEYS data row matched against a stub variable's values: value
// texts, or codes (texts for values without code) for CODES keys shown as
// single labels. CODES keys of a variable shown otherwise are matched against
// the texts first and then against the codes: the writer writes codes for
// every CODES variable, and its file must read back.
int32_t match_row_key(const Variable& v, const std::string& key) {
  const bool by_code = v.keys == 2 && v.prestext == 1;
  for (size_t j = 0; j < v.values.size(); ++j) {
    const Value& val = v.values[j];
    if ((by_code ? code_or_text(val) : val.text) == key) return static_cast<int32_t>(j);
  }
  if (v.keys == 2 && !by_code) {
    for (size_t j = 0; j < v.values.size(); ++j)
      if (code_or_text(v.values[j]) == key) return static_cast<int32_t>(j);
  }
  return -1;
}

int32_t read_keyed(Table& t, InStream& in) {
  const int32_t stubs = stub_count(t);
  const int64_t row_len = t.variables[stubs - 1].stride;
  double* cells = t.cells.data();
  int32_t result = kOk;
  for (;;) {
    // Nothing left but blanks: the data ends without its ";".
    if (get_past_space(in) == kEof) break;
    in.unget();
    int64_t pos = 0;
    bool end = false;
    for (int32_t s = 0; s < stubs && result == kOk; ++s) {
      std::string key;
      size_t cap = 256;
      int r = read_quoted(in, key, cap);
      if (r == kQuotedEmpty && key.back() == ';') {
        end = true;
        break;
      }
      int32_t idx = (r == kQuotedComma || r == kQuotedLineBreak) ? match_row_key(t.variables[s], key) : -1;
      if (idx < 0) {
        result = kBadKeys;
        break;
      }
      pos += idx * t.variables[s].stride;
    }
    if (end || result != kOk) break;
    int term = 0;
    for (int64_t k = 0; k < row_len; ++k) {
      double v;
      if (!read_token<true>(in, v, term)) {
        term = kEof;
        break;
      }
      cells[pos + k] = v;
    }
    if (term == ';' || term == kEof) break;
  }
  if (result != kOk) return result;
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

// Reads the next cell of the plain form; false when no token is left.
[[gnu::always_inline]] inline bool read_plain_cell(InStream& in, double& value) {
  int term;
  return read_plain_decimal(in, value) || read_token<false>(in, value, term);
}

// A blank, tab, comma or semicolon: it always ends a token (a line end may
// join the two sides of a token instead).
bool ends_every_token(int c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }

// The second half of a large data section, read on the second thread: the
// tokens from `in`'s position on into out[0..cap), as long as each is ended by
// a blank, tab, comma or semicolon. At the first token that is not (a line
// end that may join it with the next one, the end of the input, a token too
// long to hold) it stops, and `stop` is where the plain reading goes on.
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
    } while (kClass[c + 1] == kSeparator || kClass[c + 1] == kLineEnd);
    if (c == kEof) return h;
    const uint64_t start = in.offset() - 1;  // a token character is never part of a CR LF
    char buf[128];
    size_t n = 0;
    for (; kClass[c + 1] == kTokenChar && n < sizeof buf; c = in.get()) buf[n++] = static_cast<char>(c);
    if (!ends_every_token(c)) {
      h.stop = start;
      return h;
    }
    out[h.cells++] = token_to_value(buf, n);
  }
}

// Data sections from this size on are read in two halves at once.
constexpr uint64_t kTwoHalvesBytes = uint64_t{8} << 20;

// Reads the plain form of a large data section of a file in two halves at
// once: this thread reads up to a point near the middle that no token runs
// across, the second thread (with its own stream of the same file) from there
// on, into the block from where the first half's cells are expected to end
// (by their share of the bytes). The halves are then moved together. Returns
// the cells read, 0 when the section is not read this way; `in` is left where
// the plain reading goes on.
size_t read_in_two_halves(InStream& in, Table& t) {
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
    } while (c != kEof && !ends_every_token(c));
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
    while (front < expected && read_plain_cell(in, cells[front])) ++front;
    // Cells beyond the expected count, should the first half hold more.
    std::vector<double> more;
    double v;
    if (front == expected) {
      while (front + more.size() < n && read_plain_cell(in, v)) more.push_back(v);
    }
    helper.wait();
    const size_t first_half = front + more.size();
    const size_t moved = std::min(back.cells, n - first_half);
    if (first_half != expected && moved > 0) {
      std::memmove(cells + first_half, cells + expected, moved * sizeof(double));
    }
    if (!more.empty()) std::memcpy(cells + front, more.data(), more.size() * sizeof(double));
    // Cells the second half held before it moved down and no cell fills now are 0 again.
    const size_t filled = first_half + moved;
    if (filled < expected + back.cells) {
      const size_t clear_from = std::max(filled, expected);
      std::memset(cells + clear_from, 0, (expected + back.cells - clear_from) * sizeof(double));
    }
    // The block is full (the rest of the input is not needed), or the plain
    // reading goes on where the second half stopped (`in` moved before).
    if (filled < n) in.seek(back.stop);
    return filled;
  }
}

}  // namespace

int32_t read_dv_data(Table& t, InStream& in) {
  try {
    const bool keyed = !t.variables.empty() && t.variables[0].keys != 0 && has_stub(t);
    if (keyed) {
      if (static_cast<int64_t>(t.cells.size()) != compute_cell_count(t) &&
          allocate_cells(t, fillable_cells(in)) != kOk)
        return kKeyedCellsTooLarge;
      return read_keyed(t, in);
    }
    if (allocate_cells(t) != kOk) return kCellsTooLarge;
    const size_t n = t.cells.size();
    size_t i = read_in_two_halves(in, t);
    if (i == n) return kOk;
    const PagesAhead ahead(t.cells, static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), fillable_cells(in))));
    double* cells = t.cells.data();
    for (; i < n; ++i)
      if (!read_plain_cell(in, cells[i])) break;
    return kOk;
  } catch (const std::bad_alloc&) {
    return kReadOutOfMemory;
  }
}

bool read_data_cell(InStream& in, double& value) {
  int term;
  return read_token<false>(in, value, term);
}

void report_joined_token(InStream& in) {
  if (!in.first_notice(kJoinedTokenNotice)) return;
  std::fprintf(stderr,
               "warning: %s: a number in the data section runs on across a line end (near byte %llu) and is "
               "read as one number with the first token of the next line; a blank before the line end keeps "
               "them apart\n",
               in.path().empty() ? "(input)" : in.path().c_str(), static_cast<unsigned long long>(in.offset()));
}

}  // namespace dv
