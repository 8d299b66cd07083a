// msave: the metadata statements of a DV file in their fixed order, and the
// note wrapping shared with the exporters.
//
// Every statement ends with ";" and a line end; the stream is in text mode, so
// a line end reaches the file as CR LF. Statements are written in one fixed
// order, whatever order the input had; the reader accepts any order, but
// CHARSET must come before the first text.
#include <algorithm>
#include <string>
#include <string_view>

#include "model/writer.h"
#include "platform/codepage.h"

namespace dv {

WriterSettings& writer_settings() {
  static WriterSettings settings;
  return settings;
}

// ---------------------------------------------------------------------------
// Note wrapping

namespace {
bool is_soft_break(char c) { return c == ',' || c == '.' || c == ' '; }
}  // namespace

std::vector<std::string> wrap_note(const std::string& text, int width) {
  // A piece of fewer than 2 characters could not hold a character and the
  // "-" and would never advance; such widths wrap as 2.
  const size_t w = width < 2 ? 2 : static_cast<size_t>(width);
  std::vector<std::string> pieces;
  const size_t n = text.size();
  size_t p = 0;
  while (p < n) {
    const std::string_view rest(text.data() + p, n - p);
    if (rest.size() > w) {
      const std::string_view head = rest.substr(0, w);
      size_t cut;
      if ((cut = head.find('#')) != std::string_view::npos) {
        pieces.emplace_back(head.substr(0, cut + 1));  // forced break, "#" kept
        p += cut + 1;
      } else if ((cut = head.rfind(' ')) != std::string_view::npos) {
        pieces.emplace_back(head.substr(0, cut + 1));  // after the last blank
        p += cut + 1;
      } else if (head[w - 1] == ',' || head[w - 1] == '.' || is_soft_break(rest[w])) {
        pieces.emplace_back(head);  // full width; a following separator is dropped
        p += w;
        if (is_soft_break(text[p])) ++p;
      } else {
        std::string piece(head.substr(0, w - 1));  // hyphenated
        piece += '-';
        pieces.push_back(std::move(piece));
        p += w - 1;
      }
    } else {
      size_t cut = rest.find('#');
      if (cut == std::string_view::npos) cut = rest.size() - 1;
      pieces.emplace_back(rest.substr(0, cut + 1));
      p += cut + 1;
    }
  }
  return pieces;
}

std::vector<std::string> wrap_note(const TextList& pieces, int width) {
  std::string joined;
  for (const auto& piece : pieces) joined += piece;
  return wrap_note(joined, width);
}

// ---------------------------------------------------------------------------
// Statement writers

namespace {

constexpr int kNoteWidth = 60;
// A list line is ended after the "," that follows an item once the running
// length exceeds this.
constexpr size_t kListBreak = 80;

const std::string kSortName = "$$SORT";

const std::string& var_name(const Variable& v) { return v.name ? *v.name : kSortName; }

void quoted(OutStream& out, std::string_view s) {
  out.put('"');
  out.write(s);
  out.put('"');
}

void end_statement(OutStream& out) { out.line(";"); }

// KEYWORD="value";
void write_string(OutStream& out, std::string_view keyword, std::string_view value) {
  out.write(keyword);
  quoted(out, value);
  end_statement(out);
}
void write_string_if(OutStream& out, std::string_view keyword, const Text& value) {
  if (value) write_string(out, keyword, *value);
}

// KEYWORD=digits;
void write_number(OutStream& out, std::string_view keyword, int64_t n) {
  out.write(keyword);
  out.write_int(n);
  end_statement(out);
}

// The pieces of a text, each quoted, one per line, then ";". An empty list is
// written as one empty string so that the statement stays readable.
void write_pieces(OutStream& out, const TextList& pieces) {
  if (pieces.empty()) {
    quoted(out, "");
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out.put('\n');
    quoted(out, pieces[i]);
  }
  end_statement(out);
}

// KEYWORD="piece1"
// "piece2";
void write_text(OutStream& out, std::string_view keyword, const TextList& pieces) {
  out.write(keyword);
  write_pieces(out, pieces);
}
void write_text_if(OutStream& out, std::string_view keyword, const TextList& pieces) {
  if (!pieces.empty()) write_text(out, keyword, pieces);
}

// KEYWORD("variable")=  (the caller writes the value and the end)
void open_var_statement(OutStream& out, std::string_view keyword, const Variable& v) {
  out.write(keyword);
  out.put('(');
  quoted(out, var_name(v));
  out.write(")=");
}

// KEYWORD("variable","value")=
void open_value_statement(OutStream& out, std::string_view keyword, const Variable& v, const Value& val) {
  out.write(keyword);
  out.put('(');
  quoted(out, var_name(v));
  out.put(',');
  quoted(out, val.text);
  out.write(")=");
}

// Items of a VALUES, CODES or TIMEVAL list. The running length starts at the
// length of the variable name; after the "," that follows an item, a line
// end is written when it has grown beyond 80.
struct ListWriter {
  OutStream& out;
  size_t running;
  void item(std::string_view s, bool last) {
    quoted(out, s);
    running += s.size();
    if (last) {
      end_statement(out);
      return;
    }
    out.put(',');
    if (running > kListBreak) {
      out.put('\n');
      running = 0;
    }
  }
};

// "a","b","c"; on one line.
void write_one_line_list(OutStream& out, const TextList& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.put(',');
    quoted(out, items[i]);
  }
  end_statement(out);
}

bool valid_ref(const Variable& v, ValueRef r) { return r >= 0 && static_cast<size_t>(r) < v.values.size(); }

// The numbers: DEFAULT-GRAPH (when not 0), DECIMALS, SHOWDECIMALS, ROUNDING (when set).
void write_numbers(OutStream& out, const Table& t) {
  if (t.default_graph != 0) write_number(out, "DEFAULT-GRAPH=", t.default_graph);
  write_number(out, "DECIMALS=", t.decimals);
  write_number(out, "SHOWDECIMALS=", t.show_decimals);
  if (t.rounding != -1) write_number(out, "ROUNDING=", t.rounding);
}

// UNITS, always written: the first content record's units when the table
// has no content variable and that record has units, else the table's UNITS
// (an empty string when it has none).
void write_units(OutStream& out, const Table& t) {
  const ContentInfo& first = t.content_info.front();
  if (!t.contvariable && first.units) {
    write_string(out, "UNITS=", *first.units);
  } else {
    write_string(out, "UNITS=", t.units ? *t.units : std::string());
  }
}

// STUB and HEADING (each when the table has such variables), the names on one line.
void write_names(OutStream& out, std::string_view keyword, const Table& t, size_t from, size_t to) {
  out.write(keyword);
  for (size_t i = from; i < to; ++i) {
    if (i > from) out.put(',');
    quoted(out, var_name(t.variables[i]));
  }
  end_statement(out);
}
void write_stub_heading(OutStream& out, const Table& t) {
  const size_t stubs = static_cast<size_t>(stub_count(t));
  if (stubs > 0) write_names(out, "STUB=", t, 0, stubs);
  if (stubs < t.variables.size()) write_names(out, "HEADING=", t, stubs, t.variables.size());
}

// VALUES of one variable; a variable without values gets one empty string.
void write_values(OutStream& out, const Variable& v) {
  open_var_statement(out, "VALUES", v);
  ListWriter list{out, var_name(v).size()};
  if (v.values.empty()) {
    quoted(out, "");
    end_statement(out);
    return;
  }
  for (size_t i = 0; i < v.values.size(); ++i) list.item(v.values[i].text, i + 1 == v.values.size());
}

// TIMEVAL of the time variable (when the table has a time list); a change of
// scale inside the list starts a new TLIST( directly after the last ",".
void write_timeval(OutStream& out, const Table& t) {
  const TimeVariable tv = find_time_variable(t);
  if (tv.position == 0) return;
  const Variable& time_var = t.variables[static_cast<size_t>(tv.position - 1)];
  open_var_statement(out, "TIMEVAL", time_var);
  ListWriter list{out, var_name(time_var).size()};
  const std::string* scale = nullptr;
  for (size_t i = 0; i < t.time_list.size(); ++i) {
    const TimeEntry& e = t.time_list[i];
    if (scale == nullptr || *scale != e.scale) {
      out.write("TLIST(");
      out.write(e.scale);
      out.write("),");
      scale = &e.scale;
    }
    list.item(e.time, i + 1 == t.time_list.size());
  }
}

// CODES of a variable with codes; a missing code is written as the value's
// text.
void write_codes(OutStream& out, const Variable& v) {
  open_var_statement(out, "CODES", v);
  ListWriter list{out, var_name(v).size()};
  for (size_t i = 0; i < v.values.size(); ++i) list.item(code_or_text(v.values[i]), i + 1 == v.values.size());
}

// HIERARCHYLEVELSOPEN, HIERARCHYLEVELS, HIERARCHYNAMES and HIERARCHIES of the
// variables with a hierarchy, keyword by keyword over the chain.
void write_hierarchies(OutStream& out, const Table& t) {
  for (const auto& v : t.variables) {
    if (!v.has_hierarchy) continue;
    open_var_statement(out, "HIERARCHYLEVELSOPEN", v);
    out.write_int(v.hierarchy_levels_open);
    end_statement(out);
  }
  for (const auto& v : t.variables) {
    if (!v.has_hierarchy || v.hierarchy_levels <= 0) continue;
    open_var_statement(out, "HIERARCHYLEVELS", v);
    out.write_int(v.hierarchy_levels);
    end_statement(out);
  }
  for (const auto& v : t.variables) {
    if (!v.has_hierarchy || v.hierarchy_names.empty()) continue;
    open_var_statement(out, "HIERARCHYNAMES", v);
    write_one_line_list(out, v.hierarchy_names);
  }
  for (const auto& v : t.variables) {
    if (!v.has_hierarchy || v.hierarchy.empty()) continue;
    open_var_statement(out, "HIERARCHIES", v);
    for (size_t i = 0; i < v.hierarchy.size(); ++i) {
      const HierarchyLink& link = v.hierarchy[i];
      if (i > 0) {
        out.put(',');
        if (link.parent) {
          quoted(out, *link.parent);
          out.put(':');
        }
      }
      quoted(out, link.child);
    }
    end_statement(out);
  }
}

// The per-variable and per-value statements, each keyword over the whole
// chain before the next: VALUES, TIMEVAL, CODES, DOUBLECOLUMN, PRESTEXT,
// DOMAIN, VARIABLE-TYPE, the hierarchy statements, MAP, PARTITIONED,
// ELIMINATION and PRECISION.
void write_variable_statements(OutStream& out, const Table& t) {
  for (const auto& v : t.variables) write_values(out, v);
  write_timeval(out, t);
  for (const auto& v : t.variables)
    if (has_codes(v)) write_codes(out, v);
  for (const auto& v : t.variables) {
    if (v.doublecolumn != 1) continue;
    open_var_statement(out, "DOUBLECOLUMN", v);
    out.write("YES");
    end_statement(out);
  }
  for (const auto& v : t.variables) {
    if (v.prestext == 1) continue;
    open_var_statement(out, "PRESTEXT", v);
    out.write_int(v.prestext);
    end_statement(out);
  }
  for (const auto& v : t.variables) {
    if (!v.domain || v.alt_name) continue;
    open_var_statement(out, "DOMAIN", v);
    write_string(out, "", *v.domain);
  }
  for (const auto& v : t.variables) {
    if (!v.variable_type) continue;
    open_var_statement(out, "VARIABLE-TYPE", v);
    write_string(out, "", *v.variable_type);
  }
  write_hierarchies(out, t);
  for (const auto& v : t.variables) {
    if (!v.map) continue;
    open_var_statement(out, "MAP", v);
    write_string(out, "", *v.map);
  }
  for (const auto& v : t.variables) {
    for (const auto& part : v.partitions) {
      open_var_statement(out, "PARTITIONED", v);
      quoted(out, part.text);
      out.put(',');
      out.write_int(part.start);
      if (part.length != 0) {
        out.put(',');
        out.write_int(part.length);
      }
      end_statement(out);
    }
  }
  for (const auto& v : t.variables) {
    if (valid_ref(v, v.elimination_value)) {
      open_var_statement(out, "ELIMINATION", v);
      write_string(out, "", v.values[static_cast<size_t>(v.elimination_value)].text);
    }
    if (v.elimination_yes == 1) {
      open_var_statement(out, "ELIMINATION", v);
      out.write("YES");
      end_statement(out);
    }
  }
  for (const auto& v : t.variables) {
    for (const auto& val : v.values) {
      if (val.precision <= t.show_decimals) continue;
      open_value_statement(out, "PRECISION", v, val);
      out.write_int(val.precision);
      end_statement(out);
    }
  }
}

// Content-dependent statements. With a content variable each ContentInfo
// that has a content value is written in the per-content form K("content")=;
// a ContentInfo without one (a table-level record that no per-content
// statement named) keeps the table-level form K=, which reads back into the
// same record. Without a content variable only the first record is written,
// in the table-level form.
struct ContentWriter {
  OutStream& out;
  const Table& t;
  bool per_content() const { return t.contvariable.has_value(); }

  // Calls emit(keyword-with-key-and-"=", record) for every record to write.
  template <typename Has, typename Emit>
  void each(std::string_view keyword, Has has, Emit emit) {
    if (!per_content()) {
      const ContentInfo& first = t.content_info.front();
      if (has(first)) {
        out.write(keyword);
        out.put('=');
        emit(first);
      }
      return;
    }
    for (const auto& ci : t.content_info) {
      if (!has(ci)) continue;
      out.write(keyword);
      if (ci.content) {
        out.put('(');
        quoted(out, *ci.content);
        out.write(")=");
      } else {
        out.put('=');
      }
      emit(ci);
    }
  }

  void letter(std::string_view keyword, char ContentInfo::*field) {
    each(
        keyword, [field](const ContentInfo& ci) { return ci.*field != ' ' && ci.*field != '\0'; },
        [this, field](const ContentInfo& ci) { write_string(out, "", std::string_view(&(ci.*field), 1)); });
  }

  // DAYADJ and SEASADJ: table level YES/NO/nothing; per content only when a
  // record says YES, and then YES or NO for every record.
  void yes_no(std::string_view keyword, int32_t ContentInfo::*field) {
    const auto yes_no_word = [this](bool yes) {
      out.write(yes ? "YES" : "NO");
      end_statement(out);
    };
    if (!per_content()) {
      each(
          keyword, [field](const ContentInfo& ci) { return ci.*field == 1 || ci.*field == 0; },
          [&](const ContentInfo& ci) { yes_no_word(ci.*field == 1); });
      return;
    }
    bool any_yes = false;
    for (const auto& ci : t.content_info) any_yes = any_yes || ci.*field == 1;
    if (!any_yes) return;
    each(
        keyword, [](const ContentInfo&) { return true; },
        [&](const ContentInfo& ci) { yes_no_word(ci.*field == 1); });
  }

  void text(std::string_view keyword, TextList ContentInfo::*field) {
    each(
        keyword, [field](const ContentInfo& ci) { return !(ci.*field).empty(); },
        [this, field](const ContentInfo& ci) { write_pieces(out, ci.*field); });
  }
};

// The content-dependent items: LAST-UPDATED, STOCKFA, CFPRICES, DAYADJ,
// SEASADJ, and UNITS( per content.
void write_content_items(OutStream& out, const Table& t) {
  ContentWriter cw{out, t};
  cw.each(
      "LAST-UPDATED", [](const ContentInfo& ci) { return ci.last_updated.has_value(); },
      [&](const ContentInfo& ci) { write_string(out, "", *ci.last_updated); });
  cw.letter("STOCKFA", &ContentInfo::stockfa);
  cw.letter("CFPRICES", &ContentInfo::cfprices);
  cw.yes_no("DAYADJ", &ContentInfo::dayadj);
  cw.yes_no("SEASADJ", &ContentInfo::seasadj);
  if (cw.per_content()) {
    for (const auto& ci : t.content_info) {
      if (!ci.units || !ci.content) continue;
      out.write("UNITS(");
      quoted(out, *ci.content);
      out.write(")=");
      write_string(out, "", *ci.units);
    }
  }
}

// The content-dependent texts: CONTACT, REFPERIOD, BASEPERIOD.
void write_content_texts(OutStream& out, const Table& t) {
  ContentWriter cw{out, t};
  cw.text("CONTACT", &ContentInfo::contact);
  cw.text("REFPERIOD", &ContentInfo::refperiod);
  cw.text("BASEPERIOD", &ContentInfo::baseperiod);
}

// Variable notes (NOTEX(, then NOTE() and value notes (VALUENOTEX(, then VALUENOTE().
void write_variable_notes(OutStream& out, const Table& t) {
  for (const auto& v : t.variables) {
    if (v.notex.empty()) continue;
    open_var_statement(out, "NOTEX", v);
    write_pieces(out, v.notex);
  }
  for (const auto& v : t.variables) {
    if (v.note.empty()) continue;
    open_var_statement(out, "NOTE", v);
    write_pieces(out, v.note);
  }
  for (const auto& v : t.variables) {
    for (const auto& val : v.values) {
      if (val.valuenotex.empty()) continue;
      open_value_statement(out, "VALUENOTEX", v, val);
      write_pieces(out, val.valuenotex);
    }
  }
  for (const auto& v : t.variables) {
    for (const auto& val : v.values) {
      if (val.valuenote.empty()) continue;
      open_value_statement(out, "VALUENOTE", v, val);
      write_pieces(out, val.valuenote);
    }
  }
}

// CELLNOTEX or CELLNOTE entries. Keys are value texts or "*"; the
// note is wrapped into pieces of at most 60 characters. With `note_ansi` off
// keys and texts are written in the OEM code page.
void write_cell_notes(OutStream& out, const Table& t, std::string_view keyword,
                      std::vector<ValueRef> Variable::*refs, const TextList& texts) {
  if (t.variables.empty()) return;
  const bool oem = !writer_settings().note_ansi;
  const auto coded = [oem](const std::string& s) { return oem ? ansi_to_oem(s) : s; };
  const size_t entries = std::min((t.variables.front().*refs).size(), texts.size());
  for (size_t i = 0; i < entries; ++i) {
    out.write(keyword);
    out.put('(');
    for (size_t k = 0; k < t.variables.size(); ++k) {
      const Variable& v = t.variables[k];
      if (k > 0) out.write(", ");
      const ValueRef r = i < (v.*refs).size() ? (v.*refs)[i] : kAnyValue;
      quoted(out, valid_ref(v, r) ? coded(v.values[static_cast<size_t>(r)].text) : std::string("*"));
    }
    out.write(")=");
    write_pieces(out, wrap_note(coded(texts[i]), kNoteWidth));
  }
}

// DATASYMBOL1 to DATASYMBOL6, DATASYMBOLSUM, DATASYMBOLNIL: the presentation texts of the data symbols.
void write_datasymbols(OutStream& out, const Table& t) {
  write_string_if(out, "DATASYMBOL1=", t.datasymbol1);
  write_string_if(out, "DATASYMBOL2=", t.datasymbol2);
  write_string_if(out, "DATASYMBOL3=", t.datasymbol3);
  write_string_if(out, "DATASYMBOL4=", t.datasymbol4);
  write_string_if(out, "DATASYMBOL5=", t.datasymbol5);
  write_string_if(out, "DATASYMBOL6=", t.datasymbol6);
  write_string_if(out, "DATASYMBOLSUM=", t.datasymbol_sum);
  write_string_if(out, "DATASYMBOLNIL=", t.datasymbol_nil);
}

// DATANOTECELL entries, keys are codes (texts without a code) or "*".
void write_datanotecells(OutStream& out, const Table& t) {
  if (t.variables.empty()) return;
  const size_t entries = std::min(t.variables.front().datanotecell_refs.size(), t.datanotecell_texts.size());
  for (size_t i = 0; i < entries; ++i) {
    out.write("DATANOTECELL(");
    for (size_t k = 0; k < t.variables.size(); ++k) {
      const Variable& v = t.variables[k];
      if (k > 0) out.write(", ");
      const ValueRef r = i < v.datanotecell_refs.size() ? v.datanotecell_refs[i] : kAnyValue;
      quoted(out, valid_ref(v, r) ? code_or_text(v.values[static_cast<size_t>(r)]) : std::string_view("*"));
    }
    out.write(")=");
    write_string(out, "", t.datanotecell_texts[i]);
  }
}

// The output's keys follow `keys_mode` (stub variables without keys get the
// mode; mode 0 clears every variable's keys), then KEYS( for each stub
// variable when the first variable has keys.
void write_keys(OutStream& out, Table& t) {
  const int32_t mode = writer_settings().keys_mode;
  const size_t stubs = static_cast<size_t>(stub_count(t));
  if (mode != 0) {
    for (size_t i = 0; i < stubs; ++i)
      if (t.variables[i].keys == 0) t.variables[i].keys = mode;
  } else {
    for (auto& v : t.variables) v.keys = 0;
  }
  if (t.variables.empty() || t.variables.front().keys <= 0) return;
  for (size_t i = 0; i < stubs; ++i) {
    const Variable& v = t.variables[i];
    open_var_statement(out, "KEYS", v);
    out.write(v.keys == 1 ? "VALUES" : "CODES");
    end_statement(out);
  }
}

}  // namespace

InputKeys msave(Table& t, OutStream& out) {
  if (t.content_info.empty()) t.content_info.emplace_back();
  write_string(out, "CHARSET=", "ANSI");
  write_string(out, "DORVEN-VERSION=", "2006");
  write_string_if(out, "CODEPAGE=", t.codepage);
  write_string_if(out, "LANGUAGE=", t.language);
  write_string_if(out, "CREATION-DATE=", t.creation_date);
  write_string_if(out, "NEXT-UPDATE=", t.next_update);
  write_string_if(out, "DV-SERVER=", t.dv_server);
  write_string_if(out, "DIRECTORY-PATH=", t.directory_path);
  write_string_if(out, "UPDATE-FREQUENCY=", t.update_frequency);
  write_string_if(out, "TABLEID=", t.tableid);
  write_string_if(out, "SYNONYMS=", t.synonyms);
  write_numbers(out, t);
  write_string(out, "MATRIX=", t.matrix.value_or(""));
  if (t.aggreg_allowed == 0) out.line("AGGREGALLOWED=NO;");
  if (t.autopen == 1) out.line("AUTOPEN=YES;");
  write_string(out, "SUBJECT-AREA=", t.subject_area.value_or(""));
  write_string(out, "SUBJECT-CODE=", t.subject_code.value_or(""));
  write_string_if(out, "CONFIDENTIAL=", t.confidential);
  if (t.copyrighted == 1) out.line("COPYRIGHT=YES;");
  if (t.copyrighted == 0) out.line("COPYRIGHT=NO;");
  write_text_if(out, "DESCRIPTION=", t.description);
  write_text(out, "TITLE=", t.title);
  write_string_if(out, "CONTENTS=", t.contents);
  if (t.description_default == 1 && !t.description.empty()) out.line("DESCRIPTIONDEFAULT=YES;");
  write_units(out, t);
  write_stub_heading(out, t);
  write_string_if(out, "CONTVARIABLE=", t.contvariable);
  write_variable_statements(out, t);
  write_content_items(out, t);
  write_string_if(out, "LINK=", t.link);
  write_content_texts(out, t);
  write_text_if(out, "DATABASE=", t.database);
  write_text_if(out, "SOURCE=", t.source);
  write_string_if(out, "SURVEY=", t.survey);
  write_text_if(out, "INFOFILE=", t.infofile);
  write_text_if(out, "INFO=", t.info);
  write_text_if(out, "NOTEX=", t.notex);
  write_text_if(out, "NOTE=", t.note);
  write_variable_notes(out, t);
  if (t.compressed == 1) out.line("COMPRESSED=YES;");
  write_cell_notes(out, t, "CELLNOTEX", &Variable::cellnotex_refs, t.cellnotex_texts);
  write_cell_notes(out, t, "CELLNOTE", &Variable::cellnote_refs, t.cellnote_texts);
  write_datasymbols(out, t);
  write_datanotecells(out, t);
  write_string_if(out, "DATANOTESUM=", t.datanote_sum);
  InputKeys input_keys;
  for (const auto& v : t.variables) input_keys.push_back(v.keys);
  write_keys(out, t);
  return input_keys;
}

}  // namespace dv
