// The XML cube: reads the table (with its cells in the non-zero cells mode),
// then writes the metadata, the dimensions, the cell notes and the data in
// one pass.
#include "export/xml_cube.h"

#include <cstring>

#include "export/export_codes.h"
#include "export/rewrap.h"
#include "export/xml_escape.h"
#include "model/data_section.h"
#include "model/reader.h"
#include "platform/numbers.h"
#include "platform/pending_output.h"

namespace dv {

namespace {

// Writes a DV table as one XML document, with its data either copied token by token into a CDATA
// section or, in mode 1, given as one element per non-zero cell. xmlsave guards run_xmlsave, which
// reads the metadata and then lets the writers in xml_cube append to one shared string. The data
// loops hand that string to the output stream when it grows large and the rest follows at the end,
// so the order of calls is the order of the document. Dimensions are numbered by their position in
// the table, and cells and cell notes refer to them by that number.
constexpr const char* kEol = "\r\n";
// Width of the lines of a cell note.
constexpr int kCellNoteWidth = 60;
// A copied line is broken after the token that takes it past this length.
constexpr int64_t kMaxCopiedLine = 32730;
// Collected output is handed to the stream when it grows beyond this.
constexpr size_t kFlushAt = size_t{1} << 16;

// "<tag>" escaped text "</tag>" and a line end.
void element(std::string& out, const char* tag, std::string_view text) {
  out += '<';
  out += tag;
  out += '>';
  append_xml_text(out, text);
  out += "</";
  out += tag;
  out += '>';
  out += kEol;
}

// The same for a text of pieces written one after the other.
void element(std::string& out, const char* tag, const TextList& pieces) {
  out += '<';
  out += tag;
  out += '>';
  for (const std::string& p : pieces) append_xml_text(out, p);
  out += "</";
  out += tag;
  out += '>';
  out += kEol;
}

// The text is not escaped, so it must be finished markup; texts from the table go through element
// or note instead.
void line(std::string& out, std::string_view text) {
  out += text;
  out += kEol;
}

// An empty list writes no element, so callers need no check of their own. The pieces are joined
// without a separator, and only they are escaped: tag and type must be plain literals.
void note(std::string& out, const char* tag, const char* type, const TextList& pieces) {
  if (pieces.empty()) return;
  out += '<';
  out += tag;
  out += " type=\"";
  out += type;
  out += "\">";
  for (const std::string& p : pieces) append_xml_text(out, p);
  out += "</";
  out += tag;
  out += '>';
  out += kEol;
}

// Matches on the text of a value, not its code, and the first matching record wins. The pointer
// leads into t.content_info and holds only while that list is unchanged; it is null when no record
// matches.
const ContentInfo* content_of(const Table& t, const std::string& text) {
  for (const ContentInfo& c : t.content_info)
    if (c.content && *c.content == text) return &c;
  return nullptr;
}

bool is_contvariable(const Table& t, const Variable& v) { return t.contvariable && v.name && *v.name == *t.contvariable; }

// " d<k>=\"code\"" for every variable, from the value positions `refs` gives.
template <typename Ref>
void append_cell_keys(std::string& out, const Table& t, Ref ref, bool leading_blank) {
  for (size_t k = 0; k < t.variables.size(); ++k) {
    const Variable& v = t.variables[k];
    if (leading_blank || k > 0) out += ' ';
    out += 'd';
    // Counted from 1, as in the code attribute that write_dimension gives the same variable; the
    // two must stay in step.
    out += std::to_string(k + 1);
    out += "=\"";
    const ValueRef r = ref(v);
    // A position that names no value, kAnyValue included, is written as "*", which also keeps the
    // index below within the values.
    if (r == kAnyValue || r < 0 || static_cast<size_t>(r) >= v.values.size()) {
      out += '*';
    } else {
      append_xml_attr(out, code_or_text(v.values[static_cast<size_t>(r)]));
    }
    out += '"';
  }
}


// Appends a token inside a CDATA section: XML control characters become "?"
// and "]]>" is split across two sections.
void append_cdata(std::string& out, std::string_view token) {
  for (size_t i = 0; i < token.size(); ++i) {
    const char c = token[i];
    const auto u = static_cast<unsigned char>(c);
    // XML 1.0 allows only tab, line feed and carriage return below 0x20. The comparison uses the
    // unsigned byte because bytes from 0x80 up could be negative as char and would then be
    // replaced too.
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      out += '?';
    } else if (c == '>' && i >= 2 && token[i - 1] == ']' && token[i - 2] == ']') {
      out += "]]><![CDATA[>";
    } else {
      out += c;
    }
  }
}

}  // namespace

// Returns a reference, so the fallback for an unnamed variable has to be static; otherwise the
// reference lives as long as the name in v.
const std::string& xml_variable_name(const Variable& v) {
  static const std::string kSort = "$$SORT";
  return v.name ? *v.name : kSort;
}

// Returns null for an ordinary number, which the caller then formats itself. Data symbols are held
// as special values: a tiny positive one stands for "-", and huge negative ones near -1e19, -1e20
// and so on to -1e25 stand for one to seven dots.
const char* xml_symbol_text(double value) {
  static const char* const kDots[] = {".", "..", "...", "....", ".....", "......", "......."};
  if (value > 0 && value < 1e-24) return "-";
  if (value >= -9e17) return nullptr;
  // Each band surrounds a power of ten, so a value that is slightly off still matches. For -1e20
  // the first band (-1.1e19 to -9e18) fails, both limits grow tenfold, and the second (-1.1e20 to
  // -9e19) gives "..". A value between two bands yields null.
  double low = -1.1e19, high = -9e18;  // the band of k = 1
  for (const char* dots : kDots) {
    if (value > low && value <= high) return dots;
    low *= 10;
    high *= 10;
  }
  return nullptr;
}

// Copies the data without storing cells, so memory use does not grow with the table. The stream
// must stand at the data, as metain leaves it. Text already in out is flushed ahead of the tokens,
// and what remains in out on return is the caller's to write.
int32_t copy_data_tokens(InStream& in, const Table& t, std::string& out, OutStream& sink, int64_t columns) {
  DataTokens tokens(in, t);
  int64_t line_length = 0, in_line = 0;
  std::string_view token;
  int c;
  while (tokens.next(token, c)) {
    if (token.size() >= 2 && token[0] == '"' && token[1] == '"') {
      // Drops one quote at each end of a token that starts with a doubled quote: a token of two
      // quotes, a dot and two quotes keeps one quote on each side of the dot.
      append_cdata(out, token.substr(1, token.size() - 2));
      out += ' ';
    } else {
      append_cdata(out, token);
      // Comma, semicolon and blank all become one blank, while a tab stays a tab; after other
      // characters nothing is added.
      if (c == ',' || c == ';' || c == ' ') out += ' ';
      if (c == '\t') out += '\t';
    }
    line_length += static_cast<int64_t>(token.size()) + 1;
    // A line ends after `columns` tokens or earlier when it gets too long, and both counts
    // restart. With `columns` of 1 or less every token gets its own line.
    if (line_length > kMaxCopiedLine || ++in_line >= columns) {
      out += kEol;
      line_length = in_line = 0;
    }
    if (out.size() >= kFlushAt) {
      sink.write(out);
      out.clear();
    }
  }
  return tokens.finish();
}

namespace xml_cube {

// Opens the cube and metadata elements, which run_xmlsave closes after the dimensions and cell
// notes. Subject, matrix, units and the decimals are written even when their text is empty; the
// other optional items are left out.
void write_metadata_head(std::string& out, const Table& t) {
  line(out, "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>");
  line(out, "<cube>");
  line(out, "<metadata>");
  line(out, "<charset>ANSI</charset>");
  line(out, "<dorven-version>2004</dorven-version>");
  if (t.language) element(out, "language", *t.language);
  if (t.creation_date) element(out, "creation-date", *t.creation_date);
  out += "<subject code=\"";
  append_xml_attr(out, t.subject_code.value_or(""));
  out += "\">";
  append_xml_text(out, t.subject_area.value_or(""));
  out += "</subject>";
  out += kEol;
  element(out, "matrix", t.matrix.value_or(""));
  if (!t.description.empty()) element(out, "description", t.description);
  out += "<title>";
  for (size_t i = 0; i < t.title.size(); ++i) {
    if (i > 0) out += ' ';
    append_xml_text(out, t.title[i]);
  }
  out += "</title>";
  out += kEol;
  if (t.contents) element(out, "contents", *t.contents);
  line(out, t.aggreg_allowed == 0 ? "<aggregallowed>NO</aggregallowed>" : "<aggregallowed>YES</aggregallowed>");
  if (t.autopen == 1) line(out, "<autopen>YES</autopen>");
  if (t.description_default == 1 && !t.description.empty())
    line(out, "<descriptiondefault>YES</descriptiondefault>");
  element(out, "units", t.units.value_or(""));
  element(out, "decimals", std::to_string(t.decimals));
  element(out, "showdecimals", std::to_string(t.show_decimals));
  if (t.confidential) element(out, "confidential", *t.confidential);
  if (!t.source.empty()) element(out, "source", t.source);
  if (t.copyrighted == 1) line(out, "<copyright>YES</copyright>");
  if (t.copyrighted == 0) line(out, "<copyright>NO</copyright>");
  if (!t.database.empty()) element(out, "database", t.database);
  if (!t.infofile.empty()) element(out, "infofile", t.infofile);
}

// Used for the whole table or inside one value of the content variable. Units are written only in
// a value, since the head already carries those of the table. A blank in stockfa or cfprices means
// not set.
void write_content_block(std::string& out, const ContentInfo& c, bool in_value) {
  if (c.last_updated) element(out, "last-updated", *c.last_updated);
  if (c.stockfa != ' ') element(out, "stockfa", std::string_view(&c.stockfa, 1));
  if (c.cfprices != ' ') element(out, "cfprices", std::string_view(&c.cfprices, 1));
  if (c.dayadj == 1) line(out, "<dayadj>YES</dayadj>");
  if (c.seasadj == 1) line(out, "<seasadj>YES</seasadj>");
  if (in_value && c.units) element(out, "units", *c.units);
  if (!c.contact.empty()) element(out, "contact", c.contact);
  if (!c.refperiod.empty()) element(out, "refperiod", c.refperiod);
  if (!c.baseperiod.empty()) element(out, "baseperiod", c.baseperiod);
}

void write_table_notes(std::string& out, const Table& t) {
  note(out, "note", "mandatory", t.notex);
  note(out, "note", "optional", t.note);
}

void write_dimension(std::string& out, const Table& t, size_t k) {
  const Variable& v = t.variables[k];
  const bool heading = t.first_heading >= 0 && static_cast<int32_t>(k) >= t.first_heading;
  // Order counts separately within stub and heading. With first_heading 2, the variable at k = 3
  // is d4 with heading order 2, and the one at k = 1 is d2 with stub order 2. A negative
  // first_heading puts every variable in the stub.
  const size_t order = heading ? k - static_cast<size_t>(t.first_heading) + 1 : k + 1;
  out += "<dimension code=\"d";
  out += std::to_string(k + 1);
  out += heading ? "\" place=\"heading\" order=\"" : "\" place=\"stub\" order=\"";
  out += std::to_string(order);
  out += "\">";
  out += kEol;
  element(out, "name", xml_variable_name(v));
  // At most one type is written, and the first match wins: a named time variable that also has a
  // map is written as time if the table has a time list.
  if (!v.name) {
    line(out, "<dimtype>unit</dimtype>");
  } else if (v.is_time && !t.time_list.empty()) {
    line(out, "<dimtype>time</dimtype>");
    element(out, "frequency", t.time_list.front().scale);
  } else if (v.map) {
    line(out, "<dimtype>geo</dimtype>");
    element(out, "map", *v.map);
  } else if (is_contvariable(t, v)) {
    line(out, "<dimtype>contents</dimtype>");
  }
  if (v.doublecolumn == 1) line(out, "<doublecolumn>YES</doublecolumn>");
  if (v.prestext != 1) element(out, "prestext", std::to_string(v.prestext));
  if (v.domain) element(out, "domain", *v.domain);
  if (!v.partitions.empty()) {
    line(out, "<partitioned>");
    for (size_t i = 0; i < v.partitions.size(); ++i) {
      const PartitionEntry& p = v.partitions[i];
      out += "<part no=\"" + std::to_string(i + 1) + "\" start=\"" + std::to_string(p.start) + "\">";
      out += kEol;
      element(out, "name", p.text);
      if (p.length != 0) element(out, "partlength", std::to_string(p.length));
      line(out, "</part>");
    }
    line(out, "</partitioned>");
  }
  if (v.elimination_value >= 0 && static_cast<size_t>(v.elimination_value) < v.values.size())
    element(out, "elimination", v.values[static_cast<size_t>(v.elimination_value)].text);
  if (v.elimination_yes == 1) line(out, "<elimination>YES</elimination>");
  note(out, "note", "mandatory", v.notex);
  note(out, "note", "optional", v.note);
  line(out, "<values>");
  for (const Value& val : v.values) {
    out += "<value code=\"";
    append_xml_attr(out, code_or_text(val));
    out += "\">";
    out += kEol;
    element(out, "name", val.text);
    // Written only when the value needs more decimals than the table shows.
    if (val.precision > t.show_decimals) element(out, "precision", std::to_string(val.precision));
    if (t.contvariable) {
      if (const ContentInfo* c = content_of(t, val.text)) write_content_block(out, *c, true);
    }
    note(out, "valuenote", "mandatory", val.valuenotex);
    note(out, "valuenote", "optional", val.valuenote);
    line(out, "</value>");
  }
  line(out, "</values>");
  line(out, "</dimension>");
}

void write_cell_notes(std::string& out, const Table& t) {
  const auto notes = [&](const TextList& texts, std::vector<ValueRef> Variable::*refs, const char* type) {
    for (size_t j = 0; j < texts.size(); ++j) {
      out += "<cellnote type=\"";
      out += type;
      out += '"';
      // Entry j of each variable's refs belongs to note j. A variable whose list is shorter gets
      // "*", so the note is not tied to one of its values.
      append_cell_keys(
          out, t, [&](const Variable& v) { return j < (v.*refs).size() ? (v.*refs)[j] : kAnyValue; }, true);
      out += '>';
      out += kEol;
      for (const std::string& l : rewrap_text({texts[j]}, kCellNoteWidth, true)) {
        append_xml_text(out, l);
        out += kEol;
      }
      line(out, "</cellnote>");
    }
  };
  notes(t.cellnotex_texts, &Variable::cellnotex_refs, "mandatory");
  notes(t.cellnote_texts, &Variable::cellnote_refs, "optional");
}

void write_cell(std::string& out, const Table& t, int64_t position, double value, int32_t decimals) {
  out += "<cell";
  append_cell_keys(
      out, t,
      [&](const Variable& v) {
        // Recovers each variable's value from the cell's position. With 3 and 4 values and strides
        // 4 and 1, position 6 gives 6 / 4 % 3 = 1 and 6 / 1 % 4 = 2, the second and third value.
        // Strides and value counts must not be zero.
        return static_cast<ValueRef>((position / v.stride) % static_cast<int64_t>(v.values.size()));
      },
      true);
  out += '>';
  if (const char* symbol = xml_symbol_text(value)) {
    out += '"';
    out += symbol;
    out += '"';
  } else {
    // A large double in fixed notation has up to 309 digits before the point, so the buffer must
    // stay well above that.
    char buf[400];
    out.append(buf, format_fixed(buf, value, decimals));
  }
  out += "</cell>";
  out += kEol;
}

}  // namespace xml_cube

namespace {

int32_t run_xmlsave(const char* infile, const char* outfile, int32_t mode) {
  if (!infile || !outfile) return export_code::kCannotOpen;
  InStream in;
  if (!in.open(infile)) return export_code::kCannotOpen;
  Table t;
  if (int32_t rc = metain(in, t); rc != 0) return rc;
  compute_cell_count(t);
  const bool nonzero = mode == 1;
  bool have_cells = false;
  if (nonzero) {
    const int32_t rc = read_dv_data(t, in);
    if (rc != 0 && rc != kCellsTooLarge) return rc;
    have_cells = rc == 0;
  }

  // Opened only after the metadata, and in mode 1 the cells, have been read, so an input error up
  // to here returns before any output is opened.
  PendingOutput output(outfile);
  if (!output.open(OutStream::Mode::Binary)) return export_code::kCannotOpen;
  OutStream& os = output.stream();
  std::string out;
  xml_cube::write_metadata_head(out, t);
  // With a content variable these items stand in its values instead. Without one, content_info
  // must hold at least one record.
  if (!t.contvariable) xml_cube::write_content_block(out, t.content_info.front(), false);
  xml_cube::write_table_notes(out, t);
  line(out, "<dimensions>");
  for (size_t k = 0; k < t.variables.size(); ++k) xml_cube::write_dimension(out, t, k);
  line(out, "</dimensions>");
  xml_cube::write_cell_notes(out, t);
  // Tells readers what a missing cell means, since the loop below leaves zeros out.
  if (nonzero) line(out, "<datadefault>0</datadefault>");
  line(out, "</metadata>");
  line(out, "<data>");
  if (nonzero) {
    const int32_t decimals = clamp_decimals(largest_precision(t));
    const int64_t n = have_cells ? static_cast<int64_t>(t.cells.size()) : 0;
    for (int64_t pos = 0; pos < n; ++pos) {
      const double v = t.cells[static_cast<size_t>(pos)];
      if (v == 0) continue;
      xml_cube::write_cell(out, t, pos, v, decimals);
      if (out.size() >= kFlushAt) {
        os.write(out);
        out.clear();
      }
    }
  } else {
    out += "<![CDATA[";
    // Continues on the stream where metain stopped. An error in the data returns without reaching
    // commit.
    if (int32_t rc = copy_data_tokens(in, t, out, os, heading_cell_count(t)); rc != kOk) return rc;
    out += "]]>";
  }
  line(out, "</data>");
  line(out, "</cube>");
  os.write(out);
  // Success is decided here: a commit that fails is reported as a write error.
  return output.commit() ? kOk : export_code::kWriteFailed;
}

}  // namespace

}  // namespace dv

extern "C" int32_t xmlsave(const char* infile, const char* outfile, int32_t mode) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  try {
    return dv::run_xmlsave(infile, outfile, mode);
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}
