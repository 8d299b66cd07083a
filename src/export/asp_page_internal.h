// Inside the web page fragment: the buffered output that the table and the
// notes share, and the writers of the notes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "export/labels.h"
#include "export/xml_escape.h"
#include "model/table.h"
#include "platform/textio.h"

namespace dv::asp_page {

// Complete info: the footnote row holds the notes for 1 to 8 (the second
// level from 2 on, the metadata items from 3 on); 9 puts them after the table.
inline constexpr int32_t kSecondLevel = 2;
inline constexpr int32_t kMetadataItems = 3;
inline constexpr int32_t kLastFootnote = 8;
inline constexpr int32_t kNotesSection = 9;

// The fragment's bytes, gathered and handed to the stream in large blocks.
class FragmentOut {
 public:
  explicit FragmentOut(OutStream& out) : out_(out) { buf_.reserve(kBlock + 4096); }
  void put(std::string_view s) {
    buf_ += s;
    if (buf_.size() >= kBlock) flush();
  }
  void put_num(int64_t n) { put(std::to_string(n)); }
  // A title, name or value text as HTML text.
  void put_text(std::string_view s) {
    append_html_text(buf_, s);
    if (buf_.size() >= kBlock) flush();
  }
  void flush() {
    out_.write(buf_);
    buf_.clear();
  }

 private:
  static constexpr size_t kBlock = size_t{1} << 16;
  OutStream& out_;
  std::string buf_;
};

// What the notes take from the fragment.
struct NotesContext {
  const Table& t;
  const Captions& captions;  // the spreadsheet captions of the metadata items
  int32_t complete_info = 0;
  int64_t width = 2;  // K: the columns of the table
};

// The footnote row after the body (complete info 1 to 8), when any item is
// written: the notes, the cell notes and (from 3 on) the metadata items.
void write_footnote_row(const NotesContext& ctx, FragmentOut& out);
// The notes section after the table (complete info 9): the include line,
// the language index and one span per key and value.
void write_notes_section(const NotesContext& ctx, int32_t language_index, FragmentOut& out);

}  // namespace dv::asp_page
