// Data-note marks: which cells carry a DATANOTECELL marker and which marker
// text each prints. Building them also writes the notes file (one section
// per marked cell) and its scratch file of marker texts, which stay on disk
// for whoever reads them; the exporters look a cell's mark up in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/table.h"

namespace dv {

// The notes file of an output path: the path up to the last "." of its file
// name, followed by "notes.txt" ("tab.prn" gives "tabnotes.txt"; a file name
// without "." gets "notes.txt" appended).
std::string notes_file_name(std::string_view outfile);
// The scratch file of marker texts beside a notes file: its name + "text.txt".
std::string notes_text_file_name(std::string_view notes_file);

class DataNoteMarks {
 public:
  DataNoteMarks() = default;

  // Deletes the notes file and its scratch file, numbers the distinct
  // marker texts of `t` in order of first appearance (texts that differ
  // only in case share a number), marks the cells of every DATANOTECELL
  // entry (a cell marked twice keeps the later entry's marker) and writes
  // both files. Returns the number of entries that carry a non-empty
  // marker; marks are present when it is above 0.
  int32_t build(const Table& t, const std::string& notes_file);

  bool present() const { return entries_ > 0; }
  // Marker number of the cell at data position `position`, 0 when unmarked.
  int32_t number(int64_t position) const;
  // Marker text of the cell at `position`, or null when unmarked.
  const std::string* marker(int64_t position) const {
    const int32_t n = number(position);
    return n > 0 ? &markers_[static_cast<size_t>(n - 1)] : nullptr;
  }
  // The distinct marker texts; marker number n is markers()[n - 1].
  const std::vector<std::string>& markers() const { return markers_; }

 private:
  int32_t entries_ = 0;
  std::vector<std::string> markers_;
  // (data position, marker number), sorted by position, one per marked cell.
  std::vector<std::pair<int64_t, int32_t>> cells_;
};

}  // namespace dv
