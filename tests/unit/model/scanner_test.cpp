/*
 * Checks how text in a keyword statement format is taken apart, from single keywords through
 * quoted strings to the lists, time lists and hierarchies built from them. The tests open literal
 * text as an in-memory stream, call one scanner or reader function and compare its result code,
 * the parsed values and sometimes the next unread character. The keyword tests mostly go through
 * two helpers that scan a whole text and collect or filter the results. The character set switch
 * in reader_settings() is shared between tests and not put back, so a test that reads quoted text
 * sets it first.
 */
#include "model/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/reader.h"

namespace dv {
namespace {

// Every keyword number the scanner returns until the end of the input.
std::vector<int> scan_all(const std::string& text, const std::string& lang = "") {
  InStream in;
  in.open_memory(text);
  std::vector<int> out;
  // The limit of 1000 results ends the loop even if the scanner stops advancing, so such an error
  // shows up as a failed comparison and not as a hang. The end marker is stored before the break
  // and is therefore part of the expected lists.
  for (int i = 0; i < 1000; ++i) {
    int k = lang.empty() ? scan_keyword(in) : scan_keyword_lang(in, lang);
    out.push_back(k);
    if (k == kw::kEof) break;
  }
  return out;
}

// The first keyword recognised (0 results skipped), or kw::kEof.
int first_keyword(const std::string& text, const std::string& lang = "") {
  // The end marker also differs from kNone, so a text without a keyword returns kEof from inside
  // the loop.
  for (int k : scan_all(text, lang))
    if (k != kw::kNone) return k;
  return kw::kEof;
}

struct KeywordCase {
  const char* text;
  int expected;
};

TEST(ScanKeyword, RecognisesKeywordsWithTheirQuirks) {
  // The character after the word decides between two keywords: NOTE( is kNoteVar, NOTE= is kNote.
  // A foreign letter in front does no harm, as XDECIMALS= shows, but in NNOTE= the second N breaks
  // the match begun by the first and is used up, so just OTE= is left to scan.
  const KeywordCase cases[] = {
      {"VALUENOTE(", kw::kValueNote},     // never NOTE( inside it
      {"CELLNOTE(", kw::kCellNote},
      {"NOTE(", kw::kNoteVar},
      {"NOTE=", kw::kNote},
      {"VALUENOTEX(", kw::kValueNotex},
      {"CELLNOTEX(", kw::kCellNotex},     // never NOTEX( inside it
      {"NOTEX(", kw::kNotexVar},
      {"SHOWDECIMALS=", kw::kShowDecimals},  // never DECIMALS=
      {"DECIMALS=", kw::kDecimals},
      {"XDECIMALS=", kw::kDecimals},
      {"title=", kw::kTitle},
      {"T I T LE =", kw::kTitle},
      {"Subject-Area=", kw::kSubjectArea},
      {"CODES(", kw::kCodes},
      {"TEXTS(", kw::kCodes},
      {"LANGUAGE=", kw::kLanguage},
      {"LANGUAGES=", kw::kLanguages},
      {"HIERARCHYLEVELS(", kw::kHierarchyLevels},
      {"HIERARCHYLEVELSOPEN(", kw::kHierarchyLevelsOpen},
      {"DATANOTECELL(", kw::kDataNoteCell},
      {"DATA=", kw::kData},
      {"ROUNDING=", kw::kRounding},
      {"\nMATRIX=", kw::kMatrix},
      // A character that breaks a match is not tried again as a first letter.
      {"NNOTE=", kw::kEof},
      // A line end inside a keyword breaks it; a stray CR is skipped like a blank.
      {"MAT\nRIX=", kw::kEof},
      {"MAT\rRIX=", kw::kMatrix},
      {"MATRIX =", kw::kMatrix},
      {"MATRIX[sv]=", kw::kEof},  // suffixed form passed over without a language
      {"UNKNOWN=", kw::kEof},
  };
  for (const auto& c : cases) EXPECT_EQ(first_keyword(c.text), c.expected) << c.text;
}

TEST(ScanKeyword, StopsAtTabQuoteSemicolonAndEnd) {
  // The tab ends the first scan with 0. The next one starts at RIX=, which is no keyword, and runs
  // to the end.
  EXPECT_EQ(scan_all("MAT\tRIX="), (std::vector<int>{0, kw::kEof}));
  // The three zeros come from the opening quote, the closing quote and the semicolon; the "="
  // after an unknown word gives no result of its own.
  EXPECT_EQ(scan_all("FOO=\"x\";"), (std::vector<int>{0, 0, 0, kw::kEof}));
  EXPECT_EQ(scan_all(""), (std::vector<int>{kw::kEof}));
}

TEST(ScanKeyword, FindsKeywordInsideAnUnknownStatementsValue) {
  // The scanner resumes after every double quote, so a keyword text inside a
  // value that nobody reads is recognised.
  EXPECT_EQ(scan_all("FOO=\"x DATA=\";"), (std::vector<int>{0, kw::kData, 0, 0, kw::kEof}));
  // No 0 comes before kMatrix because the scan runs on past the "=" of the unknown word; the
  // single 0 is the semicolon's.
  EXPECT_EQ(scan_all("FOO=MATRIX=1;"), (std::vector<int>{kw::kMatrix, 0, kw::kEof}));
  // Positioned right after the "=" of the keyword.
  InStream in;
  in.open_memory("XX=\"DATA=rest");
  // The first call stops at the quote and uses it up, so the second call begins inside the value.
  EXPECT_EQ(scan_keyword(in), 0);
  EXPECT_EQ(scan_keyword(in), kw::kData);
  // The next character is the first one after the "=", which shows that the scanner reads nothing
  // ahead; the value readers depend on this.
  EXPECT_EQ(in.get(), 'r');
}

TEST(ScanKeywordLang, SuffixedKeywords) {
  struct LangCase {
    const char* text;
    const char* lang;
    int expected;
  };
  // Keywords with language variants need a suffix equal to the requested code, while others such
  // as MATRIX match in their plain form. A blank is accepted before the "[" but not between "]"
  // and "=", and for UNITS the character after the "]" selects kUnits or kUnitsContent.
  const LangCase cases[] = {
      {"TITLE[sv]=", "sv", kw::kTitle},
      {"TITLE[sv]=", "en", kw::kEof},
      {"TITLE=", "sv", kw::kEof},  // plain form of a language keyword is passed over
      {"TITLE[SV]=", "sv", kw::kEof},  // the code is compared unchanged
      {"title [sv]=", "sv", kw::kTitle},
      {"TITLE[sv]=", "s", kw::kEof},  // a short request matches no suffix
      {"UNITS[sv]=", "sv", kw::kUnits},
      {"UNITS[sv](", "sv", kw::kUnitsContent},
      {"UNITS[sv] =", "sv", kw::kEof},
      {"NOTE[sv]=", "sv", kw::kNote},
      {"NOTE[sv](", "sv", kw::kNoteVar},
      {"VALUENOTE[sv](", "sv", kw::kValueNote},
      {"CELLNOTEX[sv](", "sv", kw::kCellNotex},
      {"CELLNOTEX[sv]=", "sv", kw::kEof},
      {"CFPRICES[sv](", "sv", kw::kCfpricesContent},
      {"CFPRICES[sv]=", "sv", kw::kEof},
      {"CFPRICES=", "sv", kw::kCfprices},  // table-level form is language-independent
      {"CONTVARIABLE[sv]=", "sv", kw::kContvariable},
      {"CONTVARIABLE[sv](", "sv", kw::kEof},
      {"VALUES[sv](", "sv", kw::kValues},
      {"VALUES[sv]x", "sv", kw::kValues},  // the character after "]" is not examined
      {"MATRIX=", "sv", kw::kMatrix},
      {"DECIMALS=", "sv", kw::kDecimals},
      {"SHOWDECIMALS=", "sv", kw::kShowDecimals},
      {"DATA=", "sv", kw::kData},
  };
  for (const auto& c : cases) EXPECT_EQ(first_keyword(c.text, c.lang), c.expected) << c.text << " " << c.lang;
}

TEST(ScanKeywordLang, MismatchedSuffixLetsScanningGoOn) {
  // After a foreign suffix the scanner goes on and finds the next statement.
  EXPECT_EQ(first_keyword("TITLE[en]=\"x\";\nTITLE[sv]=", "sv"), kw::kTitle);
  // A match on a suffixed keyword must also leave the stream just after the "=", so that the value
  // can be read from its opening quote.
  InStream in;
  in.open_memory("UNITS[sv]=\"kr\";");
  EXPECT_EQ(scan_keyword_lang(in, "sv"), kw::kUnits);
  EXPECT_EQ(in.get(), '"');
}

// ---- read_quoted ----

struct QuotedCase {
  const char* input;
  size_t capacity;
  int result;
  const char* text;
};

TEST(ReadQuoted, ResultsAndTexts) {
  reader_settings().charset_ansi = true;
  // The result tells what followed the closing quote. With a parenthesis the ")" is appended to
  // the text, and when a separator comes without a quoted string the text is that separator.
  // Inside the quotes a tab becomes a blank and line ends vanish, so a, tab, b, LF, c, CR LF, d
  // gives "a bcd". Capacity 5 takes "abcd" but not "abcde".
  const QuotedCase cases[] = {
      {"\"abc\";", 257, kQuotedSemicolon, "abc"},
      {" \t\n\"abc\" ,", 257, kQuotedComma, "abc"},
      {"\"abc\"\n", 257, kQuotedLineBreak, "abc"},
      {"\"abc\"  \r\n", 257, kQuotedLineBreak, "abc"},
      {"\"abc\")", 257, kQuotedParen, "abc)"},
      {"  ,", 257, kQuotedEmpty, ","},
      {"\n;", 257, kQuotedEmpty, ";"},
      {"\"\";", 257, kQuotedSemicolon, ""},
      {"\"a\tb\nc\r\nd\";", 257, kQuotedSemicolon, "a bcd"},
      {"\"abcd\";", 5, kQuotedSemicolon, "abcd"},
      {"\"abcde\";", 5, kSyntaxError, nullptr},  // longer than capacity - 1
      {"abc;", 257, kSyntaxError, nullptr},
      {"\"abc", 257, kSyntaxError, nullptr},    // no closing quote
      {"\"abc\" x;", 257, kSyntaxError, nullptr},  // only blanks may follow the quote
      {"\"abc\"\t;", 257, kSyntaxError, nullptr},
      {"", 257, kSyntaxError, nullptr},
  };
  for (const auto& c : cases) {
    InStream in;
    in.open_memory(c.input);
    std::string text;
    // read_quoted changes the capacity through its reference, so it gets a copy and the table of
    // cases stays as it is.
    size_t cap = c.capacity;
    EXPECT_EQ(read_quoted(in, text, cap), c.result) << c.input;
    if (c.text) {
      EXPECT_EQ(text, c.text) << c.input;
    }
  }
}

TEST(ReadQuoted, AppendsAndReportsLength) {
  reader_settings().charset_ansi = true;
  InStream in;
  in.open_memory("\"ab\",\"cde\";");
  std::string text;
  size_t cap = 10;
  EXPECT_EQ(read_quoted(in, text, cap), kQuotedComma);
  // On return the capacity holds the length just read plus one: 3 for "ab".
  EXPECT_EQ(cap, 3u);
  // The value must be set again before the next call; the 3 left over would allow two characters,
  // too few for "cde".
  cap = 10;
  EXPECT_EQ(read_quoted(in, text, cap), kQuotedSemicolon);
  EXPECT_EQ(text, "abcde");
  // The 4 covers the three characters of this call, although the string has grown to five.
  EXPECT_EQ(cap, 4u);
}

TEST(ReadQuoted, ConvertsOemTextOnlyInOemMode) {
  const std::string input = "\"\x84\x94\x8f\";";  // a-umlaut, o-umlaut, A-ring in code page 850
  std::string text;
  size_t cap = 257;
  InStream in;
  in.open_memory(input);
  reader_settings().charset_ansi = false;
  EXPECT_EQ(read_quoted(in, text, cap), kQuotedSemicolon);
  EXPECT_EQ(text, "\xe4\xf6\xc5");
  // Both the string and the capacity are reset because read_quoted appends to the one and
  // overwrites the other; reopening the stream starts the input again.
  text.clear();
  cap = 257;
  in.open_memory(input);
  reader_settings().charset_ansi = true;
  EXPECT_EQ(read_quoted(in, text, cap), kQuotedSemicolon);
  EXPECT_EQ(text, "\x84\x94\x8f");
}

// ---- readers built on read_quoted ----

TEST(Readers, TextNamesValuesAndNotes) {
  reader_settings().charset_ansi = true;
  // A new stream is opened on each call, but the list belongs to the caller, who clears it between
  // calls.
  auto text_of = [](const char* input, TextList& out) {
    InStream in;
    in.open_memory(input);
    return read_text(in, out);
  };
  TextList t;
  // A line break separates items here just as a comma does, so "a" and "b" stay two entries; the
  // note reader and the hierarchy reader join such pieces instead.
  EXPECT_EQ(text_of("\"a\"\n\"b\",\"c\";", t), 0);
  EXPECT_EQ(t, (TextList{"a", "b", "c"}));
  t.clear();
  EXPECT_EQ(text_of("\"a\",;", t), 0);  // an empty later item ends the text
  EXPECT_EQ(t, (TextList{"a"}));
  t.clear();
  // A text without a first item is an error, unlike an empty item after a comma.
  EXPECT_EQ(text_of(";", t), kSyntaxError);
  t.clear();
  EXPECT_EQ(text_of("\"a\")", t), kQuotedParen);
  t.clear();
  EXPECT_EQ(text_of(("\"" + std::string(257, 'x') + "\";").c_str(), t), kSyntaxError);

  InStream in;
  TextList names;
  // The counter starts at 3 to show that the reader adds to it: two names make it 5.
  int32_t counter = 3;
  in.open_memory("\"x\",\"y\";");
  EXPECT_EQ(read_name_list(in, names, counter), 0);
  EXPECT_EQ(names, (TextList{"x", "y"}));
  EXPECT_EQ(counter, 5);
  names.clear();
  in.open_memory("\"x\",,\"y\";");
  EXPECT_EQ(read_name_list(in, names, counter), kSyntaxError);
  // The failed read leaves the counter at 5, even though "x" came before the empty item.
  EXPECT_EQ(counter, 5);

  std::vector<std::string> values;
  int32_t max_len = 0;
  in.open_memory("\"ab\",\"abcd\",\n\"c\";");
  EXPECT_EQ(read_value_list(in, values, max_len), 0);
  EXPECT_EQ(values, (std::vector<std::string>{"ab", "abcd", "c"}));
  // The longest of the three values, "abcd", sets the maximum.
  EXPECT_EQ(max_len, 4);
  values.clear();
  in.open_memory(("\"" + std::string(256, 'v') + "\";").c_str());
  EXPECT_EQ(read_value_list(in, values, max_len), kSyntaxError);  // value texts hold 255

  std::string note;
  in.open_memory("\"first \"\n\"second\";");
  EXPECT_EQ(read_note_text(in, note), 0);
  // The pieces are joined with nothing between them; the blank in the result is the one at the end
  // of "first ".
  EXPECT_EQ(note, "first second");
  note.clear();
  in.open_memory("\"first\",\"second\";");
  // A comma does not continue a note: the reader hands back the separator's code in place of 0.
  EXPECT_EQ(read_note_text(in, note), kQuotedComma);

  std::string s;
  in.open_memory("\"toolong\";");
  // This limit is the number of characters itself, not one more as in read_quoted: "toolong" has 7
  // and fails at 6, "exact6" has 6 and fits.
  EXPECT_EQ(read_string(in, 6, s), kSyntaxError);
  in.open_memory("\"exact6\";");
  EXPECT_EQ(read_string(in, 6, s), 0);
  EXPECT_EQ(s, "exact6");
}

// ---- time lists ----

std::vector<std::string> times_of(const std::vector<TimeEntry>& list) {
  // Drops the scales so that the times can be compared with a plain list of strings; the scale is
  // checked separately.
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.time);
  return out;
}

TEST(TimeList, ListAndRangeFormsOfEveryScale) {
  reader_settings().charset_ansi = true;
  struct Case {
    const char* input;
    const char* scale;
    std::vector<std::string> times;
  };
  // With the parenthesis closed after the scale the times are taken as listed; with a dash between
  // two times the range is expanded, both ends included. The H1 case counts 20011, 20012 and then,
  // with the year used up, 20021 and 20022.
  const Case cases[] = {
      {"TLIST(A1),\"1999\",\"2000\",\n\"2001\";", "A1", {"1999", "2000", "2001"}},
      {" tlist(A1, \"1998\"-\"2001\");", "A1", {"1998", "1999", "2000", "2001"}},
      {"TLIST(A1,\"2001\"-\"2001\");", "A1", {"2001"}},
      {"TLIST(H1,\"20011\"-\"20022\");", "H1", {"20011", "20012", "20021", "20022"}},
      {"TLIST(Q1,\"19993\"-\"20002\");", "Q1", {"19993", "19994", "20001", "20002"}},
      {"TLIST(M1,\"200011\"-\"200102\");", "M1", {"200011", "200012", "200101", "200102"}},
      {"TLIST(W1,\"200051\"-\"200102\");", "W1", {"200051", "200052", "200101", "200102"}},
      {"TLIST(M1),\"200012\",\"200101\";", "M1", {"200012", "200101"}},
  };
  for (const auto& c : cases) {
    InStream in;
    in.open_memory(c.input);
    std::vector<TimeEntry> list;
    // A failed ASSERT in the loop ends the whole test, so later cases are not tried.
    ASSERT_EQ(read_time_list(in, list), 0) << c.input;
    EXPECT_EQ(times_of(list), c.times) << c.input;
    for (const auto& e : list) EXPECT_EQ(e.scale, c.scale);
  }
}

TEST(TimeList, MalformedAndUnreachableRangesFail) {
  reader_settings().charset_ansi = true;
  // Besides the unreachable ranges, the cases cover an end of another length, an unknown scale, a
  // stray letter, a comma where the dash belongs, a missing comma after the parenthesis, a
  // misspelt TLIST, an empty item and a missing semicolon.
  const char* bad[] = {
      "TLIST(A1,\"2001\"-\"1999\");",  // last before first: never reached
      "TLIST(A1,\"2001\"-\"20021\");",
      "TLIST(X1,\"2001\"-\"2002\");",
      "TLIST(Q1,\"2001x\"-\"20022\");",
      "TLIST(A1,\"2001\",\"2002\");",
      "TLIST(A1) \"2001\";",
      "LIST(A1),\"2001\";",
      "TLIST(A1),\"2001\",,\"2002\";",
      "TLIST(A1),\"2001\"",
  };
  for (const char* input : bad) {
    InStream in;
    in.open_memory(input);
    std::vector<TimeEntry> list;
    EXPECT_EQ(read_time_list(in, list), kSyntaxError) << input;
  }
}

TEST(TimeList, SuccessorsAtYearEnds) {
  struct Case {
    const char* scale;
    const char* time;
    const char* next;
  };
  // The digits after the four of the year hold the period. It returns to 1 with the next year
  // after 2 half-years, 4 quarters, 12 months or 52 weeks; months and weeks keep two digits, so
  // 199909 is followed by 199910 and 199952 by 200001.
  const Case cases[] = {
      {"A1", "1999", "2000"}, {"H1", "19991", "19992"}, {"H1", "19992", "20001"},
      {"Q1", "19993", "19994"}, {"Q1", "19994", "20001"}, {"M1", "199909", "199910"},
      {"M1", "199912", "200001"}, {"W1", "199952", "200001"}, {"W1", "199909", "199910"},
  };
  for (const auto& c : cases) {
    std::string next;
    ASSERT_TRUE(next_period(c.scale, c.time, next)) << c.scale << c.time;
    EXPECT_EQ(next, c.next);
  }
  std::string next;
  // The year after 9999 would need five digits, so there is no successor.
  EXPECT_FALSE(next_period("A1", "9999", next));
  EXPECT_FALSE(next_period("D1", "1999", next));
  // A month needs six digits, and 19991 has five.
  EXPECT_FALSE(next_period("M1", "19991", next));
}

// ---- hierarchies ----

TEST(Hierarchy, ParentsChildrenAndJoinedItems) {
  reader_settings().charset_ansi = true;
  InStream in;
  // The line break after "Nor" joins it with "den", so the child is "Norden"; blanks around a
  // colon are allowed.
  in.open_memory("\"Riket\",\"Riket\":\"Nor\"\n\"den\",\"Norden\" : \"A\";");
  std::vector<HierarchyLink> links;
  ASSERT_EQ(read_hierarchy(in, links), 0);
  ASSERT_EQ(links.size(), 3u);
  // A first item without a colon is a top item and gets the fixed parent "START".
  EXPECT_EQ(links[0].parent, Text("START"));
  EXPECT_EQ(links[0].child, "Riket");
  EXPECT_EQ(links[1].parent, Text("Riket"));
  EXPECT_EQ(links[1].child, "Norden");
  EXPECT_EQ(links[2].parent, Text("Norden"));
  EXPECT_EQ(links[2].child, "A");

  in.open_memory("\"a\",\"b\";");
  links.clear();
  ASSERT_EQ(read_hierarchy(in, links), 0);
  // Later items without a colon get no parent at all, which is different from the "START" of the
  // first.
  EXPECT_FALSE(links[1].parent.has_value());

  // The joined item is still limited to 256 characters.
  in.open_memory(("\"" + std::string(200, 'x') + "\"\n\"" + std::string(57, 'y') + "\";").c_str());
  // The two pieces have 200 and 57 characters, each short enough alone, but together they make
  // 257, one too many.
  links.clear();
  EXPECT_EQ(read_hierarchy(in, links), kSyntaxError);
  // The bad forms are an empty item after a comma, a parenthesis as the end and two colons in a
  // row.
  for (const char* bad : {"\"a\",;", "\"a\")", "\"a\"::\"b\";"}) {
    in.open_memory(bad);
    links.clear();
    EXPECT_EQ(read_hierarchy(in, links), kSyntaxError) << bad;
  }
}

}  // namespace
}  // namespace dv
