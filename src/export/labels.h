// Label files: the captions an exporter prints before the table's notes and
// metadata items. A label file is a profile file named by the caller; a
// name that does not exist (such as "*") gives every default caption.
#pragma once

#include <string>

namespace dv {

// The captions of one export, each read from the label file or defaulted.
struct Captions {
  std::string last_updated, source, contact, copyright;
  std::string stockfa, stock_a, stock_f, stock_s;
  std::string refperiod, baseperiod, cprices, fprices;
  std::string dayadj, seasadj, database, refkod;
  std::string unit;
  std::string sort_name;  // caption of the sort variable, which has no name
};

// Which exporter's default captions fill the keys the file lacks.
enum class CaptionSet { TextReport, Spreadsheet };

// Longest caption kept (the sort variable's caption may be longer): by the
// text report, and by the worksheet.
inline constexpr size_t kCaptionMax = 59;
inline constexpr size_t kSpreadsheetCaptionMax = 79;
inline constexpr size_t kSortCaptionMax = 255;

// Reads the captions from the label file at `path` (null or missing: defaults).
Captions read_captions(const char* path, CaptionSet set);

}  // namespace dv
