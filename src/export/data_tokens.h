// The data section read token by token, as the exporters that stream it
// read it (instead of loading the cells): separators before a token are
// skipped, a token ends at a comma, semicolon, blank or TAB, and a line end
// inside a token is dropped (its two sides join, as the DV reader joins
// them, and the input is reported once).
#pragma once

#include <string>
#include <string_view>

#include "platform/textio.h"

namespace dv {

class DataTokenReader {
 public:
  // `in` stands just after "DATA=".
  explicit DataTokenReader(InStream& in) : in_(in) {}
  // The next token; false when the data section ends before one.
  bool next(std::string& token);

 private:
  InStream& in_;
};

// Appends a cell's text with its data-note marker (null: none) placed by
// the marker position: 0 after the text, 1 before it, any other value the
// marker alone.
void append_with_marker(std::string& out, std::string_view cell, const std::string* marker, int marker_position);

}  // namespace dv
