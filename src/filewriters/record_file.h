// A low-level output file for the record writers: created write-only in
// binary mode, written through a buffer, and seekable, so that a writer can
// go back and rewrite a header it wrote first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // Removes a regular file of that name (never a device or a folder), then
  // creates the file with read and write permission. False when it cannot
  // be created.
  bool create(const std::string& path);
  bool is_open() const { return fd_ >= 0; }

  // Appends bytes at the current position (buffered). False once a write
  // has failed.
  bool write(std::string_view bytes);
  // Writes the buffered bytes. False when they did not all reach the file.
  bool flush();
  // Moves to byte `offset` from the start (after flushing). False on failure.
  bool seek(int64_t offset);
  // Moves to the end (after flushing); the new position, or -1 on failure.
  int64_t seek_end();
  // Flushes and closes. False when a byte did not reach the file or the
  // close failed.
  bool close();

 private:
  int fd_ = -1;
  std::vector<char> buf_;
  bool ok_ = true;
};

}  // namespace dv
