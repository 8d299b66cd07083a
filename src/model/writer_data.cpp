// dsave: "DATA=" and the data section, from the cells in memory, copied from
// the input's data section, or in the KEYS form (one line per written row,
// led by the row's keys).
//
// The memory loop formats every cell into a stack buffer and hands the output
// stream blocks of text; it allocates nothing and calls printf only for a
// cell that is no finite number.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/data_section.h"
#include "model/reader.h"
#include "model/writer.h"
#include "platform/codepage.h"
#include "platform/numbers.h"
#include "platform/second_thread.h"
#include "platform/text_buffer.h"

namespace dv {

namespace {

// A line of copied data is ended once it has grown beyond this many characters.
constexpr uint64_t kCopyLineGuard = 32730;

// Writes `m` in decimal with a point before its last `decimals` digits (at
// least one digit before the point); returns the length. The length comes
// from the bit length and one comparison with a power of ten, the digits from
// right to left two at a time, by divisions by constants only.
size_t put_scaled(char* out, uint64_t m, int decimals) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  static constexpr uint64_t kPowers[20] = {1ull,
                                           10ull,
                                           100ull,
                                           1000ull,
                                           10000ull,
                                           100000ull,
                                           1000000ull,
                                           10000000ull,
                                           100000000ull,
                                           1000000000ull,
                                           10000000000ull,
                                           100000000000ull,
                                           1000000000000ull,
                                           10000000000000ull,
                                           100000000000000ull,
                                           1000000000000000ull,
                                           10000000000000000ull,
                                           100000000000000000ull,
                                           1000000000000000000ull,
                                           10000000000000000000ull};
  const size_t d = static_cast<size_t>(decimals);
  // The digit count from the bit length: bits x log10(2) is at most one
  // below it, and one comparison settles which.
  const int bits = 64 - std::countl_zero(m | 1);
  const size_t below = static_cast<size_t>((bits * 1233) >> 12);
  const size_t digits = std::max<size_t>(1, below + (m >= kPowers[below] ? 1 : 0));  // 0 has one
  const size_t int_digits = digits > d ? digits - d : 1;
  const size_t len = int_digits + (d > 0 ? d + 1 : 0);
  char* p = out + len;
  if (d > 0) {
    for (size_t i = 0; i < d; ++i) {
      *--p = static_cast<char>('0' + m % 10);
      m /= 10;
    }
    *--p = '.';
  }
  while (p - out >= 2) {
    const size_t pair = static_cast<size_t>(m % 100) * 2;
    m /= 100;
    *--p = kPairs[pair + 1];
    *--p = kPairs[pair];
  }
  if (p != out) *--p = static_cast<char>('0' + m % 10);
  return len;
}

}  // namespace

size_t format_data_cell(char* buf, double x, int32_t decimals, bool secrecy) {
  // Symbols lie at or below -9e18 or between 0 and 1e-24; test the cheap
  // bounds before the ranges.
  if (x > 0 ? x < 1e-24 : x <= -9e18) {
    const int symbol = symbol_of(x);
    if (symbol != 0) {
      const char* text = symbol_text(symbol);
      const size_t n = std::strlen(text);
      buf[0] = '"';
      std::memcpy(buf + 1, text, n);
      buf[n + 1] = '"';
      return n + 2;
    }
  }
  decimals = clamp_decimals(decimals);
  if (secrecy && decimals == 0) {
    if (x == 1.0) {
      buf[0] = '0';
      return 1;
    }
    if (x == 2.0) {
      buf[0] = '3';
      return 1;
    }
  }
  // Numbers of moderate size: s = x * 10^decimals differs from the exact
  // product by at most half a unit in its last place, below 1/1024 while
  // |s| < 2^43. Unless s lies within 1/64 of a half, rounding s to the
  // nearest integer then gives the same digits as rounding the exact binary
  // value, which is what "%.Nf" prints (whole numbers give s exactly); near
  // a half (a possible tie) the exact formatter decides.
  const double scaled = x * kPow10[decimals];
  if (scaled > -8.0e12 && scaled < 8.0e12) {
    // The nearest integer without a library call: adding and taking away
    // 1.5 x 2^52 leaves no fraction bits (|scaled| is far below 2^51), and the
    // additions round to nearest.
    constexpr double kRound = 6755399441055744.0;
    const int64_t rounded = static_cast<int64_t>((scaled + kRound) - kRound);
    const double off = std::fabs(scaled - static_cast<double>(rounded));
    if (off < 0.5 - 1.0 / 64) {
      const bool negative = std::signbit(x);  // "-0.0" for small negatives, as "%.Nf" prints
      const uint64_t m = static_cast<uint64_t>(rounded < 0 ? -rounded : rounded);
      size_t n = 0;
      if (negative) buf[n++] = '-';
      return n + put_scaled(buf + n, m, decimals);
    }
  }
  // Larger whole numbers up to 1e15 have an exact decimal form too: digits,
  // then the point and zeros. A negative zero keeps its sign through format_fixed.
  if (x >= -1e15 && x <= 1e15 && x == static_cast<double>(static_cast<int64_t>(x)) &&
      !(x == 0 && std::signbit(x))) {
    const int64_t v = static_cast<int64_t>(x);
    size_t n = 0;
    if (v < 0) buf[n++] = '-';
    n += put_scaled(buf + n, v < 0 ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v), 0);
    if (decimals > 0) {
      buf[n++] = '.';
      for (int i = 0; i < decimals; ++i) buf[n++] = '0';
    }
    return n;
  }
  return format_fixed(buf, x, decimals);
}

namespace {

// Collects output text in a fixed block and passes it to the stream in large
// writes.
class BlockWriter {
 public:
  explicit BlockWriter(OutStream& out) : out_(out) {}
  ~BlockWriter() { flush(); }
  // Room for one formatted cell and its separators.
  char* reserve() {
    if (len_ + kDataCellBufSize + 4 > sizeof block_) flush();
    return block_ + len_;
  }
  void advance(size_t n) { len_ += n; }
  void put(char c) {
    if (len_ == sizeof block_) flush();
    block_[len_++] = c;
  }
  void flush() {
    out_.write(std::string_view(block_, len_));
    len_ = 0;
  }

 private:
  OutStream& out_;
  char block_[1 << 16];
  size_t len_ = 0;
};

// How the memory mode writes its cells: `total` cells, a blank after each but
// the last, ";" after the last, a line end after every `per_line` cells (none
// for 0).
struct CellLayout {
  int64_t total = 0;
  int32_t decimals = 0;
  int64_t per_line = 0;
  bool secrecy = false;
};

// Formats the n cells that start at data position `first` into `text`.
// `f` is a copy: the caller's stack lies beside what the other thread writes.
void format_cells(TextBuffer& text, const double* cells, size_t n, int64_t first, const CellLayout f) {
  text.clear();
  // Cells already on the line of the first one; with no line length the
  // count never reaches it.
  int64_t on_line = f.per_line > 0 ? first % f.per_line : 0;
  const int64_t line_end = f.per_line > 0 ? f.per_line : -1;
  const int64_t last = f.total - first - 1;  // the index of the last cell in this run, if it is here
  for (size_t i = 0; i < n; ++i) {
    char* p = text.reserve(kDataCellBufSize + 2);
    size_t len = format_data_cell(p, cells[i], f.decimals, f.secrecy);
    p[len++] = static_cast<int64_t>(i) == last ? ';' : ' ';
    if (++on_line == line_end) {
      p[len++] = '\n';
      on_line = 0;
    }
    text.advance(len);
  }
}

// The cells of a table in data order, block by block: from its block, or
// piece by piece from its cell source; cells beyond either (a table whose
// cells were never filled) are 0.
class CellBlocks {
 public:
  explicit CellBlocks(const Table& t)
      : t_(t), avail_(t.cell_source ? 0 : static_cast<int64_t>(t.cells.size())) {}
  // The n cells from data position `first` on, which follow the block asked
  // for before; `buf` holds them where they are not in the table's block.
  const double* get(std::vector<double>& buf, int64_t first, size_t n) {
    if (!t_.cell_source && first + static_cast<int64_t>(n) <= avail_) return t_.cells.data() + first;
    buf.assign(n, 0.0);
    if (t_.cell_source) {
      size_t done = 0;
      while (!dry_ && done < n) {
        const size_t got = t_.cell_source->next(buf.data() + done, n - done);
        dry_ = got == 0;
        done += got;
      }
    } else if (first < avail_) {
      std::memcpy(buf.data(), t_.cells.data() + first, static_cast<size_t>(avail_ - first) * sizeof(double));
    }
    return buf.data();
  }

 private:
  const Table& t_;
  const int64_t avail_;
  bool dry_ = false;
};

// Cells formatted as one block of text.
constexpr int64_t kFormatBlock = 32768;
// From this many cells on, every second block is formatted on a second thread.
constexpr int64_t kSecondThreadCells = 8 * kFormatBlock;

// Memory mode: every cell formatted and written, `count` of them (0 after).
void write_memory_cells(OutStream& out, const Table& t, int64_t& count, int32_t decimals, int64_t per_line,
                        bool secrecy) {
  const CellLayout layout{count, decimals, per_line, secrecy};
  CellBlocks blocks(t);
  std::vector<double> buf[2];
  // Apart by a cache line: two threads fill them side by side.
  struct alignas(64) Text : TextBuffer {};
  Text text[2];
  const auto block_size = [&](int64_t first) { return static_cast<size_t>(std::min(kFormatBlock, layout.total - first)); };
  if (layout.total < kSecondThreadCells) {
    for (int64_t first = 0; first < layout.total; first += kFormatBlock) {
      const size_t n = block_size(first);
      format_cells(text[0], blocks.get(buf[0], first, n), n, first, layout);
      out.write(text[0].view());
    }
  } else {
    // Two blocks at a time: the second thread takes the cells of the second
    // (after this one has taken those of the first: the cells come in data
    // order) and formats them while this one formats the first.
    SecondThread helper;
    for (int64_t first = 0; first < layout.total; first += 2 * kFormatBlock) {
      const size_t n = block_size(first);
      const double* cells = blocks.get(buf[0], first, n);
      const int64_t second = first + kFormatBlock;
      text[1].clear();
      if (second < layout.total) {
        helper.start([&blocks, &buf, &text, second, m = block_size(second), &layout] {
          format_cells(text[1], blocks.get(buf[1], second, m), m, second, layout);
        });
      }
      format_cells(text[0], cells, n, first, layout);
      out.write(text[0].view());
      helper.wait();
      out.write(text[1].view());
    }
  }
  count = 0;
}

// Moves the cells of a table's cell source into its block.
void take_source_cells(Table& t) {
  if (!t.cell_source) return;
  const int64_t n = compute_cell_count(t);
  t.cells.assign(static_cast<size_t>(std::max<int64_t>(n, 0)), 0.0);
  size_t done = 0;
  while (done < t.cells.size()) {
    const size_t got = t.cell_source->next(t.cells.data() + done, t.cells.size() - done);
    if (got == 0) break;
    done += got;
  }
  t.cell_source.reset();
}

// Copy mode: the input's tokens, each followed by its end character ("," and
// a line end as a blank), until `count` tokens are written; the input must
// hold exactly that many (DataTokens: the token rule and the count). Returns
// kOk or the fault of the data section.
int32_t copy_cells(InStream& in, OutStream& out, int64_t& count, int64_t per_line) {
  DataTokens tokens(in, count);
  BlockWriter w(out);
  uint64_t line_len = 0;
  int64_t written = 0;
  std::string_view token;
  int c;
  while (count > 0 && tokens.next(token, c)) {
    size_t n = 0;
    if (token.size() >= 2 && token[0] == '"' && token[1] == '"') {
      // Doubled quotes are halved; the token is followed by a blank.
      for (size_t i = 0; i < token.size(); ++i) {
        w.put(token[i]);
        ++n;
        if (token[i] == '"' && i + 1 < token.size() && token[i + 1] == '"') ++i;
      }
      w.put(' ');
      ++n;
    } else {
      for (char ch : token) w.put(ch);
      n = token.size();
      if (c != InStream::kEof) {
        w.put(c == ',' ? ' ' : static_cast<char>(c));
        ++n;
      }
    }
    --count;
    ++written;
    line_len += n;
    if (c == ';' || (per_line > 0 && written % per_line == 0) || line_len > kCopyLineGuard) {
      w.put('\n');
      line_len = 0;
    }
  }
  return tokens.finish();
}

// Runs `read` with the keys of the input's variables in place, as metain
// found them (`input_keys`; the Table's own keys when it is empty), and puts
// the output's keys (which msave set) back afterwards: the KEYS rows of the
// input are matched by the input's keys.
template <class Read>
int32_t with_input_keys(Table& t, const InputKeys& input_keys, Read read) {
  std::vector<int32_t> output_keys;
  for (const auto& v : t.variables) output_keys.push_back(v.keys);
  if (input_keys.size() == t.variables.size()) {
    for (size_t i = 0; i < t.variables.size(); ++i) t.variables[i].keys = input_keys[i];
  }
  const int32_t rc = read();
  for (size_t i = 0; i < t.variables.size(); ++i) t.variables[i].keys = output_keys[i];
  return rc;
}

// Reads the cells of the input's data section for the KEYS form
// (read_dv_data decides the form by the keys, and resets them).
int32_t read_input_cells(InStream& in, Table& t, const InputKeys& input_keys) {
  return with_input_keys(t, input_keys, [&] { return read_dv_data(t, in); });
}

// Copies the rest of a KEYS data section as it stands, once its rows have
// been read and found sound (keys that name values, tokens by the token
// rule). The rows are read from the file, which is then read again from the
// same place; an input that cannot move back is held in memory instead.
int32_t copy_keyed_section(InStream& in, OutStream& out, Table& t, const InputKeys& input_keys) {
  struct NoCells : KeyedRows {
    void cell(int64_t, std::string_view, double) override {}
  } none;
  const uint64_t from = in.offset();
  std::string held;
  InStream memory;
  InStream* rows = &in;
  if (!in.bytes_left()) {
    for (int c = in.get(); c != InStream::kEof; c = in.get()) held.push_back(static_cast<char>(c));
    memory.open_memory(held);
    rows = &memory;
  }
  compute_cell_count(t);  // the strides the rows are placed by
  const int32_t rc = with_input_keys(t, input_keys, [&] { return read_keyed_rows(t, *rows, none); });
  if (rc != kOk) return rc;
  if (rows == &in) {
    if (!in.seek(from)) return kOutputWriteError;
    for (int c = in.get(); c != InStream::kEof; c = in.get()) out.put(static_cast<char>(c));
  } else {
    out.write(held);
  }
  return kOk;
}

bool is_dot_code(double x) {
  return x == SYMBOL_DOT1 || x == SYMBOL_DOT2 || x == SYMBOL_DOT3 || x == SYMBOL_DOT4 || x == SYMBOL_DOT5 ||
         x == SYMBOL_DOT6 || x == SYMBOL_DOT7;
}

// Whether the omission mode leaves out a row whose every cell passes its test.
// Modes other than 1 to 4 leave out nothing.
bool omit_cell(int32_t mode, double x) {
  switch (mode) {
    case 1: return x == 0;
    case 2: return x == 0 || x == SYMBOL_DASH;
    case 3: return is_dot_code(x);
    case 4: return x == 0 || x == SYMBOL_DASH || is_dot_code(x);
    default: return false;
  }
}

// The KEYS form: "DATA=", then for each written row a blank, a line end, the
// quoted key of every stub variable followed by ",", and the row's cells
// separated by blanks; ";" after the last row.
int32_t write_keys_form(InStream* in, OutStream& out, Table& t, int32_t header, int32_t decimals,
                        int32_t omission, const InputKeys& input_keys) {
  if (header == 1) out.write("DATA=");
  if (writer_settings().copy_data_from_input && in != nullptr) return copy_keyed_section(*in, out, t, input_keys);
  const int64_t total = compute_cell_count(t);
  take_source_cells(t);
  if (t.cells.empty() && in != nullptr) {
    const int32_t rc = read_input_cells(*in, t, input_keys);
    if (rc != kOk) return rc;
  }

  const bool oem = !writer_settings().note_ansi;
  const size_t stubs = static_cast<size_t>(stub_count(t));
  // The quoted key of every value of every stub variable, followed by ",".
  std::vector<std::vector<std::string>> keys(stubs);
  for (size_t k = 0; k < stubs; ++k) {
    const Variable& v = t.variables[k];
    for (const auto& val : v.values) {
      std::string key = v.keys == 1 || !val.code || val.code->empty() ? val.text : *val.code;
      if (oem) key = ansi_to_oem(key);
      keys[k].push_back('"' + key + "\",");
    }
  }

  const int64_t row_len = heading_cell_count(t);
  const int64_t rows = stub_cell_count(t);  // 0 when a stub variable has no values: only ";" is written
  const int64_t avail = static_cast<int64_t>(t.cells.size());
  const auto cell = [&](int64_t i) { return i < avail ? t.cells[static_cast<size_t>(i)] : 0.0; };
  std::vector<size_t> pos(stubs, 0);
  BlockWriter w(out);
  for (int64_t row = 0; row < rows && row * row_len < total; ++row) {
    const int64_t first = row * row_len;
    bool omit = true;
    for (int64_t i = 0; i < row_len && omit; ++i) omit = omit_cell(omission, cell(first + i));
    if (!omit) {
      w.put(' ');
      w.put('\n');
      for (size_t k = 0; k < stubs; ++k)
        for (char ch : keys[k][pos[k]]) w.put(ch);
      for (int64_t i = 0; i < row_len; ++i) {
        char* p = w.reserve();
        size_t n = 0;
        if (i > 0) p[n++] = ' ';
        n += format_data_cell(p + n, cell(first + i), decimals, false);
        w.advance(n);
      }
    }
    // Next combination of stub values, the last stub variable fastest.
    for (size_t k = stubs; k-- > 0;) {
      if (++pos[k] < keys[k].size()) break;
      pos[k] = 0;
    }
  }
  w.put(';');
  return kOk;
}

}  // namespace

int32_t dsave(InStream* in, OutStream& out, Table& t, int64_t& cell_count, int32_t /*drive*/, int32_t header,
              int32_t decimals, int64_t per_line, int32_t secrecy, int32_t omission, const InputKeys& input_keys) {
  int32_t rc = kOk;
  if (!t.variables.empty() && t.variables.front().keys > 0) {
    rc = write_keys_form(in, out, t, header, decimals, omission, input_keys);
  } else {
    if (header == 1) out.line("DATA=");
    if (in != nullptr) {
      rc = copy_cells(*in, out, cell_count, per_line);
    } else {
      write_memory_cells(out, t, cell_count, decimals, per_line, secrecy != 0);
    }
  }
  if (rc == kOk && !out.ok()) rc = kOutputWriteError;
  return rc;
}

}  // namespace dv
