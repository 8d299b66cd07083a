// Private to the DV reader (reader*.cpp): the MetaReader that metain runs
// over the metadata statements, and the small helpers its files share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/reader.h"
#include "model/scanner.h"
#include "model/table.h"
#include "platform/textio.h"

namespace dv::reader_detail {

inline constexpr int kEof = InStream::kEof;
// Warnings kept per read; metain returns the first.
inline constexpr size_t kMaxWarnings = 100;
// Upper bound on the flags that DATANOTECELL entries may ask for in total
// (one int per value per variable per entry); beyond it the read fails as out
// of memory instead of growing without bound on a hostile file.
inline constexpr size_t kMaxDataNoteFlags = size_t{1} << 27;

// Value of a digit string, saturated at INT32_MAX.
inline int32_t digits_value(std::string_view s) {
  int64_t v = 0;
  for (char c : s) {
    v = v * 10 + (c - '0');
    if (v > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(v);
}

// A letter of STOCKFA (S, F or A) or of CFPRICES (C or F), upper case.
inline bool valid_letter(bool stockfa, int c) {
  return stockfa ? (c == 'S' || c == 'F' || c == 'A') : (c == 'C' || c == 'F');
}

// Outcome of reading a variable key.
enum class Key { Ok, Syntax, NotFound };

// A once-only single-string statement stored in the Table.
struct StringStatement {
  int keyword;
  size_t max_len;
  Text Table::*field;
  int code;  // fatal code (kFatalStrings) or warning code (kWarnStrings)
};

// A once-only text statement stored in the Table.
struct TextStatement {
  int keyword;
  TextList Table::*field;
  int code;
};

// A once-only text statement stored in the table-level ContentInfo.
struct ContentTextStatement {
  int keyword;
  TextList ContentInfo::*field;
  int code;
};

// One metain pass: the state of the statements read so far. Each statement
// reader starts with the stream just after its keyword ("=" or "(" included)
// and leaves it where the keyword scanner can go on; a malformed statement
// adds a warning, or returns a fatal code where the method returns int.
class MetaReader {
 public:
  MetaReader(InStream& in, Table& t) : in_(in), t_(t) {}
  int32_t run();

 private:
  // reader.cpp: kOk to go on reading, or a fatal code.
  int handle(int keyword);
  // reader_checks.cpp: metain's result once the statements are read.
  int end_checks(bool at_eof);

  void warn(int code) {
    if (warnings_.size() < kMaxWarnings) warnings_.push_back(code);
  }

  // reader_table.cpp: table-level statements.
  int fatal_string(const StringStatement& s);
  void warn_string(const StringStatement& s);
  void warn_text(const TextStatement& s);
  int units();
  int title();
  int number_statement(int keyword);
  int keys_table();
  void word_statement(int keyword);
  void letter_statement(int keyword);
  void timeval();
  void charset();

  // reader_variable.cpp: per-variable and per-value statements.
  void add_variables(const TextList& names, bool stub);
  int variables(bool stub);
  int values();
  void codes();
  void variable_text(bool notex);
  void value_note(bool notex);
  void elimination();
  void partitioned();
  int keys_var();
  void precision();
  void domain();
  void prestext();
  int map();
  int variable_type();
  int hierarchy_levels(bool open);
  void hierarchy_names();
  void hierarchies();
  template <class Quoted>
  int32_t read_value_ref(const Variable& v, Quoted quoted);

  // reader_notes.cpp: cell notes, data notes and content statements.
  void cell_note(bool notex);
  void data_note();
  enum class CellKeys { Ok, Ended, Bad };
  template <class Match>
  CellKeys read_cell_keys(size_t cap, Match match, std::vector<ValueRef>& refs);
  void content_text(const ContentTextStatement& s);
  void contvariable();
  ContentInfo& content_for(const std::string& content);
  void per_content(int keyword);

  // reader_keys.cpp: keys and small tokens.
  Key read_var_key(char close, int32_t& var);
  Key lookup(int32_t& var);  // (v) key followed by ")="
  bool read_key(std::string& key, int want, size_t cap = 257);
  bool expect_equals();
  bool skip_to_equals();
  int read_digits(std::string& digits, size_t keep);
  int32_t read_value_position(const Variable& v);
  int read_word();
  bool read_number_token(std::string& tok);

  InStream& in_;
  Table& t_;
  std::array<bool, kw::kLast + 1> once_{};
  std::vector<int32_t> warnings_;
  int32_t variables_read_ = 0;
  int keys_statements_ = 0;
  int doublecolumn_yes_ = 0;
  bool keys_no_ = false;
  bool contvariable_valid_ = false;
  bool partition_failed_ = false;
  bool showdecimals_valid_ = false;
  size_t datanote_flags_ = 0;  // flags held by datanote_marks
};

}  // namespace dv::reader_detail
