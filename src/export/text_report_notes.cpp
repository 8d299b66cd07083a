// The notes section of the text report: the table's notes, the notes of its
// variables and values, the cell notes and the block of metadata items,
// all rewrapped to the report's line width.
#include <algorithm>
#include <limits>

#include "export/rewrap.h"
#include "export/text_report_internal.h"

namespace dv::text_report {

namespace {

class NotesWriter {
 public:
  explicit NotesWriter(Report& r) : r_(r), t_(r.t), w_(r.w), c_(r.captions) {
    width_ = static_cast<int>(std::min<int64_t>(r.layout.row_width, std::numeric_limits<int>::max()));
  }

  void write() {
    rewrap_notes_plain(t_, width_);
    w_.crlf();
    write_note_lines(t_.notex);
    w_.crlf();
    write_note_lines(t_.note);
    for (const Variable& v : t_.variables) write_variable_notes(v);
    w_.crlf();
    write_cell_notes(t_.cellnotex_texts, &Variable::cellnotex_refs);
    if (r_.opt.complete_info >= 2) write_cell_notes(t_.cellnote_texts, &Variable::cellnote_refs);
    if (r_.opt.complete_info >= 3) write_notes_block();
  }

 private:
  bool second_level() const { return r_.opt.complete_info >= 2; }

  const std::string& name_of(const Variable& v) const { return v.name ? *v.name : c_.sort_name; }

  // Note lines: the margin and the line without its final "#"; a form feed
  // when the page is full.
  void write_note_lines(const TextList& lines) {
    for (const std::string& line : lines) {
      w_.raw(r_.margin);
      w_.text(without_final_hash(line));
      w_.crlf();
      if (++count_ > r_.layout.page_length) {
        w_.form_feed();
        count_ = 0;
      }
    }
  }

  // A name or value line: on a new line (on a new page when fewer than two
  // lines remain), the text and ":".
  void write_caption_line(const std::string& text, bool line_end) {
    if (r_.layout.page_length - count_ < 2) {
      w_.form_feed();
      count_ = 0;
    }
    w_.crlf();
    w_.raw(r_.margin);
    w_.text(text);
    w_.raw(":");
    if (line_end) w_.crlf();
  }

  // A variable's notes (NOTE only at the second level), then its values'.
  void write_variable_notes(const Variable& v) {
    const TextList none;
    const TextList& note = second_level() ? v.note : none;
    bool any = !v.notex.empty() || !note.empty();
    for (const Value& val : v.values)
      any = any || !val.valuenotex.empty() || (second_level() && !val.valuenote.empty());
    if (!any) return;
    const bool own = !v.notex.empty() || !note.empty();
    write_caption_line(name_of(v), own);
    write_note_lines(v.notex);
    write_note_lines(note);
    for (const Value& val : v.values) {
      const TextList& valuenote = second_level() ? val.valuenote : none;
      if (val.valuenotex.empty() && valuenote.empty()) continue;
      write_caption_line(val.text, true);
      write_note_lines(val.valuenotex);
      write_note_lines(valuenote);
    }
  }

  // One block per cell note: the variables it names with their values, then
  // its text rewrapped, each line followed by a TAB.
  void write_cell_notes(const TextList& texts, std::vector<ValueRef> Variable::*refs) {
    for (size_t i = 0; i < texts.size(); ++i) {
      for (const Variable& v : t_.variables) {
        const auto& keys = v.*refs;
        if (i >= keys.size() || keys[i] < 0 || static_cast<size_t>(keys[i]) >= v.values.size()) continue;
        w_.crlf();
        w_.raw(r_.margin);
        w_.text(name_of(v));
        w_.raw(": \t\r\n");
        w_.raw(r_.margin);
        w_.text(v.values[static_cast<size_t>(keys[i])].text);
        w_.raw(": \t");
      }
      for (const std::string& line : rewrap_text({texts[i]}, width_, true)) {
        w_.raw(r_.margin);
        w_.text(without_final_hash(line));
        w_.raw("\r\n\t");
      }
      w_.crlf();
    }
  }

  // ---- The notes block: one item after the other, captions from the label file.

  // Margin, caption, TAB.
  void caption(const std::string& text) {
    w_.raw(r_.margin);
    w_.text(text);
    w_.tab();
  }

  // A date of at least 8 characters with "-" after its 4th and 6th.
  std::string date_text(const std::string& d) const {
    if (d.size() < 8) return r_.margin + d;
    return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6);
  }

  // Lines each led by the margin and followed by CR LF and a TAB, then CR LF.
  void lines_margin_first(const TextList& lines) {
    for (const std::string& line : lines) {
      w_.raw(r_.margin);
      w_.text(without_final_hash(line));
      w_.raw("\r\n\t");
    }
    w_.crlf();
  }

  const char* stock_caption(char s) const {
    switch (s) {
      case 'A':
        return c_.stock_a.c_str();
      case 'F':
        return c_.stock_f.c_str();
      case 'S':
        return c_.stock_s.c_str();
      default:
        return nullptr;
    }
  }

  const std::string* prices_caption(char p) const {
    return p == 'C' ? &c_.cprices : p == 'F' ? &c_.fprices : nullptr;
  }

  void write_notes_block() {
    if (t_.contvariable) {
      write_content_items();
    } else {
      write_table_items();
    }
  }

  // The items of a table without a content variable.
  void write_table_items() {
    const ContentInfo& ci = t_.content_info.front();
    if (ci.last_updated && !ci.last_updated->empty()) {
      caption(c_.last_updated);
      w_.text(date_text(*ci.last_updated));
      w_.raw("\r\n\r\n");
    }
    write_source();
    if (!ci.contact.empty()) {
      caption(c_.contact);
      lines_margin_first(ci.contact);
    }
    write_copyright();
    const Text& units = ci.units ? ci.units : t_.units;
    if (units) {
      caption(c_.unit);
      w_.text(*units);
      w_.raw("\r\n\r\n");
    }
    if (const char* stock = stock_caption(ci.stockfa)) {
      caption(c_.stockfa);
      w_.text(stock);
      w_.raw("\r\n\r\n");
    }
    if (!ci.refperiod.empty()) {
      caption(c_.refperiod);
      for (const std::string& line : ci.refperiod) {
        w_.text(without_final_hash(line));
        w_.raw("\r\n\t");
        w_.raw(r_.margin);
      }
      w_.crlf();
    }
    if (!ci.baseperiod.empty()) {
      caption(c_.baseperiod);
      for (const std::string& line : ci.baseperiod) {
        w_.text(without_final_hash(line));
        w_.crlf();
        w_.raw(r_.margin);
        w_.tab();
      }
      w_.crlf();
    }
    w_.raw(r_.margin);
    if (const std::string* prices = prices_caption(ci.cfprices)) w_.text(*prices);
    w_.raw("\r\n\r\n");
    write_adjusted(ci.dayadj, c_.dayadj);
    write_adjusted(ci.seasadj, c_.seasadj);
    write_database_and_matrix();
  }

  void write_source() {
    if (t_.source.empty()) return;
    caption(c_.source);
    lines_margin_first(t_.source);
  }

  void write_copyright() {
    if (t_.copyrighted != 1) return;
    caption(c_.copyright);
    w_.crlf();
  }

  void write_adjusted(int32_t flag, const std::string& text) {
    if (flag != 1) return;
    w_.raw(r_.margin);
    w_.text(text);
    w_.raw("\r\n\r\n");
  }

  void write_database_and_matrix() {
    if (!t_.database.empty()) {
      caption(c_.database);
      lines_margin_first(t_.database);
    } else {
      w_.crlf();
    }
    caption(c_.refkod);
    w_.text(t_.matrix.value_or(""));
    w_.crlf();
  }

  // The items of a table with a content variable: each content-dependent
  // item as a caption line and one line per content value that has it
  // (content value, ":" except for the date and the contact, TAB, the item),
  // then an empty line.
  void write_content_items() {
    auto item = [&](const std::string& title, bool colon, auto has, auto write_value) {
      bool any = false;
      for (const ContentInfo& ci : t_.content_info) any = any || has(ci);
      if (!any) return false;
      w_.raw(r_.margin);
      w_.text(title);
      w_.crlf();
      for (const ContentInfo& ci : t_.content_info) {
        if (!has(ci)) continue;
        w_.raw(r_.margin);
        w_.text(ci.content.value_or(""));
        if (colon) w_.raw(":");
        w_.tab();
        write_value(ci);
      }
      w_.crlf();
      return true;
    };
    // A multi-line item: its lines, the later ones led by the margin and a TAB.
    auto lines = [&](const TextList ContentInfo::*field) {
      return [this, field](const ContentInfo& ci) {
        const TextList& l = ci.*field;
        for (size_t k = 0; k < l.size(); ++k) {
          if (k > 0) {
            w_.raw(r_.margin);
            w_.tab();
          }
          w_.text(without_final_hash(l[k]));
          w_.crlf();
        }
      };
    };
    auto one_line = [&](auto text_of) {
      return [this, text_of](const ContentInfo& ci) {
        w_.text(text_of(ci));
        w_.crlf();
      };
    };

    item(c_.last_updated, false, [](const ContentInfo& ci) { return ci.last_updated && !ci.last_updated->empty(); },
         one_line([this](const ContentInfo& ci) { return date_text(*ci.last_updated); }));
    write_source();
    item(c_.contact, false, [](const ContentInfo& ci) { return !ci.contact.empty(); }, lines(&ContentInfo::contact));
    write_copyright();
    const bool content_units =
        item(c_.unit, true, [](const ContentInfo& ci) { return ci.units.has_value(); },
             one_line([](const ContentInfo& ci) { return *ci.units; }));
    if (!content_units && t_.units) {
      caption(c_.unit);
      w_.text(*t_.units);
      w_.raw("\r\n\r\n");
    }
    item(c_.stockfa, true, [this](const ContentInfo& ci) { return stock_caption(ci.stockfa) != nullptr; },
         one_line([this](const ContentInfo& ci) { return std::string(stock_caption(ci.stockfa)); }));
    item(c_.refperiod, true, [](const ContentInfo& ci) { return !ci.refperiod.empty(); },
         lines(&ContentInfo::refperiod));
    item(c_.baseperiod, true, [](const ContentInfo& ci) { return !ci.baseperiod.empty(); },
         lines(&ContentInfo::baseperiod));
    const std::string prices_title = c_.cprices + "/" + c_.fprices;
    item(prices_title, true, [this](const ContentInfo& ci) { return prices_caption(ci.cfprices) != nullptr; },
         one_line([this](const ContentInfo& ci) { return *prices_caption(ci.cfprices); }));
    item(c_.dayadj, true, [](const ContentInfo& ci) { return ci.dayadj == 1; },
         one_line([this](const ContentInfo&) { return c_.dayadj; }));
    item(c_.seasadj, true, [](const ContentInfo& ci) { return ci.seasadj == 1; },
         one_line([this](const ContentInfo&) { return c_.seasadj; }));
    write_database_and_matrix();
  }

  Report& r_;
  Table& t_;
  ReportWriter& w_;
  const Captions& c_;
  int width_ = 0;
  int64_t count_ = 0;
};

}  // namespace

void write_notes_section(Report& r) { NotesWriter(r).write(); }

}  // namespace dv::text_report
