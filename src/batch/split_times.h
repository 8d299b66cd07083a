// Period splitting: annual time values of a DV file split into quarters or months.
#pragma once

#include <cstdint>

#include "platform/textio.h"

extern "C" {
// Reads its options from the INI query file `query_path` and splits.
int32_t splittimes(const char* query_path);
}

namespace dv {
// Reads its options from the open XML query file `query` (positioned after the
// step header) up to the step's </dvquery>, then splits `infile` into `outfile`.
int32_t splittimesXml(InStream& query, const char* function, const char* infile, const char* outfile);
}  // namespace dv
