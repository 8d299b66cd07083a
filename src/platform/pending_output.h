// An output file that appears under its name only when its write is
// committed, so that a failed or abandoned write never leaves a partial file.
//
// The bytes go to a temporary file beside the target ("<name>.part<pid>");
// commit() closes it and renames it over the target. When the write fails or
// is abandoned, the temporary file is removed and so is a regular file of the
// target's name left by an earlier run: a reader that follows must not take
// stale data for this run's output. A target that exists and is not a
// regular file (a device, a pipe) is written directly and never removed.
#pragma once

#include <string>

#include "platform/textio.h"

namespace dv {

class PendingOutput {
 public:
  explicit PendingOutput(std::string path);
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;
  ~PendingOutput();

  // Creates the temporary file (or opens a special target). False when it
  // cannot be created, or when the path is empty; the stale target is then
  // removed when this goes.
  bool open(OutStream::Mode mode = OutStream::Mode::Text);
  OutStream& stream() { return stream_; }
  // Flushes, closes and moves the file to its name; true when every byte
  // reached it. On false nothing of this write remains.
  bool commit();

 private:
  std::string path_;
  std::string temp_;  // empty when the target is written directly
  OutStream stream_;
  bool committed_ = false;
};

// Removes `path` when it names a regular file (never a device, pipe or
// folder). Used to drop a stale output of a run that failed.
void remove_regular_file(const std::string& path);

}  // namespace dv
