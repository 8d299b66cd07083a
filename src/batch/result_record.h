// The one-line result record that dvbatch leaves in the error file.
#pragma once

#include <cstdint>
#include <string>

namespace dv {

// Replaces `error_file` with "Error from <function>: <code>" when code >= 1,
// else "<function> ended OK " (trailing blank, no line end). Returns false
// when the file cannot be written.
bool write_result_record(const std::string& error_file, const std::string& function, int32_t code);
// Replaces `error_file` with "Error from check: <code>" (driver codes above 700).
bool write_check_record(const std::string& error_file, int32_t code);

}  // namespace dv
