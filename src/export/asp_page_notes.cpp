// The notes of the web page fragment: the footnote row with the notes, the
// cell notes and the metadata items, or the section of captioned spans after
// the table whose captions the including page resolves.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/asp_page_internal.h"

namespace dv::asp_page {

namespace {

// The result points into the Captions strings, so it is valid only while they live. Null means the
// code has no caption, and callers then leave the item or that content out.
const char* stock_caption(const Captions& c, char s) {
  switch (s) {
    case 'A': return c.stock_a.c_str();
    case 'F': return c.stock_f.c_str();
    case 'S': return c.stock_s.c_str();
    default: return nullptr;
  }
}

// As with stock_caption, null stands for a code without a caption, here anything but 'C' and 'F'.
const char* prices_caption(const Captions& c, char p) {
  return p == 'C' ? c.cprices.c_str() : p == 'F' ? c.fprices.c_str() : nullptr;
}

// A LAST-UPDATED text as a date: "-" after its 4th and 6th characters, and
// what follows the 8th after a blank.
std::string date_text(const std::string& s) {
  // Needs at least 8 characters, which callers ensure with has_date; substr throws when its start
  // lies past the end of the text. For example "2024013109:30" becomes "2024-01-31 09:30", and
  // "20240131" becomes "2024-01-31" with no trailing blank.
  std::string d = s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
  if (s.size() > 8) {
    d += ' ';
    d += s.substr(8);
  }
  return d;
}

// Weaker than has_date: a text of 1 to 7 characters passes here but not there. In the footnote row
// such a content is still listed by its text, without a date.
bool has_last_updated(const ContentInfo& ci) { return ci.last_updated && !ci.last_updated->empty(); }
bool has_date(const ContentInfo& ci) { return ci.last_updated && ci.last_updated->size() > 7; }

// Writes the notes in one of two forms, through write_footnote_row or write_notes_section. Both
// walk the table in a fixed order and put the pieces straight into the shared FragmentOut. The
// writer holds only references, so context, table, captions and output must outlive it. Its one
// changing state is footnote_open_, which belongs to the footnote row.
class NotesWriter {
 public:
  NotesWriter(const NotesContext& ctx, FragmentOut& out) : ctx_(ctx), t_(ctx.t), c_(ctx.captions), out_(out) {}

  // The footnote row: the table's notes, its variables' and values' notes,
  // the cell notes and, from complete info 3 on, the metadata items.
  void write_footnote_row() {
    const bool second = ctx_.complete_info >= kSecondLevel;
    footnote_note(t_.notex);
    if (second) footnote_note(t_.note);
    for (const Variable& v : t_.variables) {
      footnote_keyed_note(v, nullptr, v.notex);
      if (second) footnote_keyed_note(v, nullptr, v.note);
      for (const Value& val : v.values) {
        footnote_keyed_note(v, &val, val.valuenotex);
        if (second) footnote_keyed_note(v, &val, val.valuenote);
      }
    }
    // The texts and the refs passed with them must be of the same level, since text i is matched
    // with entry i of each variable's refs.
    footnote_cell_notes(t_.cellnotex_texts, &Variable::cellnotex_refs);
    if (second) footnote_cell_notes(t_.cellnote_texts, &Variable::cellnote_refs);
    if (ctx_.complete_info >= kMetadataItems) write_metadata_items();
    // Closes only what footnote() opened. At complete info 1 or 2 a table without notes therefore
    // adds no row at all, while from 3 on write_metadata_items always opens one.
    if (footnote_open_) out_.put("\r\n</td>\r\n</tr>\r\n");
  }

 private:
  const std::string& name_of(const Variable& v) const { return v.name ? *v.name : c_.sort_name; }

  // A note's lines: a final "#" becomes "<BR>"; "<BR>" and a line end
  // separate two lines unless the first already holds a tag that ends it.
  // In the footnote row the note starts on a new line after "<BR>".
  std::string note_text(const TextList& lines, bool leading_break) const {
    // For example the lines "A" and "B" give "<BR>", line end, "A<BR>", line end, "B". With "A#"
    // as the first line, its own "<BR>" already separates the two, so the result ends in "A<BR>B"
    // with no line end between them.
    std::string s = leading_break ? "<BR>\r\n" : "";
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      if (!line.empty() && line.back() == '#') {
        line.pop_back();
        line += "<BR>";
      }
      s += line;
      // Tested after the "#" was replaced, so that the "<BR>" just added counts and the separator
      // isn't doubled. The last line never gets a separator; callers add what follows the note.
      const bool breaks = line.find('<') != std::string::npos && line.find('R') != std::string::npos &&
                          line.find('>') != std::string::npos;
      if (i + 1 < lines.size() && !breaks) s += "<BR>\r\n";
    }
    return s;
  }

  std::string note_text(const TextList& lines) const { return note_text(lines, true); }

  // Variables whose keys a cell note shows: the stub variables, or the
  // heading variables when there are none.
  std::pair<size_t, size_t> cell_note_variables() const {
    // A half-open index range into the table's variables. It relies on the stub variables standing
    // first in that list; with no stub, the whole list is heading variables.
    return stub_count(t_) > 0 ? std::pair<size_t, size_t>{0, static_cast<size_t>(stub_count(t_))}
                      : std::pair<size_t, size_t>{0, t_.variables.size()};
  }

  // Starts the footnote row before its first item.
  void footnote() {
    // May be called before each item: only the first call writes the row's opening tags, and
    // write_footnote_row closes them at the end.
    if (footnote_open_) return;
    out_.put("<tr>\r\n<td class=\"footnote\" colspan=\"");
    out_.put_num(ctx_.width);
    out_.put("\">Footnotetext");
    footnote_open_ = true;
  }

  void footnote_note(const TextList& note) {
    // The empty test must come before footnote(), or a table without notes would get an empty
    // footnote row.
    if (note.empty()) return;
    footnote();
    // Put without escaping because note texts keep their markup, unlike names and value texts,
    // which go through put_text.
    out_.put(note_text(note));
    out_.put("<br>");
  }

  // "<br>", the variable's name (and "<br>" and the value's text), the note, "<br>".
  void footnote_keyed_note(const Variable& v, const Value* val, const TextList& note) {
    if (note.empty()) return;
    footnote();
    out_.put("<br>");
    out_.put_text(name_of(v));
    if (val) {
      out_.put("<br>");
      out_.put_text(val->text);
    }
    out_.put(note_text(note));
    out_.put("<br>");
  }

  // Each cell note: the variables its keys name with their values, then its text.
  void footnote_cell_notes(const TextList& texts, std::vector<ValueRef> Variable::*refs) {
    const auto [first, end] = cell_note_variables();
    for (size_t i = 0; i < texts.size(); ++i) {
      footnote();
      for (size_t k = first; k < end; ++k) {
        const Variable& v = t_.variables[k];
        // A refs list shorter than the texts counts as kAnyValue for the rest. The range test then
        // leaves out a variable whose ref is negative or past its last value, which also protects
        // the index below. With 3 values, ref 2 shows the third value and ref 3 shows nothing for
        // this variable.
        const ValueRef r = i < (v.*refs).size() ? (v.*refs)[i] : kAnyValue;
        if (r < 0 || static_cast<size_t>(r) >= v.values.size()) continue;
        out_.put("<br>");
        out_.put_text(name_of(v));
        out_.put("<br>");
        out_.put_text(v.values[static_cast<size_t>(r)].text);
      }
      out_.put(texts[i]);
      out_.put("<br>");
    }
  }

  // Decides how content-dependent items are written: without a content variable only the first
  // content record is read, with one each record is considered and labelled with its content's
  // text.
  bool contvariable() const { return t_.contvariable.has_value(); }

  // The content's text before its item.
  void put_content(const ContentInfo& ci) { out_.put_text(ci.content.value_or("")); }

  // The metadata items of the footnote row, with the spreadsheet captions.
  void write_metadata_items() {
    footnote();
    const Captions& c = c_;
    // There must be at least one content record, as front() on an empty vector is undefined.
    const ContentInfo& first = t_.content_info.front();
    const std::vector<ContentInfo>& all = t_.content_info;
    auto any = [&](auto has) { return std::any_of(all.begin(), all.end(), has); };

    if (!contvariable()) {
      if (has_date(first)) {
        out_.put("<br>" + c.last_updated + "<br>");
        out_.put_text(date_text(*first.last_updated));
        out_.put("<br>");
      }
    } else if (any(has_last_updated)) {
      out_.put("<br>" + c.last_updated);
      for (const ContentInfo& ci : all) {
        if (!has_last_updated(ci)) continue;
        out_.put("<br>");
        put_content(ci);
        if (has_date(ci)) {
          out_.put("<br>");
          out_.put_text(date_text(*ci.last_updated));
        }
      }
      out_.put("<br>");
    }

    // No "<br>" is needed between caption and text, because note_text here begins with its own
    // "<BR>".
    if (!t_.source.empty()) out_.put("<br>" + c.source + note_text(t_.source) + "<br>");

    if (!contvariable()) {
      if (!first.contact.empty()) out_.put("<br>" + c.contact + note_text(first.contact) + "<br>");
    } else {
      out_.put("<br>" + c.contact);
      for (const ContentInfo& ci : all) {
        if (!ci.contact.empty()) {
          out_.put("<br>");
          put_content(ci);
          out_.put(note_text(ci.contact));
        }
        out_.put("<br>");
      }
    }

    if (t_.copyrighted == 1) out_.put("<br>" + c.copyright + "<br>");

    if (!contvariable()) {
      // The record's own unit wins over the table's. With a content variable the table's unit is
      // not used: a content without a unit is simply left out.
      const Text& units = first.units ? first.units : t_.units;
      if (units) {
        out_.put("<br>" + c.unit + "<br>");
        out_.put_text(*units);
        out_.put("<br>");
      }
    } else if (any([](const ContentInfo& ci) { return ci.units.has_value(); })) {
      out_.put("<br>" + c.unit + "<br>");
      for (const ContentInfo& ci : all) {
        if (!ci.units) continue;
        put_content(ci);
        out_.put("<br>");
        out_.put_text(*ci.units);
        out_.put("<br>");
      }
    }

    if (!contvariable()) {
      if (const char* stock = stock_caption(c, first.stockfa)) out_.put("<br>" + c.stockfa + "<br>" + stock + "<br>");
    } else if (first.stockfa != ' ') {
      out_.put("<br>" + c.stockfa + "<br>");
      for (const ContentInfo& ci : all) {
        const char* stock = stock_caption(c, ci.stockfa);
        if (!stock) continue;
        put_content(ci);
        out_.put(std::string("<br>") + stock + "<br>");
      }
    }

    write_period_item(c.refperiod, &ContentInfo::refperiod);
    write_period_item(c.baseperiod, &ContentInfo::baseperiod);

    if (!contvariable()) {
      // The price caption is itself the information, so no heading precedes it, unlike the stock
      // item above.
      if (const char* prices = prices_caption(c, first.cfprices)) out_.put(std::string("<br>") + prices + "<br>");
    } else if (first.cfprices != ' ') {
      for (const ContentInfo& ci : all) {
        const char* prices = prices_caption(c, ci.cfprices);
        if (!prices) continue;
        out_.put("<br>");
        put_content(ci);
        out_.put(std::string("<br>") + prices);
      }
      out_.put("<br>");
    }

    write_adjusted_item(c.dayadj, &ContentInfo::dayadj);
    write_adjusted_item(c.seasadj, &ContentInfo::seasadj);

    if (!t_.database.empty()) out_.put("<br>" + c.database + note_text(t_.database) + "<br>");
    // Written even when the table has no matrix text, so the metadata items always end with this
    // caption. No "<br>" follows, as the row is closed next.
    out_.put("<br>" + c.refkod + "<br>");
    out_.put_text(t_.matrix.value_or(""));
  }

  // REFPERIOD or BASEPERIOD, when the first content record has it.
  void write_period_item(const std::string& caption, TextList ContentInfo::*field) {
    const ContentInfo& first = t_.content_info.front();
    // The first record also decides for the whole item when there is a content variable: if its
    // list is empty, later records are not looked at.
    if ((first.*field).empty()) return;
    if (!contvariable()) {
      out_.put("<br>" + caption + note_text(first.*field) + "<br>");
      return;
    }
    out_.put("<br>" + caption + "<br>");
    for (const ContentInfo& ci : t_.content_info) {
      if ((ci.*field).empty()) continue;
      put_content(ci);
      out_.put(note_text(ci.*field) + "<br>");
    }
  }

  // DAYADJ or SEASADJ, when it is YES (for some content).
  void write_adjusted_item(const std::string& caption, int32_t ContentInfo::*field) {
    if (!contvariable()) {
      if (t_.content_info.front().*field == 1) out_.put("<br>" + caption + "<br>");
      return;
    }
    const auto& all = t_.content_info;
    // Checked ahead of the loop so that the closing "<br>" isn't written alone when no content has
    // the value 1.
    if (std::none_of(all.begin(), all.end(), [&](const ContentInfo& ci) { return ci.*field == 1; })) return;
    for (const ContentInfo& ci : all) {
      if (ci.*field != 1) continue;
      out_.put("<br>");
      put_content(ci);
      out_.put("<br>" + caption);
    }
    out_.put("<br>");
  }

  // ---- Notes section (complete info 9).

  void span(std::string_view cls, std::string_view content) {
    // The content goes out as it is, because callers pass ready HTML or "<%=...%>" expressions
    // that escaping would break. Plain text must come through text_span, which escapes it.
    out_.put("<span class=\"");
    out_.put(cls);
    out_.put("\">");
    out_.put(content);
    out_.put("</span>\r\n");
  }
  void text_span(std::string_view cls, std::string_view text) { span(cls, html_text(text)); }
  // No leading break here: each note has a span of its own, so nothing before it needs separating.
  void note_span(std::string_view cls, const TextList& note) { span(cls, note_text(note, false)); }

  // A note of a variable (and of one of its values): the key spans, then the note.
  void keyed_note_spans(const std::string& prefix, const Variable& v, const Value* val, const TextList& note) {
    if (note.empty()) return;
    // The variable's name and the value's text share one class, so a value note has two key spans
    // in a row, the variable's first.
    text_span(prefix + "_key", name_of(v));
    if (val) text_span(prefix + "_key", val->text);
    note_span(prefix + "_value", note);
  }

  void cell_note_spans(const std::string& prefix, const TextList& texts, std::vector<ValueRef> Variable::*refs) {
    const auto [first, end] = cell_note_variables();
    // Pairs texts with refs and skips out-of-range refs just as footnote_cell_notes does. A note
    // whose refs are all skipped still gets its value span, without keys.
    for (size_t i = 0; i < texts.size(); ++i) {
      for (size_t k = first; k < end; ++k) {
        const Variable& v = t_.variables[k];
        const ValueRef r = i < (v.*refs).size() ? (v.*refs)[i] : kAnyValue;
        if (r < 0 || static_cast<size_t>(r) >= v.values.size()) continue;
        text_span(prefix + "_key", name_of(v));
        text_span(prefix + "_key", v.values[static_cast<size_t>(r)].text);
      }
      span(prefix + "_value", texts[i]);
    }
  }

  // A content-dependent item: its key span, then its value span(s); with a
  // content variable one per content that has it, each after the content's
  // name. `value` gives the value span's content, or null when the content
  // lacks the item.
  template <typename ValueOf>
  void content_item(const std::string& key, const char* key_text, const std::string& value_class, ValueOf value) {
    // The value is obtained before anything is written, so a missing item leaves no key span
    // behind. Since span doesn't escape, `value` must return finished HTML: html_text for plain
    // text, note_text for notes, or a page expression.
    if (!contvariable()) {
      const ContentInfo& first = t_.content_info.front();
      const std::optional<std::string> v = value(first);
      if (!v) return;
      span(key, key_text);
      span(value_class, *v);
      return;
    }
    // Makes the key span appear once, before the first content that has the item. If only the
    // second and third of three contents have it, the output is key, second name, second value,
    // third name, third value.
    bool keyed = false;
    for (const ContentInfo& ci : t_.content_info) {
      const std::optional<std::string> v = value(ci);
      if (!v) continue;
      if (!keyed) span(key, key_text);
      keyed = true;
      text_span("variable_value", ci.content.value_or(""));
      span(value_class, *v);
    }
  }

 public:
  void write_notes_section(int32_t language_index) {
    // Must come first: the caption expressions in the spans below are evaluated by the page in
    // order and pass langIndex, so it has to be set before them.
    out_.put("<!-- #include file=\"../dialog/includes/Global1.asp\" -->\r\n<%langIndex = ");
    out_.put_num(language_index);
    out_.put("%>\r\n");
    // No level test as in the footnote row: this form writes the notes of both levels.
    if (!t_.notex.empty()) note_span("notex_value", t_.notex);
    if (!t_.note.empty()) note_span("note_value", t_.note);
    for (const Variable& v : t_.variables) {
      keyed_note_spans("notevx", v, nullptr, v.notex);
      keyed_note_spans("notev", v, nullptr, v.note);
      for (const Value& val : v.values) {
        keyed_note_spans("valuenotex", v, &val, val.valuenotex);
        keyed_note_spans("valuenote", v, &val, val.valuenote);
      }
    }
    cell_note_spans("cellnotex", t_.cellnotex_texts, &Variable::cellnotex_refs);
    cell_note_spans("cellnote", t_.cellnote_texts, &Variable::cellnote_refs);

    using Opt = std::optional<std::string>;
    // Uses has_date, so a text too short for date_text gives no span, not even the content's name.
    content_item("lastupdated_key", "<%=strLastUpdate(langIndex)%>", "lastupdated_value",
                 [](const ContentInfo& ci) { return has_date(ci) ? Opt(html_text(date_text(*ci.last_updated))) : Opt(); });
    if (!t_.source.empty()) {
      span("source_key", "<%=strSource(langIndex)%>");
      note_span("source_value", t_.source);
    }
    if (t_.copyrighted == 1) {
      span("copyright_key", "<%=strCopyright(langIndex)%>");
      span("copyright_value", "<%=strYes(LangIndex)%>");
    }
    if (!t_.database.empty()) {
      span("database_key", "<%=strDatabase(langIndex)%>");
      note_span("database_value", t_.database);
    }
    content_item("contact_key", "<%=strContact(langIndex)%>", "contact_value", [this](const ContentInfo& ci) {
      return ci.contact.empty() ? Opt() : Opt(note_text(ci.contact, false));
    });
    content_item("unit_key", "<%=strUnit(langIndex)%>", "unit_value", [this](const ContentInfo& ci) {
      // Reads as (ci.units or a content variable) ? ci.units : t_.units. The table's unit thus
      // fills in only without a content variable, the same rule as in the footnote row.
      const Text& units = ci.units || contvariable() ? ci.units : t_.units;
      return units ? Opt(html_text(*units)) : Opt();
    });
    // The values are expressions too, so the page supplies the wording in its own language, where
    // the footnote row takes it from Captions.
    content_item("stockfa_key", "<%=strDatatype(langIndex)%>", "stockfa_value", [](const ContentInfo& ci) {
      switch (ci.stockfa) {
        case 'A': return Opt("<%=strAverage(langIndex)%>");
        case 'F': return Opt("<%=strFlow(langIndex)%>");
        case 'S': return Opt("<%=strStock(langIndex)%>");
        default: return Opt();
      }
    });
    content_item("refperiod_key", "<%=strRefPeriod(langIndex)%>", "refperiod_value", [this](const ContentInfo& ci) {
      return ci.refperiod.empty() ? Opt() : Opt(note_text(ci.refperiod, false));
    });
    content_item("baseperiod_key", "<%=strBasePeriod(langIndex)%>", "baseperiod_value",
                 [this](const ContentInfo& ci) {
                   return ci.baseperiod.empty() ? Opt() : Opt(note_text(ci.baseperiod, false));
                 });
    content_item("cfprices_key", "<%=strPricetype(LangIndex)%>", "cfprices_value", [](const ContentInfo& ci) {
      return ci.cfprices == 'C'   ? Opt("<%=strCurPrice(langIndex)%>")
             : ci.cfprices == 'F' ? Opt("<%=strFixPrice(langIndex)%>")
                                  : Opt();
    });
    content_item("dayadj_key", "<%=strDayadj(LangIndex)%>", "dayadj_value", [](const ContentInfo& ci) {
      return ci.dayadj == 1 ? Opt("<%=strYes(langIndex)%>") : Opt();
    });
    content_item("seasadj_key", "<%=strSeasadj(LangIndex)%>", "seasadj_value", [](const ContentInfo& ci) {
      return ci.seasadj == 1 ? Opt("<%=strYes(langIndex)%>") : Opt();
    });
    span("matrix_key", "<%=strMatrixlbl(langIndex)%>");
    // Both matrix spans are written whatever the table holds; without a matrix text the value span
    // is empty.
    text_span("matrix_value", t_.matrix.value_or(""));
  }

  static constexpr size_t kBlock = size_t{1} << 16;

 private:
  const NotesContext& ctx_;
  const Table& t_;
  const Captions& c_;
  FragmentOut& out_;
  // Set by footnote() and never reset, so one writer can produce one footnote row.
  bool footnote_open_ = false;
};

}  // namespace

// A new writer for each call starts with the row closed. Complete info is compared only with the
// second-level and metadata limits, so the caller must not call this for 0, where the first-level
// notes would still be written.
void write_footnote_row(const NotesContext& ctx, FragmentOut& out) { NotesWriter(ctx, out).write_footnote_row(); }

// Output may still sit in the FragmentOut buffer on return, as put hands it on only when a block
// is full; the owner of `out` has to flush it at the end.
void write_notes_section(const NotesContext& ctx, int32_t language_index, FragmentOut& out) {
  NotesWriter(ctx, out).write_notes_section(language_index);
}

}  // namespace dv::asp_page
