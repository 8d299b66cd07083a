// Statinfo documents: reads the table (with its cells for statinfo_keys),
// then writes the title group, the document, processing, statistical and
// table metadata and the data part of the document type, in this order.
#include "export/statinfo_xml.h"

#include "export/export_codes.h"
#include "export/statinfo_xml_internal.h"
#include "export/xml_cube.h"
#include "model/reader.h"
#include "platform/codepage.h"
#include "platform/pending_output.h"

namespace dv::statinfo {

namespace {

// Characters from `pos` (0-based) on, at most n; empty beyond the end.
std::string part(const std::string& s, size_t pos, size_t n) { return pos < s.size() ? s.substr(pos, n) : ""; }

// An encoding name as XML declarations allow it: a letter, then letters,
// digits, ".", "_" and "-".
bool is_encoding_name(std::string_view s) {
  // Plain range comparisons keep the test to ASCII letters whatever the locale is. An empty name
  // is refused before its first character is read.
  if (s.empty() || !((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) return false;
  for (char c : s) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Types other than 1 and 2 count as CALS. The end tag in run_xdfsave repeats this choice and has
// to agree with it.
const char* root_of(int32_t type) {
  return type == 1 ? "statinfo_keys" : type == 2 ? "statinfo_xdf" : "statinfo_cals";
}

// Finds the content block whose name equals a value's text; the first match wins. The result
// points into the table and is null when no block matches, which callers must test.
const ContentInfo* content_of(const Table& t, const std::string& text) {
  for (const ContentInfo& c : t.content_info)
    if (c.content && *c.content == text) return &c;
  return nullptr;
}

void valid_line(std::string& out, const char* tag, bool yes) {
  out += '<';
  out += tag;
  out += yes ? " valid=\"yes\" />" : " valid=\"no\" />";
  out += kEol;
}

void letter_line(std::string& out, const char* tag, char c) {
  out += '<';
  out += tag;
  out += " type=\"";
  append_xml_attr(out, std::string_view(&c, 1));
  out += "\" />";
  out += kEol;
}

void number_line(std::string& out, const char* tag, const char* attr, int64_t n) {
  out += '<';
  out += tag;
  out += ' ';
  out += attr;
  out += "=\"";
  append_number(out, n);
  out += "\" />";
  out += kEol;
}

// The day and time lines of one date; `close` (may be empty) follows the
// time on its line, or stands on a line of its own when there is no time.
void day_time_lines(std::string& out, const DayTime& dt, std::string_view close) {
  element(out, "day", dt.day);
  if (!dt.time.empty()) {
    out += "<time>";
    append_xml_text(out, dt.time);
    out += "</time>";
    // The line is ended here even when there is no closing tag to add, since the time element
    // itself was written without a line end.
    line(out, close);
  } else if (!close.empty()) {
    line(out, close);
  }
}

// The concept definition of a variable's or a value's notes.
void concept_definition(std::string& out, const Document& d, const TextList& notex, const TextList& note) {
  // A variable or value without notes gets no concept definition at all, not an empty one.
  if (notex.empty() && note.empty()) return;
  line(out, "<conceptdefinition>");
  line(out, "<conceptdefdescgrp>");
  if (!notex.empty()) lang_element(out, d, "conceptdefdesc", notex, " forcedNote=\"yes\"");
  if (!note.empty()) lang_element(out, d, "conceptdefdesc", note, " forcedNote=\"no\"");
  line(out, "</conceptdefdescgrp>");
  line(out, "</conceptdefinition>");
}

// One class value block (a value's note); the first of a variable opens
// the class values.
void class_value(std::string& out, const Document& d, const Value& val, const TextList& pieces, bool forced,
                 bool& first) {
  // The flag belongs to the caller's whole loop over the values. It is cleared here, and
  // statmeta_variable later reads it to learn whether classvalues was opened and needs its end
  // tag.
  if (first) out += "<classvalues>";
  first = false;
  line(out, "<classvalue>");
  line(out, "<classvaluenamegrp>");
  lang_element(out, d, "classvaluename", val.text);
  line(out, "</classvaluenamegrp>");
  line(out, "<classvaluedescgrp>");
  lang_element(out, d, "classvaluedesc", pieces, forced ? " forcedNote=\"yes\"" : " forcedNote=\"no\"");
  line(out, "</classvaluedescgrp>");
  line(out, "</classvalue>");
}

// Replaces the single variable element opened by write_statmeta with one per content block. It
// closes that element at once, and it leaves the last of its own open, so that the end tag the
// caller writes afterwards fits.
void statmeta_contvariable(std::string& out, const Document& d, size_t k, const Variable& v) {
  const Table& t = d.t;
  line(out, "</variable>");
  for (size_t j = 0; j < t.content_info.size(); ++j) {
    const ContentInfo& r = t.content_info[j];
    const std::string name = r.content.value_or("");
    // Builds ids such as "var2_1" for the first content block of the second variable. The CALS
    // head and the axes refer to ids of this form.
    attr_line(out, "<variable variableId=\"var", std::to_string(k + 1) + "_" + std::to_string(j + 1), "\">");
    line(out, "<variablenamegrp>");
    lang_element(out, d, "variablename", name);
    line(out, "</variablenamegrp>");
    // The notes are held on the value and the units on the content block, so the value is looked
    // up by its text. A negative result means there is no such value, and the notes are then left
    // out.
    const int32_t i = find_value(v, name);
    if (i >= 0) {
      const Value& val = v.values[static_cast<size_t>(i)];
      concept_definition(out, d, val.valuenotex, val.valuenote);
    }
    if (r.units) {
      line(out, "<measurement>");
      line(out, "<measunitgrp>");
      lang_element(out, d, "measunit", *r.units);
      line(out, "</measunitgrp>");
      line(out, "</measurement>");
    }
    // The last block writes an empty line in place of the end tag, because write_statmeta supplies
    // that tag.
    line(out, j + 1 < t.content_info.size() ? "</variable>" : "");
  }
}

// The classification element has two possible reasons to exist, a domain or a note on some value,
// and must be opened and closed once in either case. The domain opens it up front; without a
// domain the first value note does.
void statmeta_variable(std::string& out, const Document& d, const Variable& v) {
  concept_definition(out, d, v.notex, v.note);
  bool first = true;
  if (v.domain) {
    line(out, "<classification>");
    line(out, "<refidgrp>");
    lang_element(out, d, "refid", *v.domain);
    line(out, "</refidgrp>");
  }
  for (const Value& val : v.values) {
    // For each value the forced notes (valuenotex) come before the ordinary ones, and each kind
    // that has text becomes its own classvalue block.
    for (int forced = 1; forced >= 0; --forced) {
      const TextList& pieces = forced ? val.valuenotex : val.valuenote;
      if (pieces.empty()) continue;
      // This has to be tested before class_value is called, as that call clears the flag.
      if (first && !v.domain) line(out, "<classification>");
      class_value(out, d, val, pieces, forced == 1, first);
    }
  }
  if (!first) line(out, "</classvalues>");
  // Mirrors the two ways of opening: either there was a domain, or at least one value note was
  // written.
  if (v.domain || !first) line(out, "</classification>");
  if (v.map) {
    line(out, "<figuregrp>");
    out += "<figure xml:lang=\"";
    append_xml_attr(out, d.language);
    out += "\">";
    out += kEol;
    element(out, "caption", *v.map);
    attr_line(out, "<graphic src=\"", *v.map, "\"/>");
    line(out, "</figure>");
    line(out, "</figuregrp>");
  }
}

}  // namespace

// Settles the choices that hold for the whole document. A language stated in the table wins over
// the argument, and a null argument gives an empty language.
Document::Document(const Table& table, int32_t doc_type, const char* lang, int32_t round)
    : t(table), type(doc_type) {
  language = table.language ? *table.language : lang ? lang : "";
  // The table's own rounding counts when it is 0 or 1; with any other value the argument decides.
  // A table with 0 therefore stays at 0 even when the caller passes 1.
  rounding = table.rounding == 0 || table.rounding == 1 ? table.rounding == 1 : round != 0;
  decimals = largest_precision(table);
}

// Accepts two layouts. "2005-03-14 09:30" has 16 characters and a dash at index 4, so the day is
// the first 10 characters and the time the 5 from index 11. "20050314 09:30" is put together as
// 2005-03-14 with the time taken from index 9. Reading through part keeps a short text from
// raising the exception that substr throws beyond the end.
DayTime day_and_time(const std::string& date) {
  DayTime dt;
  if (date.size() > 15 && date[4] == '-') {
    dt.day = part(date, 0, 10);
    dt.time = part(date, 11, 5);
  } else {
    dt.day = part(date, 0, 4) + "-" + part(date, 4, 2) + "-" + part(date, 6, 2);
    dt.time = part(date, 9, 5);
  }
  // Text of 13 characters or fewer is too short for a full time in either layout, so "20050314"
  // gives a day alone.
  if (date.size() <= 13) dt.time.clear();
  return dt;
}

// Writes the declaration, the optional document type and the title group. The root element is left
// open until the last line of run_xdfsave.
void write_prolog(std::string& out, const Document& d, bool doctype) {
  const Table& t = d.t;
  // The texts are written as the single bytes they are held in: a code page
  // that is no encoding name, or names a multi-byte encoding under which
  // those bytes would not be characters, is declared as ISO-8859-1 instead.
  std::string encoding = "ISO-8859-1";
  // The name is put into the declaration without escaping, so the character test also keeps quotes
  // and angle brackets out of it.
  if (t.codepage && is_encoding_name(*t.codepage)) {
    // Upper case makes the prefix tests independent of how the table spells the name, and this
    // form is also the one declared. "windows-1252" becomes WINDOWS-1252, while "utf-8" matches
    // the UTF prefix and leaves ISO-8859-1 in place.
    const std::string name = ansi_upper(*t.codepage);
    const bool multi_byte = name.rfind("UTF", 0) == 0 || name.rfind("UCS", 0) == 0 || name == "UNICODE";
    if (!multi_byte) encoding = name;
  }
  line(out, "<?xml version=\"1.0\" encoding=\"" + encoding + "\" ?>");
  if (doctype) {
    line(out, d.type == 1   ? "<!DOCTYPE statinfo_keys PUBLIC \"-//MERAN//DTD STATINFO_KEYS 1.0//EN\" \"statinfo_keys.dtd\">"
              : d.type == 2 ? "<!DOCTYPE statinfo_xdf PUBLIC \"-//MERAN//DTD STATINFO_XDF 1.0//EN\" \"statinfo_xdf.dtd\">"
                            : "<!DOCTYPE statinfo_cals PUBLIC \"-//MERAN//DTD STATINFO_CALS 1.0//EN\" \"statinfo_cals.dtd\">");
  }
  line(out, std::string("<") + root_of(d.type) + ">");
  line(out, "<tabletitlegrp tableIdRef=\"meta\">");
  attr_line(out, "<tabletitle xml:lang=\"", d.language, "\">");
  out += "<tablemaintitle>";
  for (size_t i = 0; i < t.title.size(); ++i) {
    // Title pieces are joined by one space, unlike the pieces of the description in
    // write_procmeta, which follow each other directly.
    if (i > 0) out += ' ';
    append_xml_text(out, t.title[i]);
  }
  line(out, "</tablemaintitle>");
  line(out, "</tabletitle>");
  line(out, "</tabletitlegrp>");
}

void write_date_block(std::string& out, const Document& d) {
  const Table& t = d.t;
  // The creation date governs the whole block: without it, a last update is not written here
  // either.
  if (!t.creation_date) return;
  line(out, "<date>");
  line(out, "<published>");
  day_time_lines(out, day_and_time(*t.creation_date), "");
  line(out, "</published>");
  // Needs at least one content block in the table, as front() on an empty list is undefined.
  // write_procmeta relies on the same.
  const ContentInfo& table_content = t.content_info.front();
  // A table with a contents variable has one update date per content, and write_dvvariable writes
  // those dates at the values.
  if (!t.contvariable && table_content.last_updated) {
    line(out, "<modified>");
    day_time_lines(out, day_and_time(*table_content.last_updated), "</modified>");
  }
  line(out, "</date>");
}

// Subject area, subject code and matrix are written even when the table lacks them, as empty
// texts. Info files and sources are left out when empty.
void write_docmeta(std::string& out, const Document& d) {
  const Table& t = d.t;
  line(out, "<docmeta>");
  lang_group(out, d, "subjectgrp", "subject", {t.subject_area.value_or("")});
  write_date_block(out, d);
  line(out, "<typegrp>");
  line(out, "<type>DORVEN</type>");
  line(out, "</typegrp>");
  line(out, "<language>");
  element(out, "main_language", d.language);
  line(out, "</language>");
  line(out, "<document_info>");
  attr_line(out, "<categories type=\"", t.subject_code.value_or(""), "\"/>");
  line(out, "</document_info>");
  line(out, "<identifier>");
  element(out, "documentnumber", t.matrix.value_or(""));
  line(out, "</identifier>");
  if (!t.infofile.empty()) lang_group(out, d, "resourcerelationgrp", "resourcerelation", t.infofile);
  if (!t.source.empty()) lang_group(out, d, "sourcegrp", "source", t.source);
  line(out, "</docmeta>");
}

// Writes the processing metadata of variable k (0-based here, 1-based in the ids). Most settings
// appear only when they differ from their default or are present, so a plain variable can end up
// as an element with few or no children.
void write_dvvariable(std::string& out, const Document& d, size_t k) {
  const Table& t = d.t;
  const Variable& v = t.variables[k];
  const std::string var = std::to_string(k + 1);
  line(out, "<dvvariable procmetaId=\"dvvar" + var + "\">");
  const bool contvariable = is_contvariable(t, v);
  if (contvariable) line(out, "<contvariable valid=\"yes\" />");
  if (v.doublecolumn == 1) line(out, "<doublecolumn valid=\"yes\" />");
  if (v.elimination_yes == 1) line(out, "<elimination valid=\"yes\" />");
  if (v.has_hierarchy) {
    line(out, "<hierarchy>");
    out += "<hierarchies>";
    for (size_t i = 0; i < v.hierarchy.size(); ++i) {
      const HierarchyLink& link = v.hierarchy[i];
      // The first link gives the root, and only its child is written. Each later link adds its
      // parent and child, so a root T followed by the link from T to A reads "T","T":"A".
      if (i > 0) {
        out += ",\"";
        append_xml_text(out, link.parent.value_or(""));
        out += "\":";
      }
      out += '"';
      append_xml_text(out, link.child);
      out += '"';
    }
    line(out, "</hierarchies>");
    number_line(out, "hierarchylevelsopen", "openlevels", v.hierarchy_levels_open);
    // The number of open levels is always written within a hierarchy, but the number of existing
    // levels only when it is above zero.
    if (v.hierarchy_levels > 0) number_line(out, "hierarchylevels", "existinglevels", v.hierarchy_levels);
    if (!v.hierarchy_names.empty()) {
      line(out, "<hierarchynamesgrp>");
      std::string names;
      for (size_t i = 0; i < v.hierarchy_names.size(); ++i)
        names += (i > 0 ? ",\"" : "\"") + v.hierarchy_names[i] + "\"";
      lang_element(out, d, "hierarchynames", names);
      line(out, "</hierarchynamesgrp>");
    }
    line(out, "</hierarchy>");
  }
  if (v.keys == 1 || v.keys == 2) line(out, v.keys == 1 ? "<keys valuesCodes=\"values\" />" : "<keys valuesCodes=\"codes\" />");
  if (!v.partitions.empty()) {
    line(out, "<partitionedgrp>");
    for (const PartitionEntry& p : v.partitions) {
      std::string attrs = " position=\"" + std::to_string(p.start) + "\"";
      // A length of zero stands for no length, and the attribute is then omitted.
      if (p.length != 0) attrs += " length=\"" + std::to_string(p.length) + "\"";
      lang_element(out, d, "partitioned", p.text, attrs);
    }
    line(out, "</partitionedgrp>");
  }
  if (v.prestext != 1) element(out, "prestext", std::to_string(v.prestext));
  // The frequency is the first character of the first time list's scale, and the element's text is
  // the variable's first value. Both lists must have an entry, since front() is called on each.
  if (v.is_time && !t.time_list.empty() && !v.values.empty()) {
    out += "<timeval frequency=\"";
    append_xml_attr(out, t.time_list.front().scale.substr(0, 1));
    out += "\">";
    append_xml_text(out, v.values.front().text);
    line(out, "</timeval>");
  }
  if (v.variable_type) element(out, "variabletype", *v.variable_type);
  for (size_t i = 0; i < v.values.size(); ++i) {
    const Value& val = v.values[i];
    const bool elimination = v.elimination_value == static_cast<int32_t>(i);
    const bool precise = val.precision > t.show_decimals;
    // Values of the contents variable get an element in any case, because the CALS head and the
    // axes refer to them by id. Values of other variables need one only for the elimination value
    // or for a precision above the decimals shown.
    if (!elimination && !precise && !contvariable) continue;
    line(out, "<dvvalue procmetaId=\"dvvar" + var + "dvval" + std::to_string(i + 1) + "\">");
    // Stays null for other variables and for a contents value that matches no content block; such
    // a value can still carry its elimination and precision lines.
    const ContentInfo* r = contvariable ? content_of(t, val.text) : nullptr;
    if (r) {
      if (!r->baseperiod.empty()) lang_group(out, d, "baseperiodgrp", "baseperiod", r->baseperiod);
      // A space means that no letter was given, here as for stockfa.
      if (r->cfprices != ' ') letter_line(out, "cfprices", r->cfprices);
      if (!r->contact.empty()) lang_group(out, d, "contactgrp", "contact", r->contact);
      // Written as yes or no for each matched content, with anything but 1 counting as no. The
      // table-level lines in write_procmeta are instead left out unless the setting is 0 or 1.
      valid_line(out, "dayadj", r->dayadj == 1);
    }
    if (elimination) line(out, "<elimination valid=\"yes\" />");
    if (r && r->last_updated) element(out, "lastupdated", *r->last_updated);
    if (precise) number_line(out, "precision", "number", val.precision);
    if (r) {
      if (!r->refperiod.empty()) lang_group(out, d, "refperiodgrp", "refperiod", r->refperiod);
      valid_line(out, "seasadj", r->seasadj == 1);
      if (r->stockfa != ' ') letter_line(out, "stockfa", r->stockfa);
    }
    line(out, "</dvvalue>");
  }
  line(out, "</dvvariable>");
}

// Writes the table's settings and then those of each variable. The settings that belong to a
// content (base period, prices, contact, adjustments and the like) are taken from the first block,
// and only when there is no contents variable; otherwise write_dvvariable writes them at the
// values.
void write_procmeta(std::string& out, const Document& d) {
  const Table& t = d.t;
  const ContentInfo& c = t.content_info.front();
  const bool table_content = !t.contvariable;
  line(out, "<procmeta>");
  line(out, "<dvmeta>");
  if (t.aggreg_allowed == 0) line(out, "<aggregallowed valid=\"no\" />");
  if (t.autopen == 1) line(out, "<autopen open=\"yes\" />");
  element(out, "dorvenversion", t.dorven_version.value_or("2005"));
  if (table_content && !c.baseperiod.empty()) lang_group(out, d, "baseperiodgrp", "baseperiod", c.baseperiod);
  if (table_content && c.cfprices != ' ') letter_line(out, "cfprices", c.cfprices);
  line(out, "<charset>ANSI</charset>");
  if (t.confidential) element(out, "confidential", *t.confidential);
  if (table_content && !c.contact.empty()) lang_group(out, d, "contactgrp", "contact", c.contact);
  if (t.contents) lang_group(out, d, "contentsgrp", "contents", {*t.contents});
  // Any value other than 0 and 1 means the table does not say, and no line is written. A stated 0
  // does appear, as valid="no".
  if (t.copyrighted == 1 || t.copyrighted == 0) valid_line(out, "copyright", t.copyrighted == 1);
  if (!t.database.empty()) lang_group(out, d, "databasegrp", "database", t.database);
  if (table_content && (c.dayadj == 1 || c.dayadj == 0)) valid_line(out, "dayadj", c.dayadj == 1);
  number_line(out, "decimals", "number", t.decimals);
  if (t.default_graph != 0) element(out, "defaultgraph", std::to_string(t.default_graph));
  if (t.description_default == 1 && !t.description.empty()) line(out, "<descriptiondefault valid=\"yes\" />");
  if (!t.description.empty()) {
    line(out, "<descriptiongrp>");
    attr_line(out, "<description xml:lang=\"", d.language, "\">");
    for (const std::string& p : t.description) append_xml_text(out, p);
    line(out, "</description>");
    line(out, "</descriptiongrp>");
  }
  if (t.directory_path) element(out, "directorypath", *t.directory_path);
  if (!t.info.empty()) lang_group(out, d, "infogrp", "info", t.info);
  if (t.next_update) element(out, "nextupdate", *t.next_update);
  // This array and kTypes run in parallel, so entry i of one names the type of entry i of the
  // other. A new symbol has to be added to both at the same place, and the loop bound of 8 raised.
  const Text* symbols[] = {&t.datasymbol1, &t.datasymbol2, &t.datasymbol3,    &t.datasymbol4,
                           &t.datasymbol5, &t.datasymbol6, &t.datasymbol_sum, &t.datasymbol_nil};
  static const char* const kTypes[] = {"1", "2", "3", "4", "5", "6", "sum", "nil"};
  bool npm = t.datanote_sum.has_value() || !t.datanotecell_texts.empty();
  for (const Text* s : symbols) npm = npm || s->has_value();
  if (npm) {
    line(out, "<npm>");
    for (size_t i = 0; i < 8; ++i) {
      if (!symbols[i]->has_value()) continue;
      lang_element(out, d, "datasymbol", **symbols[i], std::string(" type=\"") + kTypes[i] + "\"");
    }
    if (t.datanote_sum) lang_element(out, d, "datanotesum", *t.datanote_sum);
    line(out, "</npm>");
  }
  if (t.dv_server) element(out, "dvserver", *t.dv_server);
  if (table_content && !c.refperiod.empty()) lang_group(out, d, "refperiodgrp", "refperiod", c.refperiod);
  if (table_content && (c.seasadj == 1 || c.seasadj == 0)) valid_line(out, "seasadj", c.seasadj == 1);
  number_line(out, "showdecimals", "number", t.show_decimals);
  if (table_content && c.stockfa != ' ') letter_line(out, "stockfa", c.stockfa);
  if (t.survey) lang_group(out, d, "surveygrp", "survey", {*t.survey});
  if (t.update_frequency) element(out, "updatefrequency", *t.update_frequency);
  for (size_t k = 0; k < t.variables.size(); ++k) write_dvvariable(out, d, k);
  line(out, "</dvmeta>");
  line(out, "</procmeta>");
}

void write_statmeta(std::string& out, const Document& d) {
  const Table& t = d.t;
  line(out, "<statmeta>");
  for (size_t k = 0; k < t.variables.size(); ++k) {
    const Variable& v = t.variables[k];
    line(out, "<variable variableId=\"var" + std::to_string(k + 1) + "\">");
    line(out, "<variablenamegrp>");
    lang_element(out, d, "variablename", xml_variable_name(v));
    line(out, "</variablenamegrp>");
    // Both branches end with a variable element open: the ordinary one leaves the element above
    // open, and the contents one leaves its last replacement open. The single end tag below serves
    // both.
    if (is_contvariable(t, v)) {
      statmeta_contvariable(out, d, k, v);
    } else {
      statmeta_variable(out, d, v);
    }
    line(out, "</variable>");
  }
  line(out, "</statmeta>");
}

// The id "meta" is the target of the tableIdRef in the title group written by write_prolog.
void write_tablemeta(std::string& out, const Document& d) {
  const Table& t = d.t;
  line(out, "<tablemeta tableId=\"meta\">");
  if (!t.notex.empty()) {
    line(out, "<notegrp forcedNote=\"yes\">");
    lang_element(out, d, "note", t.notex);
    line(out, "</notegrp>");
  }
  if (!t.note.empty()) {
    out += "<notegrp forcedNote=\"no\">";
    lang_element(out, d, "note", t.note);
    line(out, "</notegrp>");
  }
  // With a contents variable the units differ by content and are written as measurements in the
  // statistical metadata. Otherwise the element is written even when the table has no units, with
  // an empty text.
  if (!t.contvariable) lang_group(out, d, "tableunitsgrp", "tableunits", {t.units.value_or("")});
  line(out, "</tablemeta>");
}

}  // namespace dv::statinfo

namespace dv {

namespace {

constexpr size_t kFlushAt = size_t{1} << 16;

// Reads the metadata before the output is opened, so an unreadable input never touches the output.
// From then on text gathers in one string that is passed to the stream in large pieces. The output
// is committed at the very end, and each earlier return leaves it uncommitted.
int32_t run_xdfsave(const char* infile, const char* outfile, int32_t type, const char* language, int32_t rounding,
                    int32_t inc_dtd) {
  using namespace statinfo;
  if (!infile || !outfile) return export_code::kCannotOpen;
  InStream in;
  if (!in.open(infile)) return export_code::kCannotOpen;
  Table t;
  if (int32_t rc = metain(in, t); rc != 0) return rc;
  compute_cell_count(t);
  const Document d(t, type, language, rounding);
  bool have_cells = false;
  if (d.keys()) {
    // Only the keys document needs the cells in memory, as it looks at them by position. A table
    // too large for that is not an error: the document is still written, with no cells in its data
    // element. Other failures end the run.
    const int32_t rc = read_dv_data(t, in);
    if (rc != 0 && rc != kCellsTooLarge) return rc;
    have_cells = rc == 0;
  }

  PendingOutput output(outfile);
  if (!output.open(OutStream::Mode::Binary)) return export_code::kCannotOpen;
  OutStream& os = output.stream();
  std::string out;
  write_prolog(out, d, inc_dtd == 1);
  write_docmeta(out, d);
  write_procmeta(out, d);
  if (d.cals()) {
    write_cals_head(out, d);
    DataTokenReader data(in, t);
    // The body takes its cells from the input as it goes, and the stream lets it pass on finished
    // rows, so neither the cells nor the whole document has to fit in memory.
    write_cals_body(out, d, data, &os);
    // The body fills up rows when the tokens run out and reports nothing itself, so this call is
    // where a data error comes to light. It must come before the elements are closed and the
    // output committed.
    if (int32_t rc = data.finish(); rc != kOk) return rc;
    line(out, "</tbody>");
    line(out, "</tgroup>");
    write_cals_footnotes(out, d);
    line(out, "</statdata>");
  }
  write_statmeta(out, d);
  write_tablemeta(out, d);
  if (!d.cals()) {
    write_axes(out, d);
    write_cell_notes(out, d);
    line(out, "<data>");
    if (d.keys()) {
      const int64_t n = have_cells ? static_cast<int64_t>(t.cells.size()) : 0;
      for (int64_t pos = 0; pos < n; ++pos) {
        const double v = t.cells[static_cast<size_t>(pos)];
        // Cells equal to zero are left out. The ids of the others are derived from the position,
        // so gaps do not shift them.
        if (v == 0) continue;
        write_keyed_cell(out, d, pos, v);
        if (out.size() >= kFlushAt) {
          os.write(out);
          out.clear();
        }
      }
    } else {
      // The tokens are copied without XML escaping, which the CDATA section allows for characters
      // such as "<" and "&".
      line(out, "<![CDATA[");
      if (int32_t rc = copy_data_tokens(in, t, out, os, heading_cell_count(t)); rc != kOk) return rc;
      out += "]]>";
    }
    out += kEol;
    line(out, "</data>");
    line(out, "</array>");
    line(out, d.keys() ? "</statkeys>" : "</xdf>");
    line(out, "</statdata>");
  }
  // Must name the same element as root_of did in the prolog, or the document is not well-formed.
  line(out, std::string("</") + (type == 1 ? "statinfo_keys" : type == 2 ? "statinfo_xdf" : "statinfo_cals") + ">");
  // Sends what is left since the last flush. The writes are not checked one by one; the result of
  // commit decides between success and kWriteFailed.
  os.write(out);
  return output.commit() ? kOk : export_code::kWriteFailed;
}

}  // namespace

}  // namespace dv

extern "C" int32_t xdfsave(const char* infile, const char* outfile, int32_t type, const char* language,
                           int32_t rounding, int32_t inc_dtd) {
  // Compared before anything is opened, since the input is still being read while the output is
  // written.
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  try {
    // No exception may cross the C interface, so whatever is thrown below is turned into the
    // out-of-memory code, whatever its cause.
    return dv::run_xdfsave(infile, outfile, type, language, rounding, inc_dtd);
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}
