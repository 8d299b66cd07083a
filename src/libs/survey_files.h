// The survey files: a table with one stub variable written as three text
// files for a survey analysis package: a data file with one record per stub
// value, a variable file that describes the record's fields and a
// documentation file with the table's notes for every column.
#pragma once

#include <cstdint>
#include <string>

namespace dv {

struct Table;

// Result codes of the survey files besides 0 and the reader's codes.
namespace survey_code {
inline constexpr int32_t kHostTableNotOneStub = 191;  // the host's table has not exactly one stub variable
inline constexpr int32_t kFileTableNotOneStub = 192;  // the same for a table read from the input file
inline constexpr int32_t kHostStubNotDigits = 193;    // a stub value text of the host's table is not all digits
inline constexpr int32_t kFileStubNotDigits = 194;    // the same for a table read from the input file
inline constexpr int32_t kNoDiskSpace = 300;          // too little free space for the files; none is left
inline constexpr int32_t kCannotOpen = 400;           // the input or an output cannot be opened
inline constexpr int32_t kWriteFailed = 410;          // an output cannot be written completely; none is left
}  // namespace survey_code

// The variable and documentation file names of the data file `outfile`: its
// name up to the last "." of its last path component (the whole path when
// that has none) followed by ".VAR" and ".DOK".
struct SurveyNames {
  std::string data, variables, documentation;
};
SurveyNames survey_names(const std::string& outfile);

// Free bytes for the survey files in the folder of `outfile`. The
// environment variable DV_SURVEY_FREE_BYTES, when set, stands in for the
// disk's figure, so that the space checks can be tried on any disk.
int64_t survey_free_bytes(const std::string& outfile);

// Writes the survey files of `infile` (or, when it is null, of the caller's
// `table`, its metadata read and its cells loaded or none) with `outfile` as
// the data file. `default_name` names a variable without a name.
int32_t write_survey_files(const char* infile, const char* outfile, const char* default_name, Table* table);

}  // namespace dv
