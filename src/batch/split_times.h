// Period splitting: a time variable of consecutive quarters or months becomes
// a year variable followed by a quarter (or month) variable. Only the
// metadata statements of the DV file change; the cells keep their order.
#pragma once

#include <cstdint>
#include <string>

#include "platform/textio.h"

extern "C" {
// Reads its options from the INI query file `query_path` and splits.
int32_t splittimes(const char* query_path);
// Reads its options from the open XML query file `query` (positioned after
// the step header) up to the step's </dvquery>, then splits `infile` into
// `outfile`; `query` is left after the options read.
int32_t splittimesXml(std::FILE* query, const char* function, const char* infile, const char* outfile);
}

namespace dv {

// Result codes of period splitting (the reader's codes of the read-back pass through).
inline constexpr int32_t kSplitOutOfMemory = 200;
inline constexpr int32_t kSplitCannotOpen = 400;     // input, output or read-back cannot be opened
// The number of periods is not the time variable's number of values, or does
// not fill whole years: the split would no longer match the cells.
inline constexpr int32_t kSplitPeriodMismatch = 402;

// Reads its options from the open XML query file `query` (positioned after the
// step header) up to the step's </dvquery>, then splits `infile` into `outfile`.
int32_t splittimesXml(InStream& query, const char* function, const char* infile, const char* outfile);

// Options of one split; the defaults are those of the INI form.
struct SplitOptions {
  bool quarters = true;             // false: months
  std::string variable = "Time";    // name of the time variable
  int32_t periods = 1;              // number of periods N
  std::string first_year = "2000";  // first year, as written
  std::string year_text = "Year";
  std::string quarter_text = "Quarter";
  std::string quarter[4] = {"Quarter 1", "Quarter 2", "Quarter 3", "Quarter 4"};
  std::string month_text = "Month";
  std::string month[12] = {"Month 1", "Month 2", "Month 3",  "Month 4",  "Month 5",  "Month 6",
                           "Month 7", "Month 8", "Month 9", "Month 10", "Month 11", "Month 12"};
};

// The quoted year texts joined by ",": the first year as written, then one
// year more for every started block of 4 (12) periods beyond the first, at
// most ten more.
std::string split_year_list(const SplitOptions& o);
// The four quarter texts or the twelve month texts, quoted, joined by ",".
std::string split_period_list(const SplitOptions& o);

// Rewrites `infile` into `outfile` and reads the result back with the DV
// reader. Returns 400 when a file cannot be opened, else the reader's code.
int32_t split_periods(const SplitOptions& o, const std::string& infile, const std::string& outfile);

}  // namespace dv
