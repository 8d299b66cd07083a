// Keyword scanning and tokenizing of DV metadata statements.
//
// The scanners recognise keywords in the character stream by counting the
// matched characters of every keyword in parallel; the quoted-string
// tokenizer reads one quoted item and reports what followed it. The readers
// built on the tokenizer return 0 on success, kSyntaxError on a syntax error
// or a text longer than its limit, and pass on other tokenizer results where
// noted.
// Texts inside quotes are converted from the OEM code page while
// reader_settings().charset_ansi is false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/reader_codes.h"
#include "model/table.h"
#include "platform/textio.h"

namespace dv {

// Keyword numbers returned by the scanners.
namespace kw {
enum : int {
  kNone = 0,
  kMatrix = 1,
  kSubjectArea = 2,
  kUnits = 3,
  kTitle = 4,
  kDescription = 5,
  kStub = 6,
  kHeading = 7,
  kValues = 8,
  kCodes = 9,  // CODES( and TEXTS(
  kNote = 10,
  kNoteVar = 11,
  kValueNote = 12,
  kCellNote = 13,
  kCompressed = 14,
  kElimination = 15,
  kDecimals = 16,
  kPartitioned = 17,
  kNotex = 18,
  kNotexVar = 19,
  kContents = 20,
  kKeysTable = 21,
  kPrecision = 23,
  kDomain = 24,
  kSubjectCode = 25,
  kValueNotex = 26,
  kCopyright = 27,
  kDayadj = 28,
  kSeasadj = 29,
  kSource = 30,
  kContact = 31,
  kRefperiod = 32,
  kDorvenVersion = 33,
  kLastUpdated = 34,
  kCreationDate = 35,
  kStockfa = 36,
  kCfprices = 37,
  kTimeval = 38,
  kBaseperiod = 39,
  kDatabase = 40,
  kInfofile = 41,
  kContvariable = 42,
  kBaseperiodContent = 43,
  kCfpricesContent = 44,
  kContactContent = 45,
  kLastUpdatedContent = 46,
  kRefperiodContent = 47,
  kSeasadjContent = 48,
  kStockfaContent = 49,
  kData = 50,
  kDayadjContent = 51,
  kShowDecimals = 52,
  kUnitsContent = 53,
  kCellNotex = 54,
  kPrestext = 55,
  kKeys = 56,
  kCharset = 57,
  kMap = 58,
  kLanguage = 59,
  kAggregAllowed = 60,
  kAutopen = 61,
  kDoubleColumn = 62,
  kDescriptionDefault = 63,
  kConfidential = 64,
  kCodepage = 65,
  kLanguages = 66,
  kDataSymbol1 = 67,  // .. kDataSymbol1 + 5 = DATASYMBOL6
  kDataSymbolSum = 73,
  kDataSymbolNil = 74,
  kDataNoteCell = 75,
  kDataNoteSum = 76,
  kNextUpdate = 77,
  kDvServer = 78,
  kDirectoryPath = 79,
  kUpdateFrequency = 80,
  kInfo = 81,
  kLink = 82,
  kSurvey = 83,
  kVariableType = 84,
  kDefaultGraph = 85,
  kTableid = 86,
  kHierarchyLevelsOpen = 87,
  kHierarchyLevels = 88,
  kHierarchyNames = 89,
  kHierarchies = 90,
  kSynonyms = 91,
  kRounding = 92,
  kEof = 100,
  kLast = 92,  // highest keyword number
};
}  // namespace kw

// Results of read_quoted and of the readers built on it. 1 to 3 are also
// result codes of metain, which passes them on (model/reader_codes.h).
inline constexpr int kQuotedSemicolon = 0;                  // item followed by ";"
inline constexpr int kQuotedComma = kStringThenComma;       // followed by ","
inline constexpr int kQuotedLineBreak = kStringThenLineEnd;  // followed by a line end
inline constexpr int kQuotedParen = kStringThenParen;       // followed by ")" (appended to the text)
inline constexpr int kQuotedEmpty = 4;                      // "," or ";" where an item should start
inline constexpr int kSyntaxError = 100;                    // anything else (see read_quoted)

// Character helpers shared by the tokenizer and the statement readers.

// Reads past blanks and stray CRs; returns the first other character
// (InStream::kEof at the end of the input).
inline int get_past_blanks(InStream& in) {
  int c;
  do c = in.get();
  while (c == ' ' || c == '\r');
  return c;
}

// Reads past blanks, TABs and line ends; returns the first other character
// (InStream::kEof at the end of the input).
inline int get_past_space(InStream& in) {
  int c;
  do c = in.get();
  while (c == ' ' || c == '\t' || c == '\r' || c == '\n');
  return c;
}

// a..z folded to upper case; every other character (and kEof) unchanged.
inline int upper_ascii(int c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// True for a non-empty string of the digits 0..9 alone.
bool all_digits(std::string_view s);

// Reads characters until a keyword of the plain table is complete and returns
// its number; 0 when a TAB, a double quote or ";" comes first; kw::kEof at the
// end of the input. Blanks (and stray CRs) are skipped, a..z folded to upper
// case. Call again after 0 to pass over text that nobody reads.
int scan_keyword(InStream& in);

// As scan_keyword, but the language-dependent keywords are recognised only in
// their suffixed form KEYWORD[xx] with xx equal to `lang` (two characters).
int scan_keyword_lang(InStream& in, std::string_view lang);

// Reads one quoted item and appends it to `text`. `capacity` is the largest
// number of characters plus one; on results 0..3 it receives the number of
// characters read plus one. Leading blanks, TABs and line ends are skipped.
// Inside the quotes a TAB is read as a blank and line ends are dropped.
// Results: 0..3 as named above (for 3 a ")" is appended), 4 when the first
// character is "," or ";" (that character is appended), kSyntaxError for
// anything else, a missing closing quote or a text longer than capacity - 1.
int read_quoted(InStream& in, std::string& text, size_t& capacity);

// One quoted string of at most `max_len` characters into `out`. Returns
// read_quoted's result unchanged: 0 is the only clean end.
int read_string(InStream& in, size_t max_len, std::string& out);

// Text pieces (at most 256 characters each) up to ";". An empty first item is
// a syntax error; an empty later item ends the list. Returns 0, kSyntaxError,
// or 3 when a piece is followed by ")".
int read_text(InStream& in, TextList& out);

// Names (at most 256 characters each) up to ";"; adds the number of names to
// `counter`. An empty item is a syntax error. Returns 0, kSyntaxError or 3.
int read_name_list(InStream& in, TextList& out, int32_t& counter);

// Value texts (at most 255 characters each) up to ";"; `max_len` receives the
// length of the longest. An empty item is a syntax error. Returns 0,
// kSyntaxError or 3.
int read_value_list(InStream& in, std::vector<std::string>& out, int32_t& max_len);

// Note text: quoted pieces (at most 255 characters each) separated by line
// ends, joined without separators. Returns 0, or the first tokenizer result
// that is neither 0 nor 2.
int read_note_text(InStream& in, std::string& out);

// Time list of a TIMEVAL statement, starting after "=": TLIST(scale),"t1",...;
// or TLIST(scale,"first"-"last"); with the range expanded. Returns 0 or
// kSyntaxError.
int read_time_list(InStream& in, std::vector<TimeEntry>& out);

// The successor of a time value of the given scale ("A1", "H1", "Q1", "M1",
// "W1"). False when the scale is unknown or the value malformed.
bool next_period(std::string_view scale, std::string_view time, std::string& next);

// Hierarchy list of a HIERARCHIES statement, starting after "=". Returns 0
// or kSyntaxError.
int read_hierarchy(InStream& in, std::vector<HierarchyLink>& out);

}  // namespace dv
