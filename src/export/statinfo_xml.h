// Statinfo XML documents: three document types over one metadata
// vocabulary. statinfo_keys holds the metadata and a keyed list of the cells
// that are not 0, statinfo_xdf the metadata and the data section copied into
// a delimited block described by axes, statinfo_cals the metadata and the
// table laid out as a CALS table (header rows, body rows, footnotes).
//
// Every text that comes from the table or the query is escaped (element
// content with append_xml_text, attribute values with append_xml_attr).
#pragma once

#include <cstdint>
#include <string>

#include "export/data_tokens.h"
#include "model/table.h"
#include "platform/textio.h"

extern "C" {
// infile, outfile: the DV file to read and the document to write.
// type: 1 statinfo_keys, 2 statinfo_xdf, 3 statinfo_cals; any other type a
//   statinfo_cals root holding the xdf data.
// language: used in every xml:lang when the table has no LANGUAGE.
// rounding: 1 rounds a tie of the CALS cells away from zero (the table's
//   ROUNDING wins).
// inc_dtd: 1 writes the DOCTYPE line of the document type.
// Returns 0, 400 when the input cannot be opened or the output cannot be
// created, 410 when the output cannot be written completely, 200 when memory
// runs out, or the DV reader's code (no output is then left).
int32_t xdfsave(const char* infile, const char* outfile, int32_t type, const char* language, int32_t rounding,
                int32_t inc_dtd);
}

namespace dv::statinfo {

// What every part of a document is written from.
struct Document {
  const Table& t;
  int32_t type = 2;
  std::string language;   // the table's LANGUAGE, else the caller's
  bool rounding = false;  // the table's ROUNDING, else the caller's flag
  int32_t decimals = 0;   // of the keyed cells: the larger of DECIMALS and every PRECISION

  Document(const Table& table, int32_t doc_type, const char* lang, int32_t round);
  bool keys() const { return type == 1; }
  bool cals() const { return type == 3; }
};

// Each writer appends its lines to `out`, every line ending in CR LF.

// The XML declaration, the DOCTYPE (when `doctype`), the root start tag and
// the title group.
void write_prolog(std::string& out, const Document& d, bool doctype);
// The published (and modified) day and time of a date text.
void write_date_block(std::string& out, const Document& d);
// The document metadata: subject, date, type, language, category, matrix,
// info file and source.
void write_docmeta(std::string& out, const Document& d);
// The `dvvariable` element of variable k (0-based in the chain).
void write_dvvariable(std::string& out, const Document& d, size_t k);
// The processing metadata: the table's settings and one `dvvariable` each.
void write_procmeta(std::string& out, const Document& d);
// The CALS colspec lines and header rows.
void write_cals_head(std::string& out, const Document& d);
// The CALS body rows, the cells read token by token from `data`; the text is
// handed to `sink` (when not null) whenever it grows large.
void write_cals_body(std::string& out, const Document& d, DataTokenReader& data, OutStream* sink);
// The CALS footnotes (the DATANOTECELL texts).
void write_cals_footnotes(std::string& out, const Document& d);
// The statistical metadata: one `variable` element per variable.
void write_statmeta(std::string& out, const Document& d);
// The table metadata: notes and units.
void write_tablemeta(std::string& out, const Document& d);
// The field axis, one axis per variable and the read instructions.
void write_axes(std::string& out, const Document& d);
// The cell notes with their locations.
void write_cell_notes(std::string& out, const Document& d);
// One keyed cell: the cell at data position `position` holding `value`.
void write_keyed_cell(std::string& out, const Document& d, int64_t position, double value);

// The day and time of a date text ("yyyy-mm-dd hh:mm" or "yyyymmdd hh:mm");
// the time is empty when the text holds none.
struct DayTime {
  std::string day, time;
};
DayTime day_and_time(const std::string& date);

}  // namespace dv::statinfo
