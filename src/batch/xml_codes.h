// Result codes that the XML query reader adds to the driver's.
#pragma once

#include <cstdint>

namespace dv {

inline constexpr int32_t kXmlCannotOpen = 400;     // the query file or a step's infile cannot be opened
inline constexpr int32_t kXmlOutOfMemory = 200;    // memory ran out while reading the query
inline constexpr int32_t kUnknownVariable = 714;   // a variable block names no variable of the table
inline constexpr int32_t kUnknownValue = 715;      // a value element names no value of the variable
inline constexpr int32_t kBlockOrder = 716;        // a variable block lacks the expected order number

}  // namespace dv
