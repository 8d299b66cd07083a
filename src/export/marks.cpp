#include "export/marks.h"

#include <algorithm>
#include <cstdio>

#include "platform/codepage.h"
#include "platform/textio.h"

namespace dv {

std::string notes_file_name(std::string_view outfile) {
  const size_t slash = outfile.find_last_of("/\\");
  const size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = outfile.rfind('.');
  const size_t end = dot == std::string_view::npos || dot < name_start ? outfile.size() : dot;
  return std::string(outfile.substr(0, end)) + "notes.txt";
}

std::string notes_text_file_name(std::string_view notes_file) { return std::string(notes_file) + "text.txt"; }

namespace {

// One DATANOTECELL entry: its records, one per variable, the last with the marker.
struct Entry {
  size_t first = 0;
  size_t count = 0;
  const std::string* marker = nullptr;
};

std::vector<Entry> entries_of(const Table& t) {
  std::vector<Entry> entries;
  size_t start = 0;
  for (size_t i = 0; i < t.datanote_marks.size(); ++i) {
    if (!t.datanote_marks[i].marker) continue;
    entries.push_back({start, i + 1 - start, &*t.datanote_marks[i].marker});
    start = i + 1;
  }
  return entries;
}

// True when the entry's records flag values of the table's variables in
// chain order, one record per variable.
bool well_formed(const Table& t, const Entry& e) {
  if (e.count != t.variables.size()) return false;
  for (size_t k = 0; k < e.count; ++k) {
    const DataNoteMark& m = t.datanote_marks[e.first + k];
    if (m.flags.size() != t.variables[k].values.size()) return false;
  }
  return true;
}

// Appends (position, number) for every cell the entry marks: every
// combination of flagged values.
void mark_cells(const Table& t, const Entry& e, int32_t number, std::vector<std::pair<int64_t, int32_t>>& out) {
  const size_t nvar = e.count;
  std::vector<std::vector<int64_t>> offsets(nvar);
  for (size_t k = 0; k < nvar; ++k) {
    const DataNoteMark& m = t.datanote_marks[e.first + k];
    for (size_t j = 0; j < m.flags.size(); ++j)
      if (m.flags[j]) offsets[k].push_back(static_cast<int64_t>(j) * t.variables[k].stride);
    if (offsets[k].empty()) return;
  }
  std::vector<size_t> at(nvar, 0);
  for (;;) {
    int64_t pos = 0;
    for (size_t k = 0; k < nvar; ++k) pos += offsets[k][at[k]];
    out.emplace_back(pos, number);
    size_t k = nvar;
    while (k > 0 && ++at[k - 1] == offsets[k - 1].size()) at[--k] = 0;
    if (k == 0) return;
  }
}

// Writes the notes file: section "cell<position>" with note=<number> per marked cell.
void write_notes_file(const std::string& path, const std::vector<std::pair<int64_t, int32_t>>& cells) {
  OutStream out;
  if (!out.open(path, OutStream::Mode::Text)) return;
  for (const auto& [pos, number] : cells) {
    out.write("[cell");
    out.write_int(pos);
    out.line("]");
    out.write("note=");
    out.write_int(number);
    out.put('\n');
  }
  out.close();
}

// Writes the scratch file of marker texts: section "text", one key per text with the value 1.
void write_text_file(const std::string& path, const std::vector<std::string>& markers) {
  OutStream out;
  if (!out.open(path, OutStream::Mode::Text)) return;
  out.line("[text]");
  for (const std::string& m : markers) out.line(m + "=1");
  out.close();
}

}  // namespace

int32_t DataNoteMarks::build(const Table& t, const std::string& notes_file) {
  const std::string text_file = notes_text_file_name(notes_file);
  std::remove(notes_file.c_str());
  std::remove(text_file.c_str());
  entries_ = 0;
  markers_.clear();
  cells_.clear();

  const std::vector<Entry> entries = entries_of(t);
  // Marker numbers in order of first appearance; a text equal to a known one
  // without regard to case takes that one's number.
  auto number_of = [this](const std::string& m) -> int32_t {
    for (size_t i = 0; i < markers_.size(); ++i)
      if (ansi_iequals(markers_[i], m)) return static_cast<int32_t>(i + 1);
    return 0;
  };
  for (const Entry& e : entries) {
    if (e.marker->empty()) continue;
    ++entries_;
    if (number_of(*e.marker) == 0) markers_.push_back(*e.marker);
  }
  for (const Entry& e : entries) {
    if (e.marker->empty() || !well_formed(t, e)) continue;
    mark_cells(t, e, number_of(*e.marker), cells_);
  }
  // One record per cell, the later entry's number where entries overlap.
  std::stable_sort(cells_.begin(), cells_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<int64_t, int32_t>> unique;
  unique.reserve(cells_.size());
  for (const auto& c : cells_) {
    if (!unique.empty() && unique.back().first == c.first) {
      unique.back().second = c.second;
    } else {
      unique.push_back(c);
    }
  }
  cells_ = std::move(unique);

  write_notes_file(notes_file, cells_);
  write_text_file(text_file, markers_);
  return entries_;
}

int32_t DataNoteMarks::number(int64_t position) const {
  const auto it = std::lower_bound(cells_.begin(), cells_.end(), position,
                                   [](const auto& c, int64_t p) { return c.first < p; });
  return it != cells_.end() && it->first == position ? it->second : 0;
}

}  // namespace dv
