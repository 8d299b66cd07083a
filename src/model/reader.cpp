#include "model/reader.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <string_view>

#include "model/scanner.h"
#include "platform/codepage.h"
#include "platform/numbers.h"

namespace dv {

ReaderSettings& reader_settings() {
  static ReaderSettings settings;
  return settings;
}

namespace {

constexpr int kEof = InStream::kEof;
constexpr size_t kMaxWarnings = 100;
// Upper bound on the flags that DATANOTECELL entries may ask for in total
// (one int per value per variable per entry); beyond it the read fails as out
// of memory instead of growing without bound on a hostile file.
constexpr size_t kMaxDataNoteFlags = size_t{1} << 27;

bool has_code(const Value& v) { return v.code && !v.code->empty(); }

// The code of a value, or its text when it has none.
const std::string& code_or_text(const Value& v) { return has_code(v) ? *v.code : v.text; }

// Value of a digit string, saturated at INT32_MAX.
int32_t digits_value(std::string_view s) {
  int64_t v = 0;
  for (char c : s) {
    v = v * 10 + (c - '0');
    if (v > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(v);
}

enum class Key { Ok, Syntax, NotFound };

// A once-only single-string statement stored in the Table.
struct StringStatement {
  int keyword;
  size_t max_len;
  Text Table::*field;
  int code;  // fatal code (kFatalStrings) or warning code (kWarnStrings)
};

constexpr StringStatement kFatalStrings[] = {
    {kw::kMatrix, 20, &Table::matrix, 101},
    {kw::kSubjectArea, 256, &Table::subject_area, 102},
    {kw::kContents, 256, &Table::contents, 120},
    {kw::kSubjectCode, 20, &Table::subject_code, 125},
};

constexpr StringStatement kWarnStrings[] = {
    {kw::kDorvenVersion, 256, &Table::dorven_version, 148},
    {kw::kCreationDate, 256, &Table::creation_date, 150},
    {kw::kConfidential, 20, &Table::confidential, 170},
    {kw::kCodepage, 20, &Table::codepage, 171},
    {kw::kLanguage, 2, &Table::language, 165},
    {kw::kDataSymbol1, 20, &Table::datasymbol1, 173},
    {kw::kDataSymbol1 + 1, 20, &Table::datasymbol2, 173},
    {kw::kDataSymbol1 + 2, 20, &Table::datasymbol3, 173},
    {kw::kDataSymbol1 + 3, 20, &Table::datasymbol4, 173},
    {kw::kDataSymbol1 + 4, 20, &Table::datasymbol5, 173},
    {kw::kDataSymbol1 + 5, 20, &Table::datasymbol6, 173},
    {kw::kDataSymbolSum, 20, &Table::datasymbol_sum, 174},
    {kw::kDataSymbolNil, 20, &Table::datasymbol_nil, 175},
    {kw::kDataNoteSum, 20, &Table::datanote_sum, 177},
    {kw::kNextUpdate, 256, &Table::next_update, 178},
    {kw::kDvServer, 256, &Table::dv_server, 179},
    {kw::kDirectoryPath, 256, &Table::directory_path, 181},
    {kw::kUpdateFrequency, 256, &Table::update_frequency, 182},
    {kw::kLink, 256, &Table::link, 184},
    {kw::kSurvey, 256, &Table::survey, 185},
    {kw::kTableid, 256, &Table::tableid, 188},
    {kw::kSynonyms, 256, &Table::synonyms, 205},
};

// A once-only text statement stored in the Table.
struct TextStatement {
  int keyword;
  TextList Table::*field;
  int code;
};

constexpr TextStatement kWarnTexts[] = {
    {kw::kDescription, &Table::description, 105}, {kw::kSource, &Table::source, 145},
    {kw::kDatabase, &Table::database, 155},       {kw::kInfofile, &Table::infofile, 156},
    {kw::kInfo, &Table::info, 183},
};

// A once-only text statement stored in the table-level ContentInfo.
struct ContentTextStatement {
  int keyword;
  TextList ContentInfo::*field;
  int code;
};

constexpr ContentTextStatement kContentTexts[] = {
    {kw::kContact, &ContentInfo::contact, 146},
    {kw::kRefperiod, &ContentInfo::refperiod, 147},
    {kw::kBaseperiod, &ContentInfo::baseperiod, 154},
};

// One metain pass: the state of the statements read so far.
class MetaReader {
 public:
  MetaReader(InStream& in, Table& t) : in_(in), t_(t) {}
  int32_t run();

 private:
  // Returns 0 to go on reading, or a fatal code.
  int handle(int keyword);
  int end_checks(bool at_eof);

  void warn(int code) {
    if (warnings_.size() < kMaxWarnings) warnings_.push_back(code);
  }

  // Statement families.
  int fatal_string(const StringStatement& s);
  void warn_string(const StringStatement& s);
  void warn_text(const TextStatement& s);
  void content_text(const ContentTextStatement& s);
  int units();
  int title();
  int variables(bool stub);
  int values();
  void codes();
  void variable_text(bool notex);
  void value_note(bool notex);
  void cell_note(bool notex);
  void data_note();
  enum class CellKeys { Ok, Ended, Bad };
  template <class Match>
  CellKeys read_cell_keys(size_t cap, Match match, std::vector<ValueRef>& refs);
  void elimination();
  int number_statement(int keyword);
  void partitioned();
  int keys_table();
  int keys_var();
  void precision();
  void domain();
  void word_statement(int keyword);
  void letter_statement(int keyword);
  void timeval();
  void contvariable();
  void per_content(int keyword);
  void prestext();
  void charset();
  int map();
  int variable_type();
  int hierarchy_levels(bool open);
  void hierarchy_names();
  void hierarchies();

  // Key and value helpers.
  Key read_var_key(char close, int32_t& var);
  Key lookup(int32_t& var);  // (v) key followed by ")="
  bool read_key(std::string& key, int want, size_t cap = 257);
  bool expect_equals();
  bool skip_to_equals();
  int read_digits(std::string& digits, size_t keep);
  int32_t read_value_position(const Variable& v);
  template <class Quoted>
  int32_t read_value_ref(const Variable& v, Quoted quoted);
  int read_word();
  bool read_number_token(std::string& tok);
  void add_variables(const TextList& names, bool stub);
  ContentInfo& content_for(const std::string& content);

  InStream& in_;
  Table& t_;
  std::array<bool, kw::kLast + 1> once_{};
  std::vector<int32_t> warnings_;
  int32_t variables_read_ = 0;
  int keys_statements_ = 0;
  int doublecolumn_yes_ = 0;
  bool keys_no_ = false;
  bool contvariable_valid_ = false;
  bool partition_failed_ = false;
  bool showdecimals_valid_ = false;
  size_t datanote_flags_ = 0;  // flags held by datanote_marks
};

int32_t MetaReader::run() {
  auto& settings = reader_settings();
  t_.compressed = 0;
  t_.aggreg_allowed = 1;
  t_.rounding = -1;
  for (auto& v : t_.variables) v.keys = 0;
  settings.charset_ansi = false;
  warnings_.clear();
  const std::string lang = settings.requested_language;
  int k;
  for (;;) {
    k = lang.empty() ? scan_keyword(in_) : scan_keyword_lang(in_, lang);
    if (k == kw::kData || k == kw::kEof) break;
    int fatal = handle(k);
    if (fatal != 0) return fatal;
  }
  return end_checks(k == kw::kEof);
}

int MetaReader::handle(int keyword) {
  for (const auto& s : kFatalStrings)
    if (s.keyword == keyword) return fatal_string(s);
  for (const auto& s : kWarnStrings)
    if (s.keyword == keyword) {
      warn_string(s);
      return 0;
    }
  for (const auto& s : kWarnTexts)
    if (s.keyword == keyword) {
      warn_text(s);
      return 0;
    }
  for (const auto& s : kContentTexts)
    if (s.keyword == keyword) {
      content_text(s);
      return 0;
    }
  switch (keyword) {
    case kw::kUnits: return units();
    case kw::kTitle: return title();
    case kw::kStub: return variables(true);
    case kw::kHeading: return variables(false);
    case kw::kValues: return values();
    case kw::kCodes: codes(); return 0;
    case kw::kNote:
    case kw::kNotex: {
      TextList text;
      if (read_text(in_, text) != 0) {
        warn(110);
      } else {
        (keyword == kw::kNote ? t_.note : t_.notex) = std::move(text);
      }
      return 0;
    }
    case kw::kNoteVar: variable_text(false); return 0;
    case kw::kNotexVar: variable_text(true); return 0;
    case kw::kValueNote: value_note(false); return 0;
    case kw::kValueNotex: value_note(true); return 0;
    case kw::kCellNote: cell_note(false); return 0;
    case kw::kCellNotex: cell_note(true); return 0;
    case kw::kElimination: elimination(); return 0;
    case kw::kDecimals:
    case kw::kShowDecimals:
    case kw::kDefaultGraph:
    case kw::kRounding: return number_statement(keyword);
    case kw::kPartitioned: partitioned(); return 0;
    case kw::kKeysTable: return keys_table();
    case kw::kKeys: return keys_var();
    case kw::kPrecision: precision(); return 0;
    case kw::kDomain: domain(); return 0;
    case kw::kCopyright:
    case kw::kDayadj:
    case kw::kSeasadj:
    case kw::kAggregAllowed:
    case kw::kAutopen:
    case kw::kDoubleColumn:
    case kw::kDescriptionDefault: word_statement(keyword); return 0;
    case kw::kLastUpdated: {
      if (once_[keyword]) return 0;
      std::string s;
      if (read_string(in_, 256, s) != 0) {
        warn(149);
      } else {
        t_.content_info[0].last_updated = std::move(s);
        once_[keyword] = true;
      }
      return 0;
    }
    case kw::kStockfa:
    case kw::kCfprices: letter_statement(keyword); return 0;
    case kw::kTimeval: timeval(); return 0;
    case kw::kContvariable: contvariable(); return 0;
    case kw::kBaseperiodContent:
    case kw::kCfpricesContent:
    case kw::kContactContent:
    case kw::kLastUpdatedContent:
    case kw::kRefperiodContent:
    case kw::kSeasadjContent:
    case kw::kStockfaContent:
    case kw::kDayadjContent:
    case kw::kUnitsContent: per_content(keyword); return 0;
    case kw::kPrestext: prestext(); return 0;
    case kw::kCharset: charset(); return 0;
    case kw::kMap: return map();
    case kw::kLanguages:
      if (!once_[keyword] && once_[kw::kLanguage]) {
        t_.languages = reader_settings().requested_language;
        once_[keyword] = true;
      }
      return 0;
    case kw::kDataNoteCell: data_note(); return 0;
    case kw::kVariableType: return variable_type();
    case kw::kHierarchyLevelsOpen: return hierarchy_levels(true);
    case kw::kHierarchyLevels: return hierarchy_levels(false);
    case kw::kHierarchyNames: hierarchy_names(); return 0;
    case kw::kHierarchies: hierarchies(); return 0;
    default: return 0;  // 0, COMPRESSED= and unused numbers: passed over
  }
}

// ---- keys and small tokens ----

// Reads a variable key after "(": a quoted name or a digit 1..9 giving the
// position in the chain, followed by `close` (")" or ",").
Key MetaReader::read_var_key(char close, int32_t& var) {
  int c = get_past_space(in_);
  if (c == '"') {
    in_.unget();
    std::string name;
    if (!read_key(name, close == ')' ? kQuotedParen : kQuotedComma)) return Key::Syntax;
    var = find_variable(t_, name);
    return var < 0 ? Key::NotFound : Key::Ok;
  }
  if (c < '1' || c > '9') return Key::Syntax;
  int32_t pos = c - '0';
  c = get_past_blanks(in_);
  if (c != close || pos > variables_read_ || pos > static_cast<int32_t>(t_.variables.size())) return Key::Syntax;
  var = pos - 1;
  return Key::Ok;
}

// One quoted key followed by `want` (a read_quoted result), at most cap - 1
// characters; the ")" that read_quoted appends is taken off again.
bool MetaReader::read_key(std::string& key, int want, size_t cap) {
  if (read_quoted(in_, key, cap) != want) return false;
  if (want == kQuotedParen) key.pop_back();
  return true;
}

bool MetaReader::expect_equals() { return get_past_blanks(in_) == '='; }

// Passes over everything up to and including the next "=".
bool MetaReader::skip_to_equals() {
  int c;
  do c = in_.get();
  while (c != '=' && c != kEof);
  return c == '=';
}

Key MetaReader::lookup(int32_t& var) {
  Key k = read_var_key(')', var);
  if (k == Key::Ok && !expect_equals()) return Key::Syntax;
  return k;
}

// Passes over blanks, then reads a run of digits and keeps the first `keep`
// of them in `digits`. Returns the character after the run (consumed).
int MetaReader::read_digits(std::string& digits, size_t keep) {
  int c = get_past_blanks(in_);
  while (c >= '0' && c <= '9') {
    if (digits.size() < keep) digits.push_back(static_cast<char>(c));
    c = in_.get();
  }
  return c;
}

// A 1-based value position written as digits; -1 when malformed or out of range.
int32_t MetaReader::read_value_position(const Variable& v) {
  std::string digits;
  int c = read_digits(digits, 10);
  if (c != kEof) in_.unget();
  if (digits.empty()) return -1;
  int32_t pos = digits_value(digits);
  return pos >= 1 && pos <= v.value_count ? pos - 1 : -1;
}

// The value key of VALUENOTE( and PRECISION( after the variable key: a quoted
// key, read by `quoted` with the stream on the opening quote, or a 1-based
// position. Returns the value index, or -1.
template <class Quoted>
int32_t MetaReader::read_value_ref(const Variable& v, Quoted quoted) {
  int c = get_past_space(in_);
  if (c == '"') {
    in_.unget();
    return quoted();
  }
  if (c != kEof) in_.unget();
  return read_value_position(v);
}

// The first non-blank character of an unquoted word, upper-cased ('"' for a
// quoted value).
int MetaReader::read_word() { return upper_ascii(get_past_blanks(in_)); }

// An unquoted number: the characters up to a blank, TAB, line end or ";".
// False when they are not all digits.
bool MetaReader::read_number_token(std::string& tok) {
  tok.clear();
  int c = get_past_blanks(in_);
  while (c != kEof && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ';') {
    if (c < '0' || c > '9') return false;
    if (tok.size() < 12) tok.push_back(static_cast<char>(c));
    c = in_.get();
  }
  return !tok.empty();
}

// ---- statement families ----

int MetaReader::fatal_string(const StringStatement& s) {
  if (once_[s.keyword]) return 0;
  std::string v;
  int r = read_string(in_, s.max_len, v);
  if (r == kQuotedEmpty || r == kSyntaxError) return s.code;
  if (r != 0) return r;
  t_.*s.field = std::move(v);
  once_[s.keyword] = true;
  return 0;
}

void MetaReader::warn_string(const StringStatement& s) {
  if (once_[s.keyword]) {
    if (s.keyword == kw::kCreationDate) warn(s.code);
    return;
  }
  std::string v;
  int r = read_string(in_, s.max_len, v);
  if (r == 0) {
    t_.*s.field = std::move(v);
    once_[s.keyword] = true;
  } else if (s.keyword == kw::kDorvenVersion && r != kQuotedEmpty && r != kSyntaxError) {
    warn(r);
  } else {
    warn(s.code);
  }
}

void MetaReader::warn_text(const TextStatement& s) {
  if (once_[s.keyword]) {
    if (s.keyword == kw::kDescription || s.keyword == kw::kDatabase) warn(s.code);
    return;
  }
  TextList text;
  if (read_text(in_, text) != 0) {
    warn(s.code);
    return;
  }
  t_.*s.field = std::move(text);
  once_[s.keyword] = true;
}

void MetaReader::content_text(const ContentTextStatement& s) {
  if (once_[s.keyword]) return;
  TextList text;
  int r = read_text(in_, text);
  if (r != 0) {
    warn(s.keyword == kw::kBaseperiod && r != kSyntaxError ? r : s.code);
    return;
  }
  t_.content_info[0].*s.field = std::move(text);
  once_[s.keyword] = true;
}

int MetaReader::units() {
  if (once_[kw::kUnits]) return 0;
  std::string v;
  int r = read_string(in_, 256, v);
  if (r == kQuotedEmpty || r == kSyntaxError || r == kQuotedParen) return 103;
  if (r != 0 && r != kQuotedComma && r != kQuotedLineBreak) return r;
  while (!v.empty() && v.back() == ' ') v.pop_back();
  if (v.empty()) {
    t_.units.reset();
  } else {
    t_.units = std::move(v);
  }
  once_[kw::kUnits] = true;
  // A list after UNITS= is read as a per-content UNITS on what follows.
  if (r != 0) per_content(kw::kUnitsContent);
  return 0;
}

int MetaReader::title() {
  if (once_[kw::kTitle]) return 0;
  TextList text;
  int r = read_text(in_, text);
  if (r == kSyntaxError) return 104;
  if (r != 0) return r;
  t_.title = std::move(text);
  once_[kw::kTitle] = true;
  return 0;
}

// Adds the variables of STUB (in front of the chain) or HEADING (at its end).
// A variable added after cell note entries were read gets "*" in each of them,
// so the entries stay complete for every variable.
void MetaReader::add_variables(const TextList& names, bool stub) {
  std::vector<Variable> vars(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    Variable& v = vars[i];
    v.name = names[i];
    v.cellnote_refs.assign(t_.cellnote_texts.size(), kAnyValue);
    v.cellnotex_refs.assign(t_.cellnotex_texts.size(), kAnyValue);
    v.datanotecell_refs.assign(t_.datanotecell_texts.size(), kAnyValue);
  }
  const int32_t n = static_cast<int32_t>(vars.size());
  if (stub) {
    t_.variables.insert(t_.variables.begin(), std::make_move_iterator(vars.begin()),
                        std::make_move_iterator(vars.end()));
    if (t_.first_heading >= 0) t_.first_heading += n;
  } else {
    if (t_.first_heading < 0) t_.first_heading = static_cast<int32_t>(t_.variables.size());
    t_.variables.insert(t_.variables.end(), std::make_move_iterator(vars.begin()),
                        std::make_move_iterator(vars.end()));
  }
}

int MetaReader::variables(bool stub) {
  const int keyword = stub ? kw::kStub : kw::kHeading;
  if (once_[keyword]) return 0;
  TextList names;
  int r = read_name_list(in_, names, variables_read_);
  if (r == kSyntaxError) return stub ? 106 : 107;
  if (r != 0) return r;
  add_variables(names, stub);
  once_[keyword] = true;
  return 0;
}

int MetaReader::values() {
  int32_t var;
  Key k = lookup(var);
  if (k == Key::Syntax) return 108;
  if (k == Key::NotFound) return 0;
  std::vector<std::string> texts;
  int32_t max_len = 0;
  int r = read_value_list(in_, texts, max_len);
  if (r == kSyntaxError) return 108;
  if (r != 0) return r;
  Variable& v = t_.variables[var];
  v.values.assign(texts.size(), Value{});
  for (size_t i = 0; i < texts.size(); ++i) v.values[i].text = std::move(texts[i]);
  v.value_count = static_cast<int32_t>(v.values.size());
  v.max_value_len = max_len;
  v.prestext = 1;
  return 0;
}

void MetaReader::codes() {
  int32_t var;
  if (lookup(var) != Key::Ok || t_.variables[var].values.empty()) {
    warn(109);
    return;
  }
  std::vector<Text> codes;
  for (;;) {
    std::string code;
    size_t cap = codes.empty() ? 256 : 257;
    int r = read_quoted(in_, code, cap);
    if (r == kQuotedEmpty) {
      codes.emplace_back();  // an empty item: this value has no code
      if (code.back() == ';') break;
      continue;
    }
    if (r != kQuotedSemicolon && r != kQuotedComma && r != kQuotedLineBreak) {
      warn(109);
      return;
    }
    codes.emplace_back(std::move(code));
    if (r == kQuotedSemicolon) break;
  }
  Variable& v = t_.variables[var];
  if (codes.size() > v.values.size()) {
    for (auto& val : v.values) val.code.reset();
    warn(109);
    return;
  }
  for (size_t i = 0; i < v.values.size(); ++i) v.values[i].code = i < codes.size() ? codes[i] : Text{};
}

void MetaReader::variable_text(bool notex) {
  int32_t var;
  TextList text;
  if (lookup(var) != Key::Ok || read_text(in_, text) != 0) {
    warn(111);
    return;
  }
  (notex ? t_.variables[var].notex : t_.variables[var].note) = std::move(text);
}

void MetaReader::value_note(bool notex) {
  int32_t var;
  if (read_var_key(',', var) != Key::Ok) {
    warn(112);
    return;
  }
  Variable& v = t_.variables[var];
  const int32_t idx = read_value_ref(v, [&] {
    std::string key;
    return read_key(key, kQuotedParen) ? find_value(v, key) : -1;
  });
  TextList text;
  if (idx < 0 || !skip_to_equals() || read_text(in_, text) != 0) {
    warn(112);
    return;
  }
  (notex ? v.values[idx].valuenotex : v.values[idx].valuenote) = std::move(text);
}

// The keys of a cell note or data note entry: one per variable of the chain,
// each at most cap - 1 characters, separated by "," or line ends, the last
// followed by ")". "*" is any value (kAnyValue); another key gives the value
// index that match(variable index, key) finds, or fails the entry when it is
// negative. Ended: a ";" came where a key should be.
template <class Match>
MetaReader::CellKeys MetaReader::read_cell_keys(size_t cap, Match match, std::vector<ValueRef>& refs) {
  const size_t nvar = t_.variables.size();
  refs.reserve(nvar);
  for (size_t i = 0; i < nvar; ++i) {
    std::string key;
    size_t capacity = cap;
    int r = read_quoted(in_, key, capacity);
    const bool last = i + 1 == nvar;
    if (r == kQuotedSemicolon || (r == kQuotedEmpty && key.back() == ';')) return CellKeys::Ended;
    if (last ? r != kQuotedParen : (r != kQuotedComma && r != kQuotedLineBreak)) return CellKeys::Bad;
    if (last) key.pop_back();
    ValueRef ref = kAnyValue;
    if (key != "*") {
      ref = match(i, key);
      if (ref < 0) return CellKeys::Bad;
    }
    refs.push_back(ref);
  }
  return CellKeys::Ok;
}

// CELLNOTE( and CELLNOTEX(: one key per variable of the chain, then "=" and
// the note text. The entry is appended to every variable at once or not at all.
void MetaReader::cell_note(bool notex) {
  auto drop_all_notex = [this, notex] {
    if (!notex) return;
    for (auto& v : t_.variables) v.cellnotex_refs.clear();
    t_.cellnotex_texts.clear();
  };
  auto fail = [&] {
    drop_all_notex();
    warn(113);
  };
  const size_t nvar = t_.variables.size();
  if (nvar == 0) return fail();
  std::vector<ValueRef> refs;
  const CellKeys keys =
      read_cell_keys(256, [this](size_t i, const std::string& key) { return find_value(t_.variables[i], key); }, refs);
  if (keys == CellKeys::Ended) return drop_all_notex();
  if (keys == CellKeys::Bad) return fail();
  in_.get();  // the "="
  std::string text;
  if (read_note_text(in_, text) != 0) return fail();
  for (size_t i = 0; i < nvar; ++i) {
    Variable& v = t_.variables[i];
    (notex ? v.cellnotex_refs : v.cellnote_refs).push_back(refs[i]);
  }
  (notex ? t_.cellnotex_texts : t_.cellnote_texts).push_back(std::move(text));
}

// DATANOTECELL(: as a cell note, keys compared with codes (texts for values
// without code); each variable gets a DataNoteMark.
void MetaReader::data_note() {
  const size_t nvar = t_.variables.size();
  if (nvar == 0) return warn(176);
  std::vector<ValueRef> refs;
  const CellKeys keys = read_cell_keys(
      257,
      [this](size_t i, const std::string& key) -> ValueRef {
        const auto& vals = t_.variables[i].values;
        for (size_t j = 0; j < vals.size(); ++j)
          if (code_or_text(vals[j]) == key) return static_cast<ValueRef>(j);
        return -1;
      },
      refs);
  if (keys == CellKeys::Ended) return;
  if (keys == CellKeys::Bad) return warn(176);
  size_t flag_total = datanote_flags_;
  for (const auto& v : t_.variables) flag_total += v.values.size();
  if (flag_total > kMaxDataNoteFlags) throw std::bad_alloc();
  in_.get();  // the "="
  std::string text;
  if (read_note_text(in_, text) != 0) return warn(176);
  for (size_t i = 0; i < nvar; ++i) {
    Variable& v = t_.variables[i];
    DataNoteMark mark;
    mark.variable_position = static_cast<int32_t>(i);
    mark.value_count = v.value_count;
    mark.flags.assign(v.values.size(), refs[i] == kAnyValue ? 1 : 0);
    if (refs[i] != kAnyValue) mark.flags[refs[i]] = 1;
    for (size_t j = 0; j < v.values.size(); ++j)
      if (mark.flags[j]) v.values[j].has_datanote = 1;
    if (i + 1 == nvar) mark.marker = text.substr(0, 20);
    t_.datanote_marks.push_back(std::move(mark));
    v.datanotecell_refs.push_back(refs[i]);
  }
  t_.datanotecell_texts.push_back(std::move(text));
  datanote_flags_ = flag_total;
}

void MetaReader::elimination() {
  int32_t var;
  if (lookup(var) != Key::Ok) return warn(115);
  Variable& v = t_.variables[var];
  const int c = get_past_space(in_);
  if (c != '"') {
    if (upper_ascii(c) == 'Y') {
      v.elimination_yes = 1;
    } else {
      warn(115);
    }
    return;
  }
  in_.unget();
  std::string text;
  if (!read_key(text, kQuotedSemicolon)) return warn(115);
  int32_t idx = find_value(v, text);
  if (idx < 0) return warn(140);
  v.elimination_value = idx;
}

// DECIMALS=, SHOWDECIMALS=, DEFAULT-GRAPH= and ROUNDING=.
int MetaReader::number_statement(int keyword) {
  if (keyword != kw::kRounding && once_[keyword]) return 0;
  std::string tok;
  bool ok = read_number_token(tok);
  int32_t n = ok ? digits_value(tok) : 0;
  switch (keyword) {
    case kw::kDecimals:
      if (!ok || n > 15) return 137;
      t_.decimals = n;
      break;
    case kw::kShowDecimals:
      if (!ok || n > 6) {
        warn(138);
        return 0;
      }
      t_.show_decimals = n;
      showdecimals_valid_ = true;
      break;
    case kw::kDefaultGraph:
      if (!ok || n > 10) return 187;
      t_.default_graph = n;
      break;
    case kw::kRounding:
      // Only the digits 0 and 1, and only the values 0 and 1 (a rounding flag).
      if (!ok || tok.find_first_not_of("01") != std::string::npos || n > 1) {
        warn(206);
        return 0;
      }
      t_.rounding = n;
      break;
  }
  once_[keyword] = true;
  return 0;
}

void MetaReader::partitioned() {
  if (partition_failed_) return;
  auto fail = [this] {
    partition_failed_ = true;
    warn(117);
  };
  int32_t var;
  if (lookup(var) != Key::Ok) return fail();
  PartitionEntry p;
  size_t cap = 70;
  if (read_quoted(in_, p.text, cap) != kQuotedComma) return fail();
  // start, then optionally "," and the length; ";" ends the statement.
  auto read_int = [this](int32_t& value, int& term) {
    std::string digits;
    int c = read_digits(digits, 12);
    while (c == ' ' || c == '\r') c = in_.get();
    term = c;
    value = digits_value(digits);
    return !digits.empty();
  };
  int term;
  if (!read_int(p.start, term)) return fail();
  if (term == ',' && !read_int(p.length, term)) return fail();
  if (term != ';') return fail();
  t_.variables[var].partitions.push_back(std::move(p));
}

int MetaReader::keys_table() {
  if (upper_ascii(get_past_space(in_)) != 'N') return 121;
  keys_no_ = true;
  return 0;
}

int MetaReader::keys_var() {
  std::string name;
  if (!read_key(name, kQuotedParen, 256)) return 121;
  int32_t var = find_variable(t_, name);
  if (var < 0 || var >= stub_count(t_) || !skip_to_equals()) return 121;
  std::string word;
  for (;;) {
    int c = in_.get();
    if (c == kEof || word.size() == 7) return 121;
    word.push_back(static_cast<char>(upper_ascii(c)));
    if (c == ';') break;
  }
  if (word == "VALUES;") {
    t_.variables[var].keys = 1;
  } else if (word == "CODES;") {
    t_.variables[var].keys = 2;
  } else {
    return 121;
  }
  ++keys_statements_;
  return 0;
}

void MetaReader::precision() {
  int32_t var;
  if (read_var_key(',', var) != Key::Ok) return warn(123);
  Variable& v = t_.variables[var];
  const int32_t idx = read_value_ref(v, [&]() -> int32_t {
    // The value text runs to the closing quote or the end of the line; a text
    // too long for any value is read to its end and matches none.
    in_.get();  // the opening quote
    const bool oem = !reader_settings().charset_ansi;
    std::string key;
    bool ok = true;
    for (;;) {
      const int c = in_.get();
      if (c == kEof) return -1;
      char ch = oem ? oem_to_ansi(static_cast<char>(c)) : static_cast<char>(c);
      if (ch == '"' || ch == '\n') break;
      if (ch == '\r') continue;
      if (ch == '\t') ch = ' ';
      if (key.size() == 256) ok = false;
      if (ok) key.push_back(ch);
    }
    return ok ? find_value(v, key) : -1;
  });
  if (idx < 0 || !skip_to_equals()) return warn(123);
  const int c = get_past_blanks(in_);
  if (c < '0' || c > '9') return warn(123);
  v.values[idx].precision = c - '0';
  if (get_past_blanks(in_) != ';') warn(123);
}

void MetaReader::domain() {
  int32_t var;
  std::string s;
  if (lookup(var) != Key::Ok || read_string(in_, 256, s) != 0) return warn(124);
  t_.variables[var].domain = std::move(s);
}

// COPYRIGHT=, DAYADJ=, SEASADJ=, AGGREGALLOWED=, AUTOPEN=, DOUBLECOLUMN( and
// DESCRIPTIONDEFAULT=: an unquoted YES or NO.
void MetaReader::word_statement(int keyword) {
  switch (keyword) {
    case kw::kCopyright: {
      if (once_[keyword]) return warn(142);
      int w = read_word();
      if (w != 'Y' && w != 'N') return warn(142);
      t_.copyrighted = w == 'Y' ? 1 : 0;
      once_[keyword] = true;
      return;
    }
    case kw::kDayadj:
    case kw::kSeasadj: {
      if (once_[keyword]) return;
      int w = read_word();
      if (w != 'Y' && w != 'N') return warn(143);
      if (w == 'Y') (keyword == kw::kDayadj ? t_.content_info[0].dayadj : t_.content_info[0].seasadj) = 1;
      once_[keyword] = true;
      return;
    }
    case kw::kAggregAllowed: {
      if (once_[keyword]) return;
      int w = read_word();
      if (w == '"') return;  // a quoted value is ignored
      if (w != 'Y' && w != 'N') return warn(166);
      t_.aggreg_allowed = w == 'Y' ? 1 : 0;
      once_[keyword] = true;
      return;
    }
    case kw::kAutopen: {
      int w = read_word();
      if (w != 'Y' && w != 'N') return warn(167);
      t_.autopen = w == 'Y' ? 1 : 0;
      return;
    }
    case kw::kDoubleColumn: {
      int32_t var;
      if (lookup(var) != Key::Ok) return warn(168);
      int w = read_word();
      if (w != 'Y' && w != 'N') return warn(168);
      t_.variables[var].doublecolumn = w == 'Y' ? 1 : 0;
      if (w == 'Y') ++doublecolumn_yes_;
      return;
    }
    case kw::kDescriptionDefault: {
      int w = read_word();
      if (w == 'Y' && once_[kw::kDescription]) {
        t_.description_default = 1;
      } else if (w == 'N') {
        t_.description_default = 0;
      } else {
        warn(169);
      }
      return;
    }
  }
}

// A letter of STOCKFA (S, F or A) or of CFPRICES (C or F), upper case.
bool valid_letter(bool stockfa, int c) {
  return stockfa ? (c == 'S' || c == 'F' || c == 'A') : (c == 'C' || c == 'F');
}

// Table-level STOCKFA= and CFPRICES=: one letter, quotes and line ends skipped.
void MetaReader::letter_statement(int keyword) {
  if (once_[keyword]) return;
  const bool stockfa = keyword == kw::kStockfa;
  int c;
  do c = in_.get();
  while (c == ' ' || c == '\r' || c == '\n' || c == '"');
  c = upper_ascii(c);
  if (!valid_letter(stockfa, c)) return warn(stockfa ? 151 : 152);
  (stockfa ? t_.content_info[0].stockfa : t_.content_info[0].cfprices) = static_cast<char>(c);
  once_[keyword] = true;
}

// TIMEVAL(: the time list of the time variable, checked against its values.
// Any failure drops the list silently; only the first TIMEVAL is read.
void MetaReader::timeval() {
  if (once_[kw::kTimeval]) return;
  once_[kw::kTimeval] = true;
  int32_t var;
  if (lookup(var) != Key::Ok) return;
  Variable& v = t_.variables[var];
  std::vector<TimeEntry> list;
  if (read_time_list(in_, list) != 0 || list.empty()) return;
  const std::string& scale = list[0].scale;
  size_t time_len;
  if (scale == "A1") {
    time_len = 4;
  } else if (scale == "H1" || scale == "Q1") {
    time_len = 5;
  } else if (scale == "M1" || scale == "W1") {
    time_len = 6;
  } else {
    return;
  }
  if (!v.values.empty()) {
    if (list.size() != v.values.size()) return;
  } else {
    // Values made from the time values: the year, the scale letter, the period.
    int32_t max_len = 0;
    for (const auto& e : list) {
      Value val;
      val.text = scale == "A1" || e.time.size() < 4 ? e.time : e.time.substr(0, 4) + scale[0] + e.time.substr(4);
      max_len = std::max<int32_t>(max_len, static_cast<int32_t>(val.text.size()));
      v.values.push_back(std::move(val));
    }
    v.value_count = static_cast<int32_t>(v.values.size());
    v.max_value_len = max_len;
  }
  std::string next;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& time = list[i].time;
    if (time.size() != time_len) return;
    if (scale == "A1") {
      if (find_value(v, time) < 0) return;
    } else {
      std::string text = v.values[i].text;
      if (text.size() != 5) {
        if (text.size() < 5) return;
        text.erase(4, 1);
      }
      if (text != time) return;
    }
    if (i > 0 && (!next_period(scale, list[i - 1].time, next) || next != time)) return;
  }
  v.is_time = 1;
  t_.time_list = std::move(list);
}

void MetaReader::contvariable() {
  if (once_[kw::kContvariable]) return warn(160);
  std::string s;
  if (read_string(in_, 80, s) != 0) return warn(160);
  once_[kw::kContvariable] = true;
  contvariable_valid_ = find_variable(t_, s) >= 0;
  t_.contvariable = std::move(s);
  if (!contvariable_valid_) warn(160);
}

ContentInfo& MetaReader::content_for(const std::string& content) {
  auto& list = t_.content_info;
  if (!list[0].content) {
    list[0].content = content;
    return list[0];
  }
  for (auto& ci : list)
    if (ci.content && *ci.content == content) return ci;
  list.emplace_back();
  list.back().content = content;
  return list.back();
}

// A content-dependent statement for one value of the content variable.
void MetaReader::per_content(int keyword) {
  int code = 0;
  switch (keyword) {
    case kw::kBaseperiodContent: code = 154; break;
    case kw::kCfpricesContent: code = 152; break;
    case kw::kContactContent: code = 146; break;
    case kw::kLastUpdatedContent: code = 149; break;
    case kw::kRefperiodContent: code = 147; break;
    case kw::kSeasadjContent: code = 144; break;
    case kw::kStockfaContent: code = 151; break;
    case kw::kDayadjContent: code = 143; break;
    case kw::kUnitsContent: code = 103; break;
  }
  int32_t cv = contvariable_valid_ ? find_variable(t_, *t_.contvariable) : -1;
  if (cv < 0) return warn(160);
  std::string key;
  if (!read_key(key, kQuotedParen)) return warn(code);
  if (find_value(t_.variables[cv], key) < 0 || !expect_equals()) return warn(code);
  ContentInfo& ci = content_for(key);
  switch (keyword) {
    case kw::kBaseperiodContent:
    case kw::kContactContent:
    case kw::kRefperiodContent: {
      TextList text;
      if (read_text(in_, text) != 0) return warn(code);
      (keyword == kw::kBaseperiodContent ? ci.baseperiod
       : keyword == kw::kContactContent  ? ci.contact
                                         : ci.refperiod) = std::move(text);
      return;
    }
    case kw::kLastUpdatedContent:
    case kw::kUnitsContent: {
      std::string s;
      if (read_string(in_, 256, s) != 0) return warn(code);
      (keyword == kw::kUnitsContent ? ci.units : ci.last_updated) = std::move(s);
      return;
    }
    case kw::kCfpricesContent:
    case kw::kStockfaContent: {
      std::string s;
      if (read_string(in_, 99, s) != 0 || s.empty()) return warn(code);
      int c = upper_ascii(static_cast<unsigned char>(s[0]));
      const bool stockfa = keyword == kw::kStockfaContent;
      if (!valid_letter(stockfa, c)) return warn(code);
      (stockfa ? ci.stockfa : ci.cfprices) = static_cast<char>(c);
      return;
    }
    case kw::kSeasadjContent:
    case kw::kDayadjContent: {
      int w = read_word();
      if (w != 'Y' && w != 'N') return warn(code);
      if (w == 'Y') (keyword == kw::kSeasadjContent ? ci.seasadj : ci.dayadj) = 1;
      return;
    }
  }
}

void MetaReader::prestext() {
  int32_t var;
  Key k = lookup(var);
  if (k == Key::NotFound) return;
  std::string tok;
  if (k == Key::Syntax || !read_number_token(tok)) return warn(162);
  int32_t n = digits_value(tok);
  t_.variables[var].prestext = n;
  if (n > 3) warn(162);
}

void MetaReader::charset() {
  std::string s;
  if (read_string(in_, 20, s) != 0 || s.empty()) return warn(163);
  int c = upper_ascii(static_cast<unsigned char>(s[0]));
  if (c == 'A') {
    reader_settings().charset_ansi = true;
  } else if (c == 'O') {
    reader_settings().charset_ansi = false;
  } else {
    warn(163);
  }
}

int MetaReader::map() {
  int32_t var;
  Key k = lookup(var);
  if (k == Key::Syntax) return 164;
  if (k == Key::NotFound) return 0;
  std::string s;
  int r = read_string(in_, 256, s);
  if (r == kSyntaxError || r == kQuotedEmpty) return 164;
  if (r != 0) return r;
  t_.variables[var].map = std::move(s);
  return 0;
}

int MetaReader::variable_type() {
  int32_t var;
  Key k = lookup(var);
  if (k == Key::NotFound) return 0;
  if (k == Key::Syntax) {
    warn(186);
    return 0;
  }
  std::string s;
  int r = read_string(in_, 80, s);
  if (r == kSyntaxError || r == kQuotedEmpty) {
    warn(186);
    return 0;
  }
  if (r != 0) return r;
  t_.variables[var].variable_type = std::move(s);
  return 0;
}

int MetaReader::hierarchy_levels(bool open) {
  int32_t var;
  if (lookup(var) != Key::Ok) {
    warn(open ? 189 : 201);
    return 0;
  }
  std::string tok;
  if (!read_number_token(tok)) {
    if (!open) return 201;
    warn(189);
    return 0;
  }
  (open ? t_.variables[var].hierarchy_levels_open : t_.variables[var].hierarchy_levels) = digits_value(tok);
  return 0;
}

void MetaReader::hierarchy_names() {
  int32_t var;
  TextList names;
  int32_t count = 0;
  if (lookup(var) != Key::Ok || read_name_list(in_, names, count) != 0) return warn(202);
  t_.variables[var].hierarchy_names = std::move(names);
}

void MetaReader::hierarchies() {
  int32_t var;
  std::vector<HierarchyLink> links;
  if (lookup(var) != Key::Ok || read_hierarchy(in_, links) != 0) return warn(203);
  t_.variables[var].hierarchy = std::move(links);
  t_.variables[var].has_hierarchy = 1;
}

// ---- end checks ----

int MetaReader::end_checks(bool at_eof) {
  if (!once_[kw::kMatrix]) return 131;
  if (!once_[kw::kSubjectArea]) return 132;
  if (!once_[kw::kSubjectCode]) return 133;
  if (!once_[kw::kStub] && !once_[kw::kHeading]) return 134;
  if (!once_[kw::kUnits]) return 135;
  if (!once_[kw::kContents]) return 136;
  if (!once_[kw::kDecimals]) return 137;

  if (!once_[kw::kTitle]) {
    if (!once_[kw::kDescription] || t_.description.empty()) return 130;
    t_.title = {t_.description.front()};
  }
  if (!once_[kw::kCopyright]) t_.copyrighted = -1;

  if (doublecolumn_yes_ > 0) {
    for (const auto& v : t_.variables)
      if (v.doublecolumn == 1 && !v.values.empty() && !has_code(v.values[0])) warn(168);
  }

  if (t_.decimals < t_.show_decimals) warn(138);
  if (!showdecimals_valid_) t_.show_decimals = t_.decimals;

  if (keys_statements_ > 0) {
    if (keys_no_) return 121;
    const int32_t stubs = stub_count(t_);
    if (stubs != keys_statements_) return 121;
    for (int32_t i = 0; i < stubs; ++i)
      if (t_.variables[i].keys == 0) return 121;
  }

  bool sort_variable = false;
  for (auto& v : t_.variables) {
    if (v.name && *v.name == "$$SORT") {
      v.name.reset();
      t_.units.reset();
      sort_variable = true;
    }
    if (v.values.empty()) return 141;
    if (!has_code(v.values[0])) v.prestext = 1;
  }
  if (!sort_variable && !t_.units) t_.units = "?";

  auto& settings = reader_settings();
  if (settings.requested_language.size() == 2 && t_.language && t_.language->size() == 2) {
    t_.language = settings.requested_language;
    settings.requested_language.clear();
  }

  if (at_eof) return 180;
  compute_cell_count(t_);
  return warnings_.empty() ? 0 : warnings_.front();
}

// ---- data section ----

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

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Cell value of a data token that is not a plain decimal: a quoted symbol
// (quotes at both ends removed) or a number by the full decimal conversion.
double token_value(const char* s, size_t n) {
  if (s[0] != '"') return parse_number(std::string_view(s, n));
  if (n < 3) return 0.0;
  const char* p = s + 1;
  const size_t m = n - 2;
  if (m == 1 && p[0] == '-') return SYMBOL_DASH;
  if (m > 7) return 0.0;
  for (size_t i = 0; i < m; ++i)
    if (p[i] != '.') return 0.0;
  return symbol_code(static_cast<int>(m));
}

// Reads one data token into `value`, skipping the separators before it. In
// the plain form a line end inside a token is dropped (the two sides join);
// in the KEYS form it ends the token. `term` receives the character that
// ended the token (kEof at the end). False when no token is left.
//
// Plain decimal tokens (the usual case: sign, digits, point, digits; at most
// 15 digits, no exponent) are converted while they are read, exactly: the
// digits form an integer below 2^53 and 10^k is exact, so one correctly
// rounded division gives the same double as the full decimal conversion.
// Everything else goes through token_value.
template <bool kLineEndEnds>
inline bool read_token(InStream& in, double& value, int& term) {
  int c;
  do {
    c = in.get();
  } while (kClass[c + 1] == kSeparator || kClass[c + 1] == kLineEnd);
  if (c == kEof) return false;
  constexpr size_t kBuf = 128;
  char buf[kBuf];
  size_t n = 0;
  std::string spill;  // a token longer than the buffer (never in well-formed files)
  bool negative = false;
  bool simple = true;
  uint64_t m = 0;
  int digits = 0;
  int fraction = -1;  // digits after the point, -1 without a point
  if (c == '-' || c == '+') {
    negative = c == '-';
    buf[n++] = static_cast<char>(c);
    c = in.get();
  }
  for (;;) {
    uint8_t k = kClass[c + 1];
    if (!kLineEndEnds) {
      while (k == kLineEnd) {
        c = in.get();
        k = kClass[c + 1];
      }
    }
    if (k != kTokenChar) break;
    const unsigned d = static_cast<unsigned>(c) - '0';
    if (d < 10) {
      m = m * 10 + d;
      ++digits;
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      simple = false;
    }
    if (n < kBuf) {
      buf[n++] = static_cast<char>(c);
    } else {
      if (spill.empty()) spill.assign(buf, n);
      spill.push_back(static_cast<char>(c));
    }
    c = in.get();
  }
  term = c;
  if (simple && digits > 0 && digits <= 15) {
    double v = static_cast<double>(m);
    if (fraction > 0) v /= kPow10[fraction];
    value = negative ? -v : v;
  } else {
    value = spill.empty() ? token_value(buf, n) : token_value(spill.data(), spill.size());
  }
  return true;
}

// Key of a KEYS data row matched against a stub variable's values: value
// texts, or codes (texts for values without code) for CODES keys shown as
// single labels.
int32_t match_row_key(const Variable& v, const std::string& key) {
  const bool by_code = v.keys == 2 && v.prestext == 1;
  for (size_t j = 0; j < v.values.size(); ++j) {
    const Value& val = v.values[j];
    if ((by_code ? code_or_text(val) : val.text) == key) return static_cast<int32_t>(j);
  }
  return -1;
}

int32_t read_keyed(Table& t, InStream& in) {
  const int32_t stubs = stub_count(t);
  const int64_t row_len = t.variables[stubs - 1].stride;
  double* cells = t.cells.data();
  int32_t result = 0;
  for (;;) {
    // Nothing left but blanks: the data ends without its ";".
    if (get_past_space(in) == kEof) break;
    in.unget();
    int64_t pos = 0;
    bool end = false;
    for (int32_t s = 0; s < stubs && result == 0; ++s) {
      std::string key;
      size_t cap = 256;
      int r = read_quoted(in, key, cap);
      if (r == kQuotedEmpty && key.back() == ';') {
        end = true;
        break;
      }
      int32_t idx = (r == kQuotedComma || r == kQuotedLineBreak) ? match_row_key(t.variables[s], key) : -1;
      if (idx < 0) {
        result = 121;
        break;
      }
      pos += idx * t.variables[s].stride;
    }
    if (end || result != 0) break;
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
  if (result != 0) return result;
  for (auto& v : t.variables) v.keys = 0;
  return 0;
}

}  // namespace

int32_t metain(InStream& in, Table& t) {
  try {
    MetaReader reader(in, t);
    return reader.run();
  } catch (const std::bad_alloc&) {
    return 200;
  } catch (const std::length_error&) {
    return 200;
  }
}

int32_t read_dv_data(Table& t, InStream& in) {
  try {
    const bool keyed = !t.variables.empty() && t.variables[0].keys != 0 && has_stub(t);
    if (keyed) {
      if (static_cast<int64_t>(t.cells.size()) != compute_cell_count(t) && allocate_cells(t) != 0) return 801;
      return read_keyed(t, in);
    }
    if (allocate_cells(t) != 0) return 201;
    double* cells = t.cells.data();
    const size_t n = t.cells.size();
    int term;
    for (size_t i = 0; i < n; ++i)
      if (!read_token<false>(in, cells[i], term)) break;
    return 0;
  } catch (const std::bad_alloc&) {
    return 200;
  }
}

bool read_data_cell(InStream& in, double& value) {
  int term;
  return read_token<false>(in, value, term);
}

}  // namespace dv
