#include "batch/result_record.h"

#include "platform/textio.h"

namespace dv {

namespace {

// Replaces `path` with the single line `record` (no line end). The file is
// created or truncated, so a record from an earlier run never survives.
bool replace_with(const std::string& path, const std::string& record) {
  OutStream out;
  if (!out.open(path, OutStream::Mode::Binary)) return false;
  out.write(record);
  return out.close();
}

}  // namespace

bool write_result_record(const std::string& error_file, const std::string& function, int32_t code) {
  if (code >= 1) return replace_with(error_file, "Error from " + function + ": " + std::to_string(code));
  return replace_with(error_file, function + " ended OK ");
}

bool write_check_record(const std::string& error_file, int32_t code) {
  return write_result_record(error_file, "check", code);
}

}  // namespace dv
