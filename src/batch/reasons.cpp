#include "batch/reasons.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "batch/driver_codes.h"
#include "platform/result_texts.h"

namespace dv {

namespace {

// Why the file cannot be created or replaced, or empty when nothing stands
// in the way that can be seen without creating it.
std::string uncreatable_reason(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (access(path.c_str(), W_OK) != 0) return std::strerror(errno);
  }
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return {};
}

// The detail of an open failure: which file, and the system's reason.
std::string open_failure(const RunFiles& files) {
  if (!files.infile.empty()) {
    const std::string why = unreadable_reason(files.infile);
    if (!why.empty()) return "cannot open input file \"" + files.infile + "\": " + why;
  }
  if (!files.outfile.empty()) {
    const std::string why = uncreatable_reason(files.outfile);
    if (!why.empty()) return "cannot create output file \"" + files.outfile + "\": " + why;
  }
  return {};
}

bool is_open_failure(std::string_view scope, int32_t code) {
  return code == kInputUnreadable || (scope == "TextConv" && code == 2) || (scope == "savedvweb" && code == 1);
}

}  // namespace

std::string unreadable_reason(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::strerror(errno);
  struct stat st {};
  const bool folder = fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
  std::fclose(f);
  return folder ? std::strerror(EISDIR) : std::string();
}

void report_result(std::string_view function, std::string_view scope, int32_t code, const RunFiles& files) {
  if (code < 1) return;
  std::string text = is_open_failure(scope, code) ? open_failure(files) : std::string();
  if (text.empty()) {
    const char* known = result_text(scope, code);
    text = known ? known : "the function failed";
  }
  std::fprintf(stderr, "dvbatch: %.*s: %d: %s\n", static_cast<int>(function.size()), function.data(),
               static_cast<int>(code), text.c_str());
}

void warn(const std::string& text) { std::fprintf(stderr, "dvbatch: warning: %s\n", text.c_str()); }

}  // namespace dv
