// Statement readers for the table-level keywords: the once-only strings and
// texts, UNITS, TITLE, the numbers (DECIMALS, SHOWDECIMALS, DEFAULT-GRAPH,
// ROUNDING), KEYS=, the YES/NO words, STOCKFA and CFPRICES, TIMEVAL and
// CHARSET.
#include "model/reader_internal.h"

#include <algorithm>

#include "model/scanner.h"

namespace dv::reader_detail {

// A reader starts just past its keyword, parses a value into a local and stores it in t_. Once a
// value is stored, most readers set the keyword's flag in once_, so a later occurrence returns at
// once with its value still unread. Readers that return int can hand a failure code to their
// caller; the void ones report through warn or drop the statement silently. timeval relies on
// values read earlier for its variable, and charset changes how the characters after it are
// decoded.
int MetaReader::fatal_string(const StringStatement& s) {
  if (once_[s.keyword]) return kOk;
  std::string v;
  int r = read_string(in_, s.max_len, v);
  // An empty item or a syntax error becomes the statement's own code. Other nonzero results pass
  // through unchanged, so a string followed by ")" returns kQuotedParen.
  if (r == kQuotedEmpty || r == kSyntaxError) return s.code;
  if (r != 0) return r;
  t_.*s.field = std::move(v);
  once_[s.keyword] = true;
  return kOk;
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
    // This keyword warns with the raw read result, so a comma after the closing quote gives
    // kQuotedComma instead of s.code.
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
  // Pieces collect in a local list, so a failure after the second piece leaves the field without
  // the first one too.
  if (read_text(in_, text) != 0) {
    warn(s.code);
    return;
  }
  t_.*s.field = std::move(text);
  once_[s.keyword] = true;
}

int MetaReader::units() {
  if (once_[kw::kUnits]) return kOk;
  std::string v;
  int r = read_string(in_, 256, v);
  // A ")" is refused here because read_quoted has already appended it to v, where it would become
  // part of the unit.
  if (r == kQuotedEmpty || r == kSyntaxError || r == kQuotedParen) return kBadUnits;
  if (r != 0 && r != kQuotedComma && r != kQuotedLineBreak) return r;
  while (!v.empty() && v.back() == ' ') v.pop_back();
  // A value of blanks alone means no units, yet it still counts as the one UNITS statement.
  if (v.empty()) {
    t_.units.reset();
  } else {
    t_.units = std::move(v);
  }
  once_[kw::kUnits] = true;
  // A list after UNITS= is read as a per-content UNITS on what follows.
  if (r != 0) per_content(kw::kUnitsContent);
  return kOk;
}

int MetaReader::title() {
  if (once_[kw::kTitle]) return kOk;
  TextList text;
  int r = read_text(in_, text);
  if (r == kSyntaxError) return kBadTitle;
  if (r != 0) return r;
  t_.title = std::move(text);
  once_[kw::kTitle] = true;
  return kOk;
}

// DECIMALS=, SHOWDECIMALS=, DEFAULT-GRAPH= and ROUNDING=.
int MetaReader::number_statement(int keyword) {
  // ROUNDING is exempt from the once-only rule: a later valid one replaces the earlier value.
  if (keyword != kw::kRounding && once_[keyword]) return kOk;
  std::string tok;
  bool ok = read_number_token(tok);
  int32_t n = ok ? digits_value(tok) : 0;
  switch (keyword) {
    case kw::kDecimals:
      // 15 is stored, 16 is returned as an error. SHOWDECIMALS and ROUNDING only warn in that
      // case.
      if (!ok || n > 15) return kBadDecimals;
      t_.decimals = n;
      break;
    case kw::kShowDecimals:
      if (!ok || n > 6) {
        warn(kBadShowDecimals);
        // The flag stays unset, so a later SHOWDECIMALS can still supply the value.
        return kOk;
      }
      t_.show_decimals = n;
      showdecimals_valid_ = true;
      break;
    case kw::kDefaultGraph:
      if (!ok || n > 10) return kBadDefaultGraph;
      t_.default_graph = n;
      break;
    case kw::kRounding:
      // Only the digits 0 and 1, and only the values 0 and 1 (a rounding flag).
      if (!ok || tok.find_first_not_of("01") != std::string::npos || n > 1) {
        // "01" passes with the value 1; "2" fails the digit test, and "11" passes that test but
        // fails n > 1.
        warn(kBadRounding);
        return kOk;
      }
      t_.rounding = n;
      break;
  }
  once_[keyword] = true;
  return kOk;
}

int MetaReader::keys_table() {
  // Only this one character is consumed; the rest of the word stays in the stream.
  if (upper_ascii(get_past_blanks(in_)) != 'N') return kBadKeys;  // the first non-blank character
  keys_no_ = true;
  return kOk;
}

// COPYRIGHT=, DAYADJ=, SEASADJ=, AGGREGALLOWED=, AUTOPEN=, DOUBLECOLUMN( and
// DESCRIPTIONDEFAULT=: an unquoted YES or NO.
void MetaReader::word_statement(int keyword) {
  switch (keyword) {
    case kw::kCopyright: {
      if (once_[keyword]) return warn(kBadCopyright);
      int w = read_word();
      if (w != 'Y' && w != 'N') return warn(kBadCopyright);
      t_.copyrighted = w == 'Y' ? 1 : 0;
      once_[keyword] = true;
      return;
    }
    case kw::kDayadj:
    case kw::kSeasadj: {
      if (once_[keyword]) return;
      int w = read_word();
      if (w != 'Y' && w != 'N') return warn(kBadDayadj);
      // NO stores nothing but still marks the keyword as seen, so a YES after it is ignored.
      if (w == 'Y') (keyword == kw::kDayadj ? t_.content_info[0].dayadj : t_.content_info[0].seasadj) = 1;
      once_[keyword] = true;
      return;
    }
    case kw::kAggregAllowed: {
      if (once_[keyword]) return;
      int w = read_word();
      if (w == '"') return;  // a quoted value is ignored
      if (w != 'Y' && w != 'N') return warn(kBadAggregAllowed);
      t_.aggreg_allowed = w == 'Y' ? 1 : 0;
      once_[keyword] = true;
      return;
    }
    case kw::kAutopen: {
      // There is no once_ check, so the last valid AUTOPEN wins and an invalid one keeps the
      // earlier setting.
      int w = read_word();
      if (w != 'Y' && w != 'N') return warn(kBadAutopen);
      t_.autopen = w == 'Y' ? 1 : 0;
      return;
    }
    case kw::kDoubleColumn: {
      int32_t var;
      if (lookup(var) != Key::Ok) return warn(kBadDoubleColumn);
      int w = read_word();
      if (w != 'Y' && w != 'N') return warn(kBadDoubleColumn);
      t_.variables[var].doublecolumn = w == 'Y' ? 1 : 0;
      if (w == 'Y') ++doublecolumn_yes_;
      return;
    }
    case kw::kDescriptionDefault: {
      int w = read_word();
      // YES needs a DESCRIPTION that was already read successfully, so the order of the two
      // statements matters; NO has no such condition.
      if (w == 'Y' && once_[kw::kDescription]) {
        t_.description_default = 1;
      } else if (w == 'N') {
        t_.description_default = 0;
      } else {
        warn(kBadDescriptionDefault);
      }
      return;
    }
  }
}

// Table-level STOCKFA= and CFPRICES=: one letter, quotes and line ends skipped.
void MetaReader::letter_statement(int keyword) {
  if (once_[keyword]) return;
  const bool stockfa = keyword == kw::kStockfa;
  int c;
  do c = in_.get();
  while (c == ' ' || c == '\r' || c == '\n' || c == '"');
  c = upper_ascii(c);
  if (!valid_letter(stockfa, c)) return warn(stockfa ? kBadStockfa : kBadCfprices);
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
  // read_time_list stamps the same scale on each entry, so the first stands for all. The reference
  // points into list and must not be used after the final move.
  const std::string& scale = list[0].scale;
  size_t time_len;
  if (scale == "A1") {
    time_len = 4;
  } else if (scale == "H1" || scale == "Q1") {
    time_len = 5;
  } else if (scale == "M1" || scale == "W1") {
    time_len = 6;
  } else {
    // An unknown scale leaves here, before any values are made for the variable.
    return;
  }
  if (!v.values.empty()) {
    if (list.size() != v.values.size()) return;
  } else {
    // Values made from the time values: the year, the scale letter, the period.
    int32_t max_len = 0;
    for (const auto& e : list) {
      Value val;
      // With scale Q1, "20201" becomes "2020Q1". Times under four characters are kept whole,
      // because substr(4) would throw on them.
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
      // Yearly times may match a value at any position; the other scales are compared index by
      // index.
      if (find_value(v, time) < 0) return;
    } else {
      std::string text = v.values[i].text;
      // "2020Q1" loses its fifth character and is compared as "20201"; which character was removed
      // is not checked. A five-character value is compared as it stands.
      if (text.size() != 5) {
        if (text.size() < 5) return;
        text.erase(4, 1);
      }
      if (text != time) return;
    }
    // Times must be consecutive: after "20204" with scale Q1 only "20211" is accepted.
    if (i > 0 && (!next_period(scale, list[i - 1].time, next) || next != time)) return;
  }
  v.is_time = 1;
  t_.time_list = std::move(list);
}

void MetaReader::charset() {
  std::string s;
  if (read_string(in_, 20, s) != 0 || s.empty()) return warn(kBadCharset);
  // Only the first letter decides, in either case. The setting is shared with the quoted-text
  // readers, which convert from OEM unless it is ANSI.
  int c = upper_ascii(static_cast<unsigned char>(s[0]));
  if (c == 'A') {
    reader_settings().charset_ansi = true;
  } else if (c == 'O') {
    reader_settings().charset_ansi = false;
  } else {
    warn(kBadCharset);
  }
}

}  // namespace dv::reader_detail
