// The XML cube: one document with the root element `cube` that holds the
// table's metadata, one `dimension` element per variable, the cell notes
// and the data (the data section copied into a CDATA section, or one `cell`
// element per cell that is not 0).
//
// Every text that comes from the table is escaped (element content with
// append_xml_text, attribute values with append_xml_attr), so no table text
// can end an element or an attribute early.
#pragma once

#include <cstdint>
#include <string>

#include "model/table.h"
#include "platform/textio.h"

extern "C" {
// infile, outfile: the DV file to read and the XML file to write.
// mode: 1 writes one `cell` element per cell that is not exactly 0 (and says
// so with <datadefault>0</datadefault>); any other value copies the data
// section into one CDATA section.
// Returns 0, 400 when the input cannot be opened or the output cannot be
// created, 410 when the output cannot be written completely, 200 when memory
// runs out, or the DV reader's code (no output is then left).
int32_t xmlsave(const char* infile, const char* outfile, int32_t mode);
}

namespace dv::xml_cube {

// Each writer appends its element group to `out`, every line ending in CR LF.

// The declaration, "<cube>", "<metadata>" and the table's metadata up to
// the infofile element.
void write_metadata_head(std::string& out, const Table& t);
// The content fields of a content record: at table level, or inside a value
// (`in_value`, which adds the record's units).
void write_content_block(std::string& out, const ContentInfo& c, bool in_value);
// The table's mandatory and optional notes.
void write_table_notes(std::string& out, const Table& t);
// The `dimension` element of variable k (0-based in the chain).
void write_dimension(std::string& out, const Table& t, size_t k);
// The mandatory cell notes, then the optional ones.
void write_cell_notes(std::string& out, const Table& t);
// One `cell` element of the non-zero cells mode: the cell at data position
// `position` holding `value`, numbers with `decimals` decimals.
void write_cell(std::string& out, const Table& t, int64_t position, double value, int32_t decimals);

}  // namespace dv::xml_cube

namespace dv {

// Copies the data section (the stream standing just after "DATA=") token by
// token as the XML exports carry it: separators become one blank (a TAB
// stays a TAB), a token quoted twice ("\"\"x\"\"") loses its outer quotes, a
// line end follows every `columns` tokens and any line longer than 32730
// bytes. The tokens are those of the table's cells in data order, also for a
// KEYS data section (model/data_section.h). The text goes to `out`, which is
// handed to `sink` whenever it grows large. Returns kOk, or the fault of the
// data section (it must hold exactly the table's cells). A token that holds
// "]]>" is split so that it cannot end the enclosing CDATA section.
int32_t copy_data_tokens(InStream& in, const Table& t, std::string& out, OutStream& sink, int64_t columns);

// The text of a special cell code the XML exports write in place of a
// number: the dot symbol whose band holds `value` (a value greater than
// -1.1e(18+k) and not greater than -9e(17+k) is the symbol of k dots), "-"
// for a value above 0 and below 1e-24, null for an ordinary number.
const char* xml_symbol_text(double value);

// A variable's name, or "$$SORT" for the sort variable.
const std::string& xml_variable_name(const Variable& v);

}  // namespace dv
