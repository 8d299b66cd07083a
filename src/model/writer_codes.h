// Result codes of the DV writer (dsave). dsave also passes on the codes of
// read_dv_data (model/reader_codes.h) when it reads the cells for the KEYS
// form, and gives kOutputWriteError (platform/result_codes.h) when the output
// could not be written.
#pragma once

#include <cstdint>

namespace dv {

// Copy mode: the input's data section ended before the cell count was reached.
inline constexpr int32_t kCopyInputShort = 100;

}  // namespace dv
