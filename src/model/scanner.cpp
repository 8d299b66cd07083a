#include "model/scanner.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "model/reader.h"
#include "platform/codepage.h"
#include "platform/numbers.h"

namespace dv {

namespace {

constexpr int kEof = InStream::kEof;

// How a language-dependent keyword continues after "[xx]".
enum class Lang : uint8_t {
  None,   // language-independent: only the plain form exists
  Any,    // the next character ("=" or "(") is consumed unexamined
  Both,   // "=" gives the table-level keyword, "(" the per-variable/per-content one
  Eq,     // "=" must follow
  Paren,  // "(" must follow
};

struct PlainKeyword {
  const char* text;
  int number;
  Lang lang;
};

// The keyword table in keyword-number order. The order matters for the
// guards (a guarded keyword comes before the keywords that block it).
constexpr PlainKeyword kPlain[] = {
    {"MATRIX=", kw::kMatrix, Lang::None},
    {"SUBJECT-AREA=", kw::kSubjectArea, Lang::Any},
    {"UNITS=", kw::kUnits, Lang::Both},
    {"TITLE=", kw::kTitle, Lang::Any},
    {"DESCRIPTION=", kw::kDescription, Lang::Any},
    {"STUB=", kw::kStub, Lang::Any},
    {"HEADING=", kw::kHeading, Lang::Any},
    {"VALUES(", kw::kValues, Lang::Any},
    {"CODES(", kw::kCodes, Lang::Any},
    {"TEXTS(", kw::kCodes, Lang::Any},
    {"NOTE=", kw::kNote, Lang::Both},
    {"NOTE(", kw::kNoteVar, Lang::Both},
    {"VALUENOTE(", kw::kValueNote, Lang::Any},
    {"CELLNOTE(", kw::kCellNote, Lang::Any},
    {"COMPRESSED=", kw::kCompressed, Lang::None},
    {"ELIMINATION(", kw::kElimination, Lang::Any},
    {"DECIMALS=", kw::kDecimals, Lang::None},
    {"PARTITIONED(", kw::kPartitioned, Lang::Any},
    {"NOTEX=", kw::kNotex, Lang::Both},
    {"NOTEX(", kw::kNotexVar, Lang::Both},
    {"CONTENTS=", kw::kContents, Lang::Any},
    {"KEYS=", kw::kKeysTable, Lang::None},
    {"PRECISION(", kw::kPrecision, Lang::Any},
    {"DOMAIN(", kw::kDomain, Lang::Any},
    {"SUBJECT-CODE=", kw::kSubjectCode, Lang::None},
    {"VALUENOTEX(", kw::kValueNotex, Lang::Any},
    {"COPYRIGHT=", kw::kCopyright, Lang::None},
    {"DAYADJ=", kw::kDayadj, Lang::None},
    {"SEASADJ=", kw::kSeasadj, Lang::None},
    {"SOURCE=", kw::kSource, Lang::Any},
    {"CONTACT=", kw::kContact, Lang::Both},
    {"REFPERIOD=", kw::kRefperiod, Lang::Both},
    {"DORVEN-VERSION=", kw::kDorvenVersion, Lang::None},
    {"LAST-UPDATED=", kw::kLastUpdated, Lang::None},
    {"CREATION-DATE=", kw::kCreationDate, Lang::None},
    {"STOCKFA=", kw::kStockfa, Lang::None},
    {"CFPRICES=", kw::kCfprices, Lang::None},
    {"TIMEVAL(", kw::kTimeval, Lang::Any},
    {"BASEPERIOD=", kw::kBaseperiod, Lang::Both},
    {"DATABASE=", kw::kDatabase, Lang::Any},
    {"INFOFILE=", kw::kInfofile, Lang::Any},
    {"CONTVARIABLE=", kw::kContvariable, Lang::Eq},
    {"BASEPERIOD(", kw::kBaseperiodContent, Lang::Both},
    {"CFPRICES(", kw::kCfpricesContent, Lang::Paren},
    {"CONTACT(", kw::kContactContent, Lang::Both},
    {"LAST-UPDATED(", kw::kLastUpdatedContent, Lang::Paren},
    {"REFPERIOD(", kw::kRefperiodContent, Lang::Both},
    {"SEASADJ(", kw::kSeasadjContent, Lang::Paren},
    {"STOCKFA(", kw::kStockfaContent, Lang::Paren},
    {"DATA=", kw::kData, Lang::None},
    {"DAYADJ(", kw::kDayadjContent, Lang::Paren},
    {"SHOWDECIMALS=", kw::kShowDecimals, Lang::None},
    {"UNITS(", kw::kUnitsContent, Lang::Both},
    {"CELLNOTEX(", kw::kCellNotex, Lang::Paren},
    {"PRESTEXT(", kw::kPrestext, Lang::Paren},
    {"KEYS(", kw::kKeys, Lang::Paren},
    {"CHARSET=", kw::kCharset, Lang::None},
    {"MAP(", kw::kMap, Lang::Paren},
    {"LANGUAGE=", kw::kLanguage, Lang::None},
    {"AGGREGALLOWED=", kw::kAggregAllowed, Lang::None},
    {"AUTOPEN=", kw::kAutopen, Lang::None},
    {"DOUBLECOLUMN(", kw::kDoubleColumn, Lang::Paren},
    {"DESCRIPTIONDEFAULT=", kw::kDescriptionDefault, Lang::None},
    {"CONFIDENTIAL=", kw::kConfidential, Lang::None},
    {"CODEPAGE=", kw::kCodepage, Lang::None},
    {"LANGUAGES=", kw::kLanguages, Lang::None},
    {"DATASYMBOL1=", kw::kDataSymbol1, Lang::Eq},
    {"DATASYMBOL2=", kw::kDataSymbol1 + 1, Lang::Eq},
    {"DATASYMBOL3=", kw::kDataSymbol1 + 2, Lang::Eq},
    {"DATASYMBOL4=", kw::kDataSymbol1 + 3, Lang::Eq},
    {"DATASYMBOL5=", kw::kDataSymbol1 + 4, Lang::Eq},
    {"DATASYMBOL6=", kw::kDataSymbol1 + 5, Lang::Eq},
    {"DATASYMBOLSUM=", kw::kDataSymbolSum, Lang::Eq},
    {"DATASYMBOLNIL=", kw::kDataSymbolNil, Lang::Eq},
    {"DATANOTECELL(", kw::kDataNoteCell, Lang::Paren},
    {"DATANOTESUM=", kw::kDataNoteSum, Lang::Eq},
    {"NEXT-UPDATE=", kw::kNextUpdate, Lang::None},
    {"DV-SERVER=", kw::kDvServer, Lang::None},
    {"DIRECTORY-PATH=", kw::kDirectoryPath, Lang::None},
    {"UPDATE-FREQUENCY=", kw::kUpdateFrequency, Lang::None},
    {"INFO=", kw::kInfo, Lang::Eq},
    {"LINK=", kw::kLink, Lang::Eq},
    {"SURVEY=", kw::kSurvey, Lang::Eq},
    {"VARIABLE-TYPE(", kw::kVariableType, Lang::Any},
    {"DEFAULT-GRAPH=", kw::kDefaultGraph, Lang::None},
    {"TABLEID=", kw::kTableid, Lang::None},
    {"HIERARCHYLEVELSOPEN(", kw::kHierarchyLevelsOpen, Lang::Any},
    {"HIERARCHYLEVELS(", kw::kHierarchyLevels, Lang::Any},
    {"HIERARCHYNAMES(", kw::kHierarchyNames, Lang::Any},
    {"HIERARCHIES(", kw::kHierarchies, Lang::Any},
    {"SYNONYMS=", kw::kSynonyms, Lang::None},
    {"ROUNDING=", kw::kRounding, Lang::None},
};
constexpr size_t kKeywordCount = sizeof kPlain / sizeof kPlain[0];

// A keyword as one scanner matches it.
struct Entry {
  std::string text;
  int number = 0;
  int paren_number = 0;    // Lang::Both: the number when "(" follows the suffix
  Lang lang = Lang::None;  // None for an entry matched in its plain form
  // Guard: the entry is recognised only when the counters of block1 and
  // block2 are 0 (NOTE( behind VALUENOTE( and CELLNOTE(), or, with
  // block_must_be_one, when the counter of block1 is exactly 1 (DECIMALS=
  // behind SHOWDECIMALS=).
  int block1 = -1;
  int block2 = -1;
  bool block_must_be_one = false;
};

struct KeywordTable {
  std::vector<Entry> entries;
  // Indices of the entries that start with each character, ascending.
  std::array<std::vector<uint8_t>, 256> starters;

  void index_starters() {
    for (size_t i = 0; i < entries.size(); ++i)
      starters[static_cast<unsigned char>(entries[i].text[0])].push_back(static_cast<uint8_t>(i));
  }

  int index_of(const std::string& text) const {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].text == text) return static_cast<int>(i);
    return -1;
  }
  void guard(const char* guarded, const char* b1, const char* b2) {
    int g = index_of(guarded);
    if (g < 0) return;
    entries[g].block1 = index_of(b1);
    entries[g].block2 = b2 ? index_of(b2) : -1;
    entries[g].block_must_be_one = b2 == nullptr;
  }
  // Sets the guards, the per-variable note keywords ending in `open` ("(" in
  // the plain table, "[" in the suffixed one), and indexes the starters.
  void finish(char open) {
    auto name = [open](const char* stem) { return std::string(stem) + open; };
    guard(name("NOTE").c_str(), name("VALUENOTE").c_str(), name("CELLNOTE").c_str());
    guard(name("NOTEX").c_str(), name("VALUENOTEX").c_str(), name("CELLNOTEX").c_str());
    guard("DECIMALS=", "SHOWDECIMALS=", nullptr);
    index_starters();
  }
};

KeywordTable build_plain() {
  KeywordTable t;
  for (const auto& k : kPlain) t.entries.push_back({k.text, k.number, 0, Lang::None});
  t.finish('(');
  return t;
}

// The language-suffixed table: every language-dependent keyword ends with "["
// instead of "=" or "(" (the two forms of a Both keyword become one entry);
// the language-independent keywords keep their plain form.
KeywordTable build_lang() {
  KeywordTable t;
  for (const auto& k : kPlain) {
    if (k.lang == Lang::None) {
      t.entries.push_back({k.text, k.number, 0, Lang::None});
      continue;
    }
    std::string text = k.text;
    bool paren = text.back() == '(';
    text.back() = '[';
    int existing = t.index_of(text);
    if (existing >= 0) {
      if (k.lang == Lang::Both && paren) t.entries[existing].paren_number = k.number;
      continue;
    }
    Entry e{text, k.number, 0, k.lang};
    if (k.lang == Lang::Both && paren) {
      e.paren_number = k.number;
      e.number = 0;
    }
    t.entries.push_back(e);
  }
  t.finish('[');
  return t;
}

const KeywordTable& plain_table() {
  static const KeywordTable t = build_plain();
  return t;
}
const KeywordTable& lang_table() {
  static const KeywordTable t = build_lang();
  return t;
}

// Reads "xx]" and the character that follows a suffixed keyword. Returns the
// keyword number, 0 when the suffix does not match (the offending character
// is left unread), or kw::kEof at the end of the input.
int read_suffix(InStream& in, const Entry& e, std::string_view lang) {
  auto expect = [&in](int want) -> int {  // 1 match, 0 mismatch (ungot), -1 end of input
    int c = in.get();
    if (c == kEof) return -1;
    if (c == want) return 1;
    in.unget();
    return 0;
  };
  if (lang.size() < 2) return 0;
  for (int want : {static_cast<unsigned char>(lang[0]), static_cast<unsigned char>(lang[1]),
                   static_cast<unsigned char>(']')}) {
    int m = expect(want);
    if (m <= 0) return m < 0 ? kw::kEof : 0;
  }
  int c = in.get();
  if (c == kEof) return kw::kEof;
  switch (e.lang) {
    case Lang::Any:
      return e.number;
    case Lang::Both:
      if (c == '=' && e.number != 0) return e.number;
      if (c == '(' && e.paren_number != 0) return e.paren_number;
      break;
    case Lang::Eq:
      if (c == '=') return e.number;
      break;
    case Lang::Paren:
      if (c == '(') return e.number;
      break;
    case Lang::None:
      break;
  }
  in.unget();
  return 0;
}

// Recognition with one counter of matched characters per keyword. A keyword
// whose next character does not match drops back to 0 and the character is
// not tried again as its first one. Only keywords with a partial match and
// those starting with the current character can change, so each step visits
// just those, in table order (the order the guards rely on).
int scan(InStream& in, const KeywordTable& table, std::string_view lang) {
  std::array<uint8_t, kKeywordCount> count{};
  std::array<uint8_t, kKeywordCount> active;  // indices with count > 0, ascending
  std::array<uint8_t, kKeywordCount> next;
  size_t n_active = 0;
  for (;;) {
    int c = in.get();
    if (c == kEof) return kw::kEof;
    if (c == ' ' || c == '\r') continue;
    if (c == '\t' || c == '"' || c == ';') return kw::kNone;
    c = upper_ascii(c);
    const std::vector<uint8_t>& starters = table.starters[c];
    size_t a = 0;
    size_t s = 0;
    size_t n_next = 0;
    while (a < n_active || s < starters.size()) {
      size_t i;
      if (s == starters.size() || (a < n_active && active[a] < starters[s])) {
        i = active[a++];
      } else {
        i = starters[s++];
        if (a < n_active && active[a] == i) ++a;
      }
      const Entry& e = table.entries[i];
      if (static_cast<unsigned char>(e.text[count[i]]) != c) {
        count[i] = 0;
        continue;
      }
      if (++count[i] < e.text.size()) {
        next[n_next++] = static_cast<uint8_t>(i);
        continue;
      }
      count[i] = 0;
      if (e.block1 >= 0) {
        if (e.block_must_be_one ? count[e.block1] != 1 : count[e.block1] != 0) continue;
      }
      if (e.block2 >= 0 && count[e.block2] != 0) continue;
      if (e.lang == Lang::None) return e.number;
      int r = read_suffix(in, e, lang);
      if (r != 0) return r;
    }
    active = next;
    n_active = n_next;
  }
}

char to_ansi(int c, bool oem) { return oem ? oem_to_ansi(static_cast<char>(c)) : static_cast<char>(c); }

// Reads the text after an opening quote up to the closing quote, appending at
// most `limit` characters. TAB becomes a blank, line ends are dropped (or end
// the text when `stop_at_line_end`). Returns false at the end of the input or
// when the text is too long.
bool read_quoted_body(InStream& in, std::string& text, size_t limit, bool stop_at_line_end, size_t& n) {
  const bool oem = !reader_settings().charset_ansi;
  n = 0;
  for (;;) {
    int c = in.get();
    if (c == kEof) return false;
    char ch = to_ansi(c, oem);
    if (ch == '"') return true;
    if (ch == '\n' || ch == '\r') {
      if (stop_at_line_end && ch == '\n') return true;
      continue;
    }
    if (ch == '\t') ch = ' ';
    if (n == limit) return false;
    text.push_back(ch);
    ++n;
  }
}

// read_quoted with ":" as a further separator (result kColon) for hierarchies.
constexpr int kColon = 5;

int read_quoted_impl(InStream& in, std::string& text, size_t& capacity, bool colon) {
  const bool oem = !reader_settings().charset_ansi;
  char ch;
  for (;;) {
    int c = in.get();
    if (c == kEof) return kSyntaxError;
    ch = to_ansi(c, oem);
    if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') break;
  }
  if (ch == ',' || ch == ';') {
    text.push_back(ch);
    return kQuotedEmpty;
  }
  if (ch != '"') return kSyntaxError;
  size_t n = 0;
  if (!read_quoted_body(in, text, capacity > 0 ? capacity - 1 : 0, false, n)) return kSyntaxError;
  int r;
  switch (get_past_blanks(in)) {
    case '\n': r = kQuotedLineBreak; break;
    case ')': text.push_back(')'); r = kQuotedParen; break;
    case ',': r = kQuotedComma; break;
    case ';': r = kQuotedSemicolon; break;
    case ':': r = colon ? kColon : kSyntaxError; break;
    default: return kSyntaxError;
  }
  capacity = n + 1;
  return r;
}

void skip_blanks(InStream& in) {
  if (get_past_space(in) != kEof) in.unget();
}

// Quoted items (at most cap - 1 characters each) up to ";", each handed to
// `add`. An empty item is a syntax error, except after the first item when
// `empty_ends` (it then ends the list). Returns 0, kSyntaxError, or 3 when an
// item is followed by ")".
template <class Add>
int read_list(InStream& in, size_t cap, bool empty_ends, Add add) {
  for (bool first = true;; first = false) {
    std::string item;
    size_t capacity = cap;
    int r = read_quoted(in, item, capacity);
    if (r == kQuotedEmpty) return empty_ends && !first ? 0 : kSyntaxError;
    if (r == kSyntaxError || r == kQuotedParen) return r;
    add(std::move(item));
    if (r == kQuotedSemicolon) return 0;
  }
}

}  // namespace

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int scan_keyword(InStream& in) { return scan(in, plain_table(), {}); }

int scan_keyword_lang(InStream& in, std::string_view lang) { return scan(in, lang_table(), lang); }

int read_quoted(InStream& in, std::string& text, size_t& capacity) {
  return read_quoted_impl(in, text, capacity, false);
}

int read_string(InStream& in, size_t max_len, std::string& out) {
  out.clear();
  size_t cap = max_len + 1;
  return read_quoted(in, out, cap);
}

int read_text(InStream& in, TextList& out) {
  return read_list(in, 257, true, [&](std::string&& piece) { out.push_back(std::move(piece)); });
}

int read_name_list(InStream& in, TextList& out, int32_t& counter) {
  int32_t n = 0;
  int r = read_list(in, 257, false, [&](std::string&& name) {
    out.push_back(std::move(name));
    ++n;
  });
  if (r == 0) counter += n;
  return r;
}

int read_value_list(InStream& in, std::vector<std::string>& out, int32_t& max_len) {
  max_len = 0;
  return read_list(in, 256, false, [&](std::string&& text) {
    max_len = std::max(max_len, static_cast<int32_t>(text.size()));
    out.push_back(std::move(text));
  });
}

int read_note_text(InStream& in, std::string& out) {
  for (;;) {
    size_t cap = 256;
    int r = read_quoted(in, out, cap);
    if (r != kQuotedLineBreak) return r;
  }
}

bool next_period(std::string_view scale, std::string_view time, std::string& next) {
  int period_digits;
  int last_period;
  if (scale == "A1") {
    period_digits = 0;
    last_period = 0;
  } else if (scale == "H1" || scale == "Q1") {
    period_digits = 1;
    last_period = scale == "H1" ? 2 : 4;
  } else if (scale == "M1" || scale == "W1") {
    period_digits = 2;
    last_period = scale == "M1" ? 12 : 52;
  } else {
    return false;
  }
  if (time.size() != static_cast<size_t>(4 + period_digits) || !all_digits(time)) return false;
  int year = parse_int(time.substr(0, 4));
  int period = period_digits ? parse_int(time.substr(4)) : 0;
  // Only the last period of the year goes on to period 1 of the next year;
  // any other period number is followed by the number plus one.
  if (period_digits == 0) {
    ++year;
  } else if (period != last_period) {
    ++period;
  } else {
    ++year;
    period = 1;
  }
  if (year > 9999) return false;
  char buf[32];
  if (period_digits == 0) {
    std::snprintf(buf, sizeof buf, "%04d", year);
  } else {
    std::snprintf(buf, sizeof buf, "%04d%0*d", year, period_digits, period);
  }
  next = buf;
  return true;
}

int read_time_list(InStream& in, std::vector<TimeEntry>& out) {
  skip_blanks(in);
  for (const char* p = "TLIST("; *p; ++p) {
    if (upper_ascii(in.get()) != *p) return kSyntaxError;
  }
  std::string scale;
  for (int i = 0; i < 2; ++i) {
    int c = in.get();
    if (c == kEof) return kSyntaxError;
    scale.push_back(static_cast<char>(c));  // as written: only the upper-case codes are known scales
  }
  skip_blanks(in);
  int c = in.get();
  if (c == ')') {
    // List form: "),", then the quoted time values separated by "," up to ";".
    skip_blanks(in);
    if (in.get() != ',') return kSyntaxError;
    for (;;) {
      std::string time;
      size_t cap = 257;
      int r = read_quoted(in, time, cap);
      if (r != kQuotedSemicolon && r != kQuotedComma) return kSyntaxError;
      out.push_back({scale, std::move(time)});
      if (r == kQuotedSemicolon) return 0;
    }
  }
  if (c != ',') return kSyntaxError;
  // Range form: ,"first"-"last");
  skip_blanks(in);
  if (in.get() != '"') return kSyntaxError;
  std::string first;
  size_t n = 0;
  if (!read_quoted_body(in, first, 256, false, n)) return kSyntaxError;
  if (get_past_blanks(in) != '-') return kSyntaxError;
  std::string last;
  size_t cap = 257;
  if (read_quoted(in, last, cap) != kQuotedParen) return kSyntaxError;
  last.pop_back();  // the ")"
  // The range must lie within the years the successor can reach; a last value
  // before the first is never met, and ends the expansion as an error.
  if (last.size() != first.size() || !all_digits(last)) return kSyntaxError;
  const int last_year = parse_int(std::string_view(last).substr(0, 4));
  std::string cur = first;
  std::string nxt;
  out.push_back({scale, cur});
  while (cur != last) {
    if (!next_period(scale, cur, nxt)) return kSyntaxError;
    if (parse_int(std::string_view(nxt).substr(0, 4)) > last_year) return kSyntaxError;
    cur = nxt;
    out.push_back({scale, cur});
  }
  do c = in.get();
  while (c != ';' && c != kEof);
  return 0;
}

int read_hierarchy(InStream& in, std::vector<HierarchyLink>& out) {
  HierarchyLink link;
  link.parent = "START";
  for (;;) {
    std::string item;
    int r;
    do {
      size_t cap = 257 - item.size();
      r = read_quoted_impl(in, item, cap, true);
    } while (r == kQuotedLineBreak);
    if (r == kColon) {
      link.parent = std::move(item);
      continue;
    }
    if (r != kQuotedComma && r != kQuotedSemicolon) return kSyntaxError;
    link.child = std::move(item);
    out.push_back(std::move(link));
    link = HierarchyLink{};
    if (r == kQuotedSemicolon) return 0;
  }
}

}  // namespace dv
