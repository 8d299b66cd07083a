// Shared by the fuzz targets that run whole functions on files: the scratch
// folder that is the working folder of the fuzz process, the inputs a run
// reads, and fuzz bytes made into a text whose file names stay in that folder.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "test_files.h"

namespace dv::fuzz {

// The scratch folder of the fuzz process, removed at exit.
inline const test::ScratchDir& scratch() {
  static const test::ScratchDir dir("dv_fuzz");
  return dir;
}

// One run in the scratch folder: empties it, so that no run sees the outputs
// of another, and makes it the working folder, so that the file names of a
// fuzzed query name files in it, until the run ends. Between runs libFuzzer
// reads and writes its corpus from the folder it was started in; a crash
// file is written during a run, so give libFuzzer an absolute -artifact_prefix.
class WorkspaceRun {
 public:
  WorkspaceRun() : home_(std::filesystem::current_path()) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratch().dir(), ec)) {
      std::filesystem::remove_all(entry.path(), ec);
    }
    if (::chdir(scratch().dir().c_str()) != 0) std::abort();
  }
  ~WorkspaceRun() {
    if (::chdir(home_.c_str()) != 0) std::abort();
  }
  WorkspaceRun(const WorkspaceRun&) = delete;
  WorkspaceRun& operator=(const WorkspaceRun&) = delete;

  // Writes `bytes` to the file `name` in the scratch folder; returns its path.
  std::string write(const std::string& name, std::string_view bytes) const { return scratch().write(name, bytes); }

 private:
  std::filesystem::path home_;
};

// The bytes of a fixture file of tests/data, read once per name by the caller
// (keep the result in a static). A missing fixture stops the fuzzer at once.
inline std::string fixture(const char* name) {
  std::string bytes = test::read_file_bytes(std::string(DV_TEST_DATA) + "/" + name);
  if (bytes.empty()) std::abort();
  return bytes;
}

// The fuzz bytes as a query text whose file names all name files in the
// working folder: every "\" and every "/" that does not follow a "<" (an XML
// end tag) becomes "_".
inline std::string confined_text(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' || (text[i] == '/' && (i == 0 || text[i - 1] != '<'))) text[i] = '_';
  }
  return text;
}

}  // namespace dv::fuzz
