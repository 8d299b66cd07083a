// Result codes of the table operations (the reader's and writer's codes pass
// through them unchanged).
#pragma once

#include <cstdint>

#include "platform/textio.h"  // kOutputWriteError: the output could not be written completely

namespace dv::ops_code {

inline constexpr int32_t kNoTable = 1;       // the operation gave no table (nothing chosen, or it failed)
inline constexpr int32_t kOutOfMemory = 200; // memory ran out outside the reader
inline constexpr int32_t kCannotOpen = 400;  // the input cannot be opened or the output cannot be created
inline constexpr int32_t kSameFile = 713;    // input and output name the same file

}  // namespace dv::ops_code
