// Buffered text streams for DV files and the other text outputs.
//
// InStream reads a file (or a memory block) one character at a time through a
// large buffer. It gives text-mode semantics: CR LF is delivered as one '\n';
// a CR that is not followed by LF is delivered as it is. One character may be
// pushed back with unget().
//
// OutStream buffers output. In text mode every '\n' written becomes CR LF on
// disk; in binary mode bytes are written unchanged. Write failures are
// remembered: ok() turns false and close() reports the failure.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result_codes.h"

namespace dv {

class InStream {
 public:
  static constexpr int kEof = -1;
  // Bytes read from a file at a time.
  static constexpr size_t kBufferSize = size_t{1} << 20;

  InStream() = default;
  InStream(const InStream&) = delete;
  InStream& operator=(const InStream&) = delete;
  ~InStream();

  // Opens a file for reading. Returns false when it cannot be opened.
  bool open(const std::string& path);
  // Reads from a copy of a memory block.
  void open_memory(std::string_view data);
  bool is_open() const { return file_ != nullptr || memory_; }
  void close();

  // The path given to open() (empty for a memory block), for messages.
  const std::string& path() const { return path_; }
  // Bytes not yet read, when known: for a regular file (its size when it was
  // opened) and a memory block; none for a pipe or a device.
  std::optional<uint64_t> bytes_left() const;
  // True the first time `notice` (one bit) is raised since the input was
  // opened, false after: lets a reader say something once per file however
  // often it meets the cause.
  bool first_notice(uint32_t notice) {
    const bool first = (notices_ & notice) == 0;
    notices_ |= notice;
    return first;
  }

  // Next character as 0..255, or kEof. CR LF comes back as '\n'.
  int get() {
    if (pos_ == end_ && !refill()) return kEof;
    unsigned char c = *pos_++;
    if (c != '\r') return c;
    return after_cr();
  }
  // Next character without consuming it (CR LF seen as '\n').
  int peek() {
    int c = get();
    if (c != kEof) unget();
    return c;
  }
  // Steps back over the character last returned by get(). Only one step
  // back is guaranteed after each get().
  void unget() { --pos_; }

  // Raw view of the bytes buffered after the current position, for scanners
  // that take CR LF into account themselves. skip_to(p) consumes up to p,
  // which must lie in [buffer_pos(), buffer_end()].
  const unsigned char* buffer_pos() const { return pos_; }
  const unsigned char* buffer_end() const { return end_; }
  void skip_to(const unsigned char* p) { pos_ = p; }

  // Bytes consumed so far from the start of the input (CR LF counts two).
  uint64_t offset() const { return consumed_before_ + static_cast<uint64_t>(pos_ - buf_start()); }

  // Goes on reading at byte `offset` of the input (a file that can seek or a
  // memory block). False when the input cannot move there. Clears an end set
  // by end_at(); unget() is not valid before the next get().
  bool seek(uint64_t offset);
  // The input seems to end at byte `end` (not before the current position)
  // until the next seek().
  void end_at(uint64_t end);

 private:
  bool refill();
  int after_cr();
  const unsigned char* buf_start() const { return data_ + 1; }

  std::FILE* file_ = nullptr;
  bool memory_ = false;
  std::unique_ptr<unsigned char[]> storage_;
  // data_[0] holds the last byte of the previous block so that unget() always works;
  // the current block runs from data_ + 1 to end_.
  unsigned char* data_ = nullptr;
  const unsigned char* pos_ = nullptr;
  const unsigned char* end_ = nullptr;
  uint64_t consumed_before_ = 0;
  std::optional<uint64_t> size_;  // bytes of the input, when known
  std::optional<uint64_t> end_at_;  // where the input seems to end (end_at)
  std::string path_;
  uint32_t notices_ = 0;
};

class OutStream {
 public:
  enum class Mode { Text, Binary };

  OutStream() : buf_(new char[kBufSize]) {}
  OutStream(const OutStream&) = delete;
  OutStream& operator=(const OutStream&) = delete;
  ~OutStream();

  // Creates or truncates a file. Returns false when it cannot be opened.
  bool open(const std::string& path, Mode mode = Mode::Text);
  // Collects the output in memory (for tests and in-memory conversions).
  void open_memory(std::string* target, Mode mode = Mode::Text);
  bool is_open() const { return file_ != nullptr || target_ != nullptr; }

  void put(char c) {
    if (c == '\n' && mode_ == Mode::Text) {
      put_raw('\r');
    }
    put_raw(c);
  }
  void write(std::string_view s);
  // Writes s followed by a line end.
  void line(std::string_view s) {
    write(s);
    put('\n');
  }
  void write_int(int64_t v);

  // Bytes written so far (after line end expansion).
  uint64_t bytes_written() const { return flushed_ + len_; }
  // False once a write failed, or when bytes were written while no file was open.
  bool ok() const { return ok_ && (is_open() || len_ == 0); }
  // Flushes and closes. Returns true when every byte reached the file.
  bool close();

 private:
  void put_raw(char c) {
    if (len_ == kBufSize) flush_buffer();
    buf_[len_++] = c;
  }
  void flush_buffer();

  static constexpr size_t kBufSize = 1 << 18;
  std::FILE* file_ = nullptr;
  std::string* target_ = nullptr;
  Mode mode_ = Mode::Text;
  std::unique_ptr<char[]> buf_;
  size_t len_ = 0;
  uint64_t flushed_ = 0;
  bool ok_ = true;
};

// Reads a whole file into a string (binary). Returns false when it cannot be read.
bool read_file(const std::string& path, std::string& out);

// Reads a whole file of at most `max_bytes` bytes into `out` (binary). Never
// reads more than max_bytes + 1 bytes, so an endless input (a device, a pipe)
// ends the read too; `out` is left empty unless the result is Ok.
enum class ReadLimited { Ok, Unreadable, TooLarge };
ReadLimited read_file_limited(const std::string& path, size_t max_bytes, std::string& out);

// True when two paths name the same existing file (same device and inode),
// or are the same text without regard to case.
bool same_file(const std::string& a, const std::string& b);
// True when both paths are given and name the same file (same_file): an
// export that wrote `b` would replace its input `a`.
inline bool same_paths(const char* a, const char* b) { return a != nullptr && b != nullptr && same_file(a, b); }

}  // namespace dv
