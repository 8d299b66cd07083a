#include "model/data_section.h"

#include <charconv>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "model/reader_codes.h"
#include "model/scanner.h"
#include "platform/memory.h"
#include "platform/numbers.h"

namespace dv {

namespace {

// Notice bit (InStream::first_notice) of a quoted token that is no data symbol.
constexpr uint32_t kQuotedTextNotice = 2;

// Cell value of a quoted token (quotes at both ends removed): the data
// symbols, or 0 for any other text.
TokenKind quoted_value(const char* s, size_t n, double& value) {
  value = 0.0;
  if (n < 3) return TokenKind::OtherQuoted;
  const char* p = s + 1;
  const size_t m = n - 2;
  if (m == 1 && p[0] == '-') {
    value = SYMBOL_DASH;
    return TokenKind::Symbol;
  }
  if (m > 7) return TokenKind::OtherQuoted;
  for (size_t i = 0; i < m; ++i)
    if (p[i] != '.') return TokenKind::OtherQuoted;
  value = symbol_code(static_cast<int>(m));
  return TokenKind::Symbol;
}

// The full decimal conversion of a whole unquoted token: an optional sign,
// then digits with an optional point (or a point and digits), then an
// optional exponent, and nothing else ("inf", "nan" and hexadecimal forms
// are not numbers here).
TokenKind full_number(const char* s, size_t n, double& value) {
  size_t i = s[0] == '+' || s[0] == '-' ? 1 : 0;
  const bool negative = s[0] == '-';
  if (i == n || ((s[i] < '0' || s[i] > '9') && s[i] != '.')) return TokenKind::NotANumber;
  double v = 0.0;
  const char* b = s + i;
  const char* e = s + n;
  const auto r = std::from_chars(b, e, v, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument || r.ptr != e) return TokenKind::NotANumber;
  if (r.ec == std::errc::result_out_of_range) {
    // Rare: let the C library decide between overflow and underflow.
    const std::string tmp(b, e);
    v = std::strtod(tmp.c_str(), nullptr);
  }
  value = negative ? -v : v;
  return TokenKind::Number;
}

// Line (from 1) of byte `at` of the input: the line ends before it, counted
// on a stream of its own. 0 when the input cannot be read again.
uint64_t line_of(const InStream& in, uint64_t at) {
  if (in.path().empty()) return 0;
  std::FILE* f = std::fopen(in.path().c_str(), "rb");
  if (!f) return 0;
  uint64_t line = 1;
  uint64_t pos = 0;
  char buf[1 << 16];
  while (pos < at) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof buf, at - pos));
    const size_t got = std::fread(buf, 1, want, f);
    if (got == 0) break;
    for (size_t i = 0; i < got; ++i) line += buf[i] == '\n';
    pos += got;
  }
  std::fclose(f);
  return line;
}

// Offset of the byte after the last token of the input (before the
// separators at its end), found by reading the file backwards from its end;
// the current offset when the input is no file.
uint64_t end_of_last_token(const InStream& in) {
  const uint64_t here = in.offset();
  if (in.path().empty()) return here;
  std::FILE* f = std::fopen(in.path().c_str(), "rb");
  if (!f) return here;
  uint64_t end = here;
  char buf[4096];
  while (end > 0) {
    const uint64_t from = end > sizeof buf ? end - sizeof buf : 0;
    const size_t n = static_cast<size_t>(end - from);
    if (std::fseek(f, static_cast<long>(from), SEEK_SET) != 0 || std::fread(buf, 1, n, f) != n) break;
    size_t i = n;
    while (i > 0 && kDataClass[static_cast<unsigned char>(buf[i - 1]) + 1] == kDataSeparator) --i;
    if (i > 0) {
      end = from + i;
      break;
    }
    end = from;
  }
  std::fclose(f);
  return end;
}

// "in.dv: line 41, byte 2317" for byte `at` of the input.
std::string place(const InStream& in, uint64_t at) {
  std::string s = in.path().empty() ? std::string("(input)") : in.path();
  if (const uint64_t line = line_of(in, at); line > 0) s += ": line " + std::to_string(line) + ",";
  else s += ":";
  return s + " byte " + std::to_string(at + 1);
}

// A token as shown in a message: cut after 40 characters.
std::string shown(std::string_view token) {
  return token.size() <= 40 ? std::string(token) : std::string(token.substr(0, 40)) + "...";
}

int64_t table_cells(const Table& t) {
  int64_t n = 0;
  if (__builtin_mul_overflow(stub_cell_count(t), heading_cell_count(t), &n)) return INT64_MAX;
  return n;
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

// Skips separators; returns the first character of a token (its offset in
// `at`), or kEof.
int skip_separators(InStream& in, uint64_t& at) {
  int c;
  do c = in.get();
  while (kDataClass[static_cast<size_t>(c + 1)] == kDataSeparator);
  at = in.offset() - 1;
  return c;
}

// Reads the rest of a token that starts with `c` into `token`; returns the
// character that ended it.
int read_token_text(InStream& in, int c, std::string& token) {
  token.clear();
  for (; !ends_data_token(c); c = in.get()) token.push_back(static_cast<char>(c));
  return c;
}

// Checks a token by the token rule: the fault code of a token that is not a
// number (told), and the warning of a quoted text (told once per input).
int32_t check_token(InStream& in, uint64_t at, std::string_view token, double& value) {
  switch (convert_data_token(token.data(), token.size(), value)) {
    case TokenKind::NotANumber: return report_not_a_number(in, at, token);
    case TokenKind::OtherQuoted: report_quoted_text(in, at, token); return kOk;
    default: return kOk;
  }
}

}  // namespace

TokenKind convert_data_token(const char* s, size_t n, double& value) {
  if (s[0] == '"') return quoted_value(s, n, value);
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
      return full_number(s, n, value);
    }
  }
  if (digits == 0 || digits > 15) return full_number(s, n, value);
  // The digits form an integer below 2^53 and 10^k is exact: one correctly
  // rounded division gives the same double as the full conversion.
  double v = static_cast<double>(m);
  if (fraction > 0) v /= kPow10[fraction];
  value = negative ? -v : v;
  return TokenKind::Number;
}

int32_t report_data_fault(const InStream& in, uint64_t at, int32_t code, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", place(in, at).c_str(), what.c_str());
  return code;
}

int32_t report_not_a_number(const InStream& in, uint64_t at, std::string_view token) {
  return report_data_fault(in, at, kNotANumber, "'" + shown(token) + "' is not a number");
}

int32_t report_short_data(const InStream& in, int64_t values, int64_t cells) {
  return report_data_fault(in, end_of_last_token(in), kDataTooShort,
                           "the data section ends after " + std::to_string(values) + " values; the table has " +
                               std::to_string(cells) + " cells");
}

int32_t report_surplus_data(const InStream& in, uint64_t at, int64_t cells) {
  return report_data_fault(in, at, kDataTooLong,
                           "the data section holds more values than the table's " + std::to_string(cells) +
                               " cells");
}

void report_quoted_text(InStream& in, uint64_t at, std::string_view token) {
  if (!in.first_notice(kQuotedTextNotice)) return;
  std::fprintf(stderr, "warning: %s: the quoted text %s in the data section is no data symbol and is read as 0\n",
               place(in, at).c_str(), shown(token).c_str());
}

bool keyed_data(const Table& t) { return !t.variables.empty() && t.variables[0].keys != 0 && has_stub(t); }

int32_t read_keyed_rows(const Table& t, InStream& in, KeyedRows& rows) {
  const int32_t stubs = stub_count(t);
  const int64_t row_len = t.variables[static_cast<size_t>(stubs - 1)].stride;
  std::string key, token;
  for (;;) {
    // Nothing left but blanks: the data ends without its ";".
    if (get_past_space(in) == InStream::kEof) return kOk;
    in.unget();
    int64_t pos = 0;
    for (int32_t s = 0; s < stubs; ++s) {
      const uint64_t at = in.offset();
      key.clear();
      size_t cap = 256;
      const int r = read_quoted(in, key, cap);
      if (r == kQuotedEmpty && key.back() == ';') return kOk;
      const Variable& v = t.variables[static_cast<size_t>(s)];
      const int32_t idx = (r == kQuotedComma || r == kQuotedLineBreak) ? match_row_key(v, key) : -1;
      if (idx < 0) {
        const std::string name = v.name ? *v.name : std::string("$$SORT");
        return report_data_fault(in, at, kBadKeys,
                                 r == kQuotedComma || r == kQuotedLineBreak
                                     ? "the KEYS row key \"" + shown(key) + "\" names no value of \"" + name + "\""
                                     : "a KEYS row key of \"" + name + "\" cannot be read");
      }
      pos += idx * v.stride;
    }
    int term = 0;
    for (int64_t k = 0; k < row_len; ++k) {
      uint64_t at;
      int c = skip_separators(in, at);
      if (c == InStream::kEof) return kOk;
      term = read_token_text(in, c, token);
      double value;
      if (const int32_t rc = check_token(in, at, token, value); rc != kOk) return rc;
      rows.cell(pos + k, token, value);
    }
    if (term == ';' || term == InStream::kEof) return kOk;
  }
}

namespace {

constexpr size_t kMaxKeyedToken = 0xffff;

// The KEYS rows kept as token texts in data order, each cell's place in the
// text in the bits of its cell.
class KeyedTexts : public KeyedRows {
 public:
  KeyedTexts(std::string& text, double* cells) : text_(text), cells_(cells) {}
  void cell(int64_t pos, std::string_view token, double) override {
    const size_t n = std::min(token.size(), kMaxKeyedToken);
    const uint64_t packed = static_cast<uint64_t>(text_.size()) << 16 | n;
    std::memcpy(cells_ + pos, &packed, sizeof packed);
    text_.append(token.substr(0, n));
  }

 private:
  std::string& text_;
  double* cells_;
};

}  // namespace

DataTokens::DataTokens(InStream& in, const Table& t) : in_(in), cells_(table_cells(t)) {
  if (!keyed_data(t)) return;
  keyed_ = true;
  // A block larger than the machine's memory is refused before it is asked for.
  if (cells_ > INT64_MAX / 8 || exceeds_physical_memory(static_cast<uint64_t>(cells_) * 8)) {
    fault_ = kKeyedCellsTooLarge;
    return;
  }
  try {
    keyed_cells_.assign(static_cast<size_t>(cells_), 0.0);
    KeyedTexts texts(keyed_text_, keyed_cells_.data());
    fault_ = read_keyed_rows(t, in, texts);
  } catch (const std::bad_alloc&) {
    fault_ = kKeyedCellsTooLarge;
  }
}

bool DataTokens::next_plain(std::string_view& token, int& term) {
  uint64_t at;
  const int c = skip_separators(in_, at);
  if (c == InStream::kEof) {
    fault_ = report_short_data(in_, given_, cells_);
    return false;
  }
  term = read_token_text(in_, c, token_);
  if (term == '\n' || term == '\r') term = ' ';
  double value;
  if (const int32_t rc = check_token(in_, at, token_, value); rc != kOk) {
    fault_ = rc;
    return false;
  }
  token = token_;
  return true;
}

bool DataTokens::next_other(std::string_view& token, int& term) {
  if (fault_ != kOk || given_ >= cells_) return false;
  if (!keyed_) {
    if (!next_plain(token, term)) return false;
  } else {
    uint64_t packed;
    std::memcpy(&packed, keyed_cells_.data() + given_, sizeof packed);
    token = packed == 0 ? std::string_view("0")
                              : std::string_view(keyed_text_).substr(static_cast<size_t>(packed >> 16), packed & 0xffff);
    term = given_ + 1 == cells_ ? ';' : ' ';
  }
  ++given_;
  return true;
}

int32_t check_nothing_follows(InStream& in, int64_t cells) {
  uint64_t at;
  return skip_separators(in, at) == InStream::kEof ? kOk : report_surplus_data(in, at, cells);
}

int32_t DataTokens::finish() {
  if (finished_) return fault_;
  finished_ = true;
  std::string_view token;
  while (next(token)) {
  }
  if (fault_ != kOk || keyed_) return fault_;
  fault_ = check_nothing_follows(in_, cells_);
  return fault_;
}

}  // namespace dv
