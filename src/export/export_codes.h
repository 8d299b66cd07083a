// Result codes of the exporters. Each exporter returns kOk (0) on success,
// its own codes below, or the DV reader's code unchanged when reading fails.
#pragma once

#include <cstdint>

#include "platform/result_codes.h"  // kOk, kOutputWriteError

namespace dv::export_code {

// Text report (TextConv).
inline constexpr int32_t kTextCannotOpen = 2;   // the input cannot be opened or the output cannot be created
inline constexpr int32_t kTextPageTooShort = 7; // a page cannot hold its header, title, headings and one row

// Every other exporter: the input cannot be opened, the output cannot be
// created, or (utgraph) the output name gives no known format.
inline constexpr int32_t kCannotOpen = 400;
// Every exporter: the output names the input file (by name without regard to
// case, or as the same file): nothing is written.
inline constexpr int32_t kSameFile = 713;

// Time series (arekonv): the table does not suit a time series.
inline constexpr int32_t kNoTimeval = 600;          // the table has no TIMEVAL
inline constexpr int32_t kSeveralHeadings = 601;    // more than one heading variable
inline constexpr int32_t kHeadingNotTime = 602;     // no heading variable, or it is not the time variable
inline constexpr int32_t kShortQuarter = 603;       // a "Q1" time text shorter than five characters
inline constexpr int32_t kTooManyTimeScales = 604;  // TIMEVAL holds more than two time-scale groups

// GESMES/TS interchange (gesmes2003): the table does not hold time series.
inline constexpr int32_t kGesmesNoTimeval = 605;        // the table has no TIMEVAL
inline constexpr int32_t kGesmesSeveralHeadings = 606;  // more than one heading variable
inline constexpr int32_t kGesmesNoHeading = 607;        // no heading variable
inline constexpr int32_t kGesmesHeadingNotTime = 608;   // the heading variable is not the time variable

// KML documents and the map page (kmlsave, kmlsave2, kmlsave3).
inline constexpr int32_t kMapNoVariables = 602;          // the table has no variables
inline constexpr int32_t kMapNoCoordinates = 700;        // the coordinate file cannot be opened
inline constexpr int32_t kMapNoMap = 701;                // the first variable has no MAP
inline constexpr int32_t kMapSeveralDimensions = 702;    // more than one further variable has several values
// Worksheet (ExcelConv2005): the sheet would need more rows or columns than
// its records address (65,536 of each; the stub columns at most 256).
inline constexpr int32_t kSheetTooLarge = 620;

// Memory ran out while exporting (the readers' out-of-memory code).
inline constexpr int32_t kOutOfMemory = 200;

// The output could not be written completely.
inline constexpr int32_t kWriteFailed = kOutputWriteError;

}  // namespace dv::export_code
