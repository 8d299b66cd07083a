// GESMES/TS interchanges: a table of time series (one heading variable, the
// time variable) written as one EDIFACT message. Every data row becomes one
// ARR segment with the row's whole series; the attribute section adds the
// title and the notes of the table, its variables, values and cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dv {

// The service characters announced in the interchange's UNA segment.
inline constexpr char kComponentSeparator = ':';
inline constexpr char kElementSeparator = '+';
inline constexpr char kReleaseCharacter = '?';
inline constexpr char kSegmentTerminator = '\'';

// Appends `text` with the release character before every service character
// in it ("'", "+", ":" and "?"), so that a text from the table or the query
// stays one piece of data inside its segment.
void append_released(std::string& out, std::string_view text);
std::string released(std::string_view text);

}  // namespace dv

extern "C" {
// Writes the table in `infile` as a GESMES/TS interchange to `outfile`.
//
// `unit_variable` is not used. `sender`, `recipient`, `interchange_ref`,
// `message_ref`, `dataset`, `data_structure`, `confidentiality`,
// `observation_status`, `code_list_agency`, `contact_name` and
// `contact_email` are texts written into their segments (with the release
// character where needed; null counts as empty). Of `include` only the first
// character counts: "M" gives BGM+73, "A" adds the attribute section, "T"
// gives 2 as the message count of UNZ. `test` 1 marks the interchange as a
// test. `code_file` (null or empty: none) names a profile file that gives
// the codes of stub values (section: variable name, key: value text); without
// it a value's code is its CODES entry or its text. `key_components` counts
// the leading components of value-note references. `leading_key` and
// `trailing_key` (null: none) are series key components joined by ":" and
// already carrying the release character where their texts need it; they are
// written as given, the leading one after "ARR++", the trailing one after the
// stub value codes.
//
// The interchange date and time come from the local clock, or, when the
// environment sets SOURCE_DATE_EPOCH (seconds since 1970, UTC), from that
// instant in UTC, so that a run can be repeated byte for byte.
//
// Returns 0, 400 when the input path is null, the input cannot be opened or
// the output created, 605 when the table has no TIMEVAL, 606 when it has more
// than one heading variable, 607 when it has none, 608 when the heading
// variable is not the time variable, 410 when the output cannot be written
// completely, 200 when memory runs out, or the DV reader's code. No output
// is left for any code but 0.
int32_t gesmes2003(const char* infile, const char* outfile, const char* unit_variable, const char* sender,
                   const char* recipient, const char* interchange_ref, const char* message_ref, const char* dataset,
                   const char* data_structure, const char* confidentiality, const char* observation_status,
                   const char* include, const char* code_list_agency, int32_t test, const char* code_file,
                   int32_t key_components, const char* leading_key, const char* trailing_key,
                   const char* contact_name, const char* contact_email);
}
