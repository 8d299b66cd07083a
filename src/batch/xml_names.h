// Name tables of XML step options: operation names and include/exclude words.
#pragma once

#include <cstdint>
#include <string>

namespace dv {

// The number of a calculation (file calculation) operation name; any other
// content is read as a decimal number. Names compare exactly.
int32_t calc_operation_number(const std::string& content);
int32_t filecalc_operation_number(const std::string& content);

// "m" for a content that begins with "i", else "u".
inline std::string include_exclude_letter(const std::string& content) { return content.starts_with("i") ? "m" : "u"; }

}  // namespace dv
