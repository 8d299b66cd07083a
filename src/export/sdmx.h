// SDMX-ML 2.0 messages: the structure message of a table (its variables as
// code lists, fixed code lists and concepts, and one key family named after
// the table's MATRIX), and the header of the three data messages.
//
// Every text that comes from the table or the query is escaped (element
// content with append_xml_text, attribute values with append_xml_attr).
#pragma once

#include <cstdint>
#include <string>

#include "model/table.h"

extern "C" {
// infile, outfile: the DV file to read and the message to write.
// type: 0 structure message, 1 generic data, 2 compact data, 3
// cross-sectional data; any other type writes the header alone.
// language: written into every xml:lang attribute that is not "en" (may be
// empty).
// Returns 0, 400 when the input cannot be opened or the output cannot be
// created, 410 when the output cannot be written completely, 200 when memory
// runs out, or the DV reader's code (no output is then left).
int32_t sdmxsave(const char* infile, const char* outfile, int32_t type, const char* language);
}

namespace dv::sdmx {

// The namespace of the structure elements of SDMX-ML 2.0.
inline constexpr const char* kStructureNamespace = "http://www.SDMX.org/resources/SDMXML/schemas/v2_0/structure";

// Each writer appends its lines to `out`, every line ending in CR LF.

// The declaration, the root start tag of the message type and the header
// up to the receiver (the header stays open).
void write_message_start(std::string& out, const Table& t, int32_t type, const std::string& language);
// The end of a data message's header and its root element.
void write_data_message_end(std::string& out, int32_t type);
// The code list of one variable: its values as codes.
void write_variable_codelist(std::string& out, const Variable& v, const std::string& language);
// The rest of the structure message after the header's receiver: the fixed
// code lists, the variables' code lists, the concepts and the key family.
void write_structure(std::string& out, const Table& t, const std::string& language);

}  // namespace dv::sdmx
