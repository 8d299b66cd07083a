#include "export/data_tokens.h"

#include "model/reader.h"

namespace dv {

namespace {

bool is_separator(int c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }
bool is_line_end(int c) { return c == '\r' || c == '\n'; }

}  // namespace

bool DataTokenReader::next(std::string& token) {
  token.clear();
  int c;
  do c = in_.get();
  while (is_separator(c) || is_line_end(c));
  if (c == InStream::kEof) return false;
  for (;;) {
    token.push_back(static_cast<char>(c));
    c = in_.get();
    if (is_line_end(c)) {
      do c = in_.get();
      while (is_line_end(c));
      if (c != InStream::kEof && !is_separator(c)) report_joined_token(in_);
    }
    if (c == InStream::kEof || is_separator(c)) return true;
  }
}

void append_with_marker(std::string& out, std::string_view cell, const std::string* marker, int marker_position) {
  if (!marker) {
    out += cell;
  } else if (marker_position == 0) {
    out += cell;
    out += *marker;
  } else if (marker_position == 1) {
    out += *marker;
    out += cell;
  } else {
    out += *marker;
  }
}

}  // namespace dv
