// The tag scanner of XML query files.
//
// This is not an XML parser. The query file is read one character at a time:
// blanks, TABs and line ends before a token are skipped, so that indented
// queries and empty lines read as the same query written flush left; a token
// is the run of characters from there up to and including the first ">", CR
// or LF (or the end of the file), and an element is recognised when a token
// starts with the element's start-tag prefix (case matters, whatever follows
// the prefix). An element's content is the text after its token up to the
// next "<", CR or LF, taken as it is (blanks included); that character is
// consumed, so the rest of a closing tag ("/name>") comes back as a token of
// its own that matches nothing. Other text between tags makes tokens that
// match nothing.
#pragma once

#include <string>
#include <string_view>

#include "platform/textio.h"

namespace dv {

class TagScanner {
 public:
  // Longest token or content kept; longer runs are read to their end and cut.
  static constexpr size_t kMaxText = 999;

  explicit TagScanner(InStream& in) : in_(in) {}

  // Reads the next token. Returns false (with an empty token) at end of file.
  bool next_token() {
    token_.clear();
    int c = in_.get();
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = in_.get();
    if (c == InStream::kEof) {
      eof_ = true;
      return false;
    }
    continue_token(c);
    return true;
  }


  // Reads the content that follows the current token: the text up to, not
  // including, the next "<", CR or LF, which is consumed.
  std::string content() {
    std::string text;
    for (;;) {
      int c = in_.get();
      if (c == InStream::kEof) {
        eof_ = true;
        break;
      }
      if (c == '<' || c == '\r' || c == '\n') break;
      if (text.size() < kMaxText) text.push_back(static_cast<char>(c));
    }
    return text;
  }

  // True when the current token starts with `prefix`.
  bool at(std::string_view prefix) const { return std::string_view(token_).starts_with(prefix); }
  const std::string& token() const { return token_; }
  bool eof() const { return eof_; }

 private:
  void continue_token(int c) {
    for (;;) {
      if (token_.size() < kMaxText) token_.push_back(static_cast<char>(c));
      if (c == '>' || c == '\r' || c == '\n') return;
      c = in_.get();
      if (c == InStream::kEof) {
        eof_ = true;
        return;
      }
    }
  }

  InStream& in_;
  std::string token_;
  bool eof_ = false;
};

}  // namespace dv
