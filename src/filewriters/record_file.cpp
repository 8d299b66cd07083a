/*
 * An output file on POSIX calls that gathers small writes in memory and passes them on in large
 * pieces. Seeking and closing flush first, so buffered bytes land where they were meant to. A
 * failed write is remembered, and further writes are refused.
 */
#include "filewriters/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dv {

namespace {

// Bytes collected before they are written in one call.
constexpr size_t kBufferBytes = size_t{1} << 18;

bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    // The system may take only part of the bytes; the loop goes on with the rest.
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool RecordFile::create(const std::string& path) {
  struct stat st;
  // lstat examines a symbolic link itself, so a link is not removed.
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  buf_.clear();
  buf_.reserve(kBufferBytes);
  ok_ = fd_ >= 0;
  return ok_;
}

bool RecordFile::write(std::string_view bytes) {
  if (fd_ < 0) ok_ = false;
  if (!ok_) return false;
  // Older bytes must go out first, or a large block written directly would overtake them.
  if (buf_.size() + bytes.size() > kBufferBytes && !flush()) return false;
  if (bytes.size() >= kBufferBytes) {
    ok_ = write_all(fd_, bytes.data(), bytes.size());
    return ok_;
  }
  buf_.insert(buf_.end(), bytes.begin(), bytes.end());
  return true;
}

bool RecordFile::flush() {
  if (fd_ < 0) return false;
  if (ok_ && !buf_.empty()) ok_ = write_all(fd_, buf_.data(), buf_.size());
  // Emptied after a failure too, so a partly written buffer is not sent twice.
  buf_.clear();
  return ok_;
}

bool RecordFile::seek(int64_t offset) {
  if (!flush()) return false;
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

int64_t RecordFile::seek_end() {
  if (!flush()) return -1;
  return static_cast<int64_t>(::lseek(fd_, 0, SEEK_END));
}

bool RecordFile::close() {
  if (fd_ < 0) return false;
  bool ok = flush();
  if (::close(fd_) != 0) ok = false;
  // Keeps the destructor from closing the descriptor again.
  fd_ = -1;
  return ok;
}

}  // namespace dv
