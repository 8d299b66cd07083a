// An output file that is removed again unless its write is committed, so
// that a failed or abandoned write never leaves a partial file behind.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "platform/textio.h"

namespace dv {

class PendingOutput {
 public:
  explicit PendingOutput(std::string path) : path_(std::move(path)) {}
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;
  ~PendingOutput() {
    if (opened_ && !committed_) {
      stream_.close();
      // Only a regular file is removed: an output named as a device or pipe stays.
      struct stat st {};
      if (::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path_.c_str());
    }
  }

  // Creates or truncates the file. False when it cannot be opened.
  bool open(OutStream::Mode mode = OutStream::Mode::Text) {
    opened_ = stream_.open(path_, mode);
    return opened_;
  }
  OutStream& stream() { return stream_; }
  // Flushes and closes the file; true when every byte reached it. On false
  // the file is removed when this object goes.
  bool commit() {
    committed_ = stream_.close();
    return committed_;
  }

 private:
  std::string path_;
  OutStream stream_;
  bool opened_ = false;
  bool committed_ = false;
};

}  // namespace dv
