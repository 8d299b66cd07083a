// The notes part of the worksheet: note texts one line per row in column 0,
// each block led by the name of what it belongs to, then the content
// information with its captions in column 0 and its items in column 1.
#include <string>

#include "export/rewrap.h"
#include "export/worksheet_internal.h"

namespace dv::sheet {

namespace {

// Width of the lines of a cell note.
constexpr int kCellNoteWidth = 60;

class NotesPart {
 public:
  NotesPart(SheetCursor& c, const Table& t, const Captions& captions, int32_t complete_info)
      : c_(c), t_(t), cap_(captions), info_(complete_info) {}

  void write() {
    skip();
    write_table_notes();
    for (const Variable& v : t_.variables) write_variable_notes(v);
    write_cell_notes(t_.cellnotex_texts, &Variable::cellnotex_refs);
    if (info_ > 1) write_cell_notes(t_.cellnote_texts, &Variable::cellnote_refs);
    if (info_ > 2) write_content_information();
  }

 private:
  void skip() { ++c_.row; }
  void next() { ++c_.row; }
  // Lines one per row in `column` from the current row down, without a final "#".
  void lines(const TextList& l, int64_t column = 0) {
    for (const std::string& line : l) {
      c_.label_here(column, without_final_hash(line));
      next();
    }
  }
  // A text and ":" in column 0 of the current row.
  void caption_colon(const std::string& text) { c_.label_here(0, text + ":"); }

  // NOTEX, then NOTE of the table, each between empty rows.
  void write_table_notes() {
    for (const TextList* l : {&t_.notex, &t_.note}) {
      if (l->empty()) continue;
      skip();
      lines(*l);
      skip();
    }
  }

  // A variable's NOTEX (and NOTE above level 1) under its name, then its
  // values' notes, the first value note led by the variable's name.
  void write_variable_notes(const Variable& v) {
    const std::string name = v.name.value_or("$$SORT");
    if (!v.notex.empty()) {
      skip();
      caption_colon(name);
      next();
      lines(v.notex);
    }
    if (info_ > 1 && !v.note.empty()) {
      skip();
      caption_colon(name);
      next();
      lines(v.note);
      skip();
    }
    bool first = true;
    for (const Value& val : v.values) {
      if (!val.valuenotex.empty()) {
        skip();
        if (first) {
          caption_colon(name);
          next();
          first = false;
        }
        caption_colon(val.text);
        next();
        lines(val.valuenotex);
      }
      if (info_ > 1 && !val.valuenote.empty()) {
        skip();
        caption_colon(val.text);
        next();
        lines(val.valuenote);
        skip();
      }
    }
  }

  // Per cell note: the variables it names a value of, with the value, then
  // the note's text wrapped, then an empty row.
  void write_cell_notes(const TextList& texts, const std::vector<ValueRef> Variable::*refs) {
    for (size_t i = 0; i < texts.size(); ++i) {
      for (const Variable& v : t_.variables) {
        const std::vector<ValueRef>& keys = v.*refs;
        if (i >= keys.size() || keys[i] < 0 || static_cast<size_t>(keys[i]) >= v.values.size()) continue;
        next();
        caption_colon(v.name ? *v.name : cap_.sort_name);
        next();
        caption_colon(v.values[static_cast<size_t>(keys[i])].text);
      }
      next();
      lines(rewrap_text({texts[i]}, kCellNoteWidth, true));
      skip();
    }
  }

  // ---- Content information: the table-level record, or every record of
  // the content variable under its name.

  bool by_content() const { return t_.contvariable.has_value(); }
  const ContentInfo& table_record() const { return t_.content_info.front(); }
  const std::string& name(const ContentInfo& ci) const { return ci.content ? *ci.content : empty_; }

  // CCYYMMDD as CCYY-MM-DD, and the rest after a blank.
  static std::string date_text(const std::string& d) {
    std::string s;
    s.append(d, 0, 4).append(1, '-').append(d, 4, 2).append(1, '-').append(d, 6, 2);
    if (d.size() > 8) s.append(1, ' ').append(d, 8, std::string::npos);
    return s;
  }
  const std::string* stock_caption(char s) const {
    switch (s) {
      case 'A': return &cap_.stock_a;
      case 'F': return &cap_.stock_f;
      case 'S': return &cap_.stock_s;
      default: return nullptr;
    }
  }
  const std::string* prices_caption(char s) const {
    switch (s) {
      case 'C': return &cap_.cprices;
      case 'F': return &cap_.fprices;
      default: return nullptr;
    }
  }

  void write_content_information() {
    write_last_updated();
    skip();
    if (!t_.source.empty()) {
      skip();
      c_.label_here(0, cap_.source);
      lines(t_.source, 1);
      next();
    }
    write_contact();
    if (t_.copyrighted == 1) {
      c_.label_here(0, cap_.copyright);
      next();
    }
    write_units();
    write_one_liner(cap_.stockfa, [this](const ContentInfo& ci) { return stock_caption(ci.stockfa); });
    write_period(cap_.refperiod, &ContentInfo::refperiod, false);
    write_period(cap_.baseperiod, &ContentInfo::baseperiod, true);
    write_prices();
    write_adjusted(&ContentInfo::dayadj, cap_.dayadj);
    skip();
    write_adjusted(&ContentInfo::seasadj, cap_.seasadj);
    skip();
    if (!t_.database.empty()) {
      skip();
      c_.label_here(0, cap_.database);
      lines(t_.database, 1);
      next();
    }
    skip();
    c_.label_here(0, cap_.refkod);
    c_.label_here(1, t_.matrix.value_or(""));
  }

  // LAST-UPDATED of at least eight characters, as a date in column 1.
  void write_last_updated() {
    auto longer_than_7 = [](const ContentInfo& ci) { return ci.last_updated && ci.last_updated->size() > 7; };
    if (!by_content()) {
      const ContentInfo& ci = table_record();
      if (!longer_than_7(ci)) return;
      skip();
      c_.label_here(0, cap_.last_updated);
      c_.label_here(1, date_text(*ci.last_updated));
      next();
      return;
    }
    bool first = true;
    for (const ContentInfo& ci : t_.content_info) {
      if (!ci.last_updated) continue;
      if (first) {
        skip();
        c_.label_here(0, cap_.last_updated);
        next();
        first = false;
      }
      caption_colon(name(ci));
      if (longer_than_7(ci)) {
        c_.label_here(1, date_text(*ci.last_updated));
        next();
      }
    }
  }

  void write_contact() {
    if (!by_content()) {
      const ContentInfo& ci = table_record();
      if (ci.contact.empty()) return;
      skip();
      c_.label_here(0, cap_.contact);
      next();
      lines(ci.contact);
      next();
      return;
    }
    skip();
    c_.label_here(0, cap_.contact);
    next();
    for (const ContentInfo& ci : t_.content_info) {
      if (ci.contact.empty()) continue;
      caption_colon(name(ci));
      next();
      lines(ci.contact);
      next();
    }
    skip();
  }

  void write_units() {
    if (!by_content()) {
      const Text& units = table_record().units ? table_record().units : t_.units;
      if (units) {
        skip();
        c_.label_here(0, cap_.unit);
        c_.label_here(1, *units);
        next();
      }
    } else {
      bool first = true;
      for (const ContentInfo& ci : t_.content_info) {
        if (!ci.units) continue;
        if (first) {
          skip();
          c_.label_here(0, cap_.unit);
          next();
          first = false;
        }
        caption_colon(name(ci));
        c_.label_here(1, *ci.units);
        next();
      }
    }
    skip();
  }

  // STOCKFA: its caption, then the item's text in column 1 (per content
  // value when the first record has one).
  template <class TextOf>
  void write_one_liner(const std::string& caption, TextOf text_of) {
    if (!by_content()) {
      const std::string* text = text_of(table_record());
      if (!text) return;
      skip();
      c_.label_here(0, caption);
      c_.label_here(1, *text);
      next();
      skip();
      return;
    }
    if (!text_of(t_.content_info.front())) return;
    bool first = true;
    for (const ContentInfo& ci : t_.content_info) {
      const std::string* text = text_of(ci);
      if (!text) continue;
      if (first) {
        skip();
        c_.label_here(0, caption);
        next();
        first = false;
      }
      caption_colon(name(ci));
      c_.label_here(1, *text);
      next();
    }
    skip();
  }

  // REFPERIOD and BASEPERIOD: the caption, then the lines in column 1.
  void write_period(const std::string& caption, const TextList ContentInfo::*field, bool skip_after) {
    if (!by_content()) {
      const TextList& l = table_record().*field;
      if (l.empty()) return;
      skip();
      c_.label_here(0, caption);
      lines(l, 1);
      next();
      return;
    }
    if ((t_.content_info.front().*field).empty()) return;
    skip();
    c_.label_here(0, caption);
    next();
    for (const ContentInfo& ci : t_.content_info) {
      if ((ci.*field).empty()) continue;
      caption_colon(name(ci));
      lines(ci.*field, 1);
    }
    if (skip_after) skip();
  }

  // CFPRICES: the prices caption as the item, without a caption of its own.
  void write_prices() {
    if (!by_content()) {
      const std::string* text = prices_caption(table_record().cfprices);
      if (!text) return;
      skip();
      c_.label_here(0, *text);
      next();
      skip();
      return;
    }
    if (!prices_caption(t_.content_info.front().cfprices)) return;
    for (const ContentInfo& ci : t_.content_info) {
      const std::string* text = prices_caption(ci.cfprices);
      if (!text) continue;
      caption_colon(name(ci));
      c_.label_here(1, *text);
      next();
    }
    skip();
  }

  // DAYADJ and SEASADJ set to YES.
  void write_adjusted(const int32_t ContentInfo::*flag, const std::string& caption) {
    if (!by_content()) {
      if (table_record().*flag != 1) return;
      skip();
      c_.label_here(0, caption);
      next();
      return;
    }
    for (const ContentInfo& ci : t_.content_info) {
      if (ci.*flag != 1) continue;
      caption_colon(name(ci));
      c_.label_here(1, caption);
      next();
    }
  }

  SheetCursor& c_;
  const Table& t_;
  const Captions& cap_;
  int32_t info_;
  const std::string empty_;
};

}  // namespace

void write_notes_part(SheetCursor& cursor, const Table& t, const Captions& captions, int32_t complete_info) {
  NotesPart(cursor, t, captions, complete_info).write();
}

}  // namespace dv::sheet
