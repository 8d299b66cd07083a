// Period splitting. The DV file is handled as text, statement by statement: a
// statement runs up to and including the next ";" outside quotes plus the one
// character after it (normally the line end). Only the first characters of a statement
// are held in memory to decide what to do with it; the rest is streamed, so a
// DATA statement of any size is copied as it stands (a row that ends without a
// blank gets one before its line end). The data section is read once before,
// to check that it holds the table's cells.

#include "batch/split_times.h"

#include <new>
#include <optional>
#include <string_view>

#include "batch/xml_scanner.h"
#include "model/data_section.h"
#include "model/reader.h"
#include "model/table.h"
#include "platform/numbers.h"
#include "platform/pending_output.h"
#include "platform/profile.h"

namespace dv {
namespace {

// Years the year list may hold after the first.
constexpr int32_t kMaxExtraYears = 10;

// The first characters of the statement at hand. A statement ends at the
// first ";" outside a quoted text, plus the one character after it. A quoted
// text ends at its closing quote or at the line end, as the reader takes it,
// so an unbalanced quote cannot swallow the rest of the file.
struct Head {
  std::string text;
  bool complete = false;  // the whole statement is in `text`
  bool in_quote = false;  // the scan stands inside a quoted text
};

// Takes one character of a statement; true when it is the ending ";".
inline bool ends_statement(int c, bool& in_quote) {
  if (c == '"') {
    in_quote = !in_quote;
  } else if (c == '\n') {
    in_quote = false;
  } else if (c == ';' && !in_quote) {
    return true;
  }
  return false;
}

// Reads at most `limit` characters of the next statement. Returns false when
// the input has ended before the statement's first character.
bool read_head(InStream& in, size_t limit, Head& h) {
  h.text.clear();
  h.complete = false;
  h.in_quote = false;
  while (h.text.size() < limit) {
    int c = in.get();
    if (c == InStream::kEof) {
      h.complete = true;
      return !h.text.empty();
    }
    h.text.push_back(static_cast<char>(c));
    if (ends_statement(c, h.in_quote)) {
      int d = in.get();
      if (d != InStream::kEof) h.text.push_back(static_cast<char>(d));
      h.complete = true;
      return true;
    }
  }
  return true;
}

// Passes over the rest of the statement, writing it to `out` when given.
void finish_statement(InStream& in, Head& h, OutStream* out) {
  for (;;) {
    int c = in.get();
    if (c == InStream::kEof) return;
    if (out) out->put(static_cast<char>(c));
    if (ends_statement(c, h.in_quote)) {
      int d = in.get();
      if (d != InStream::kEof && out) out->put(static_cast<char>(d));
      return;
    }
  }
}

void copy_statement(InStream& in, OutStream& out, Head& h) {
  out.write(h.text);
  if (!h.complete) finish_statement(in, h, &out);
}

// Copies the DATA statement whose first characters are in `h`, with a blank
// before every line end that directly follows a token: a file whose rows end
// without a blank gives the same bytes as one whose rows end with one.
void copy_data_statement(InStream& in, OutStream& out, Head& h) {
  constexpr size_t kKeyword = 5;  // "DATA="
  out.write(std::string_view(h.text).substr(0, kKeyword));
  int prev = ' ';
  const auto put = [&](int c) {
    if ((c == '\n' || c == '\r') && !ends_data_token(prev)) out.put(' ');
    out.put(static_cast<char>(c));
    prev = c;
  };
  for (size_t i = kKeyword; i < h.text.size(); ++i) put(static_cast<unsigned char>(h.text[i]));
  if (h.complete) return;
  for (;;) {
    const int c = in.get();
    if (c == InStream::kEof) return;
    put(c);
    if (ends_statement(c, h.in_quote)) {
      const int d = in.get();
      if (d != InStream::kEof) put(d);
      return;
    }
  }
}

void drop_statement(InStream& in, Head& h) {
  if (!h.complete) finish_statement(in, h, nullptr);
}

// The whole statement whose first characters are in `h`.
std::string whole_statement(InStream& in, Head& h) {
  std::string s = h.text;
  if (h.complete) return s;
  for (;;) {
    int c = in.get();
    if (c == InStream::kEof) return s;
    s.push_back(static_cast<char>(c));
    if (ends_statement(c, h.in_quote)) {
      int d = in.get();
      if (d != InStream::kEof) s.push_back(static_cast<char>(d));
      return s;
    }
  }
}

// In a STUB= or HEADING= statement (keyword of `keyword_len` characters),
// replaces the quoted name `name` by the year and period names. Names run
// from after an opening quote to the next quote; after a name that is not
// the one sought, its closing quote, the "," and the next opening quote are
// passed over. Returns nothing when the name is not in the list.
std::optional<std::string> replace_name(const std::string& stmt, size_t keyword_len, const std::string& name,
                                        const std::string& year_name, const std::string& period_name) {
  size_t pos = keyword_len + 1;
  while (pos <= stmt.size()) {
    size_t close = stmt.find('"', pos);
    if (close == std::string::npos) return std::nullopt;
    if (std::string_view(stmt).substr(pos, close - pos) == name) {
      return stmt.substr(0, pos) + year_name + "\",\"" + period_name + stmt.substr(close);
    }
    pos = close + 3;
  }
  return std::nullopt;
}

void write_pair(OutStream& out, const char* keyword, const std::string& year_name, const std::string& years,
                const std::string& period_name, const std::string& periods) {
  out.write(keyword);
  out.write(year_name);
  out.write("\")=");
  out.write(years);
  out.line(";");
  out.write(keyword);
  out.write(period_name);
  out.write("\")=");
  out.write(periods);
  out.line(";");
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The statement-by-statement rewrite of an open input into an open output.
void rewrite(const SplitOptions& o, InStream& in, OutStream& out) {
  const std::string years = split_year_list(o);
  const std::string periods = split_period_list(o);
  const std::string& period_name = o.quarters ? o.quarter_text : o.month_text;
  const std::string values_key = "VALUES(\"" + o.variable + "\"";
  const std::string codes_key = "CODES(\"" + o.variable + "\"";
  const std::string precision_key = "PRECISION(\"" + o.variable + "\"";
  // Long enough for every prefix tested below.
  const size_t head_len = precision_key.size() + 16;

  enum class Phase { StubOrHeading, Heading, Values, Codes, Rest } phase = Phase::StubOrHeading;
  Head h;
  while (read_head(in, head_len, h)) {
    const std::string_view s(h.text);
    if (s.starts_with("DATA=")) {
      copy_data_statement(in, out, h);
      continue;
    }
    switch (phase) {
      case Phase::StubOrHeading:
      case Phase::Heading: {
        const bool stub = phase == Phase::StubOrHeading && s.starts_with("STUB=");
        const bool heading = s.starts_with("HEADING=");
        if (!stub && !heading) {
          copy_statement(in, out, h);
          break;
        }
        const std::string stmt = whole_statement(in, h);
        auto changed = replace_name(stmt, stub ? 5 : 8, o.variable, o.year_text, period_name);
        out.write(changed ? *changed : stmt);
        // A time variable that is not in the stub is looked for in the heading.
        phase = (stub && !changed) ? Phase::Heading : Phase::Values;
        break;
      }
      case Phase::Values:
        if (s.starts_with(values_key)) {
          drop_statement(in, h);
          write_pair(out, "VALUES(\"", o.year_text, years, period_name, periods);
          phase = Phase::Codes;
        } else {
          copy_statement(in, out, h);
        }
        break;
      case Phase::Codes:
        if (s.starts_with(codes_key)) {
          drop_statement(in, h);
          write_pair(out, "CODES(\"", o.year_text, years, period_name, periods);
          phase = Phase::Rest;
        } else {
          copy_statement(in, out, h);
        }
        break;
      case Phase::Rest:
        // The time variable's precisions and all cell notes name values that
        // no longer exist.
        if (s.starts_with(precision_key) || s.starts_with("CELLNOTE(")) {
          drop_statement(in, h);
        } else {
          copy_statement(in, out, h);
        }
        break;
    }
  }
}

// The number of years the year list holds.
int32_t year_count(const SplitOptions& o) {
  const int32_t block = o.quarters ? 4 : 12;
  int32_t years = 1;
  for (int32_t k = 1; k <= kMaxExtraYears; ++k)
    if (static_cast<int64_t>(o.periods) > static_cast<int64_t>(block) * k) ++years;
  return years;
}

// The split keeps every cell in place only when the time variable has
// exactly N values and the years times the periods of a year make N: any
// other count would leave a table whose cells no longer match its variables.
// A table whose data section does not hold its cells fails with the fault of
// the data section. A table that does not read, or has no such variable, is
// left to the read-back of the output, which reports it.
int32_t check_period_count(const SplitOptions& o, const std::string& infile) {
  InStream in;
  if (!in.open(infile)) return kSplitCannotOpen;
  Table t;
  if (metain(in, t) != 0) return 0;
  if (const int32_t rc = DataTokens(in, t).finish(); rc != kOk) return rc;
  const int32_t v = find_variable(t, o.variable);
  if (v < 0) return 0;
  const int64_t values = t.variables[static_cast<size_t>(v)].value_count;
  const int64_t grid = static_cast<int64_t>(year_count(o)) * (o.quarters ? 4 : 12);
  return values == o.periods && grid == o.periods ? 0 : kSplitPeriodMismatch;
}

int32_t split_periods_impl(const SplitOptions& o, const std::string& infile, const std::string& outfile) {
  // Writing over the input would truncate it while it is read.
  if (same_file(infile, outfile)) return kSplitCannotOpen;
  // From here on a failure leaves no output, not even an earlier run's.
  PendingOutput out(outfile);
  InStream in;
  if (!in.open(infile)) return kSplitCannotOpen;
  if (!out.open()) return kSplitCannotOpen;
  if (int32_t rc = check_period_count(o, infile); rc != 0) return rc;
  rewrite(o, in, out.stream());
  in.close();
  if (!out.commit()) return kOutputWriteError;

  InStream back;
  if (!back.open(outfile)) return kSplitCannotOpen;
  Table t;
  return metain(back, t);
}

}  // namespace

std::string split_year_list(const SplitOptions& o) {
  const int32_t block = o.quarters ? 4 : 12;
  const int64_t first = parse_int(o.first_year);
  std::string list = quoted(o.first_year);
  for (int32_t k = 1; k <= kMaxExtraYears; ++k) {
    if (static_cast<int64_t>(o.periods) > static_cast<int64_t>(block) * k) {
      list += ",";
      list += quoted(std::to_string(first + k));
    }
  }
  return list;
}

std::string split_period_list(const SplitOptions& o) {
  const std::string* texts = o.quarters ? o.quarter : o.month;
  const int n = o.quarters ? 4 : 12;
  std::string list;
  for (int i = 0; i < n; ++i) {
    if (i > 0) list += ",";
    list += quoted(texts[i]);
  }
  return list;
}

int32_t split_periods(const SplitOptions& o, const std::string& infile, const std::string& outfile) {
  try {
    return split_periods_impl(o, infile, outfile);
  } catch (const std::bad_alloc&) {
    return kSplitOutOfMemory;
  }
}

namespace {

bool is_quarters(const char* function) {
  std::string_view f = function ? function : "";
  constexpr std::string_view kQuarters = "splitquarters";
  if (f.size() != kQuarters.size()) return false;
  for (size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kQuarters[i]) return false;
  }
  return true;
}

// Reads the split elements of one XML step up to its </dvquery>.
void read_xml_options(InStream& query, SplitOptions& o) {
  TagScanner sc(query);
  while (sc.next_token()) {
    if (sc.at("</dvquery>")) break;
    if (sc.at("<variablename")) {
      o.variable = sc.content();
    } else if (sc.at("<noofperiods")) {
      o.periods = parse_int(sc.content());
    } else if (sc.at("<firstyear")) {
      o.first_year = sc.content();
    } else if (sc.at("<yeartext")) {
      o.year_text = sc.content();
    } else if (sc.at("<quartertext")) {
      o.quarter_text = sc.content();
    } else if (sc.at("<monthtext")) {
      o.month_text = sc.content();
    } else if (sc.at("<quarter")) {
      // <quarter1 ... <quarter4
      const std::string& t = sc.token();
      if (t.size() > 8 && t[8] >= '1' && t[8] <= '4') o.quarter[t[8] - '1'] = sc.content();
    } else if (sc.at("<month")) {
      // <month1> ... <month9>, <month10>, <month11>, <month12>
      static const char* const kTags[12] = {"<month1>", "<month2>", "<month3>",  "<month4>",
                                            "<month5>", "<month6>", "<month7>",  "<month8>",
                                            "<month9>", "<month10>", "<month11>", "<month12>"};
      for (int i = 0; i < 12; ++i) {
        if (sc.at(kTags[i])) {
          o.month[i] = sc.content();
          break;
        }
      }
    }
  }
}

}  // namespace

int32_t splittimesXml(InStream& query, const char* function, const char* infile, const char* outfile) {
  try {
    SplitOptions o;
    o.quarters = is_quarters(function);
    read_xml_options(query, o);
    return split_periods(o, infile ? infile : "", outfile ? outfile : "");
  } catch (const std::bad_alloc&) {
    return kSplitOutOfMemory;
  }
}

namespace {

// Reads the options of the INI query file and splits.
int32_t splittimes_ini(const char* query_path) {
  try {
    ProfileFile q(query_path ? query_path : "");
    SplitOptions o;
    o.quarters = is_quarters(q.get_string("Query", "Function", "", 100).c_str());
    o.variable = q.get_string("Query", "VariableName", "Time", 250);
    o.periods = parse_int(q.get_string("Query", "NoOfPeriods", "1", 10));
    o.first_year = q.get_string("Query", "Firstyear", "2000", 10);
    o.year_text = q.get_string("Text", "Yeartext", "Year", 250);
    o.quarter_text = q.get_string("Text", "Quartertext", "Quarter", 250);
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i + 1);
      o.quarter[i] = q.get_string("Text", "Quarter" + n, "Quarter " + n, 250);
    }
    o.month_text = q.get_string("Text", "Monthtext", "Month", 250);
    for (int i = 0; i < 12; ++i) {
      const std::string n = std::to_string(i + 1);
      o.month[i] = q.get_string("Text", "Month" + n, "Month " + n, 250);
    }
    const std::string infile = q.get_string("Files", "Infile", "", 1000);
    const std::string outfile = q.get_string("Files", "Outfile", "", 1000);
    return split_periods(o, infile, outfile);
  } catch (const std::bad_alloc&) {
    return kSplitOutOfMemory;
  }
}

}  // namespace
}  // namespace dv

extern "C" int32_t splittimes(const char* query_path) { return dv::splittimes_ini(query_path); }

// The XML form for programs that load dvbatch: `query` is the open query
// file, positioned after the step header. It is read from there up to the
// step's end and left standing where the reading stopped.
extern "C" int32_t splittimesXml(std::FILE* query, const char* function, const char* infile, const char* outfile) {
  try {
    if (query == nullptr) return dv::kSplitCannotOpen;
    const long start = std::ftell(query);
    std::string rest;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, query)) > 0;) rest.append(chunk, n);
    dv::InStream in;
    in.open_memory(rest);
    const int32_t rc = dv::splittimesXml(in, function, infile, outfile);
    if (start >= 0) std::fseek(query, start + static_cast<long>(in.offset()), SEEK_SET);
    return rc;
  } catch (const std::bad_alloc&) {
    return dv::kSplitOutOfMemory;
  }
}
