#include "platform/pending_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace dv {

void remove_regular_file(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
}

PendingOutput::PendingOutput(std::string path) : path_(std::move(path)) {}

PendingOutput::~PendingOutput() {
  if (committed_) return;
  stream_.close();
  if (!temp_.empty()) std::remove(temp_.c_str());
  remove_regular_file(path_);
}

bool PendingOutput::open(OutStream::Mode mode) {
  // An empty name names no file: the temporary file could be written but
  // never renamed to it, so the output cannot be created (not a write that
  // failed half way).
  if (path_.empty()) return false;
  struct stat st {};
  const bool special = ::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (special) return stream_.open(path_, mode);
  temp_ = path_ + ".part" + std::to_string(::getpid());
  return stream_.open(temp_, mode);
}

bool PendingOutput::commit() {
  if (!stream_.close()) return false;
  if (!temp_.empty() && std::rename(temp_.c_str(), path_.c_str()) != 0) return false;
  committed_ = true;
  return true;
}

}  // namespace dv
