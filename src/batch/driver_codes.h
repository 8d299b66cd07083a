// Result codes of the batch driver and its INI query form (the callees add
// their own, which the driver passes on unchanged). Every code above 700
// also gives the check record.
#pragma once

#include <cstdint>

namespace dv {

inline constexpr int32_t kInputUnreadable = 400;   // Infile cannot be opened for the time option
inline constexpr int32_t kDriverOutOfMemory = 200; // memory ran out in the driver or an uncaught callee
inline constexpr int32_t kQueryMissing = 701;      // no query file on the command line
inline constexpr int32_t kInfileMissing = 702;     // Infile missing or empty
inline constexpr int32_t kOutfileMissing = 703;    // Outfile missing or empty
inline constexpr int32_t kFunctionMissing = 704;   // Function missing or empty
inline constexpr int32_t kNoVariables = 705;       // selvalues/aggvalues with NoOfVar missing or 0
inline constexpr int32_t kNoOperation = 706;       // calcvalues without Operation
inline constexpr int32_t kNoInclExcl = 707;        // calcvalues without InclExcl
inline constexpr int32_t kNoNewvalue = 708;        // calcvalues without Newvalue while InclExcl is "m"
inline constexpr int32_t kOrderMissing = 711;      // calcvalues with Operation 12 or 14 and Order 0
// Infile and Outfile name the same file, or the error file names one of them.
inline constexpr int32_t kSameInOut = 713;
inline constexpr int32_t kQueryPathTooLong = 717;  // the query path is longer than 999 characters
inline constexpr int32_t kQueryTooLarge = 718;
// The run succeeded but its result record could not be written to the error
// file: without it nothing tells of the run, so it is no success either.
inline constexpr int32_t kRecordUnwritten = 720;     // the query file is larger than a query file can be
// Nothing was run: an INI query names a function this program does not have
// (or one this build lacks); an XML step names such a function, or the XML
// query has no step at all. A query that does nothing must not pass for one
// that succeeded.
inline constexpr int32_t kNothingRun = 719;

}  // namespace dv
