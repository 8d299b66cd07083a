#include "batch/reasons.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "batch/driver_codes.h"
#include "platform/result_codes.h"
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

// An open failure: the file that cannot be opened or created, and the text
// that says so; both empty when no file can be blamed.
struct OpenFailure {
  std::string file, text;
};

OpenFailure open_failure(const RunFiles& files) {
  if (!files.infile.empty()) {
    const std::string why = unreadable_reason(files.infile);
    if (!why.empty()) return {files.infile, "cannot open input file: " + why};
  }
  // An XML step whose <outfile> is missing from its header has no output name.
  if (files.outfile.empty()) return {files.query, "cannot create output file: the query names none"};
  const std::string why = uncreatable_reason(files.outfile);
  if (!why.empty()) return {files.outfile, "cannot create output file: " + why};
  return {};
}

bool is_open_failure(std::string_view scope, int32_t code) {
  return code == kInputUnreadable || (scope == "TextConv" && code == 2) || (scope == "savedvweb" && code == 1);
}

// The file a result that is not an open failure is about.
// The detail set for the next reason; empty when there is none.
std::string& reason_detail() {
  static std::string detail;
  return detail;
}

const std::string& file_of(std::string_view scope, int32_t code, const RunFiles& files) {
  if (scope == kCheckScope || scope == kQueryScope) return files.query;
  if (code == kOutputWriteError && !files.outfile.empty()) return files.outfile;
  return files.infile.empty() ? files.query : files.infile;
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

void report_line(std::string_view function, const std::string& file, int32_t code, const std::string& text) {
  std::string line = "dvbatch: ";
  line.append(function).append(": ");
  if (!file.empty()) line.append(file).append(": ");
  line.append(std::to_string(code)).append(": ").append(text).append("\n");
  std::fputs(line.c_str(), stderr);
}

void set_reason_detail(std::string detail) { reason_detail() = std::move(detail); }

void report_result(std::string_view function, std::string_view scope, int32_t code, const RunFiles& files) {
  if (code < 1) return;
  const std::string detail = std::exchange(reason_detail(), std::string());
  if (is_open_failure(scope, code)) {
    const OpenFailure failure = open_failure(files);
    if (!failure.text.empty()) return report_line(function, failure.file, code, failure.text);
  }
  const char* known = result_text(scope, code);
  std::string text = known ? known : "the function failed";
  if (!detail.empty()) text.append(": ").append(detail);
  report_line(function, file_of(scope, code, files), code, text);
}

void warn(const std::string& text) { std::fprintf(stderr, "dvbatch: warning: %s\n", text.c_str()); }

void warn_record_unwritten(std::string_view function, const std::string& error_file) {
  const std::string why = uncreatable_reason(error_file);
  warn(error_file + ": cannot write the result record of " + std::string(function) + (why.empty() ? "" : ": " + why));
}

}  // namespace dv
