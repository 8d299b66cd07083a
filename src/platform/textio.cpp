/*
 * Moves bytes between files or memory and the block buffers behind the inline character calls. On
 * input, get() comes here when its block runs out or it meets a CR; refill() loads the next block,
 * and an offset is the bytes before the block plus the place in it. On output, bytes gather until
 * flush_buffer() hands them to the file or string, and close() gives the final result. Two
 * whole-file readers and a same-file test stand beside the streams.
 */
#include "platform/textio.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace dv {

InStream::~InStream() { close(); }

bool InStream::open(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) return false;
  // A folder opens on this system but reads nothing: it is no file to read.
  struct stat st {};
  if (::fstat(::fileno(file_), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  path_ = path;
  if (S_ISREG(st.st_mode)) size_ = static_cast<uint64_t>(st.st_size);
  storage_.reset(new unsigned char[kBufferSize + 1]);
  data_ = storage_.get();
  data_[0] = 0;
  // An empty block makes the first get() call refill().
  pos_ = end_ = data_ + 1;
  consumed_before_ = 0;
  return true;
}

void InStream::open_memory(std::string_view data) {
  close();
  memory_ = true;
  // Copy with one leading slot so that unget() after the first get() is valid.
  storage_.reset(new unsigned char[data.size() + 1]);
  data_ = storage_.get();
  data_[0] = 0;
  if (!data.empty()) std::memcpy(data_ + 1, data.data(), data.size());
  pos_ = data_ + 1;
  end_ = data_ + 1 + data.size();
  consumed_before_ = 0;
  size_ = data.size();
}

void InStream::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  memory_ = false;
  storage_.reset();
  data_ = nullptr;
  pos_ = end_ = nullptr;
  consumed_before_ = 0;
  size_.reset();
  end_at_.reset();
  path_.clear();
  notices_ = 0;
}

std::optional<uint64_t> InStream::bytes_left() const {
  if (!size_ || !is_open()) return std::nullopt;
  const uint64_t done = offset();
  // A file that grew after it was opened can be read past size_; the result is then 0, not a
  // wrapped difference.
  return done < *size_ ? *size_ - done : 0;
}

bool InStream::refill() {
  if (file_ == nullptr) return false;
  // Keep the last byte of this block in front of the next one (for unget).
  if (end_ > data_ + 1) data_[0] = end_[-1];
  consumed_before_ += static_cast<uint64_t>(end_ - (data_ + 1));
  size_t want = kBufferSize;
  // With end_at_ 1500000 and 1048576 bytes consumed, 451424 are asked for; at the end itself 0,
  // which reads as end of input.
  if (end_at_) want = *end_at_ > consumed_before_ ? std::min<uint64_t>(want, *end_at_ - consumed_before_) : 0;
  size_t n = want > 0 ? std::fread(data_ + 1, 1, want, file_) : 0;
  pos_ = data_ + 1;
  end_ = data_ + 1 + n;
  return n > 0;
}

bool InStream::seek(uint64_t offset) {
  if (memory_) {
    const uint64_t size = size_.value_or(0);
    if (offset > size) return false;
    pos_ = data_ + 1 + offset;
    // An earlier end_at() may have cut end_, so the full block is restored.
    end_ = data_ + 1 + size;
  } else {
    if (file_ == nullptr || offset > static_cast<uint64_t>(INT64_MAX) ||
        ::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) {
      return false;
    }
    data_[0] = 0;
    pos_ = end_ = data_ + 1;
    consumed_before_ = offset;
  }
  end_at_.reset();
  return true;
}

void InStream::end_at(uint64_t end) {
  end_at_ = end;
  // Cut the buffered block where the input is to end.
  const uint64_t buffered_to = consumed_before_ + static_cast<uint64_t>(end_ - buf_start());
  // With bytes 0 to 99 buffered and the position at 10, an end of 40 leaves 30 to read. Taking at
  // least offset() keeps end_ from falling behind pos_.
  if (buffered_to > end) end_ = buf_start() + (std::max(end, offset()) - consumed_before_);
}

int InStream::after_cr() {
  // A CR may be the last byte of its block; refill() moves it to data_[0], where unget() still
  // finds it.
  if (pos_ == end_ && !refill()) return '\r';
  if (*pos_ == '\n') {
    ++pos_;
    return '\n';
  }
  return '\r';
}

// The result is dropped here; a caller that must know of a late write failure calls close()
// itself.
OutStream::~OutStream() { close(); }

bool OutStream::open(const std::string& path, Mode mode) {
  close();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return false;
  mode_ = mode;
  len_ = 0;
  flushed_ = 0;
  ok_ = true;
  return true;
}

void OutStream::open_memory(std::string* target, Mode mode) {
  close();
  target_ = target;
  mode_ = mode;
  len_ = 0;
  flushed_ = 0;
  ok_ = true;
}

void OutStream::write(std::string_view s) {
  // Copy runs of bytes without a line feed in bulk; line feeds go through put().
  while (!s.empty()) {
    // Text "a\nbc" goes out as the run "a", CR LF from put(), then the run "bc".
    size_t run = mode_ == Mode::Text ? s.find('\n') : std::string_view::npos;
    if (run == std::string_view::npos) run = s.size();
    size_t done = 0;
    while (done < run) {
      if (len_ == kBufSize) flush_buffer();
      size_t n = std::min(run - done, kBufSize - len_);
      std::memcpy(buf_.get() + len_, s.data() + done, n);
      len_ += n;
      done += n;
    }
    if (run == s.size()) break;
    put('\n');
    s.remove_prefix(run + 1);
  }
}

void OutStream::write_int(int64_t v) {
  // The longest value, -9223372036854775808, takes 20 characters and the terminator.
  char tmp[24];
  int n = std::snprintf(tmp, sizeof tmp, "%lld", static_cast<long long>(v));
  write(std::string_view(tmp, static_cast<size_t>(n)));
}

void OutStream::flush_buffer() {
  if (len_ == 0) return;
  if (target_ != nullptr) {
    target_->append(buf_.get(), len_);
  } else if (file_ != nullptr) {
    if (std::fwrite(buf_.get(), 1, len_, file_) != len_) ok_ = false;
  } else {
    ok_ = false;
  }
  // Counted and emptied even after a failure, so writers always find room; ok_ keeps the failure.
  flushed_ += len_;
  len_ = 0;
}

bool OutStream::close() {
  if (file_ == nullptr && target_ == nullptr) return ok();
  flush_buffer();
  if (file_ != nullptr) {
    // The C library buffers too, so a full disk may show only at fflush or fclose.
    if (std::fflush(file_) != 0) ok_ = false;
    if (std::ferror(file_)) ok_ = false;
    if (std::fclose(file_) != 0) ok_ = false;
  }
  file_ = nullptr;
  target_ = nullptr;
  return ok_;
}

// If a read fails midway, `out` keeps the part read so far.
bool read_file(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  out.clear();
  char tmp[65536];
  size_t n;
  while ((n = std::fread(tmp, 1, sizeof tmp, f)) > 0) out.append(tmp, n);
  bool good = !std::ferror(f);
  std::fclose(f);
  return good;
}

ReadLimited read_file_limited(const std::string& path, size_t max_bytes, std::string& out) {
  out.clear();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return ReadLimited::Unreadable;
  char tmp[65536];
  for (;;) {
    // At most one byte beyond the limit: enough to tell that the file is too large.
    const size_t want = std::min(sizeof tmp, max_bytes + 1 - out.size());
    const size_t n = std::fread(tmp, 1, want, f.get());
    out.append(tmp, n);
    if (out.size() > max_bytes) {
      out.clear();
      return ReadLimited::TooLarge;
    }
    if (n < want) break;
  }
  if (std::ferror(f.get())) {
    out.clear();
    return ReadLimited::Unreadable;
  }
  return ReadLimited::Ok;
}

bool same_file(const std::string& a, const std::string& b) {
  // Compared before stat, so equal names match even when no such file exists yet.
  if (strcasecmp(a.c_str(), b.c_str()) == 0) return true;
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace dv
