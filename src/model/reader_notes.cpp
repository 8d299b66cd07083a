// Statement readers for cell notes (CELLNOTE, CELLNOTEX), data notes
// (DATANOTECELL) and the content-dependent statements (CONTACT, REFPERIOD,
// BASEPERIOD, CONTVARIABLE and the per-content forms).
#include "model/reader_internal.h"

#include <new>

#include "model/scanner.h"

namespace dv::reader_detail {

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
    warn(kBadCellNote);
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
  if (nvar == 0) return warn(kBadDataNoteCell);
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
  if (keys == CellKeys::Bad) return warn(kBadDataNoteCell);
  size_t flag_total = datanote_flags_;
  for (const auto& v : t_.variables) flag_total += v.values.size();
  if (flag_total > kMaxDataNoteFlags) throw std::bad_alloc();
  in_.get();  // the "="
  std::string text;
  if (read_note_text(in_, text) != 0) return warn(kBadDataNoteCell);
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

void MetaReader::contvariable() {
  if (once_[kw::kContvariable]) return warn(kBadContvariable);
  std::string s;
  if (read_string(in_, 80, s) != 0) return warn(kBadContvariable);
  once_[kw::kContvariable] = true;
  contvariable_valid_ = find_variable(t_, s) >= 0;
  t_.contvariable = std::move(s);
  if (!contvariable_valid_) warn(kBadContvariable);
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
  int code = kOk;
  switch (keyword) {
    case kw::kBaseperiodContent: code = kBadBaseperiod; break;
    case kw::kCfpricesContent: code = kBadCfprices; break;
    case kw::kContactContent: code = kBadContact; break;
    case kw::kLastUpdatedContent: code = kBadLastUpdated; break;
    case kw::kRefperiodContent: code = kBadRefperiod; break;
    case kw::kSeasadjContent: code = kBadSeasadjContent; break;
    case kw::kStockfaContent: code = kBadStockfa; break;
    case kw::kDayadjContent: code = kBadDayadj; break;
    case kw::kUnitsContent: code = kBadUnits; break;
  }
  int32_t cv = contvariable_valid_ ? find_variable(t_, *t_.contvariable) : -1;
  if (cv < 0) return warn(kBadContvariable);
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

}  // namespace dv::reader_detail
