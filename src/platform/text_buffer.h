// Text gathered in one growing block of memory and written into directly by
// callers that know the most room a piece can take: reserve(n) gives room for
// n characters at the end, advance(k) keeps the first k of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace dv {

class TextBuffer {
 public:
  char* reserve(size_t n) {
    if (cap_ - len_ < n) grow(n);
    return data_.get() + len_;
  }
  void advance(size_t n) { len_ += n; }
  void append(std::string_view s) {
    std::memcpy(reserve(s.size()), s.data(), s.size());
    len_ += s.size();
  }
  void clear() { len_ = 0; }
  size_t size() const { return len_; }
  const char* data() const { return data_.get(); }
  std::string_view view() const { return {data_.get(), len_}; }

 private:
  // Moves the text into a block with room for n more characters, at least
  // twice the size of the old one.
  void grow(size_t n) {
    const size_t cap = std::max(cap_ * 2, len_ + n);
    auto grown = std::make_unique_for_overwrite<char[]>(cap);
    if (len_ > 0) std::memcpy(grown.get(), data_.get(), len_);
    data_ = std::move(grown);
    cap_ = cap;
  }

  std::unique_ptr<char[]> data_;
  size_t cap_ = 0;
  size_t len_ = 0;
};

}  // namespace dv
