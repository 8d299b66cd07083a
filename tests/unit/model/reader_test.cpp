/*
 * Feeds small DV texts to the reader and checks the result codes and the filled Table. Most tests
 * start from one valid 2 by 3 table, take a statement away or add some before DATA=, and read it
 * from memory with read_dv_text. That helper runs metain and, if it succeeds, read_dv_data on the
 * same stream, so metadata faults show in `meta` and data faults in `data`. The data token tests
 * also call read_data_cell directly. reader_settings() is shared with the reader, so the fixture
 * class resets it around each test. The last test reads two stored files through one list of
 * expectations.
 */
#include "model/reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/scanner.h"
#include "platform/numbers.h"
#include "../test_files.h"

namespace dv {
namespace {

// Windows-1252 bytes of a UTF-8 literal (characters up to U+00FF).
std::string latin(const char* utf8) {
  // Expected texts are written as UTF-8 in this source, while the table holds one byte per
  // character, so literals with accented letters must pass through here before they are compared.
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
    if (*p < 0x80) {
      out.push_back(static_cast<char>(*p++));
    } else {
      // A two-byte sequence gives its low 5 bits and then its low 6 bits. For "ö", bytes C3 B6: C3
      // & 1F is 03, shifted left by 6 it is C0, and B6 & 3F is 36, which together make F6. Longer
      // sequences do not fit this step, hence the limit in the comment above.
      out.push_back(static_cast<char>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F)));
      p += 2;
    }
  }
  return out;
}

// metain, and read_dv_data when metain succeeds, on an in-memory file.
using Read = test::DvRead;
using test::read_dv_text;

// The table is local and dropped on return, so this suits tests that care about nothing but the
// metadata code.
int32_t meta_of(const std::string& text) {
  Table t;
  return read_dv_text(text, t, false).meta;
}

// A small valid table: 2 regions (stub) by 3 years (heading).
const char* const kBase[] = {
    "CHARSET=\"ANSI\";",
    "MATRIX=\"M1\";",
    "SUBJECT-AREA=\"Area\";",
    "SUBJECT-CODE=\"AR\";",
    "TITLE=\"Title\";",
    "CONTENTS=\"Cont\";",
    "UNITS=\"kr\";",
    "DECIMALS=1;",
    "STUB=\"region\";",
    "HEADING=\"year\";",
    "VALUES(\"region\")=\"North\",\"South\";",
    "VALUES(\"year\")=\"2000\",\"2001\",\"2002\";",
};
// Six cells, which matches 2 regions by 3 years. A test that changes the number of values and also
// expects the data to be read has to bring its own DATA= section.
const char* const kData = "DATA=\n1 2 3 \n4 5 6;\n";

// The base table with the statement that starts with `drop` removed (none
// when empty) and `extra` added before DATA=.
std::string table_text(const std::string& drop = "", const std::string& extra = "", bool with_data = true) {
  // `drop` is compared as a prefix, so "VALUES(\"year\")" removes one VALUES line and leaves the
  // other. `extra` lands after all base lines, which means a statement that is dropped and given
  // again in `extra` is read later than it was in the base table. No line end is put after
  // `extra`: a text without one touches DATA= directly, and some cases do just that.
  std::string s;
  for (const char* line : kBase) {
    if (!drop.empty() && std::strncmp(line, drop.c_str(), drop.size()) == 0) continue;
    s += line;
    s += "\r\n";
  }
  s += extra;
  if (with_data) s += kData;
  return s;
}

// requested_language changes which statements are read, so a value left behind would alter the
// outcome of whatever test runs next. SetUp guards this test against earlier ones, TearDown guards
// later tests in the same program.
class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { reader_settings() = ReaderSettings{}; }
  void TearDown() override { reader_settings() = ReaderSettings{}; }
};

// ---- result codes ----

struct CodeCase {
  // `drop` and `extra` are handed to table_text as they are; `code` is the metadata result
  // expected for that text.
  const char* drop;
  const char* extra;
  int32_t code;
};

TEST_F(ReaderTest, FatalCodes) {
  // Where a once-only statement is tested with a bad value, the good one is dropped first. A
  // repeat such as a second MATRIX= is ignored, as a kOk case in the next test shows, so without
  // the drop the bad statement would have no effect.
  const CodeCase cases[] = {
      {"MATRIX", "", kNoMatrix},
      {"SUBJECT-AREA", "", kNoSubjectArea},
      {"SUBJECT-CODE", "", kNoSubjectCode},
      {"UNITS", "", kNoUnits},
      {"CONTENTS", "", kNoContents},
      {"DECIMALS", "", kBadDecimals},
      {"TITLE", "", kNoTitle},
      {"DECIMALS", "DECIMALS=16;", kBadDecimals},
      {"DECIMALS", "DECIMALS=1x;", kBadDecimals},
      {"MATRIX", "MATRIX=;", kBadMatrix},
      {"MATRIX", "MATRIX=\"123456789012345678901\";", kBadMatrix},  // longer than 20: no truncation
      {"MATRIX", "MATRIX=\"M\",\"N\";", kStringThenComma},
      {"MATRIX", "MATRIX=\"M\"\n", kStringThenLineEnd},
      {"MATRIX", "MATRIX=\"M\");", kStringThenParen},
      {"SUBJECT-AREA", "SUBJECT-AREA=Area;", kBadSubjectArea},
      {"UNITS", "UNITS=;", kBadUnits},
      {"TITLE", "TITLE=;", kBadTitle},
      {"STUB", "STUB=\"a\",,\"b\";", kBadStub},
      {"HEADING", "HEADING=x;", kBadHeading},
      {"", "VALUES(region)=\"a\";", kBadValues},
      {"", "VALUES(\"region\")=\"a\",,\"b\";", kBadValues},
      {"", "VALUES(7)=\"a\";", kBadValues},  // position beyond the variables read
      {"CONTENTS", "CONTENTS=\"\",;", kStringThenComma},
      {"CONTENTS", "CONTENTS=,;", kBadContents},
      {"SUBJECT-CODE", "SUBJECT-CODE=;", kBadSubjectCode},
      {"", "KEYS=YES;", kBadKeys},
      {"", "KEYS(\"region\")=VALUE;", kBadKeys},
      {"", "KEYS(\"year\")=VALUES;", kBadKeys},  // not a stub variable
      {"", "KEYS=NO;\nKEYS(\"region\")=VALUES;", kBadKeys},
      {"", "KEYS(\"region\")=VALUES;\nKEYS(\"region\")=VALUES;", kBadKeys},  // count differs
      {"VALUES(\"year\")", "", kNoValues},
      {"", "MAP(x)=\"m\";", kBadMap},
      {"", "MAP(\"region\")=;", kBadMap},
      {"", "MAP(\"region\")=\"m\",\"n\";", kStringThenComma},
      {"", "VARIABLE-TYPE(\"region\")=\"t\"\n;", kStringThenLineEnd},
      {"", "DEFAULT-GRAPH=11;", kBadDefaultGraph},
      {"", "HIERARCHYLEVELS(\"region\")=x;", kBadHierarchyLevels},
      // A fatal condition after warnings returns the fatal code.
      {"MATRIX", "NOTE=x;\nCOPYRIGHT=MAYBE;", kNoMatrix},
  };
  for (const auto& c : cases) EXPECT_EQ(meta_of(table_text(c.drop, c.extra)), c.code) << c.drop << " | " << c.extra;
  EXPECT_EQ(meta_of(table_text("", "", false)), kNoData);  // end of file before DATA=
  EXPECT_EQ(meta_of(table_text("MATRIX", "", false)), kNoMatrix);  // missing keywords are checked first
}

TEST_F(ReaderTest, WarningsAreReturnedAfterACompleteRead) {
  // The same code can be fatal in one place and a warning in another. kBadHierarchyLevels is fatal
  // for a value that is no number and a warning for an unknown variable; kBadUnits is fatal for
  // the table's UNITS= and a warning for UNITS of a content value. When a condition changes sides,
  // its case has to move between the two lists, because the code alone does not show the
  // difference.
  const CodeCase cases[] = {
      {"", "CODES(\"nosuch\")=\"a\";", kBadCodes},
      {"", "CODES(\"region\")=\"a\",\"b\",\"c\";", kBadCodes},
      {"", "CODES(\"region\")=\"a\"x", kBadCodes},
      {"", "NOTE=x;", kBadNote},
      {"", "NOTEX=;", kBadNote},
      {"", "NOTE(\"nosuch\")=\"n\";", kBadVariableNote},
      {"", "VALUENOTE(\"region\",\"East\")=\"n\";", kBadValueNote},
      {"", "VALUENOTEX(\"region\",3)=\"n\";", kBadValueNote},
      {"", "CELLNOTE(\"East\",\"*\")=\"n\";", kBadCellNote},
      {"", "CELLNOTEX(\"North\")=\"n\";", kBadCellNote},  // ")" before the last variable
      {"", "ELIMINATION(\"region\")=NO;", kBadElimination},
      {"", "ELIMINATION(\"region\")=\"Total\";", kNoEliminationValue},
      {"", "PARTITIONED(\"region\")=\"p\";", kBadPartitioned},
      {"", "PRECISION(\"region\",\"North\")=x;", kBadPrecision},
      {"", "PRECISION(\"region\",\"North\")=2\n", kBadPrecision},
      {"", "DOMAIN(9)=\"d\";", kBadDomain},
      {"", "COPYRIGHT=MAYBE;", kBadCopyright},
      {"", "COPYRIGHT=YES;\nCOPYRIGHT=YES;", kBadCopyright},
      {"", "DAYADJ=X;", kBadDayadj},
      {"", "SOURCE=x;", kBadSource},
      {"", "CONTACT=;", kBadContact},
      {"", "REFPERIOD=;", kBadRefperiod},
      {"", "DORVEN-VERSION=;", kBadDorvenVersion},
      {"", "DORVEN-VERSION=\"a\",\"b\";", kStringThenComma},  // a tokenizer code as a warning
      {"", "LAST-UPDATED=x;", kBadLastUpdated},
      {"", "CREATION-DATE=\"a\";\nCREATION-DATE=\"a\";", kBadCreationDate},
      {"", "STOCKFA=X;", kBadStockfa},
      {"", "CFPRICES=S;", kBadCfprices},
      {"", "BASEPERIOD=;", kBadBaseperiod},
      {"", "DATABASE=\"a\";\nDATABASE=\"b\";", kBadDatabase},
      {"", "INFOFILE=;", kBadInfofile},
      {"", "CONTVARIABLE=\"nosuch\";", kBadContvariable},
      {"", "CONTACT(\"North\")=\"c\";", kBadContvariable},  // no content variable
      {"", "UNITS(\"North\")=\"c\";", kBadContvariable},
      {"", "CONTVARIABLE=\"region\";\nCONTACT(\"East\")=\"c\";", kBadContact},
      {"", "CONTVARIABLE=\"region\";\nSEASADJ(\"North\")=X;", kBadSeasadjContent},
      {"", "CONTVARIABLE=\"region\";\nUNITS(\"North\")=;", kBadUnits},
      {"UNITS", "UNITS=\"kr\",\"x\";", kBadContvariable},  // a list after UNITS= without a content variable
      {"", "SHOWDECIMALS=8;", kBadShowDecimals},
      {"", "SHOWDECIMALS=3;", kBadShowDecimals},  // more than DECIMALS
      {"", "PRESTEXT(\"region\")=5;", kBadPrestext},
      {"", "PRESTEXT(x)=1;", kBadPrestext},
      {"", "CHARSET=\"UTF\";", kBadCharset},
      {"", "LANGUAGE=\"sve\";", kBadLanguage},
      {"", "AGGREGALLOWED=X;", kBadAggregAllowed},
      {"", "AUTOPEN=\"YES\";", kBadAutopen},
      {"", "DOUBLECOLUMN(\"region\")=YES;", kBadDoubleColumn},  // no codes
      {"", "DESCRIPTIONDEFAULT=YES;", kBadDescriptionDefault},  // no DESCRIPTION before it
      {"", "CONFIDENTIAL=\"123456789012345678901\";", kBadConfidential},
      {"", "CODEPAGE=;", kBadCodepage},
      {"", "DATASYMBOL4=;", kBadDataSymbol},
      {"", "DATASYMBOLSUM=;", kBadDataSymbolSum},
      {"", "DATASYMBOLNIL=;", kBadDataSymbolNil},
      {"", "DATANOTECELL(\"East\",\"*\")=\"x\";", kBadDataNoteCell},
      {"", "DATANOTESUM=;", kBadDataNoteSum},
      {"", "NEXT-UPDATE=;", kBadNextUpdate},
      {"", "DV-SERVER=;", kBadDvServer},
      {"", "DIRECTORY-PATH=;", kBadDirectoryPath},
      {"", "UPDATE-FREQUENCY=;", kBadUpdateFrequency},
      {"", "INFO=;", kBadInfo},
      {"", "LINK=;", kBadLink},
      {"", "SURVEY=;", kBadSurvey},
      {"", "VARIABLE-TYPE(\"region\")=;", kBadVariableType},
      {"", "TABLEID=;", kBadTableid},
      {"", "HIERARCHYLEVELSOPEN(\"nosuch\")=1;", kBadHierarchyLevelsOpen},
      {"", "HIERARCHYLEVELS(\"nosuch\")=1;", kBadHierarchyLevels},
      {"", "HIERARCHYNAMES(\"region\")=\"a\",,;", kBadHierarchyNames},
      {"", "HIERARCHIES(\"region\")=;", kBadHierarchies},
      {"", "SYNONYMS=;", kBadSynonyms},
      {"", "ROUNDING=2;", kBadRounding},
      // The first warning wins.
      {"", "LINK=;\nSURVEY=;", kBadLink},
      // Ignored without a word: unknown statements, repeats of once-only ones,
      // statements for variables that do not exist.
      {"", "FOO=\"bar\";\nMATRIX=;\nSOURCE=\"a\";\nSOURCE=;\nVALUES(\"nosuch\")=\"a\";\nMAP(\"nosuch\")=;", kOk},
      {"", "AGGREGALLOWED=\"NO\";\nCELLNOTE(\"North\";", kOk},
  };
  for (const auto& c : cases) {
    Table t;
    Read r = read_dv_text(table_text(c.drop, c.extra), t);
    EXPECT_EQ(r.meta, c.code) << c.extra;
    // The data section is read only after metain returned kOk, so `data` says nothing for the
    // cases that end in a warning code.
    if (r.meta != kOk) continue;
    EXPECT_EQ(r.data, kOk);
  }
}

TEST_F(ReaderTest, StubAndHeadingInEitherOrder) {
  Table t;
  // STUB comes after HEADING and after VALUES("year") here, so "year" already has its values when
  // the stub variables are placed in front of it. It has to keep them while its position moves
  // from 0 to 2.
  std::string text = table_text("STUB", "STUB=\"sex\",\"age\";\nVALUES(\"sex\")=\"m\",\"f\";\nVALUES(2)=\"young\";");
  ASSERT_EQ(read_dv_text(text, t).meta, kOk);
  ASSERT_EQ(t.variables.size(), 3u);
  EXPECT_EQ(t.variables[0].name, Text("sex"));
  EXPECT_EQ(t.variables[1].name, Text("age"));
  EXPECT_EQ(t.variables[2].name, Text("year"));
  EXPECT_EQ(t.first_heading, 2);
  EXPECT_EQ(t.variables[1].value_count, 1);  // position 2 is "age" in the chain
  // A stride is the number of cells between two neighbouring values of a variable, the product of
  // the value counts of all variables after it. "year" is last and gets 1, "age" gets 3 for the
  // three years, and "sex" gets 1 * 3 = 3 because "age" has a single value.
  EXPECT_EQ(t.variables[2].stride, 1);
  EXPECT_EQ(t.variables[1].stride, 3);
  EXPECT_EQ(t.variables[0].stride, 3);

  Table h;
  ASSERT_EQ(read_dv_text(table_text("STUB"), h).meta, kOk);
  EXPECT_EQ(h.first_heading, 0);
  Table s2;
  // With HEADING gone, VALUES("year") names a variable that does not exist and is ignored. The
  // table is then just the two regions, hence two data cells.
  std::string only_stub = table_text("HEADING", "", false);
  ASSERT_EQ(read_dv_text(only_stub + "DATA=1 2;", s2).meta, kOk);
  EXPECT_EQ(s2.first_heading, kNoHeading);
  EXPECT_EQ(s2.cells, (CellArray{1, 2}));
}

TEST_F(ReaderTest, UnitsTitleSortAndDecimalsDefaults) {
  {
    Table t;
    // A blank unit and an empty unit are different things: two spaces give "?", while "" further
    // down leaves the unit unset. Trailing blanks after real text are cut, so "kr  " becomes "kr".
    ASSERT_EQ(read_dv_text(table_text("UNITS", "UNITS=\"  \";"), t).meta, kOk);
    EXPECT_EQ(t.units, Text("?"));
    EXPECT_EQ(t.show_decimals, 1);
    EXPECT_EQ(t.copyrighted, -1);
    EXPECT_EQ(t.aggreg_allowed, 1);
    EXPECT_EQ(t.rounding, -1);
  }
  {
    Table t;
    ASSERT_EQ(read_dv_text(table_text("UNITS", "UNITS=\"kr  \";"), t).meta, kOk);
    EXPECT_EQ(t.units, Text("kr"));
  }
  {
    Table t;
    std::string text = table_text("UNITS", "UNITS=\"\";\n") ;
    // The lengths 13 and 16 cover STUB="region" and VALUES("region") exactly. Both names must
    // change together, since a variable left without values ends the read with kNoValues. The
    // result is a variable with no name that VALUES("$$SORT") could still find.
    text.replace(text.find("STUB=\"region\""), 13, "STUB=\"$$SORT\"");
    text.replace(text.find("VALUES(\"region\")"), 16, "VALUES(\"$$SORT\")");
    ASSERT_EQ(read_dv_text(text, t).meta, kOk);
    EXPECT_FALSE(t.units.has_value());
    EXPECT_FALSE(t.variables[0].name.has_value());
  }
  {
    Table t;
    // With no TITLE in the file the first DESCRIPTION string serves as the title, and kNoTitle is
    // not returned. The description itself keeps both strings.
    ASSERT_EQ(read_dv_text(table_text("TITLE", "DESCRIPTION=\"First\",\"Second\";"), t).meta, kOk);
    EXPECT_EQ(t.title, (TextList{"First"}));
    EXPECT_EQ(t.description, (TextList{"First", "Second"}));
  }
  {
    // SHOWDECIMALS=8 is refused: the warning, and show_decimals from DECIMALS.
    Table t;
    EXPECT_EQ(read_dv_text(table_text("", "SHOWDECIMALS=8;"), t).meta, kBadShowDecimals);
    EXPECT_EQ(t.show_decimals, 1);
  }
}

TEST_F(ReaderTest, CodesAndPrestext) {
  Table t;
  ASSERT_EQ(read_dv_text(table_text("",
                                    "CODES(\"year\")=,\"01\";\nCODES(\"region\")=\"N\",\"S\";\n"
                                    "PRESTEXT(\"region\")=3;\nPRESTEXT(\"year\")=2;"),
                         t)
                .meta,
            0);
  // The leading comma in CODES skips the first value, and a list shorter than the values is
  // accepted: "2000" has no code, "2001" gets "01", "2002" has none.
  const auto& year = t.variables[1].values;
  EXPECT_FALSE(year[0].code.has_value());
  EXPECT_EQ(year[1].code, Text("01"));
  EXPECT_FALSE(year[2].code.has_value());
  EXPECT_EQ(t.variables[0].prestext, 3);
  EXPECT_EQ(t.variables[1].prestext, 1);  // the first value has no code

  Table d;
  // The first CODES statement is valid, the second has three codes for two values. The failure
  // takes away the codes that were already stored as well, so no value is left with a code from
  // either statement.
  EXPECT_EQ(
      read_dv_text(table_text("", "CODES(\"region\")=\"N\",\"S\";\nCODES(\"region\")=\"a\",\"b\",\"c\";"), d).meta,
      kBadCodes);
  for (const auto& v : d.variables[0].values) EXPECT_FALSE(v.code.has_value());
}

TEST_F(ReaderTest, TimevalValidation) {
  struct Case {
    const char* values;
    const char* timeval;
    bool kept;
  };
  // A list is kept when it has as many times as the variable has values, the times follow one
  // another, and each value text agrees with its time. For time 20004 the text may be "2000Q4" or
  // plain "20004". After 20004 comes 20011, since the fourth quarter ends the year, and 200052 may
  // be followed by 200101. Going from 200051 to 200053 leaves a gap and drops the list.
  const Case cases[] = {
      {"\"2000\",\"2001\",\"2002\"", "TLIST(A1),\"2000\",\"2001\",\"2002\";", true},
      {"\"2000\",\"2001\",\"2002\"", "TLIST(A1,\"2000\"-\"2002\");", true},
      {"\"2000\",\"2001\",\"2003\"", "TLIST(A1),\"2000\",\"2001\",\"2003\";", false},  // not consecutive
      {"\"2000\",\"2001\",\"2002\"", "TLIST(A1),\"2000\",\"2001\";", false},  // count differs
      {"\"2000\",\"2001\",\"2002\"", "TLIST(Q1),\"20001\",\"20002\",\"20003\";", false},
      {"\"2000Q4\",\"2001Q1\",\"2001Q2\"", "TLIST(Q1),\"20004\",\"20011\",\"20012\";", true},
      {"\"20004\",\"20011\",\"20012\"", "TLIST(Q1),\"20004\",\"20011\",\"20012\";", true},
      {"\"2000H2\",\"2001H1\",\"2001H2\"", "TLIST(H1,\"20002\"-\"20012\");", true},
      {"\"2000M11\",\"2000M12\",\"2001M01\"", "TLIST(M1,\"200011\"-\"200101\");", true},
      {"\"2000W52\",\"2001W01\",\"2001W02\"", "TLIST(W1),\"200052\",\"200101\",\"200102\";", true},
      {"\"2000W51\",\"2000W53\",\"2001W01\"", "TLIST(W1),\"200051\",\"200053\",\"200101\";", false},
      {"\"2000Q4\",\"2001Q1\",\"2001Q2\"", "TLIST(Q1),\"20004\",\"20011\",\"20013\";", false},  // text differs
      {"\"2000\",\"2001\",\"2002\"", "TLIST(D1),\"2000\",\"2001\",\"2002\";", false},
      {"\"2000\",\"2001\",\"2002\"", "TLUST(A1),\"2000\",\"2001\",\"2002\";", false},
  };
  for (const auto& c : cases) {
    Table t;
    // VALUES has to come before TIMEVAL. For a variable that has no values yet, TIMEVAL would
    // create them, as the next test shows, and there would be nothing to compare.
    std::string extra = std::string("VALUES(\"year\")=") + c.values + ";\nTIMEVAL(\"year\")=" + c.timeval + "\n";
    Read r = read_dv_text(table_text("VALUES(\"year\")", extra), t);
    EXPECT_EQ(r.meta, kOk) << c.timeval;  // a refused time list is dropped without a word
    EXPECT_EQ(t.variables[1].is_time, c.kept ? 1 : 0) << c.timeval;
    EXPECT_EQ(t.time_list.size(), c.kept ? 3u : 0u) << c.timeval;
  }
}

TEST_F(ReaderTest, TimevalCreatesValuesAndOnlyTheFirstCounts) {
  Table t;
  // "year" has no VALUES, so the range supplies them: from 19994 the successors are 20001 and
  // 20002, which become "1999Q4", "2000Q1" and "2000Q2". Each text has 6 characters, which is what
  // max_value_len must say. The TIMEVAL for "region" comes second and is passed over without a
  // warning.
  std::string extra =
      "TIMEVAL(\"year\")=TLIST(Q1,\"19994\"-\"20002\");\n"
      "TIMEVAL(\"region\")=TLIST(A1),\"1\";\n";
  Read r = read_dv_text(table_text("VALUES(\"year\")", extra, false) + "DATA=1 2 3 4 5 6;", t);
  ASSERT_EQ(r.meta, kOk);
  const Variable& year = t.variables[1];
  EXPECT_EQ(year.is_time, 1);
  ASSERT_EQ(year.value_count, 3);
  EXPECT_EQ(year.values[0].text, "1999Q4");
  EXPECT_EQ(year.values[2].text, "2000Q2");
  EXPECT_EQ(year.max_value_len, 6);
  EXPECT_EQ(t.variables[0].is_time, 0);
  ASSERT_EQ(t.time_list.size(), 3u);
  EXPECT_EQ(t.time_list[1].scale, "Q1");
  // The time list keeps the digits as in the file's own notation, 20001, while the value text made
  // from it carries the period letter, "2000Q1".
  EXPECT_EQ(t.time_list[1].time, "20001");
  EXPECT_EQ(t.cells.size(), 6u);
}

TEST_F(ReaderTest, CellNotesKeepEntriesConsistent) {
  Table t;
  std::string extra =
      "CELLNOTE(\"North\",\"*\")=\"one \"\n\"two\";\n"
      "CELLNOTE(\"*\",\"2001\")=\"three\";\n"
      "CELLNOTE(\"North\",\"1999\")=\"bad\";\n"   // no such value: dropped, warning
      "CELLNOTEX(\"South\",\"2000\")=\"x1\";\n"
      "CELLNOTEX(\"South\";\n"                     // ";" in the keys: all CELLNOTEX dropped silently
      "CELLNOTEX(\"North\",\"2002\")=\"x2\";\n";
  ASSERT_EQ(read_dv_text(table_text("", extra), t).meta, kBadCellNote);
  EXPECT_EQ(t.cellnote_texts, (TextList{"one two", "three"}));
  // The references run parallel to the texts: entry i of cellnote_refs in every variable belongs
  // to cellnote_texts[i]. "one two" applies to North and any year, (0, kAnyValue), and "three" to
  // any region and 2001, (kAnyValue, 1). The dropped note has a valid "North" before the unknown
  // "1999"; if that first half stayed behind, every later entry would be shifted in one variable.
  EXPECT_EQ(t.variables[0].cellnote_refs, (std::vector<ValueRef>{0, kAnyValue}));
  EXPECT_EQ(t.variables[1].cellnote_refs, (std::vector<ValueRef>{kAnyValue, 1}));
  // "x1" was read correctly but is lost when the ";" among the keys of the next statement clears
  // the list. "x2" comes after that and starts again at entry 0 in both variables.
  EXPECT_EQ(t.cellnotex_texts, (TextList{"x2"}));
  EXPECT_EQ(t.variables[0].cellnotex_refs, (std::vector<ValueRef>{0}));
  EXPECT_EQ(t.variables[1].cellnotex_refs, (std::vector<ValueRef>{2}));

  // A failing CELLNOTEX discards every entry read so far.
  Table x;
  extra = "CELLNOTEX(\"South\",\"2000\")=\"x1\";\nCELLNOTEX(\"South\",\"2000\")=\"x\",\"y\";\n";
  ASSERT_EQ(read_dv_text(table_text("", extra), x).meta, kBadCellNote);
  EXPECT_TRUE(x.cellnotex_texts.empty());
  for (const auto& v : x.variables) EXPECT_TRUE(v.cellnotex_refs.empty());

  // A variable that comes after the entries gets "*" in them.
  Table late;
  std::string text = table_text("HEADING", "", false);
  // Both sides of this spot matter. The note must follow VALUES("region") to find "North", and
  // HEADING must precede VALUES("year"), because values for an unknown variable are ignored and
  // "year" would end up without any.
  text.insert(text.find("VALUES(\"year\")"), "CELLNOTE(\"North\")=\"n\";\nHEADING=\"year\";\n");
  Read r = read_dv_text(text + kData, late);
  ASSERT_EQ(r.meta, kOk);
  EXPECT_EQ(late.variables[1].cellnote_refs, (std::vector<ValueRef>{kAnyValue}));
}

TEST_F(ReaderTest, DataNoteMarks) {
  Table t;
  std::string extra =
      "CODES(\"region\")=\"N\",\"S\";\n"
      "DATANOTECELL(\"S\",\"2001\")=\"A long marker text over twenty\";\n"
      "DATANOTECELL(\"*\",\"*\")=\"p\";\n"
      "DATANOTECELL(\"South\",\"2001\")=\"bad\";\n";  // South has a code: compared with the code
  ASSERT_EQ(read_dv_text(table_text("", extra), t).meta, kBadDataNoteCell);
  // Each accepted statement adds one mark per variable in variable order, so two statements over
  // two variables make four. The refused third statement adds none. In `flags` a named value sets
  // its own place, 2001 giving {0, 1, 0}, and "*" sets them all.
  ASSERT_EQ(t.datanote_marks.size(), 4u);
  const auto& m = t.datanote_marks;
  EXPECT_EQ(m[0].variable_position, 0);
  EXPECT_EQ(m[0].value_count, 2);
  EXPECT_EQ(m[0].flags, (std::vector<int32_t>{0, 1}));
  EXPECT_FALSE(m[0].marker.has_value());
  EXPECT_EQ(m[1].variable_position, 1);
  EXPECT_EQ(m[1].flags, (std::vector<int32_t>{0, 1, 0}));
  // The marker is stored only in the mark of the last variable and is cut to 20 characters, which
  // ends it after the "o" of "over". The uncut text stays in datanotecell_texts.
  EXPECT_EQ(m[1].marker, Text("A long marker text o"));
  EXPECT_EQ(m[2].flags, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(m[3].flags, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(m[3].marker, Text("p"));
  EXPECT_EQ(t.datanotecell_texts, (TextList{"A long marker text over twenty", "p"}));
  EXPECT_EQ(t.variables[0].datanotecell_refs, (std::vector<ValueRef>{1, kAnyValue}));
  EXPECT_EQ(t.variables[1].datanotecell_refs, (std::vector<ValueRef>{1, kAnyValue}));
  // The first statement covers 2001 alone, so the flag on 2002 comes from the statement with "*"
  // for both variables.
  EXPECT_EQ(t.variables[1].values[2].has_datanote, 1);
}

TEST_F(ReaderTest, PerContentStatements) {
  Table t;
  std::string extra =
      "CONTACT=\"table-level\";\n"
      "CONTVARIABLE=\"region\";\n"
      "UNITS(\"South\")=\"tons\";\n"
      "CONTACT(\"North\")=\"Ann\";\n"
      "STOCKFA(\"North\")=\"a\";\n"
      "CFPRICES(\"South\")=\"f\";\n"
      "DAYADJ(\"South\")=YES;\n"
      "SEASADJ(\"North\")=NO;\n"
      "LAST-UPDATED(\"North\")=\"20240101\";\n";
  ASSERT_EQ(read_dv_text(table_text("", extra), t).meta, kOk);
  // Records stand in the order in which contents are first mentioned, not in value order.
  // UNITS("South") comes first and takes over the record that CONTACT= without a key had already
  // filled, which is why South has the table-level contact. "North" then gets a new record and its
  // own contact.
  ASSERT_EQ(t.content_info.size(), 2u);
  const ContentInfo& first = t.content_info[0];
  const ContentInfo& second = t.content_info[1];
  // The first per-content statement names the table-level record.
  EXPECT_EQ(first.content, Text("South"));
  EXPECT_EQ(first.units, Text("tons"));
  EXPECT_EQ(first.contact, (TextList{"table-level"}));
  // The letter in the file is a lower-case "f". The single-letter fields are stored in upper case,
  // and so is `stockfa` below.
  EXPECT_EQ(first.cfprices, 'F');
  EXPECT_EQ(first.dayadj, 1);
  EXPECT_EQ(second.content, Text("North"));
  EXPECT_EQ(second.contact, (TextList{"Ann"}));
  EXPECT_EQ(second.stockfa, 'A');
  // NO is stored as -1 and YES as 1, so NO can be told apart from 0.
  EXPECT_EQ(second.seasadj, -1);
  EXPECT_EQ(second.last_updated, Text("20240101"));
}

// Each language-dependent statement in its plain form and suffixed with
// [en] and [sv]; TITLE differs between the three.
std::string lang_file(bool with_language) {
  // MATRIX, SUBJECT-CODE and DECIMALS have no suffixed form here, yet they are read whichever
  // language is requested. The table has one variable with one value, so a single data cell
  // completes it.
  std::string s = "CHARSET=\"ANSI\";\nMATRIX=\"M1\";\nSUBJECT-CODE=\"AR\";\nDECIMALS=1;\n";
  for (std::string sfx : {"", "[en]", "[sv]"}) {
    s += "SUBJECT-AREA" + sfx + "=\"Area\";\nCONTENTS" + sfx + "=\"Cont\";\nUNITS" + sfx + "=\"kr\";\n";
    s += "STUB" + sfx + "=\"region\";\nVALUES" + sfx + "(\"region\")=\"North\";\n";
    s += "TITLE" + sfx + "=\"" + (sfx.empty() ? "Plain" : sfx == "[en]" ? "English" : "Svenska") + "\";\n";
  }
  if (with_language) s += "LANGUAGE=\"sv\";\nLANGUAGES=\"sv\",\"en\";\n";
  return s + "DATA=1;";
}

TEST_F(ReaderTest, RequestedLanguage) {
  {
    reader_settings().requested_language = "en";
    Table t;
    ASSERT_EQ(read_dv_text(lang_file(true), t).meta, kOk);
    EXPECT_EQ(t.title, (TextList{"English"}));
    EXPECT_EQ(t.language, Text("en"));
    EXPECT_EQ(t.languages, Text("en"));
    // A read that finds LANGUAGE in the file uses up the request. The next block relies on this:
    // it sets no language itself, and with "en" still in place it would get "English" instead of
    // "Plain".
    EXPECT_EQ(reader_settings().requested_language, "");
  }
  {
    // Without a request the suffixed statements are passed over.
    Table t;
    ASSERT_EQ(read_dv_text(lang_file(true), t).meta, kOk);
    EXPECT_EQ(t.title, (TextList{"Plain"}));
    EXPECT_EQ(t.language, Text("sv"));
    EXPECT_EQ(t.languages, Text(""));
  }
  {
    // A requested language the file lacks: the plain statements are passed
    // over too, so the first missing keyword decides.
    reader_settings().requested_language = "de";
    // MATRIX is found because it carries no language suffix. SUBJECT-AREA exists just in the
    // plain, [en] and [sv] forms, none of which counts for "de", so it is the first keyword
    // reported missing.
    EXPECT_EQ(meta_of(lang_file(true)), kNoSubjectArea);
  }
  {
    // No LANGUAGE in the file: the request stays in place, the language unset.
    reader_settings().requested_language = "sv";
    Table t;
    ASSERT_EQ(read_dv_text(lang_file(false), t).meta, kOk);
    EXPECT_EQ(t.title, (TextList{"Svenska"}));
    EXPECT_FALSE(t.language.has_value());
    EXPECT_EQ(reader_settings().requested_language, "sv");
  }
}

TEST_F(ReaderTest, KeywordInsideAnIgnoredValueEndsTheMetadata) {
  Table t;
  InStream in;
  std::string text = table_text("", "VALUES(\"nosuch\")=\"x DATA=\";\n", false);
  in.open_memory(text);
  ASSERT_EQ(metain(in, t), kOk);
  // metain stops right behind the characters DATA=, even inside a quoted string, so the next
  // character on the stream is the closing quote. read_dv_data starts from this same position.
  EXPECT_EQ(in.get(), '"');
}

// ---- data section ----

TEST_F(ReaderTest, PlainDataTokens) {
  struct Case {
    const char* data;
    CellArray cells;
  };
  // Runs of separators count as one and ";" does not end the section: "1,2;;3" is three cells,
  // with no empty one between. Quoted texts of one to seven dots and the dash become symbols.
  // Other quoted texts, the empty one and a lone quote at the end give 0 and still take up a cell.
  const Case cases[] = {
      {"1 2 3 \n4 5 6;", {1, 2, 3, 4, 5, 6}},
      {"  1,2;;3\t4 ,\r\n 5 6", {1, 2, 3, 4, 5, 6}},
      {"12\n34 5 6 7 8", {12, 34, 5, 6, 7, 8}},  // a line end ends a token
      {"12 \n34 5 6 7 8", {12, 34, 5, 6, 7, 8}},
      {"\".\" \"..\" \"...\" \"....\" \".....\" \"......\"",
       {SYMBOL_DOT1, SYMBOL_DOT2, SYMBOL_DOT3, SYMBOL_DOT4, SYMBOL_DOT5, SYMBOL_DOT6}},
      {"\".......\" \"-\" \"x\" \"........\" \"\" \"", {SYMBOL_DOT7, SYMBOL_DASH, 0, 0, 0, 0}},
      {"+5 -2.5e1 1e3 0 7. .5", {5, -25, 1000, 0, 7, 0.5}},
  };
  for (const auto& c : cases) {
    Table t;
    Read r = read_dv_text(table_text("", "", false) + "DATA=" + c.data, t);
    ASSERT_EQ(r.meta, kOk);
    EXPECT_EQ(r.data, kOk);
    EXPECT_EQ(t.cells, c.cells) << c.data;
  }
  // A token longer than any buffer is still converted whole.
  Table t;
  // The value is 10^-301 times 10^301, so 1, but the token is 307 characters long and its only
  // digit other than 0 stands near the end. A token cut short would give 0 or something tiny, and
  // its remainder would be taken for the next cell, which is why cells[1] is checked too.
  std::string longtok = "0." + std::string(300, '0') + "1e301";
  ASSERT_EQ(read_dv_text(table_text("", "", false) + "DATA=" + longtok + " 2 3 4 5 6", t).meta, kOk);
  EXPECT_DOUBLE_EQ(t.cells[0], 1.0);
  EXPECT_EQ(t.cells[1], 2);
}

TEST_F(ReaderTest, DataNumbersConvertExactlyLikeTheDecimalConversion) {
  // Random plain decimals, with and without sign, point and exponent, up to
  // 20 digits: every cell equals the platform's decimal conversion of its text.
  uint64_t r = 99;
  // A linear congruential generator with a fixed start value, so every run tests the same tokens
  // and a failure can be repeated. The shift keeps the top 31 bits, because the low bits of such a
  // generator repeat after short periods.
  auto next = [&r] { return (r = r * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
  std::string text;
  std::vector<std::string> tokens;
  for (int i = 0; i < 20000; ++i) {
    std::string tok;
    if (next() % 3 == 0) tok += next() % 2 ? "-" : "+";
    const int digits = 1 + static_cast<int>(next() % 20);
    // The loop reaches positions 0 to digits - 1, so the two highest results mean no point at all.
    // With 3 digits the range is 0 to 4: 0 gives a form like ".472", 1 and 2 put the point inside,
    // 3 and 4 leave a whole number.
    const int point = static_cast<int>(next() % (digits + 2));
    for (int d = 0; d < digits; ++d) {
      if (d == point) tok += '.';
      tok += static_cast<char>('0' + next() % 10);
    }
    if (next() % 10 == 0) {
      tok += 'e';
      // The exponent runs from -20 to 19, so a token has either no exponent sign or a minus.
      tok += std::to_string(static_cast<int>(next() % 40) - 20);
    }
    tokens.push_back(tok);
    text += tok + " ";
  }
  InStream in;
  in.open_memory(text);
  for (const auto& tok : tokens) {
    double v;
    ASSERT_TRUE(read_data_cell(in, v));
    // The comparison is exact on purpose: a result that differs in the last bit fails. ASSERT ends
    // the test at the first mismatch, since one token split wrongly would put all later cells out
    // of step with `tokens`.
    ASSERT_EQ(v, parse_number(tok)) << tok;
  }
}

TEST_F(ReaderTest, ReadDataCellStreamsTokens) {
  InStream in;
  // A line end ends a token: "2\n0" is 2 and 0.
  in.open_memory(" 1.5,\"-\" \n\"..\" 2\n0;  \n");
  double v = -1;
  std::vector<double> got;
  while (read_data_cell(in, v)) got.push_back(v);
  // After the last 0 the text holds separators only. The call then returns false and adds no cell,
  // so there are five values.
  EXPECT_EQ(got, (std::vector<double>{1.5, SYMBOL_DASH, SYMBOL_DOT2, 2, 0}));
}

TEST_F(ReaderTest, KeysDataWithMissingRowsAndBadKeys) {
  // The shape is 2 regions by 2 sexes by 3 years, 12 cells. Every stub variable gets a KEYS
  // statement, as a differing count is the fatal kBadKeys. Rows name the region by its text and
  // the sex by its code, and the lower-case `codes` is accepted.
  const std::string head = table_text("STUB", "STUB=\"region\",\"sex\";\nVALUES(\"region\")=\"North\",\"South\";\n"
                                             "VALUES(\"sex\")=\"m\",\"f\";\n"
                                             "CODES(\"sex\")=\"1\",\"2\";\n"
                                             "KEYS(\"region\")=VALUES;\nKEYS(\"sex\")=codes;\n",
                                      false);
  {
    Table t;
    Read r = read_dv_text(head + "DATA= \n\"South\",\"2\",7 8 9 \n\"North\",\"1\",1 2 \"-\";\n", t);
    ASSERT_EQ(r.meta, kOk);
    ASSERT_EQ(r.data, kOk);
    // Rows may come in any order, because the keys decide where each one goes. "South","2" is
    // region 1 and sex 1 and starts at cell 1 * 6 + 1 * 3 = 9; "North","1" starts at 0. The two
    // key pairs without a row leave cells 3 to 8 at 0. With the cells laid out in full, `keys` is
    // cleared on all variables.
    EXPECT_EQ(t.cells, (CellArray{1, 2, SYMBOL_DASH, 0, 0, 0, 0, 0, 0, 7, 8, 9}));
    for (const auto& v : t.variables) EXPECT_EQ(v.keys, 0);
  }
  {
    Table t;  // no rows at all
    Read r = read_dv_text(head + "DATA=;", t);
    ASSERT_EQ(r.data, kOk);
    EXPECT_EQ(t.cells, CellArray(12, 0.0));
  }
  {
    Table t;  // the last row without ";" at the end of the file
    Read r = read_dv_text(head + "DATA=\n\"North\",\"2\",4 5 6\n", t);
    ASSERT_EQ(r.data, kOk);
    EXPECT_EQ(t.cells[3], 4);
    EXPECT_EQ(t.cells[5], 6);
  }
  // In order: a region that does not exist, a text where the code is required, a row with one key
  // for two stub variables, and a key without quotes. Each one spoils the data section, while the
  // metadata was read before it.
  for (const char* bad : {"\"East\",\"1\",1 2 3;", "\"North\",\"m\",1 2 3;", "\"North\";", "North,\"1\",1 2 3;"}) {
    Table t;
    EXPECT_EQ(read_dv_text(head + "DATA=\n" + bad, t).data, kBadKeys) << bad;
  }
  {
    // CODES keys match texts when the labels are not shown as single labels,
    // and then codes (the writer writes codes: its file must read back).
    Table t;
    std::string h = head;
    // The first KEYS( stands behind CODES("sex"), so the codes are known when PRESTEXT is read.
    // Placed before them, the 2 would not be taken, since a variable whose first value has no code
    // stays at 1.
    h.insert(h.find("KEYS("), "PRESTEXT(\"sex\")=2;\n");
    EXPECT_EQ(read_dv_text(h + "DATA=\n\"North\",\"f\",1 2 3 \n\"South\",\"1\",4 5 6;", t).data, kOk);
    // "f" matches a text, giving sex 1 and cell 0 * 6 + 1 * 3 = 3. "1" matches no text and is then
    // found as the code of "m", giving cell 1 * 6 + 0 = 6.
    EXPECT_EQ(t.cells[3], 1);
    EXPECT_EQ(t.cells[6], 4);
    // A text wins over the same code of another value.
    std::string swapped = h;
    const std::string codes = "CODES(\"sex\")=\"1\",\"2\"";
    // Now "m" has the code "f" and "f" has the code "m", so the key "f" fits both values. Taken as
    // a text it leads to cell 3, taken as a code it would lead to cell 0.
    swapped.replace(swapped.find(codes), codes.size(), "CODES(\"sex\")=\"f\",\"m\"");
    Table u;
    EXPECT_EQ(read_dv_text(swapped + "DATA=\n\"North\",\"f\",1 2 3;", u).data, kOk);
    EXPECT_EQ(u.cells[3], 1);
  }
}

TEST_F(ReaderTest, AbsurdCellCountIsRefused) {
  std::string values;
  for (int i = 0; i < 3000; ++i) values += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  // Three variables of 3000 values and the three years ask for 3000 * 3000 * 3000 * 3 =
  // 81,000,000,000 cells, a product that does not fit in 32 bits. The metadata itself is valid, so
  // the refusal has to come from the data step.
  std::string extra = "STUB=\"a\",\"b\",\"c\";\nVALUES(\"a\")=" + values + ";\nVALUES(\"b\")=" + values +
                      ";\nVALUES(\"c\")=" + values + ";\n";
  Table t;
  Read r = read_dv_text(table_text("STUB", extra), t);
  ASSERT_EQ(r.meta, kOk);
  EXPECT_EQ(r.data, kCellsTooLarge);
}

// ---- the full fixture in both character sets ----

void expect_full_table(const Table& t) {
  // Both fixture files are checked against this one list, so their texts must come out as the same
  // Windows-1252 bytes whichever character set the file is stored in.
  EXPECT_EQ(t.subject_area, Text("Befolkning"));
  EXPECT_EQ(t.subject_code, Text("BE"));
  EXPECT_EQ(t.matrix, Text("BE0101"));
  // The escape \xe4 ends here because "n" is no hexadecimal digit. Before a letter from a to f it
  // would swallow that letter too, so latin() is the easier way to write such a text.
  EXPECT_EQ(t.title, (TextList{"Folkm\xe4ngd efter region,", latin("kön och år")}));
  EXPECT_EQ(t.contents, Text(latin("Folkmängd")));
  EXPECT_EQ(t.units, Text("antal"));
  EXPECT_EQ(t.decimals, 2);
  EXPECT_EQ(t.show_decimals, 1);
  ASSERT_EQ(t.variables.size(), 4u);
  EXPECT_EQ(t.first_heading, 2);
  EXPECT_TRUE(t.aux_texts.empty());
  EXPECT_EQ(t.notex, (TextList{"Obligatorisk fotnot"}));
  EXPECT_EQ(t.note, (TextList{"Fotnot 1", "Fotnot 2"}));
  EXPECT_EQ(t.description, (TextList{latin("Folkmängd efter region, kön och år")}));
  EXPECT_EQ(t.compressed, 0);
  EXPECT_EQ(t.copyrighted, 1);
  EXPECT_EQ(t.source, (TextList{latin("Statistikbyrån")}));
  EXPECT_EQ(t.database, (TextList{"Befolkningsdatabasen"}));
  EXPECT_EQ(t.dorven_version, Text("2006"));
  EXPECT_EQ(t.language, Text("sv"));
  EXPECT_EQ(t.creation_date, Text("20240101 10:00"));
  ASSERT_EQ(t.time_list.size(), 3u);
  const char* times[] = {"20014", "20021", "20022"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(t.time_list[i].scale, "Q1");
    EXPECT_EQ(t.time_list[i].time, times[i]);
  }
  EXPECT_EQ(t.infofile, (TextList{"BE0101"}));
  EXPECT_EQ(t.cellnotex_texts, (TextList{latin("Preliminär")}));
  EXPECT_EQ(t.cellnote_texts, (TextList{latin("Notera fortsättning")}));
  EXPECT_EQ(t.contvariable, Text(latin("tabellinnehåll")));
  ASSERT_EQ(t.content_info.size(), 2u);
  const ContentInfo& c0 = t.content_info[0];
  EXPECT_EQ(c0.content, Text(latin("Folkmängd")));
  EXPECT_TRUE(c0.baseperiod.empty());
  EXPECT_EQ(c0.cfprices, 'C');
  EXPECT_EQ(c0.contact, (TextList{latin("Anna Öberg")}));
  EXPECT_EQ(c0.last_updated, Text("20240101 09:00"));
  EXPECT_EQ(c0.refperiod, (TextList{"31 december"}));
  EXPECT_EQ(c0.seasadj, -1);
  EXPECT_EQ(c0.dayadj, 1);
  EXPECT_EQ(c0.stockfa, 'S');
  EXPECT_EQ(c0.units, Text("personer"));
  const ContentInfo& c1 = t.content_info[1];
  EXPECT_EQ(c1.content, Text(latin("Födda")));
  EXPECT_EQ(c1.baseperiod, (TextList{"2000"}));
  EXPECT_EQ(c1.cfprices, ' ');
  EXPECT_TRUE(c1.contact.empty());
  EXPECT_EQ(c1.last_updated, Text("20240102 09:00"));
  EXPECT_TRUE(c1.refperiod.empty());
  EXPECT_EQ(c1.seasadj, 1);
  EXPECT_EQ(c1.dayadj, -1);
  EXPECT_EQ(c1.stockfa, 'F');
  EXPECT_EQ(c1.units, Text("antal"));
  EXPECT_EQ(t.aggreg_allowed, 0);
  EXPECT_EQ(t.autopen, 1);
  EXPECT_EQ(t.description_default, 1);
  EXPECT_EQ(t.confidential, Text("nej"));
  EXPECT_EQ(t.codepage, Text("iso-8859-1"));
  EXPECT_EQ(t.languages, Text(""));  // the requested language, none here
  EXPECT_EQ(t.datasymbol1, Text(".."));
  EXPECT_EQ(t.datasymbol2, Text("..."));
  EXPECT_EQ(t.datasymbol3, Text("-"));
  EXPECT_EQ(t.datasymbol4, Text("x"));
  EXPECT_EQ(t.datasymbol5, Text("y"));
  EXPECT_EQ(t.datasymbol6, Text("z"));
  EXPECT_EQ(t.datasymbol_sum, Text("sum"));
  EXPECT_EQ(t.datasymbol_nil, Text("nil"));
  EXPECT_EQ(t.datanote_sum, Text("*"));
  EXPECT_EQ(t.datanotecell_texts, (TextList{"P"}));
  ASSERT_EQ(t.datanote_marks.size(), 4u);
  // One note cell over four variables gives four marks, each row as long as its variable has
  // values. The note names the second region and the second quarter; the two variables between
  // them are flagged in full. has_datanote of the single values further down must agree with these
  // rows.
  const std::vector<std::vector<int32_t>> flags = {{0, 1}, {1, 1}, {1, 1}, {0, 1, 0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(t.datanote_marks[i].variable_position, static_cast<int32_t>(i));
    EXPECT_EQ(t.datanote_marks[i].value_count, static_cast<int32_t>(flags[i].size()));
    EXPECT_EQ(t.datanote_marks[i].flags, flags[i]);
    EXPECT_EQ(t.datanote_marks[i].marker, i == 3 ? Text("P") : Text());
  }
  EXPECT_EQ(t.tableid, Text("T01"));
  EXPECT_EQ(t.next_update, Text("20250101"));
  EXPECT_EQ(t.dv_server, Text("srv"));
  EXPECT_EQ(t.directory_path, Text("C:\\data\\"));
  EXPECT_EQ(t.update_frequency, Text(latin("årlig")));
  EXPECT_EQ(t.info, (TextList{"Mer info"}));
  EXPECT_EQ(t.link, Text("http://example.org/"));
  EXPECT_EQ(t.survey, Text("Registret"));
  EXPECT_EQ(t.default_graph, 3);
  EXPECT_EQ(t.synonyms, Text(latin("befolkning folkmängd")));
  EXPECT_EQ(t.rounding, 1);

  const Variable& region = t.variables[0];
  EXPECT_EQ(region.name, Text("region"));
  EXPECT_FALSE(region.alt_name.has_value());
  EXPECT_EQ(region.value_count, 2);
  EXPECT_EQ(region.is_time, 0);
  EXPECT_EQ(region.stride, 12);
  // Lengths count one-byte characters: "Malmö" is 5, the same as "Riket", although it takes 6
  // bytes in UTF-8.
  EXPECT_EQ(region.max_value_len, 5);
  EXPECT_EQ(region.elimination_yes, 0);
  EXPECT_EQ(region.domain, Text(latin("Län")));
  EXPECT_EQ(region.map, Text("sverige_kommun"));
  EXPECT_EQ(region.prestext, 1);
  ASSERT_EQ(region.partitions.size(), 1u);
  EXPECT_EQ(region.partitions[0].text, "Kommun");
  EXPECT_EQ(region.partitions[0].start, 2);
  EXPECT_EQ(region.partitions[0].length, 4);
  EXPECT_EQ(region.elimination_value, 0);
  ASSERT_EQ(region.values.size(), 2u);
  EXPECT_EQ(region.values[0].text, "Riket");
  EXPECT_EQ(region.values[0].code, Text("00"));
  EXPECT_EQ(region.values[0].has_datanote, 0);
  EXPECT_EQ(region.values[1].text, latin("Malmö"));
  EXPECT_EQ(region.values[1].code, Text("1280"));
  EXPECT_EQ(region.values[1].has_datanote, 1);
  EXPECT_EQ(region.values[1].valuenotex, (TextList{latin("Malmö stad")}));
  EXPECT_TRUE(region.values[1].valuenote.empty());
  EXPECT_EQ(region.notex, (TextList{"Regionfotnot"}));
  EXPECT_TRUE(region.note.empty());
  // Read across the variables, the single CELLNOTEX entry is (1, any, 1, 2): Malmö, any sex,
  // Födda, 2002Q2. The CELLNOTE entry below it is (any, 0, any, 0) in the same way. A change to
  // one of these lists needs the matching change in the other three variables.
  EXPECT_EQ(region.cellnotex_refs, (std::vector<ValueRef>{1}));
  EXPECT_EQ(region.cellnote_refs, (std::vector<ValueRef>{kAnyValue}));
  EXPECT_EQ(region.keys, 0);
  EXPECT_EQ(region.doublecolumn, 1);
  EXPECT_EQ(region.datanotecell_refs, (std::vector<ValueRef>{1}));
  EXPECT_FALSE(region.variable_type.has_value());
  EXPECT_EQ(region.has_hierarchy, 1);
  EXPECT_EQ(region.hierarchy_levels_open, 1);
  EXPECT_EQ(region.hierarchy_levels, 2);
  EXPECT_EQ(region.hierarchy_names, (TextList{"Riket", "Kommun"}));
  ASSERT_EQ(region.hierarchy.size(), 2u);
  // The top of the hierarchy is an ordinary link whose parent is the word START, so two levels
  // with one value each make two links.
  EXPECT_EQ(region.hierarchy[0].parent, Text("START"));
  EXPECT_EQ(region.hierarchy[0].child, "Riket");
  EXPECT_EQ(region.hierarchy[1].parent, Text("Riket"));
  EXPECT_EQ(region.hierarchy[1].child, latin("Malmö"));

  const Variable& sex = t.variables[1];
  EXPECT_EQ(sex.name, Text(latin("kön")));
  EXPECT_EQ(sex.value_count, 2);
  EXPECT_EQ(sex.stride, 6);
  EXPECT_EQ(sex.max_value_len, 7);
  // Elimination by YES and elimination by a named value are kept apart: here the flag is 1 and no
  // value is named, while "region" has the flag 0 and names value 0.
  EXPECT_EQ(sex.elimination_yes, 1);
  EXPECT_EQ(sex.elimination_value, kNoValue);
  EXPECT_EQ(sex.prestext, 2);
  EXPECT_EQ(sex.values[0].text, latin("män"));
  EXPECT_EQ(sex.values[0].code, Text("1"));
  EXPECT_EQ(sex.values[1].code, Text("2"));
  EXPECT_EQ(sex.values[1].valuenote, (TextList{latin("Kvinnor i alla åldrar")}));
  EXPECT_EQ(sex.values[0].has_datanote, 1);
  EXPECT_EQ(sex.values[1].has_datanote, 1);
  EXPECT_EQ(sex.cellnotex_refs, (std::vector<ValueRef>{kAnyValue}));
  EXPECT_EQ(sex.cellnote_refs, (std::vector<ValueRef>{0}));
  EXPECT_EQ(sex.datanotecell_refs, (std::vector<ValueRef>{kAnyValue}));
  EXPECT_EQ(sex.has_hierarchy, 0);
  EXPECT_TRUE(sex.partitions.empty());

  const Variable& content = t.variables[2];
  EXPECT_EQ(content.name, Text(latin("tabellinnehåll")));
  EXPECT_EQ(content.stride, 3);
  EXPECT_EQ(content.max_value_len, 9);
  EXPECT_EQ(content.prestext, 1);
  EXPECT_EQ(content.values[0].precision, 0);
  EXPECT_EQ(content.values[1].text, latin("Födda"));
  EXPECT_EQ(content.values[1].precision, 3);
  EXPECT_FALSE(content.values[1].code.has_value());
  EXPECT_EQ(content.cellnotex_refs, (std::vector<ValueRef>{1}));
  EXPECT_EQ(content.cellnote_refs, (std::vector<ValueRef>{kAnyValue}));

  const Variable& year = t.variables[3];
  EXPECT_EQ(year.name, Text(latin("år")));
  EXPECT_EQ(year.value_count, 3);
  EXPECT_EQ(year.is_time, 1);
  EXPECT_EQ(year.stride, 1);
  EXPECT_EQ(year.max_value_len, 6);
  EXPECT_EQ(year.variable_type, Text("time"));
  EXPECT_EQ(year.note, (TextList{latin("Årsfotnot")}));
  EXPECT_EQ(year.values[2].text, "2002Q2");
  EXPECT_EQ(year.values[0].has_datanote, 0);
  EXPECT_EQ(year.values[1].has_datanote, 1);
  EXPECT_EQ(year.cellnotex_refs, (std::vector<ValueRef>{2}));
  EXPECT_EQ(year.cellnote_refs, (std::vector<ValueRef>{0}));
  EXPECT_EQ(year.datanotecell_refs, (std::vector<ValueRef>{1}));

  // The last variable runs fastest, so with strides 12, 6, 3 and 1 the first row holds all cells
  // of Riket and the second those of Malmö. The symbol at index 12 is thus Malmö, män, the first
  // content and the first quarter. Symbols are stored as special cell values among the numbers.
  const CellArray cells = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                     SYMBOL_DOT2, SYMBOL_DASH, 1.5, -2, 100, 0, 13, 14, 15, 16, 17, 18};
  EXPECT_EQ(t.cells, cells);
}

TEST_F(ReaderTest, FullFixtureInBothCharacterSets) {
  for (const char* name : {"reader_full_ansi.dv", "reader_full_oem.dv"}) {
    SCOPED_TRACE(name);
    InStream in;
    ASSERT_TRUE(in.open(std::string(DV_TEST_DATA) + "/" + name));
    Table t;
    // The order is fixed: read_dv_data needs the variables that metain put into the table and goes
    // on from where metain left the stream. ASSERT stops here, as the later checks would mean
    // nothing after a failed read.
    ASSERT_EQ(metain(in, t), kOk);
    ASSERT_EQ(read_dv_data(t, in), kOk);
    expect_full_table(t);
  }
}

}  // namespace
}  // namespace dv
