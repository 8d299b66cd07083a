// The data section read token by token, as the exporters that stream it
// read it instead of loading the cells: the cells' tokens in data order by
// the token rule of the DV reader (model/data_section.h), for a KEYS data
// section as well as for the plain form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/data_section.h"
#include "model/table.h"
#include "platform/textio.h"

namespace dv {

class DataTokenReader {
 public:
  // `in` stands just after "DATA="; `t` holds the metadata read from it.
  DataTokenReader(InStream& in, const Table& t) : tokens_(in, t) {}
  // The next cell's token; false when every cell has been given or the data
  // section has a fault (finish() says which; it is told on standard error).
  bool next(std::string& token) {
    std::string_view v;
    if (!tokens_.next(v)) return false;
    token.assign(v);
    return true;
  }
  // Reads what is left of the cells and checks that nothing follows them:
  // kOk, or the fault of the data section that the export fails with.
  int32_t finish() { return tokens_.finish(); }

 private:
  DataTokens tokens_;
};

// Appends a cell's text with its data-note marker (null: none) placed by
// the marker position: 0 after the text, 1 before it, any other value the
// marker alone.
void append_with_marker(std::string& out, std::string_view cell, const std::string* marker, int marker_position);

}  // namespace dv
