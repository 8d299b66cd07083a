// Keys and small tokens of the metadata statements: variable keys, quoted
// keys, value positions, unquoted words and numbers.
#include "model/reader_internal.h"

#include "model/scanner.h"

namespace dv::reader_detail {

// Reads a variable key after "(": a quoted name or a digit 1..9 giving the
// position in the chain, followed by `close` (")" or ",").
Key MetaReader::read_var_key(char close, int32_t& var) {
  int c = get_past_space(in_);
  if (c == '"') {
    in_.unget();
    std::string name;
    if (!read_key(name, close == ')' ? kQuotedParen : kQuotedComma)) return Key::Syntax;
    var = find_variable(t_, name);
    return var < 0 ? Key::NotFound : Key::Ok;
  }
  if (c < '1' || c > '9') return Key::Syntax;
  int32_t pos = c - '0';
  c = get_past_blanks(in_);
  if (c != close || pos > variables_read_ || pos > static_cast<int32_t>(t_.variables.size())) return Key::Syntax;
  var = pos - 1;
  return Key::Ok;
}

// One quoted key followed by `want` (a read_quoted result), at most cap - 1
// characters; the ")" that read_quoted appends is taken off again.
bool MetaReader::read_key(std::string& key, int want, size_t cap) {
  if (read_quoted(in_, key, cap) != want) return false;
  if (want == kQuotedParen) key.pop_back();
  return true;
}

bool MetaReader::expect_equals() { return get_past_blanks(in_) == '='; }

// Passes over everything up to and including the next "=".
bool MetaReader::skip_to_equals() {
  int c;
  do c = in_.get();
  while (c != '=' && c != kEof);
  return c == '=';
}

Key MetaReader::lookup(int32_t& var) {
  Key k = read_var_key(')', var);
  if (k == Key::Ok && !expect_equals()) return Key::Syntax;
  return k;
}

// Passes over blanks, then reads a run of digits and keeps the first `keep`
// of them in `digits`. Returns the character after the run (consumed).
int MetaReader::read_digits(std::string& digits, size_t keep) {
  int c = get_past_blanks(in_);
  while (c >= '0' && c <= '9') {
    if (digits.size() < keep) digits.push_back(static_cast<char>(c));
    c = in_.get();
  }
  return c;
}

// A 1-based value position written as digits; -1 when malformed or out of range.
int32_t MetaReader::read_value_position(const Variable& v) {
  std::string digits;
  int c = read_digits(digits, 10);
  if (c != kEof) in_.unget();
  if (digits.empty()) return -1;
  int32_t pos = digits_value(digits);
  return pos >= 1 && pos <= v.value_count ? pos - 1 : -1;
}

// The first non-blank character of an unquoted word, upper-cased ('"' for a
// quoted value).
int MetaReader::read_word() { return upper_ascii(get_past_blanks(in_)); }

// An unquoted number: the characters up to a blank, TAB, line end or ";".
// False when they are not all digits.
bool MetaReader::read_number_token(std::string& tok) {
  tok.clear();
  int c = get_past_blanks(in_);
  while (c != kEof && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ';') {
    if (c < '0' || c > '9') return false;
    if (tok.size() < 12) tok.push_back(static_cast<char>(c));
    c = in_.get();
  }
  return !tok.empty();
}

}  // namespace dv::reader_detail
