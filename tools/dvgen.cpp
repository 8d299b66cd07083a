// dvgen: writes a synthetic DV table of any size, deterministically from a
// seed. The metadata is written by the DV writer (msave); the cells are
// generated and written one at a time, so a table of billions of cells needs
// no more memory than its value texts.
//
//   dvgen --stub 3x100,50 --heading 2x10 --seed 7 --decimals 1 out.dv
//
// A variable list is a comma-separated list of items, each COUNT (one
// variable with COUNT values) or KxCOUNT (K variables with COUNT values each).
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/table.h"
#include "model/writer.h"
#include "platform/textio.h"

namespace {

// main parses the arguments into an Options, multiplies the value counts into a cell count, has
// make_table build the variables in memory and msave write them, then streams the cells after a
// DATA= line. CellGenerator supplies one cell per call and holds the random state, so the cells
// depend on the order of its calls. Nothing is written until the arguments and the size have been
// accepted. Exit code 2 means bad arguments or too many cells, 1 means the output could not be
// created or written.
const char kUsage[] =
    "usage: dvgen --stub LIST [--heading LIST] [options] OUT.dv\n"
    "  LIST                items separated by \",\": COUNT (one variable with COUNT values)\n"
    "                      or KxCOUNT (K variables with COUNT values each), e.g. 3x100,50\n"
    "  --stub LIST         stub (row) variables, first varies slowest\n"
    "  --heading LIST      heading (column) variables\n"
    "  --seed N            seed of the generator (default 1); equal seeds give equal files\n"
    "  --decimals D        DECIMALS of the table and decimals of the numbers, 0..6 (default 0)\n"
    "  --symbols-rate R    share of cells that are data symbols, 0..1 (default 0.02)\n"
    "  --zeros-rate R      share of cells that are 0, 0..1 (default 0.05)\n"
    "  --per-line N        cells per line of the data section (default: one table row per line)\n"
    "  --time              the last heading variable is a time variable of years (TIMEVAL)\n"
    "At least one stub or heading variable is required. The file uses CHARSET=\"ANSI\" and CR LF.\n";

// The usage text repeats the defaults given here, so a change to one needs the same change in the
// other. Each entry of stub and heading is the value count of one variable, with KxCOUNT already
// expanded.
struct Options {
  std::vector<int64_t> stub;
  std::vector<int64_t> heading;
  uint64_t seed = 1;
  int decimals = 0;
  double symbols_rate = 0.02;
  double zeros_rate = 0.05;
  int64_t per_line = 0;  // 0: the product of the heading value counts
  bool time = false;
  std::string out;
};

// Accepts plain decimal digits only, so signs, blanks and an empty string fail. The limit of 12
// characters keeps strtoll from overflowing. Zero fails too, which lets product() divide by a
// count and make_variable() rely on at least one value.
bool parse_count(const std::string& s, int64_t& v) {
  if (s.empty() || s.size() > 12) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  v = std::strtoll(s.c_str(), nullptr, 10);
  return v > 0;
}

// "3x100,50" -> 100 100 100 50
bool parse_list(const std::string& s, std::vector<int64_t>& counts) {
  size_t start = 0;
  // With <= an empty last item is still visited: "3," gives "3" and then "", which parse_count
  // refuses. After the real last item start becomes size + 1 and the loop ends.
  while (start <= s.size()) {
    size_t end = s.find(',', start);
    if (end == std::string::npos) end = s.size();
    const std::string item = s.substr(start, end - start);
    const size_t x = item.find('x');
    int64_t times = 1, count = 0;
    if (x == std::string::npos ? !parse_count(item, count)
                               : !parse_count(item.substr(0, x), times) || !parse_count(item.substr(x + 1), count))
      return false;
    // The cap on count also keeps the later casts of value counts to int32_t in range.
    if (times > 1000 || count > 100000000) return false;
    for (int64_t i = 0; i < times; ++i) counts.push_back(count);
    start = end + 1;
  }
  return !counts.empty();
}

// The whole string has to be a number. A NaN fails both range comparisons and is refused with the
// values outside 0..1.
bool parse_rate(const char* s, double& r) {
  char* end = nullptr;
  errno = 0;
  r = std::strtod(s, &end);
  return errno == 0 && end != s && *end == '\0' && r >= 0 && r <= 1;
}

// An option that lacks its value matches none of the value branches and, as it starts with "-",
// ends in the final else as an error. The same else refuses a second output name.
bool parse_args(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--stub" && has_value) {
      if (!parse_list(argv[++i], o.stub)) return false;
    } else if (a == "--heading" && has_value) {
      if (!parse_list(argv[++i], o.heading)) return false;
    } else if (a == "--seed" && has_value) {
      int64_t v;
      // parse_count refuses zero, but 0 is a valid seed, so that one spelling is let through here;
      // "00" is not. v only serves the check.
      if (!parse_count(argv[++i], v) && std::strcmp(argv[i], "0") != 0) return false;
      o.seed = std::strtoull(argv[i], nullptr, 10);
    } else if (a == "--decimals" && has_value) {
      const std::string d = argv[++i];
      if (d.size() != 1 || d[0] < '0' || d[0] > '6') return false;
      o.decimals = d[0] - '0';
    } else if (a == "--symbols-rate" && has_value) {
      if (!parse_rate(argv[++i], o.symbols_rate)) return false;
    } else if (a == "--zeros-rate" && has_value) {
      if (!parse_rate(argv[++i], o.zeros_rate)) return false;
    } else if (a == "--per-line" && has_value) {
      if (!parse_count(argv[++i], o.per_line)) return false;
    } else if (a == "--time") {
      o.time = true;
    } else if (!a.empty() && a[0] != '-' && o.out.empty()) {
      o.out = a;
    } else {
      return false;
    }
  }
  if (o.out.empty() || (o.stub.empty() && o.heading.empty())) return false;
  // CellGenerator adds the two rates into one threshold that must fit in 32 bits, so their sum may
  // not exceed 1.
  if (o.symbols_rate + o.zeros_rate > 1) return false;
  // At most 1000 years ending in 2024 start at 1025, so every year has four digits, as make_table
  // assumes for max_value_len.
  if (o.time && (o.heading.empty() || o.heading.back() > 1000)) return false;
  return true;
}

// splitmix64: small, fast and the same on every platform.
struct Random {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 2^32).
  uint32_t next32() { return static_cast<uint32_t>(next() >> 32); }
};

// Names here and in kHeadingNames must start with a lowercase letter, because make_variable()
// makes the capital by arithmetic. The two pools share no name with each other or with "year",
// which keeps variable names distinct.
const char* const kStubNames[] = {"region", "sex",    "age",     "industry", "education",
                                  "occupation", "country", "sector", "product", "household"};
const char* const kHeadingNames[] = {"observations", "measure", "quarter", "month", "unit"};

std::string padded(int64_t n, int width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

// Numbers are padded to the width of the largest one: "region" with 100 values gives "Region 001"
// to "Region 100", with codes "R001" to "R100".
dv::Variable make_variable(const std::string& name, int64_t count, bool with_codes) {
  dv::Variable v;
  v.name = name;
  v.prestext = 1;
  const int width = static_cast<int>(std::to_string(count).size());
  std::string label = name;
  label[0] = static_cast<char>(label[0] - 'a' + 'A');
  for (int64_t i = 1; i <= count; ++i) {
    dv::Value val;
    val.text = label + " " + padded(i, width);
    if (with_codes) {
      std::string code(1, label[0]);
      code.append(padded(i, width));
      val.code = std::move(code);
    }
    v.values.push_back(std::move(val));
  }
  v.value_count = static_cast<int32_t>(count);
  // Padding makes all the texts equally long, so the last one gives the maximum. This needs count
  // to be at least 1.
  v.max_value_len = static_cast<int32_t>(v.values.back().text.size());
  return v;
}

// Goes round the pool again with a number added once it is used up: with ten names, index 0 gives
// "region", 10 gives "region2" and 20 gives "region3".
std::string variable_name(const char* const* pool, size_t pool_size, size_t i) {
  std::string name = pool[i % pool_size];
  if (i >= pool_size) name += std::to_string(i / pool_size + 1);
  return name;
}

dv::Table make_table(const Options& o, int64_t cells) {
  dv::Table t;
  t.matrix = "DVGEN";
  t.subject_area = "Synthetic tables";
  t.subject_code = "GEN";
  t.title = {"Synthetic table of " + std::to_string(cells) + " cells, seed " + std::to_string(o.seed)};
  t.contents = "Synthetic values";
  t.units = "number";
  t.decimals = o.decimals;
  t.show_decimals = o.decimals;
  t.copyrighted = -1;
  // A fixed date rather than the clock, so that equal arguments give equal files.
  t.creation_date = "20240101 00:00";
  t.source = {"dvgen"};
  for (size_t i = 0; i < o.stub.size(); ++i)
    t.variables.push_back(make_variable(variable_name(kStubNames, std::size(kStubNames), i), o.stub[i], true));
  // Must be taken after the stub variables and before the heading ones are added, since it is the
  // index of the first heading variable.
  t.first_heading = o.heading.empty() ? dv::kNoHeading : static_cast<int32_t>(t.variables.size());
  for (size_t i = 0; i < o.heading.size(); ++i) {
    const bool is_time = o.time && i + 1 == o.heading.size();
    if (!is_time) {
      t.variables.push_back(
          make_variable(variable_name(kHeadingNames, std::size(kHeadingNames), i), o.heading[i], false));
      continue;
    }
    dv::Variable year;
    year.name = "year";
    year.prestext = 1;
    year.is_time = 1;
    // Counts back so that the last year is 2024: 4 values give 2021 to 2024.
    const int64_t first = 2024 - o.heading[i] + 1;
    for (int64_t y = first; y <= 2024; ++y) {
      dv::Value val;
      val.text = std::to_string(y);
      year.values.push_back(val);
      t.time_list.push_back({"A1", val.text});
    }
    year.value_count = static_cast<int32_t>(year.values.size());
    year.max_value_len = 4;
    t.variables.push_back(std::move(year));
  }
  return t;
}

// Generates the cells: data symbols, zeros and numbers of 1 to 7 digits,
// mostly with the table's decimals, a quarter of them whole.
class CellGenerator {
 public:
  CellGenerator(const Options& o) : rng_{o.seed * 0x2545F4914F6CDD1Dull + 1}, decimals_(o.decimals) {
    // The limits cut the 32-bit range into symbols, zeros and numbers. With the default rates,
    // draws below about 2% of the range are symbols and those from there to about 7% are zeros.
    symbol_limit_ = static_cast<uint32_t>(o.symbols_rate * 4294967295.0);
    zero_limit_ = static_cast<uint32_t>((o.symbols_rate + o.zeros_rate) * 4294967295.0);
  }

  // Writes one cell's text at `out`, returns its length.
  size_t next(char* out) {
    // Both draws are made for every cell, whatever its kind. A cell's draws therefore depend only
    // on the seed and its position, and other rates or decimals do not shift the cells after it.
    const uint32_t u = rng_.next32();
    const uint64_t r = rng_.next();
    if (u < symbol_limit_) {
      // Repeated entries act as weights: ".." fills 5 of the 12 places, "-" 3, "..." 2, and "."
      // and "...." 1 each. The quotes are part of the cell text.
      static const char* const kSymbols[] = {"\"..\"", "\"..\"", "\"..\"", "\"..\"", "\"...\"", "\"...\"",
                                             "\"-\"",  "\"-\"",  "\"-\"",  "\".\"",  "\"....\"", "\"..\""};
      const char* s = kSymbols[r % std::size(kSymbols)];
      const size_t n = std::strlen(s);
      std::memcpy(out, s, n);
      return n;
    }
    if (u < zero_limit_) {
      out[0] = '0';
      return 1;
    }
    static const uint64_t kIntPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    const int digits = 1 + static_cast<int>(r % 7);
    const uint64_t low = digits == 1 ? 1 : kIntPow10[digits - 1];
    // Gives exactly the chosen number of digits and never 0: for 3 digits it is 100 plus a
    // remainder below 900, so 100 to 999.
    uint64_t k = low + (r >> 8) % (kIntPow10[digits] - low);
    size_t n = 0;
    if ((r >> 4) % 50 == 0) out[n++] = '-';
    const bool whole = decimals_ == 0 || (r >> 6) % 4 == 0;
    // Holds the digits lowest first and is emptied from the end. With k = 57 and 3 decimals it
    // gets '7', '5', is filled up with '0', '0', and comes out as "0.057".
    char digits_buf[32];
    size_t d = 0;
    do {
      digits_buf[d++] = static_cast<char>('0' + k % 10);
      k /= 10;
    } while (k != 0);
    if (whole) {
      while (d > 0) out[n++] = digits_buf[--d];
      return n;
    }
    // k / 10^decimals with a leading "0" when k has no whole part
    while (d <= static_cast<size_t>(decimals_)) digits_buf[d++] = '0';
    while (d > static_cast<size_t>(decimals_)) out[n++] = digits_buf[--d];
    // Exactly decimals_ digits are left in the buffer at this point, and they become the fraction.
    out[n++] = '.';
    while (d > 0) out[n++] = digits_buf[--d];
    return n;
  }

 private:
  Random rng_;
  int decimals_;
  uint32_t symbol_limit_;
  uint32_t zero_limit_;
};

// An empty list gives 1, so a table without stub or heading still has one row or column. On
// overflow the factor is skipped and the result is meaningless, so callers must test the flag
// first; it is only ever set, which lets one flag serve several calls.
int64_t product(const std::vector<int64_t>& counts, bool& overflow) {
  int64_t p = 1;
  for (int64_t c : counts) {
    if (p > INT64_MAX / c) overflow = true;
    else p *= c;
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse_args(argc, argv, o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  bool overflow = false;
  const int64_t rows = product(o.stub, overflow);
  const int64_t row_len = product(o.heading, overflow);
  if (overflow || rows > INT64_MAX / row_len) {
    std::fputs("dvgen: the table has too many cells\n", stderr);
    return 2;
  }
  const int64_t cells = rows * row_len;
  // Without heading variables a table row is a single cell, so ten cells share a line instead.
  const int64_t per_line = o.per_line > 0 ? o.per_line : (o.heading.empty() ? 10 : row_len);

  dv::Table t = make_table(o, cells);
  dv::OutStream out;
  if (!out.open(o.out)) {
    std::fprintf(stderr, "dvgen: cannot create %s\n", o.out.c_str());
    return 1;
  }
  dv::msave(t, out);
  out.line("DATA=");

  // Cells in blocks: a blank after every cell but the last, ";" after the
  // last, a line end after every per_line cells.
  CellGenerator gen(o);
  static char block[1 << 16];
  size_t len = 0;
  int64_t on_line = 0;
  for (int64_t i = 0; i < cells; ++i) {
    // A cell takes at most 9 bytes, such as "-0.000005", plus a separator and a line end, so 64
    // free bytes are enough for one pass.
    if (len + 64 > sizeof block) {
      out.write(std::string_view(block, len));
      len = 0;
    }
    len += gen.next(block + len);
    block[len++] = i + 1 == cells ? ';' : ' ';
    if (++on_line == per_line) {
      block[len++] = '\n';
      on_line = 0;
    }
  }
  out.write(std::string_view(block, len));
  // The loop has already ended the last line if it was full. With 24 cells, 10 per line leaves 4
  // on the last line and needs this line end; 12 per line does not.
  if (on_line != 0) out.put('\n');
  // close() also reports writes that failed earlier, which is why the loop does not check each
  // one.
  if (!out.close()) {
    std::fprintf(stderr, "dvgen: writing %s failed\n", o.out.c_str());
    return 1;
  }
  return 0;
}
