// Statement readers for one variable or one value: STUB and HEADING, VALUES,
// CODES, NOTE(, VALUENOTE, ELIMINATION, PARTITIONED, KEYS(, PRECISION,
// DOMAIN, PRESTEXT, MAP, VARIABLE-TYPE and the hierarchy statements.
#include "model/reader_internal.h"

#include "model/scanner.h"
#include "platform/codepage.h"

namespace dv::reader_detail {

// Adds the variables of STUB (in front of the chain) or HEADING (at its end).
// A variable added after cell note entries were read gets "*" in each of them,
// so the entries stay complete for every variable.
void MetaReader::add_variables(const TextList& names, bool stub) {
  std::vector<Variable> vars(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    Variable& v = vars[i];
    v.name = names[i];
    // Each refs vector runs parallel to its texts vector: with two cell notes already read, a new
    // variable starts with two kAnyValue entries.
    v.cellnote_refs.assign(t_.cellnote_texts.size(), kAnyValue);
    v.cellnotex_refs.assign(t_.cellnotex_texts.size(), kAnyValue);
    v.datanotecell_refs.assign(t_.datanotecell_texts.size(), kAnyValue);
  }
  const int32_t n = static_cast<int32_t>(vars.size());
  if (stub) {
    // Inserting in front shifts the index of every existing variable, so an index obtained earlier
    // no longer names the same one.
    t_.variables.insert(t_.variables.begin(), std::make_move_iterator(vars.begin()),
                        std::make_move_iterator(vars.end()));
    // With the first heading at 0, adding two stub variables moves it to 2.
    if (t_.first_heading >= 0) t_.first_heading += n;
  } else {
    if (t_.first_heading < 0) t_.first_heading = static_cast<int32_t>(t_.variables.size());
    t_.variables.insert(t_.variables.end(), std::make_move_iterator(vars.begin()),
                        std::make_move_iterator(vars.end()));
  }
}

int MetaReader::variables(bool stub) {
  const int keyword = stub ? kw::kStub : kw::kHeading;
  if (once_[keyword]) return kOk;
  TextList names;
  // variables_read_ grows only when the whole list is read, so a failed list adds nothing to it.
  int r = read_name_list(in_, names, variables_read_);
  if (r == kSyntaxError) return stub ? kBadStub : kBadHeading;
  if (r != 0) return r;
  add_variables(names, stub);
  once_[keyword] = true;
  return kOk;
}

int MetaReader::values() {
  int32_t var;
  Key k = lookup(var);
  if (k == Key::Syntax) return kBadValues;
  // A key that names no variable is not an error: the statement is skipped and reading goes on.
  if (k == Key::NotFound) return kOk;
  std::vector<std::string> texts;
  int32_t max_len = 0;
  int r = read_value_list(in_, texts, max_len);
  if (r == kSyntaxError) return kBadValues;
  if (r != 0) return r;
  Variable& v = t_.variables[var];
  // Assigning fresh values discards the codes, notes and precision of any earlier ones, so
  // statements that refer to values must come after VALUES.
  v.values.assign(texts.size(), Value{});
  for (size_t i = 0; i < texts.size(); ++i) v.values[i].text = std::move(texts[i]);
  v.value_count = static_cast<int32_t>(v.values.size());
  v.max_value_len = max_len;
  // This overwrites whatever an earlier PRESTEXT( set for the variable; a later one replaces the
  // 1.
  v.prestext = 1;
  return kOk;
}

void MetaReader::codes() {
  int32_t var;
  // Codes are matched to values by position, so the values must have been read first.
  if (lookup(var) != Key::Ok || t_.variables[var].values.empty()) {
    warn(kBadCodes);
    return;
  }
  std::vector<Text> codes;
  for (;;) {
    std::string code;
    // read_quoted takes at most cap - 1 characters: 255 for the first code and 256 for each later
    // one.
    size_t cap = codes.empty() ? 256 : 257;
    int r = read_quoted(in_, code, cap);
    if (r == kQuotedEmpty) {
      codes.emplace_back();  // an empty item: this value has no code
      // read_quoted appended the separator it met, so the last character tells "," from ";". In
      // "a",,"c"; the second item is empty and the third still goes to the third value.
      if (code.back() == ';') break;
      continue;
    }
    if (r != kQuotedSemicolon && r != kQuotedComma && r != kQuotedLineBreak) {
      warn(kBadCodes);
      return;
    }
    codes.emplace_back(std::move(code));
    if (r == kQuotedSemicolon) break;
  }
  Variable& v = t_.variables[var];
  if (codes.size() > v.values.size()) {
    // With more codes than values the pairing is meaningless, so codes from an earlier CODES
    // statement are cleared as well.
    for (auto& val : v.values) val.code.reset();
    warn(kBadCodes);
    return;
  }
  // Values beyond the last code get an empty one: two codes for three values leave the third
  // without, even if it had one before.
  for (size_t i = 0; i < v.values.size(); ++i) v.values[i].code = i < codes.size() ? codes[i] : Text{};
}

void MetaReader::variable_text(bool notex) {
  int32_t var;
  TextList text;
  // The text is read only after the key resolves, and it replaces an earlier note instead of
  // extending it.
  if (lookup(var) != Key::Ok || read_text(in_, text) != 0) {
    warn(kBadVariableNote);
    return;
  }
  (notex ? t_.variables[var].notex : t_.variables[var].note) = std::move(text);
}

// The value key of VALUENOTE( and PRECISION( after the variable key: a quoted
// key, read by `quoted` with the stream on the opening quote, or a 1-based
// position. Returns the value index, or -1.
template <class Quoted>
int32_t MetaReader::read_value_ref(const Variable& v, Quoted quoted) {
  int c = get_past_space(in_);
  if (c == '"') {
    // The quote goes back because the quoted reader expects to consume it itself.
    in_.unget();
    return quoted();
  }
  // Only a real character can be put back; the end of input is left for read_value_position to
  // meet.
  if (c != kEof) in_.unget();
  return read_value_position(v);
}

void MetaReader::value_note(bool notex) {
  int32_t var;
  if (read_var_key(',', var) != Key::Ok) {
    warn(kBadValueNote);
    return;
  }
  Variable& v = t_.variables[var];
  const int32_t idx = read_value_ref(v, [&] {
    std::string key;
    return read_key(key, kQuotedParen) ? find_value(v, key) : -1;
  });
  TextList text;
  // The order is fixed: the key gives the index, skip_to_equals moves past the rest of the key,
  // and only then can the text be read.
  if (idx < 0 || !skip_to_equals() || read_text(in_, text) != 0) {
    warn(kBadValueNote);
    return;
  }
  (notex ? v.values[idx].valuenotex : v.values[idx].valuenote) = std::move(text);
}

void MetaReader::elimination() {
  int32_t var;
  if (lookup(var) != Key::Ok) return warn(kBadElimination);
  Variable& v = t_.variables[var];
  const int c = get_past_space(in_);
  if (c != '"') {
    // Without quotes only a word starting with Y is accepted; NO also draws the warning.
    if (upper_ascii(c) == 'Y') {
      v.elimination_yes = 1;
    } else {
      warn(kBadElimination);
    }
    return;
  }
  in_.unget();
  // A quoted string names the value whatever follows it (after ")" the text
  // carries the ")", as read_quoted leaves it).
  std::string text;
  size_t cap = 257;
  const int r = read_quoted(in_, text, cap);
  if (r == kQuotedEmpty || r == kSyntaxError) return warn(kBadElimination);
  int32_t idx = find_value(v, text);
  // A readable name that matches no value has its own warning, distinct from a malformed
  // statement.
  if (idx < 0) return warn(kNoEliminationValue);
  v.elimination_value = idx;
}

void MetaReader::partitioned() {
  // One failure turns off PARTITIONED for all variables from then on, so the warning appears once.
  // Entries stored before it remain.
  if (partition_failed_) return;
  auto fail = [this] {
    partition_failed_ = true;
    warn(kBadPartitioned);
  };
  int32_t var;
  if (lookup(var) != Key::Ok) return fail();
  PartitionEntry p;
  size_t cap = 70;
  // The comma after the text is consumed here, so read_int starts at the first number.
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
  // After the text, 1,2; gives start 1 and length 2, while 3; gives start 3 and leaves the length
  // at its default.
  if (term == ',' && !read_int(p.length, term)) return fail();
  if (term != ';') return fail();
  // Entries are appended, so several statements for one variable add up in reading order.
  t_.variables[var].partitions.push_back(std::move(p));
}

int MetaReader::keys_var() {
  std::string name;
  if (!read_key(name, kQuotedParen, 256)) return kBadKeys;
  int32_t var = find_variable(t_, name);
  // Only stub variables qualify; they sit in front of the chain, so their indices lie below
  // stub_count.
  if (var < 0 || var >= stub_count(t_) || !skip_to_equals()) return kBadKeys;
  std::string word;
  for (;;) {
    int c = in_.get();
    // The longest accepted word, "VALUES;", has seven characters with its semicolon, so an eighth
    // is refused. Blanks are not skipped and count as characters.
    if (c == kEof || word.size() == 7) return kBadKeys;
    word.push_back(static_cast<char>(upper_ascii(c)));
    if (c == ';') break;
  }
  if (word == "VALUES;") {
    t_.variables[var].keys = 1;
  } else if (word == "CODES;") {
    t_.variables[var].keys = 2;
  } else {
    return kBadKeys;
  }
  ++keys_statements_;
  return kOk;
}

void MetaReader::precision() {
  int32_t var;
  if (read_var_key(',', var) != Key::Ok) return warn(kBadPrecision);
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
      // The test is made on the converted character, the same way read_quoted_body does it.
      if (ch == '"' || ch == '\n') break;
      if (ch == '\r') continue;
      if (ch == '\t') ch = ' ';
      if (key.size() == 256) ok = false;
      if (ok) key.push_back(ch);
    }
    return ok ? find_value(v, key) : -1;
  });
  if (idx < 0 || !skip_to_equals()) return warn(kBadPrecision);
  const int c = get_past_blanks(in_);
  if (c < '0' || c > '9') return warn(kBadPrecision);
  v.values[idx].precision = c - '0';
  // The digit is already stored when the end is checked: "=12;" sets 1, then warns at the 2.
  if (get_past_blanks(in_) != ';') warn(kBadPrecision);
}

void MetaReader::domain() {
  int32_t var;
  std::string s;
  if (lookup(var) != Key::Ok || read_string(in_, 256, s) != 0) return warn(kBadDomain);
  t_.variables[var].domain = std::move(s);
}

void MetaReader::prestext() {
  int32_t var;
  Key k = lookup(var);
  if (k == Key::NotFound) return;
  std::string tok;
  // The syntax test comes first, so no number is read after a malformed key.
  if (k == Key::Syntax || !read_number_token(tok)) return warn(kBadPrestext);
  int32_t n = digits_value(tok);
  t_.variables[var].prestext = n;
  // A number above 3 is kept as well as warned about.
  if (n > 3) warn(kBadPrestext);
}

int MetaReader::map() {
  int32_t var;
  Key k = lookup(var);
  if (k == Key::Syntax) return kBadMap;
  if (k == Key::NotFound) return kOk;
  std::string s;
  int r = read_string(in_, 256, s);
  if (r == kSyntaxError || r == kQuotedEmpty) return kBadMap;
  if (r != 0) return r;
  t_.variables[var].map = std::move(s);
  return kOk;
}

int MetaReader::variable_type() {
  int32_t var;
  Key k = lookup(var);
  if (k == Key::NotFound) return kOk;
  if (k == Key::Syntax) {
    warn(kBadVariableType);
    return kOk;
  }
  std::string s;
  int r = read_string(in_, 80, s);
  // These two failures only warn, but other nonzero results, such as a comma after the string, go
  // back to the caller.
  if (r == kSyntaxError || r == kQuotedEmpty) {
    warn(kBadVariableType);
    return kOk;
  }
  if (r != 0) return r;
  t_.variables[var].variable_type = std::move(s);
  return kOk;
}

int MetaReader::hierarchy_levels(bool open) {
  int32_t var;
  if (lookup(var) != Key::Ok) {
    warn(open ? kBadHierarchyLevelsOpen : kBadHierarchyLevels);
    return kOk;
  }
  std::string tok;
  if (!read_number_token(tok)) {
    // A missing number is returned as an error for the plain statement and only warned about for
    // the open one.
    if (!open) return kBadHierarchyLevels;
    warn(kBadHierarchyLevelsOpen);
    return kOk;
  }
  (open ? t_.variables[var].hierarchy_levels_open : t_.variables[var].hierarchy_levels) = digits_value(tok);
  return kOk;
}

void MetaReader::hierarchy_names() {
  int32_t var;
  TextList names;
  // read_name_list must add to some counter; a throwaway one keeps level names out of
  // variables_read_.
  int32_t count = 0;
  if (lookup(var) != Key::Ok || read_name_list(in_, names, count) != 0) return warn(kBadHierarchyNames);
  t_.variables[var].hierarchy_names = std::move(names);
}

void MetaReader::hierarchies() {
  int32_t var;
  std::vector<HierarchyLink> links;
  // read_hierarchy may have added links before it fails; they stay in the local list and are
  // dropped, so has_hierarchy goes with a complete list.
  if (lookup(var) != Key::Ok || read_hierarchy(in_, links) != 0) return warn(kBadHierarchies);
  t_.variables[var].hierarchy = std::move(links);
  t_.variables[var].has_hierarchy = 1;
}

}  // namespace dv::reader_detail
