/*
 * Builds a cell's output in place, after whatever the caller's string already holds.
 */
#include "export/data_tokens.h"

namespace dv {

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
    // Negative positions land here too, and `cell` is dropped.
    out += *marker;
  }
}

}  // namespace dv
