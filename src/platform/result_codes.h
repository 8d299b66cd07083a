// Result codes born in the platform layer, and the code of success that
// every function shares.
#pragma once

#include <cstdint>

namespace dv {

// Success, for every function that returns a result code.
inline constexpr int32_t kOk = 0;
// An output file could not be written completely (disk full, stream closed,
// I/O error on flush or close).
inline constexpr int32_t kOutputWriteError = 410;

}  // namespace dv
