// The data parts of the statinfo documents: the CALS table (colspec
// lines, header rows built from the heading variables, body rows
// walked over the stub variables, footnotes), and the axes, cell notes and
// keyed cells of the keys and xdf documents.
#include "export/cell_decimals.h"
#include "export/number_text.h"
#include "export/rewrap.h"
#include "export/statinfo_xml_internal.h"
#include "export/xml_cube.h"
#include "platform/numbers.h"

namespace dv::statinfo {

namespace {

// Cell notes of the cellnotex and cellnote lists are broken to this width by rewrap_text. Data
// notes on cells skip that step and keep their text as it is.
constexpr int kCellNoteWidth = 60;
// Size in bytes (65536) at which the text built so far goes to the sink. It is tested after a
// finished row, so the buffer can pass it by the length of that row.
constexpr size_t kFlushAt = size_t{1} << 16;

std::string num(int64_t n) { return std::to_string(n); }

// "<para xml:lang=\"L\">" text "</para>" without a line end.
void para(std::string& out, const Document& d, std::string_view text) {
  // The language goes through attribute escaping and the text through element escaping. No line
  // end is added because variable_ref may have to follow inside the same entry.
  out += "<para xml:lang=\"";
  append_xml_attr(out, d.language);
  out += "\">";
  append_xml_text(out, text);
  out += "</para>";
}

// The metadata reference of variable k (1-based) inside a header entry.
void variable_ref(std::string& out, int64_t k) {
  // The two ids pair up with those written elsewhere: "var" plus k is the variableId from
  // write_statmeta, and "dvvar" plus k is the procmetaId from write_dvvariable. Changing the
  // numbering in one place breaks the links.
  out += "<metadataref linkend=\"var" + num(k) + "\" procmetaIdRef=\"dvvar" + num(k) + "\">*</metadataref>";
}

// A header entry naming heading variable k (1-based) over columns b to z.
void spanning_name_entry(std::string& out, const Document& d, int64_t k, int64_t b, int64_t z) {
  // Column names are the 1-based numbers given in the colspec lines, so b and z must lie within
  // the columns declared by write_cals_head.
  out += "<entry colname=\"" + num(b) + "\" namest=\"" + num(b) + "\" nameend=\"" + num(z) + "\">";
  para(out, d, xml_variable_name(d.t.variables[static_cast<size_t>(k - 1)]));
  variable_ref(out, k);
  line(out, "</entry>");
}

// The CALS body: rows walked over the stub variables, cells read in data
// order. After the data section has ended, every row gets one empty entry.
class CalsBody {
 public:
  // The output, document and reader are kept by reference and must outlive this object. The sink
  // may be null; the whole body then stays in the output string.
  CalsBody(std::string& out, const Document& d, DataTokenReader& data, OutStream* sink)
      : out_(out), d_(d), data_(data), sink_(sink), decimals_(d.t) {
    stub_ = stub_count(d.t);
    columns_ = heading_cell_count(d.t);
    style_ = {d.decimals, false, d.rounding};
  }

  // Without stub variables the body is a single row holding the cells alone. Otherwise the
  // recursion starts at the first stub variable and calls cells() once for each innermost value.
  void write() {
    if (stub_ == 0) {
      line(out_, "<row>");
      cells();
      line(out_, "</row>");
      return;
    }
    walk(0);
  }

 private:
  // Depth-first walk in which a value of an outer variable shares its row with the first value of
  // each level below it. A row is therefore opened at level 0 or for a later value (j > 0), and
  // closed after the cells of the innermost value. With stub variables of 2 and 3 values, the
  // first outer value opens row 1, inner values 2 and 3 open rows 2 and 3, and the second outer
  // value opens row 4, giving 6 rows.
  void walk(int32_t level) {
    const Variable& v = d_.t.variables[static_cast<size_t>(level)];
    const bool last = level == stub_ - 1;
    for (size_t j = 0; j < v.values.size(); ++j) {
      if (!last) {
        if (level == 0 || j > 0) line(out_, "<row>");
        out_ += "<entry morerows=\"" + num(cell_count_from(d_.t, level + 1) - 1) + "\">";
        para(out_, d_, v.values[j].text);
        line(out_, "</entry>");
        walk(level + 1);
        continue;
      }
      // The first innermost value continues the row its parent opened. With a single stub variable
      // there is no parent, so it has to open the row itself.
      if (j > 0 || stub_ == 1) line(out_, "<row>");
      out_ += "<entry>";
      para(out_, d_, v.values[j].text);
      line(out_, "</entry>");
      cells();
      line(out_, "</row>");
      // The buffer also holds whatever the caller had put in it before the body, so writing it out
      // whole and then clearing it keeps the document in order.
      if (sink_ && out_.size() >= kFlushAt) {
        sink_->write(out_);
        out_.clear();
      }
    }
  }

  // The data entries of one row.
  void cells() {
    for (int64_t c = 0; c < columns_; ++c) {
      // The flag stops further reads once the tokens have run out. A row that is cut short keeps
      // the cells already written, gets one empty entry and ends there.
      if (ended_ || !data_.next(token_)) {
        ended_ = true;
        line(out_, "<entry></entry>");
        return;
      }
      out_ += "<entry>";
      // A token starting with a quote is a symbol and not a number. The leading quote and, if
      // present, one trailing quote are removed, so "..." in quotes is written as three bare dots.
      if (token_[0] == '"') {
        std::string_view symbol(token_);
        symbol.remove_prefix(1);
        if (!symbol.empty() && symbol.back() == '"') symbol.remove_suffix(1);
        append_xml_text(out_, symbol);
      } else {
        char buf[kNumberTextBufSize];
        const int64_t pos = position_;
        const size_t n = number_text(buf, parse_number(token_), decimals_.decimals_at(pos), style_);
        out_.append(buf, n);
      }
      // Symbols advance the position as well as numbers. It is the cell's index in data order, and
      // decimals_at would pick the decimals of another cell if symbols were not counted.
      ++position_;
      line(out_, "</entry>");
    }
  }

  std::string& out_;
  const Document& d_;
  DataTokenReader& data_;
  OutStream* sink_;
  CellDecimals decimals_;
  NumberStyle style_;
  int32_t stub_ = 0;
  int64_t columns_ = 1;
  int64_t position_ = 0;
  bool ended_ = false;
  std::string token_;
};

// One cell note: its location and its note group.
void cell_note(std::string& out, const Document& d, const std::vector<ValueRef> Variable::*refs, size_t j,
               std::string_view group, const std::string& text, bool rewrap) {
  out += "<location>";
  for (size_t k = 0; k < d.t.variables.size(); ++k) {
    // The member pointer selects which of a variable's reference lists is read, so one routine
    // serves the three kinds of note. Note j takes entry j of that list, and a variable whose list
    // is shorter counts as kAnyValue.
    const auto& r = d.t.variables[k].*refs;
    const ValueRef ref = j < r.size() ? r[j] : kAnyValue;
    if (k > 0) out += ' ';
    // References are 0-based in the table and 1-based in the document; a negative one becomes "*".
    // Each is followed by a space and, after the first variable, also preceded by one, so
    // references 0 and kAnyValue give "1", two spaces, "*" and a final space.
    out += ref < 0 ? std::string("*") : num(ref + 1);
    out += ' ';
  }
  line(out, "</location>");
  line(out, group);
  out += "<note xml:lang=\"";
  append_xml_attr(out, d.language);
  out += "\">";
  if (rewrap) {
    // The wrapped pieces are escaped one at a time and written back to back; nothing is added
    // between them here.
    for (const std::string& l : rewrap_text({text}, kCellNoteWidth, true)) append_xml_text(out, l);
  } else {
    append_xml_text(out, text);
  }
  line(out, "</note>");
  line(out, "</notegrp>");
}

}  // namespace

// Writes two header rows for each heading variable, one with its name and one with its values,
// beside stub names that span them all. Two heading variables give rows with hierarchylevel 0 to 3
// and morerows="3" on the stub entries. The statdata and tgroup elements stay open, and
// run_xdfsave closes them after the body and the footnotes.
void write_cals_head(std::string& out, const Document& d) {
  const Table& t = d.t;
  const int64_t s = stub_count(t);
  const int64_t h = static_cast<int64_t>(t.variables.size()) - s;
  const int64_t c = heading_cell_count(t);
  const int64_t total = s + c;
  line(out, "<statdata>");
  line(out, "<tgroup cols=\"" + num(total) + "\">");
  for (int64_t col = 1; col <= total; ++col) {
    out += "<colspec colname=\"" + num(col) + "\" colnum=\"" + num(col) + "\"";
    line(out, col <= s ? " hierarchylevel=\"" + num(col - 1) + "\" />" : std::string(" />"));
  }
  line(out, "<thead>");
  line(out, "<row hierarchylevel=\"0\">");
  for (int64_t n = 1; n <= s; ++n) {
    out += "<entry colname=\"" + num(n) + "\" morerows=\"" + num(2 * h - 1) + "\">";
    para(out, d, xml_variable_name(t.variables[static_cast<size_t>(n - 1)]));
    variable_ref(out, n);
    line(out, "</entry>");
  }
  // Without heading variables there is no variable s + 1 to name, so the head ends with the stub
  // names.
  if (h == 0) {
    line(out, "</row>");
    line(out, "</thead>");
    return;
  }
  spanning_name_entry(out, d, s + 1, s + 1, total);
  line(out, "</row>");
  // The number of value entries in the row above, and the hierarchylevel of the next row. Each
  // heading variable multiplies the entries by its own value count.
  int64_t entries = 1, row = 1;
  for (int64_t g = 1; g <= h; ++g) {
    const int64_t k = s + g;
    const Variable& v = t.variables[static_cast<size_t>(k - 1)];
    const int64_t count = static_cast<int64_t>(v.values.size());
    if (g > 1) {
      line(out, "<row hierarchylevel=\"" + num(row) + "\">");
      int64_t z = s;
      for (int64_t e = 0; e < entries; ++e) {
        const int64_t b = z + 1;
        // The name is repeated under each entry of the row above and spans the columns of one full
        // round of this variable's values. With one stub variable and heading variables of 2 and 3
        // values (strides 3 and 1), the second name covers columns 2 to 4 and then 5 to 7.
        z = entries == 1 ? total : b + v.stride * count - 1;
        spanning_name_entry(out, d, k, b, z);
      }
      line(out, "</row>");
      ++row;
    }
    line(out, "<row hierarchylevel=\"" + num(row) + "\">");
    const bool later_heading = g < h;
    const bool contvariable = is_contvariable(t, v);
    int64_t index = 0;
    for (int64_t rep = 0; rep < entries; ++rep) {
      for (int64_t i = 0; i < count; ++i, ++index) {
        // The index runs on across the repetitions, so multiplying it by the stride gives the
        // first column of the entry. In a layout with one stub column and stride 3, index 1 starts
        // at column 5 and its entry ends at column 7.
        const int64_t q = index * v.stride + s + 1;
        out += "<entry colname=\"" + num(q) + "\"";
        if (later_heading) out += " namest=\"" + num(q) + "\" nameend=\"" + num(q + v.stride - 1) + "\"";
        out += '>';
        para(out, d, v.values[static_cast<size_t>(i)].text);
        // The references go on the first round of values; later repetitions of the same values
        // carry the text alone.
        if (contvariable && rep == 0) {
          out += "<metadataref linkend=\"var" + num(k) + "_" + num(i + 1) + "\" procmetaIdRef=\"dvvar" + num(k) +
                 "dvval" + num(i + 1) + "\">*</metadataref>";
        }
        line(out, "</entry>");
      }
    }
    line(out, "</row>");
    entries = index;
    ++row;
  }
  line(out, "</thead>");
}

// Leaves tbody open: the caller first checks how reading the data ended and then writes the end
// tag.
void write_cals_body(std::string& out, const Document& d, DataTokenReader& data, OutStream* sink) {
  line(out, "<tbody>");
  CalsBody(out, d, data, sink).write();
}

// The first variable's reference list decides whether there are footnotes at all; the footnotes
// themselves come from the note texts, numbered from note1.
void write_cals_footnotes(std::string& out, const Document& d) {
  const Table& t = d.t;
  if (t.variables.empty() || t.variables.front().datanotecell_refs.empty()) return;
  line(out, "<footnotes>");
  for (size_t n = 0; n < t.datanotecell_texts.size(); ++n) {
    line(out, "<footnote id=\"note" + num(static_cast<int64_t>(n + 1)) + "\">");
    line(out, "<notegrp dataNote=\"1\">");
    lang_element(out, d, "note", t.datanotecell_texts[n]);
    line(out, "</notegrp>");
    line(out, "</footnote>");
  }
  line(out, "</footnotes>");
}

// The statdata, statkeys or xdf, and array elements remain open for the notes and the data, and
// run_xdfsave closes them. Heading variables are listed as fields, while stub and heading
// variables alike become axes numbered by their place in the table.
void write_axes(std::string& out, const Document& d) {
  const Table& t = d.t;
  line(out, "<statdata>");
  line(out, d.keys() ? "<statkeys>" : "<xdf>");
  line(out, "<array>");
  line(out, "<fieldAxis>");
  for (size_t k = static_cast<size_t>(stub_count(t)); k < t.variables.size(); ++k) {
    line(out, "<field>");
    line(out, "<name>");
    lang_element(out, d, "textlang", xml_variable_name(t.variables[k]));
    line(out, "</name>");
    line(out, "</field>");
  }
  line(out, "</fieldAxis>");
  for (size_t k = 0; k < t.variables.size(); ++k) {
    const Variable& v = t.variables[k];
    const std::string var = num(static_cast<int64_t>(k + 1));
    line(out, "<axis axisId=\"axisvar" + var + "\" procmetaIdRef=\"dvvar" + var + "\" axisIdRef=\"var" + var + "\">");
    line(out, "<name>");
    lang_element(out, d, "textlang", xml_variable_name(v));
    line(out, "</name>");
    const bool contvariable = is_contvariable(t, v);
    std::string codes;
    for (size_t i = 0; i < v.values.size(); ++i) {
      const std::string val = num(static_cast<int64_t>(i + 1));
      out += "<value valueId=\"var" + var + "val" + val + "\"";
      if (contvariable) out += " valueRef=\"var" + var + "_" + val + "\" procmetaIdRef=\"dvvar" + var + "dvval" + val + "\"";
      line(out, ">");
      lang_element(out, d, "textlang", v.values[i].text);
      line(out, "</value>");
      if (has_code(v.values[i])) {
        if (i > 0) codes += ',';
        codes += *v.values[i].code;
      }
    }
    // Values without a code add nothing to the list, and a variable with no codes gets no
    // valueList element.
    if (!codes.empty()) element(out, "valueList", codes);
    line(out, "</axis>");
  }
  line(out, "<read>");
  // The loops are nested in table order, so the last variable varies fastest. This is the order in
  // which the cells follow each other in the data.
  for (size_t k = 0; k < t.variables.size(); ++k)
    line(out, "<for axisIdRef=\"axisvar" + num(static_cast<int64_t>(k + 1)) + "\">");
  line(out, "<readCell />");
  line(out, "<skipChars count=\"1\" output=\"\" />");
  for (size_t k = 0; k < t.variables.size(); ++k) line(out, "</for>");
  line(out, "</read>");
}

void write_cell_notes(std::string& out, const Document& d) {
  const Table& t = d.t;
  if (t.cellnotex_texts.empty() && t.cellnote_texts.empty() && t.datanotecell_texts.empty()) return;
  out += "<notes>";
  line(out, "<locationOrder>");
  // Fixes the order of the axes for the location lines. It has to stay the table order, because
  // cell_note writes its references in that order without naming the axes.
  for (size_t k = 0; k < t.variables.size(); ++k)
    line(out, "<index axisIdRef=\"axisvar" + num(static_cast<int64_t>(k + 1)) + "\" />");
  line(out, "</locationOrder>");
  for (size_t j = 0; j < t.cellnotex_texts.size(); ++j)
    cell_note(out, d, &Variable::cellnotex_refs, j, "<notegrp forcedNote=\"yes\">", t.cellnotex_texts[j], true);
  for (size_t j = 0; j < t.cellnote_texts.size(); ++j)
    cell_note(out, d, &Variable::cellnote_refs, j, "<notegrp forcedNote=\"no\">", t.cellnote_texts[j], true);
  for (size_t j = 0; j < t.datanotecell_texts.size(); ++j)
    cell_note(out, d, &Variable::datanotecell_refs, j, "<notegrp dataNote=\"1\">", t.datanotecell_texts[j], false);
  line(out, "</notes>");
}

// The position is the cell's index in data order. Dividing by a variable's stride and taking the
// remainder by its value count gives its value number. With 2 and 3 values (strides 3 and 1),
// position 4 gives 4 / 3 % 2 + 1 = 2 and 4 / 1 % 3 + 1 = 2, hence "var1val2 var2val2". Strides and
// value counts must not be zero.
void write_keyed_cell(std::string& out, const Document& d, int64_t position, double value) {
  const Table& t = d.t;
  out += "<cell cellIdRefs=\"";
  for (size_t k = 0; k < t.variables.size(); ++k) {
    const Variable& v = t.variables[k];
    if (k > 0) out += ' ';
    out += "var" + num(static_cast<int64_t>(k + 1)) + "val" +
           num((position / v.stride) % static_cast<int64_t>(v.values.size()) + 1);
  }
  out += "\">";
  if (const char* symbol = xml_symbol_text(value)) {
    out += symbol;
  } else {
    // The largest double has 309 digits before the decimal point in fixed notation, which is why
    // the buffer is this long. The decimals are those of the whole document, not of the single
    // cell as in the CALS body.
    char buf[400];
    out.append(buf, format_fixed(buf, value, clamp_decimals(d.decimals)));
  }
  line(out, "</cell>");
}

}  // namespace dv::statinfo
