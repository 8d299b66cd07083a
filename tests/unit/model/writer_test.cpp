// Written forms of the DV writer, byte for byte. Every expected text below is
// written out by hand from the DV format rules (statement order, list and
// note breaking, data layout), not captured from the writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/table.h"
#include "model/writer.h"
#include "platform/textio.h"
#include "../test_files.h"

namespace dv {
namespace {

// Expected texts are written with "\n"; the stream is in text mode.
using test::crlf;
using test::make_variable;

// The smallest table with every required keyword: "region" (stub) by "year" (heading).
Table small_table() {
  // The base for most tests below, which change only the fields they are about. It holds no cells:
  // a test that writes data from memory sets t.cells itself, and tests of the copied form leave
  // them empty.
  Table t;
  t.matrix = "M1";
  t.subject_area = "Population";
  t.subject_code = "BE";
  t.title = {"Population by region and year"};
  t.contents = "Population";
  t.units = "persons";
  t.copyrighted = -1;
  t.variables.push_back(make_variable("region", {"North", "South"}));
  t.variables.push_back(make_variable("year", {"2000", "2001"}));
  // Position of the first heading variable: those before it form the stub, those from it on the
  // heading. A test that puts another stub variable in front must raise it too, as the tables with
  // region, sex and year do with 2.
  t.first_heading = 1;
  return t;
}

// Takes the table by reference because msave changes it: KeysStatementsFollowKeysMode reads the
// keys fields afterwards. The InputKeys that msave returns are dropped here, so a test that needs
// them for dsave calls msave directly.
std::string run_msave(Table& t) {
  // Declared before the stream, which writes through its address, so that it outlives the stream.
  std::string s;
  OutStream out;
  out.open_memory(&s);
  msave(t, out);
  // EXPECT and not ASSERT: the ASSERT macros return without a value and do not compile in a
  // function that returns one.
  EXPECT_TRUE(out.close());
  return s;
}

// What one dsave call leaves behind: its return code, the text written, and the count argument,
// which dsave takes by reference and brings down to 0 when the section is written in full.
struct DsaveResult {
  int32_t rc;
  std::string text;
  int64_t count_left;
};

// With a null stream the cells come from the table or its cell source; with a stream the section
// is copied from it. The count given here decides how many cells are written, not the product of
// the table's variables.
DsaveResult run_dsave(Table& t, InStream* in, int64_t count, int32_t decimals, int64_t per_line, int32_t secrecy = 0,
                      int32_t omission = 0) {
  DsaveResult r{};
  OutStream out;
  out.open_memory(&r.text);
  r.count_left = count;
  // The 1 is the flag that asks for the DATA= keyword; HeaderFlagZeroLeavesOutDataKeyword calls
  // dsave itself to pass 0. The last argument is an empty InputKeys, since no msave call goes
  // before this one.
  r.rc = dsave(in, out, t, r.count_left, 0, 1, decimals, per_line, secrecy, omission, {});
  EXPECT_TRUE(out.close());
  return r;
}

// GoogleTest builds a new fixture object for each test, so the guard puts the writer settings back
// after each one. Tests may therefore change writer_settings() freely without affecting those that
// run later.
class WriterTest : public ::testing::Test {
 protected:
  WriterSettingsGuard guard_;
};

// Fields that are not set give no statement, but DECIMALS and SHOWDECIMALS are written even at 0.
// The year variable is not marked as time, so there is no TIMEVAL either.
TEST_F(WriterTest, MinimalTableHasRequiredStatementsInOrder) {
  Table t = small_table();
  EXPECT_EQ(run_msave(t), crlf("CHARSET=\"ANSI\";\n"
                               "DORVEN-VERSION=\"2006\";\n"
                               "DECIMALS=0;\n"
                               "SHOWDECIMALS=0;\n"
                               "MATRIX=\"M1\";\n"
                               "SUBJECT-AREA=\"Population\";\n"
                               "SUBJECT-CODE=\"BE\";\n"
                               "TITLE=\"Population by region and year\";\n"
                               "CONTENTS=\"Population\";\n"
                               "UNITS=\"persons\";\n"
                               "STUB=\"region\";\n"
                               "HEADING=\"year\";\n"
                               "VALUES(\"region\")=\"North\",\"South\";\n"
                               "VALUES(\"year\")=\"2000\",\"2001\";\n"));
}

TEST_F(WriterTest, EveryTableLevelFamilyInFixedOrder) {
  Table t = small_table();
  t.dorven_version = "1999";  // replaced by the fixed version
  t.codepage = "1252";
  t.language = "en";
  t.creation_date = "20240101 10:00";
  t.next_update = "20250101";
  t.dv_server = "srv";
  t.directory_path = "dir";
  t.update_frequency = "yearly";
  t.tableid = "T1";
  t.synonyms = "people";
  t.default_graph = 3;
  t.decimals = 1;
  t.show_decimals = 1;
  t.rounding = 1;
  t.aggreg_allowed = 0;
  t.autopen = 1;
  t.confidential = "no";
  t.copyrighted = 1;
  t.description = {"Population by region"};
  // Each piece of a text list becomes a quoted string on a line of its own, with no comma put
  // between them. The comma after "region" in the expected text belongs to the piece itself.
  t.title = {"Population by region,", "sex and year"};
  t.description_default = 1;
  // region, sex (stub) by year (heading)
  t.variables = {make_variable("region", {"North", "South"}, 2), make_variable("sex", {"men", "women"}),
                 make_variable("year", {"2000", "2001"})};
  t.first_heading = 2;
  Variable& region = t.variables[0];
  Variable& sex = t.variables[1];
  Variable& year = t.variables[2];
  region.values[0].code = "01";
  region.values[1].code = "02";
  region.doublecolumn = 1;
  region.variable_type = "geo";
  region.has_hierarchy = 1;
  region.hierarchy_levels_open = 1;
  region.hierarchy_levels = 2;
  region.hierarchy_names = {"All", "Region"};
  // Each pair is a parent and its child. A pair whose parent is "START" or missing is written as
  // the child alone, the others as parent:child, which gives "Total","Total":"North","South".
  region.hierarchy = {{"START", "Total"}, {"Total", "North"}, {std::nullopt, "South"}};
  region.map = "regions";
  // A third number of 0 is left out: the first entry gives "part",1,2 and the second "rest",3.
  // Each partition gets its own PARTITIONED statement.
  region.partitions = {{"part", 1, 2}, {"rest", 3, 0}};
  // A position among the values, so 0 is a real choice and names "North". It is written as the
  // value's text even though region has codes.
  region.elimination_value = 0;
  region.notex = {"RNX"};
  region.values[0].valuenotex = {"VNX"};
  sex.domain = "sex";
  // Both fields are set on purpose: they are independent, and sex gets two ELIMINATION statements,
  // first the one naming "women" and then YES.
  sex.elimination_yes = 1;
  sex.elimination_value = 1;
  sex.values[1].precision = 2;  // above SHOWDECIMALS: written
  sex.values[0].precision = 1;  // not above: left out
  sex.note = {"SN1", "SN2"};
  sex.values[0].valuenote = {"VN"};
  year.is_time = 1;
  year.domain = "years";
  year.alt_name = "period";  // an alternative name suppresses DOMAIN
  // Pairs of a time scale and a period. They belong to the table, and TIMEVAL is written for the
  // variable marked with is_time, here year.
  t.time_list = {{"A1", "2000"}, {"A1", "2001"}};
  // A new table already has one content record. Without a content variable its statements carry no
  // key in brackets, and a flag of 0 is written out: seasadj gives SEASADJ=NO.
  // ContentVariableGivesPerContentForms shows the other case.
  ContentInfo& ci = t.content_info[0];
  ci.last_updated = "20240102 09:00";
  ci.stockfa = 'S';
  ci.cfprices = 'C';
  ci.dayadj = 1;
  ci.seasadj = 0;
  ci.contact = {"Ann"};
  ci.refperiod = {"31 Dec"};
  ci.baseperiod = {"2000"};
  t.link = "http://x";
  t.database = {"DB"};
  t.source = {"Office"};
  t.survey = "Census";
  t.infofile = {"info"};
  t.info = {"more"};
  t.notex = {"NX"};
  t.note = {"N"};
  t.compressed = 1;
  // Entry n of the refs in each variable, taken together with text n, makes one cell note. An
  // entry is a value position, and kAnyValue is written as "*". Here 0, any and 1 give
  // CELLNOTEX("North", "*", "2001")="CX". The three lists and the text list must therefore be
  // filled in step.
  region.cellnotex_refs = {0};
  sex.cellnotex_refs = {kAnyValue};
  year.cellnotex_refs = {1};
  t.cellnotex_texts = {"CX"};
  region.cellnote_refs = {kAnyValue};
  sex.cellnote_refs = {1};
  year.cellnote_refs = {0};
  t.cellnote_texts = {"C"};
  t.datasymbol1 = "..";
  t.datasymbol_nil = "nil";
  // DATANOTECELL names a value by its code where it has one: position 1 of region comes out as
  // "02", whereas CELLNOTEX above uses the text "North". Year has no codes, so its position 0
  // gives the text "2000".
  region.datanotecell_refs = {1};
  sex.datanotecell_refs = {kAnyValue};
  year.datanotecell_refs = {0};
  t.datanotecell_texts = {"A"};
  t.datanote_sum = "S";

  // Statements are grouped by keyword and not by variable: VALUES for region, sex and year come
  // first, and only then CODES for region. Since the whole text is compared, a statement moved,
  // added or lost anywhere fails the test.
  EXPECT_EQ(run_msave(t), crlf("CHARSET=\"ANSI\";\n"
                               "DORVEN-VERSION=\"2006\";\n"
                               "CODEPAGE=\"1252\";\n"
                               "LANGUAGE=\"en\";\n"
                               "CREATION-DATE=\"20240101 10:00\";\n"
                               "NEXT-UPDATE=\"20250101\";\n"
                               "DV-SERVER=\"srv\";\n"
                               "DIRECTORY-PATH=\"dir\";\n"
                               "UPDATE-FREQUENCY=\"yearly\";\n"
                               "TABLEID=\"T1\";\n"
                               "SYNONYMS=\"people\";\n"
                               "DEFAULT-GRAPH=3;\n"
                               "DECIMALS=1;\n"
                               "SHOWDECIMALS=1;\n"
                               "ROUNDING=1;\n"
                               "MATRIX=\"M1\";\n"
                               "AGGREGALLOWED=NO;\n"
                               "AUTOPEN=YES;\n"
                               "SUBJECT-AREA=\"Population\";\n"
                               "SUBJECT-CODE=\"BE\";\n"
                               "CONFIDENTIAL=\"no\";\n"
                               "COPYRIGHT=YES;\n"
                               "DESCRIPTION=\"Population by region\";\n"
                               "TITLE=\"Population by region,\"\n"
                               "\"sex and year\";\n"
                               "CONTENTS=\"Population\";\n"
                               "DESCRIPTIONDEFAULT=YES;\n"
                               "UNITS=\"persons\";\n"
                               "STUB=\"region\",\"sex\";\n"
                               "HEADING=\"year\";\n"
                               "VALUES(\"region\")=\"North\",\"South\";\n"
                               "VALUES(\"sex\")=\"men\",\"women\";\n"
                               "VALUES(\"year\")=\"2000\",\"2001\";\n"
                               "TIMEVAL(\"year\")=TLIST(A1),\"2000\",\"2001\";\n"
                               "CODES(\"region\")=\"01\",\"02\";\n"
                               "DOUBLECOLUMN(\"region\")=YES;\n"
                               "PRESTEXT(\"region\")=2;\n"
                               "DOMAIN(\"sex\")=\"sex\";\n"
                               "VARIABLE-TYPE(\"region\")=\"geo\";\n"
                               "HIERARCHYLEVELSOPEN(\"region\")=1;\n"
                               "HIERARCHYLEVELS(\"region\")=2;\n"
                               "HIERARCHYNAMES(\"region\")=\"All\",\"Region\";\n"
                               "HIERARCHIES(\"region\")=\"Total\",\"Total\":\"North\",\"South\";\n"
                               "MAP(\"region\")=\"regions\";\n"
                               "PARTITIONED(\"region\")=\"part\",1,2;\n"
                               "PARTITIONED(\"region\")=\"rest\",3;\n"
                               "ELIMINATION(\"region\")=\"North\";\n"
                               "ELIMINATION(\"sex\")=\"women\";\n"
                               "ELIMINATION(\"sex\")=YES;\n"
                               "PRECISION(\"sex\",\"women\")=2;\n"
                               "LAST-UPDATED=\"20240102 09:00\";\n"
                               "STOCKFA=\"S\";\n"
                               "CFPRICES=\"C\";\n"
                               "DAYADJ=YES;\n"
                               "SEASADJ=NO;\n"
                               "LINK=\"http://x\";\n"
                               "CONTACT=\"Ann\";\n"
                               "REFPERIOD=\"31 Dec\";\n"
                               "BASEPERIOD=\"2000\";\n"
                               "DATABASE=\"DB\";\n"
                               "SOURCE=\"Office\";\n"
                               "SURVEY=\"Census\";\n"
                               "INFOFILE=\"info\";\n"
                               "INFO=\"more\";\n"
                               "NOTEX=\"NX\";\n"
                               "NOTE=\"N\";\n"
                               "NOTEX(\"region\")=\"RNX\";\n"
                               "NOTE(\"sex\")=\"SN1\"\n"
                               "\"SN2\";\n"
                               "VALUENOTEX(\"region\",\"North\")=\"VNX\";\n"
                               "VALUENOTE(\"sex\",\"men\")=\"VN\";\n"
                               "COMPRESSED=YES;\n"
                               "CELLNOTEX(\"North\", \"*\", \"2001\")=\"CX\";\n"
                               "CELLNOTE(\"*\", \"women\", \"2000\")=\"C\";\n"
                               "DATASYMBOL1=\"..\";\n"
                               "DATASYMBOLNIL=\"nil\";\n"
                               "DATANOTECELL(\"02\", \"*\", \"2000\")=\"A\";\n"
                               "DATANOTESUM=\"S\";\n"));
}

TEST_F(WriterTest, ContentVariableGivesPerContentForms) {
  Table t = small_table();
  // The values of this variable are the contents; the content_info records set below carry the
  // same names in their content field, and those names become the keys in the statements.
  t.variables[1] = make_variable("contents", {"Pop", "Births"});
  t.contvariable = "contents";
  // One record for each value of the content variable, in the same order. A new table has only
  // one, so the second must be added before it is filled.
  t.content_info.resize(2);
  t.content_info[0].content = "Pop";
  t.content_info[0].last_updated = "2024";
  t.content_info[0].units = "persons";
  // One YES makes DAYADJ appear for both records, so "Births", which sets nothing, is written as
  // NO. Text and letter fields differ: STOCKFA and CONTACT appear only for the record that has
  // them.
  t.content_info[0].dayadj = 1;
  t.content_info[0].contact = {"Ann"};
  t.content_info[1].content = "Births";
  t.content_info[1].units = "births";
  t.content_info[1].stockfa = 'F';
  t.content_info[1].seasadj = 0;  // no record says YES: SEASADJ is left out
  EXPECT_EQ(run_msave(t), crlf("CHARSET=\"ANSI\";\n"
                               "DORVEN-VERSION=\"2006\";\n"
                               "DECIMALS=0;\n"
                               "SHOWDECIMALS=0;\n"
                               "MATRIX=\"M1\";\n"
                               "SUBJECT-AREA=\"Population\";\n"
                               "SUBJECT-CODE=\"BE\";\n"
                               "TITLE=\"Population by region and year\";\n"
                               "CONTENTS=\"Population\";\n"
                               "UNITS=\"persons\";\n"
                               "STUB=\"region\";\n"
                               "HEADING=\"contents\";\n"
                               "CONTVARIABLE=\"contents\";\n"
                               "VALUES(\"region\")=\"North\",\"South\";\n"
                               "VALUES(\"contents\")=\"Pop\",\"Births\";\n"
                               "LAST-UPDATED(\"Pop\")=\"2024\";\n"
                               "STOCKFA(\"Births\")=\"F\";\n"
                               "DAYADJ(\"Pop\")=YES;\n"
                               "DAYADJ(\"Births\")=NO;\n"
                               "UNITS(\"Pop\")=\"persons\";\n"
                               "UNITS(\"Births\")=\"births\";\n"
                               "CONTACT(\"Pop\")=\"Ann\";\n"));
}

TEST_F(WriterTest, UnitsComeFromTheFirstContentRecordWithoutContentVariable) {
  Table t = small_table();
  // The record's units win over the table's own "persons".
  t.content_info[0].units = "tonnes";
  // The line ends on both sides make the match cover a whole statement line, so UNITS with a key
  // or with more text after it would not pass. They are spelled out as CRLF, so crlf() is not
  // needed.
  EXPECT_NE(run_msave(t).find("\r\nUNITS=\"tonnes\";\r\n"), std::string::npos);
  Table sorted = small_table();
  sorted.units.reset();  // a table with a sort variable has no UNITS text
  EXPECT_NE(run_msave(sorted).find("\r\nUNITS=\"\";\r\n"), std::string::npos);
}

// The running length starts at the variable name's length ("$$SORT" counts 6)
// and a line ends after the "," that follows the item passing 80.
TEST_F(WriterTest, ValuesListBreaksAfterEightyCharacters) {
  // A name of nullopt makes the unnamed sort variable, which is written as "$$SORT".
  struct Case {
    Text name;
    std::vector<std::string> values;
    std::string expected;
  };
  // Only the bare characters count, not the quotes and commas. With those included, "areas" would
  // pass 80 at its third item (5 + 3 x 28 = 89) instead of at its fourth.
  const std::string v25a(25, 'a'), v25b(25, 'b'), v25c(25, 'c'), v25d(25, 'd');
  const std::vector<Case> cases = {
      // 3 + 8 per item: 83 after the tenth item
      {"age",
       {"value 01", "value 02", "value 03", "value 04", "value 05", "value 06", "value 07", "value 08", "value 09",
        "value 10", "value 11", "value 12"},
       "VALUES(\"age\")=\"value 01\",\"value 02\",\"value 03\",\"value 04\",\"value 05\",\"value 06\",\"value "
       "07\",\"value 08\",\"value 09\",\"value 10\",\n\"value 11\",\"value 12\";\n"},
      // 5 + 3 x 25 = 80 is not beyond 80: the break comes after the fourth item
      {"areas", {v25a, v25b, v25c, v25d, "e"},
       "VALUES(\"areas\")=\"" + std::string(25, 'a') + "\",\"" + std::string(25, 'b') + "\",\"" +
           std::string(25, 'c') + "\",\"" + std::string(25, 'd') + "\",\n\"e\";\n"},
      // the sort variable counts 6: 81 after the third item
      {std::nullopt, {v25a, v25b, v25c, v25d},
       "VALUES(\"$$SORT\")=\"" + std::string(25, 'a') + "\",\"" + std::string(25, 'b') + "\",\"" +
           std::string(25, 'c') + "\",\n\"" + std::string(25, 'd') + "\";\n"},
  };
  for (const auto& c : cases) {
    Table t;
    t.matrix = "M";
    t.variables.push_back(make_variable(c.name, c.values));
    std::string out = run_msave(t);
    // Only the VALUES statement is looked for, because this table lacks most of the required texts
    // and the rest of its header is not the subject.
    EXPECT_NE(out.find(crlf(c.expected)), std::string::npos) << out;
  }
}

TEST_F(WriterTest, SortVariableIsWrittenAsSortKey) {
  Table t = small_table();
  // A variable without a name is the sort variable. It must be written as "$$SORT" wherever a name
  // is called for: in the STUB list as well as in the keys of VALUES and NOTE.
  t.variables[0].name.reset();
  t.variables[0].note = {"n"};
  const std::string out = run_msave(t);
  EXPECT_NE(out.find(crlf("STUB=\"$$SORT\";\n")), std::string::npos);
  EXPECT_NE(out.find(crlf("VALUES(\"$$SORT\")=\"North\",\"South\";\n")), std::string::npos);
  EXPECT_NE(out.find(crlf("NOTE(\"$$SORT\")=\"n\";\n")), std::string::npos);
}

TEST_F(WriterTest, TimevalStartsNewTlistWhenScaleChanges) {
  Table t = small_table();
  t.variables[1].is_time = 1;
  // A TLIST opens at the first entry and wherever the scale differs from that of the entry before.
  // The second Q1 entry therefore just continues the list that the first one opened.
  t.time_list = {{"A1", "2000"}, {"Q1", "20011"}, {"Q1", "20012"}};
  EXPECT_NE(run_msave(t).find(crlf("TIMEVAL(\"year\")=TLIST(A1),\"2000\",TLIST(Q1),\"20011\",\"20012\";\n")),
            std::string::npos);
}

TEST(WrapNote, SplitsIntoPiecesOfAtMostWidth) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> pieces;
  };
  // These lengths put the next character exactly at position 60 or just after it, the two places
  // where separators are treated differently: kept when it is the 60th, dropped when it is the
  // 61st.
  const std::string a59(59, 'a'), a60(60, 'a');
  // The case at width 10 shows which rule wins. "one two three four five" is cut after the last
  // blank of "one two th", giving "one two ". The next ten characters are "three four", and
  // although a blank follows them, the blank inside the width decides and the piece is "three ".
  // The nine characters left fit as they are.
  const std::vector<Case> cases = {
      // no blank at all: 59 characters and "-", twice, then the remaining 12
      {std::string(130, 'x'), 60, {std::string(59, 'x') + "-", std::string(59, 'x') + "-", std::string(12, 'x')}},
      // "#" forces a break just after it, also in a rest that would fit
      {"ab#cd#ef", 60, {"ab#", "cd#", "ef"}},
      {"abc#", 60, {"abc#"}},
      {a59 + "#" + a59 + "#x", 60, {a59 + "#", a59 + "#", "x"}},
      // after the last blank of the first 60 characters
      {std::string(55, 'a') + " " + std::string(10, 'b'), 60, {std::string(55, 'a') + " ", std::string(10, 'b')}},
      {"one two three four five", 10, {"one two ", "three ", "four five"}},
      // the 60th character is a "," or "."; the next character is kept
      {a59 + ",bbbbb", 60, {a59 + ",", "bbbbb"}},
      {a59 + ".bbbbb", 60, {a59 + ".", "bbbbb"}},
      // the character after the 60th is a separator: it is dropped
      {a60 + " bb", 60, {a60, "bb"}},
      {a60 + ",bb", 60, {a60, "bb"}},
      {a60 + ".bb", 60, {a60, "bb"}},
      // exactly the width fits; nothing gives no pieces
      {a60, 60, {a60}},
      {"", 60, {}},
      {"abcdefghijklmno", 10, {"abcdefghi-", "jklmno"}},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap_note(c.text, c.width), c.pieces) << c.text << " / " << c.width;
  // The pieces of a list are joined with nothing between them before the text is wrapped, so
  // earlier breaks do not survive.
  EXPECT_EQ(wrap_note(TextList{"ab", "cd"}, 60), (std::vector<std::string>{"abcd"}));
  // A width too small for a character and "-" still advances.
  EXPECT_EQ(wrap_note("abc", 1), wrap_note("abc", 2));
  // At width 2 a piece is one character and "-", and the remaining "bc" fits whole. The comparison
  // before this shows that width 1 gives the same pieces as width 2.
  EXPECT_EQ(wrap_note("abc", 2), (std::vector<std::string>{"a-", "bc"}));
}

TEST_F(WriterTest, CellNoteIsWrappedAtSixtyCharacters) {
  Table t = small_table();
  // Position 1 is "South". The key is written once, and each wrapped piece of the text (59
  // characters and "-", the same again, then 12) stands as a quoted string on its own line.
  t.variables[0].cellnote_refs = {1};
  t.variables[1].cellnote_refs = {kAnyValue};
  t.cellnote_texts = {std::string(130, 'x')};
  const std::string x59(59, 'x');
  EXPECT_NE(run_msave(t).find(crlf("CELLNOTE(\"South\", \"*\")=\"" + x59 + "-\"\n\"" + x59 + "-\"\n\"" +
                                   std::string(12, 'x') + "\";\n")),
            std::string::npos);
}

TEST_F(WriterTest, CellNotesInOemWhenNoteAnsiIsOff) {
  Table t = small_table();
  // A hex escape takes in all hex digits that follow it. It ends here only because "t" is not one,
  // so a text with a letter from a to f after the escape would have to be split into two literals.
  t.variables[0].values[1].text = "S\xE9te";  // e acute in the ANSI code page
  t.variables[0].cellnote_refs = {1};
  t.variables[1].cellnote_refs = {0};
  t.cellnote_texts = {"caf\xE9"};
  // The setting covers both the key and the text of the note, so both must show the OEM character.
  writer_settings().note_ansi = false;
  const std::string out = run_msave(t);
  // e acute is 0x82 in the OEM code page; VALUES keeps the ANSI text
  EXPECT_NE(out.find(crlf("CELLNOTE(\"S\x82te\", \"2000\")=\"caf\x82\";\n")), std::string::npos) << out;
  // The ";" ties this match to the end of the VALUES statement, where this value is last; in the
  // CELLNOTE key a "," follows the value.
  EXPECT_NE(out.find("\"S\xE9te\";"), std::string::npos);
}

TEST_F(WriterTest, SettingsGuardRestoresDefaults) {
  {
    // A second guard inside the fixture's own one, so that its destructor runs before the checks
    // below.
    WriterSettingsGuard guard;
    writer_settings().keys_mode = 3;
    writer_settings().note_ansi = false;
    writer_settings().copy_data_from_input = true;
  }
  // Three of the settings were changed inside the block; write_ansi was not, and is checked for
  // its default.
  EXPECT_EQ(writer_settings().keys_mode, 0);
  EXPECT_TRUE(writer_settings().note_ansi);
  EXPECT_FALSE(writer_settings().copy_data_from_input);
  EXPECT_TRUE(writer_settings().write_ansi);
}

// ---------------------------------------------------------------------------
// Data section from memory

TEST_F(WriterTest, MemoryCellsWithDecimalsSymbolsAndLines) {
  Table t = small_table();
  // Six cells although the variables span only four, since the count passed to run_dsave decides.
  // Two symbols come out quoted, and -0.004 rounds to -0.00 with its sign kept. A cell is followed
  // by a blank even at the end of a line, the last one by ";" instead, and a line end follows that
  // ";" because the second line is full.
  t.cells = {0.5, -1e21, 1e-26, 1, 2, -0.004};
  DsaveResult r = run_dsave(t, nullptr, 6, 2, 3);
  EXPECT_EQ(r.rc, kOk);
  EXPECT_EQ(r.count_left, 0);
  EXPECT_EQ(r.text, crlf("DATA=\n0.50 \"...\" \"-\" \n1.00 2.00 -0.00;\n"));
}

TEST_F(WriterTest, LastLineWithoutLineEndWhenNotFull) {
  Table t = small_table();
  // With three cells to a line the second line holds one, so nothing follows the ";".
  t.cells = {1, 2, 3, 4};
  EXPECT_EQ(run_dsave(t, nullptr, 4, 0, 3).text, crlf("DATA=\n1 2 3 \n4;"));
}

// A data section of this many cells is formatted partly on a second thread;
// the text must be the same as one written cell after cell, with its line
// ends and the ";" in place across the boundaries of the pieces formatted
// apart. The cells come from the block, and from a cell source that hands
// them out in small uneven pieces and runs dry before the end (the rest are 0).
TEST_F(WriterTest, LargeDataSectionIsWrittenCellAfterCell) {
  // 300007 is 7 x 42858 + 1, so the last line holds a single cell and the text must end in ";"
  // without a line end.
  constexpr int64_t kCells = 300007;
  constexpr int64_t kPerLine = 7;
  constexpr int64_t kFromSource = 290000;
  std::vector<double> cells(kCells);
  // The numbers are multiples of a quarter between -9000 and 16000.5, so many are exact ties at
  // one decimal: cell 1 is 7919 / 4 - 9000 = -7020.25 and is printed as -7020.2. Symbols are mixed
  // in so that the cells differ in form and length.
  for (int64_t i = 0; i < kCells; ++i)
    cells[static_cast<size_t>(i)] = i % 97 == 0 ? SYMBOL_DOT2 : i % 89 == 0 ? SYMBOL_DASH : (i * 7919 % 100003) / 4.0 - 9000;
  // Builds the text with a plain loop and snprintf, apart from the writer's own formatting. Cells
  // from position filled on count as 0, which is what a source that runs dry must lead to.
  const auto expected_text = [&](int64_t filled) {
    std::string e = "DATA=\n";
    char buf[64];
    for (int64_t i = 0; i < kCells; ++i) {
      const double x = i < filled ? cells[static_cast<size_t>(i)] : 0.0;
      // Comparing for equality is enough here because the cells hold the exact codes; the writer
      // itself goes by ranges.
      if (x == SYMBOL_DOT2) {
        e += "\"..\"";
      } else if (x == SYMBOL_DASH) {
        e += "\"-\"";
      } else {
        std::snprintf(buf, sizeof buf, "%.1f", x);
        e += buf;
      }
      e += i + 1 == kCells ? ';' : ' ';
      if ((i + 1) % kPerLine == 0) e += '\n';
    }
    return crlf(e);
  };

  Table t = small_table();
  t.cells.assign(kCells, 0.0);
  std::copy(cells.begin(), cells.end(), t.cells.begin());
  DsaveResult r = run_dsave(t, nullptr, kCells, 1, kPerLine);
  EXPECT_EQ(r.count_left, 0);
  // EXPECT_TRUE on the comparison instead of EXPECT_EQ, which would print both texts on failure,
  // each of more than a million characters.
  EXPECT_TRUE(r.text == expected_text(kCells)) << "from the block";

  // A cell source fills out with at most max cells and returns how many it gave; 0 means that it
  // has no more.
  class Pieces : public CellSource {
   public:
    explicit Pieces(const std::vector<double>& cells) : cells_(cells) {}
    size_t next(double* out, size_t max) override {
      // While max allows it, the pieces hold 1, 2, 4, 8 cells and so on, later between 1 and 1013,
      // so their ends fall at uneven places against the writer's own pieces. The third term stops
      // the source at kFromSource and makes later calls return 0.
      const size_t n = std::min({max, size_t{1 + given_ % 1013}, static_cast<size_t>(kFromSource) - given_});
      std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(given_), n, out);
      given_ += n;
      return n;
    }

   private:
    // Only a reference, so the vector must outlive the table that owns the source; it is declared
    // before that table.
    const std::vector<double>& cells_;
    size_t given_ = 0;
  };
  Table s = small_table();
  s.cell_source = std::make_unique<Pieces>(cells);
  r = run_dsave(s, nullptr, kCells, 1, kPerLine);
  // The count still reaches 0: the 10007 cells that the source did not give are written as 0.0 and
  // counted like the others.
  EXPECT_EQ(r.count_left, 0);
  EXPECT_TRUE(r.text == expected_text(kFromSource)) << "from a cell source";
}

TEST_F(WriterTest, CellTextsFollowSymbolRangesAndPrintfRounding) {
  struct Case {
    double x;
    int decimals;
    bool secrecy;
    const char* text;
  };
  // The secrecy rows show 1 becoming 0 and 2 becoming 3, while 3 stays. With one decimal the flag
  // has no effect and 1 is written as 1.0.
  const std::vector<Case> cases = {
      {-1e19, 0, false, "\".\""},
      {-9e18, 0, false, "\".\""},  // upper bound of "." is included
      {-8e18, 0, false, "-8000000000000000000"},
      {-1.05e20, 0, false, "\"..\""},  // a code scaled by an operation stays in range
      {-1e22, 1, false, "\"....\""},
      {-1e23, 1, false, "\".....\""},
      {-1e24, 1, false, "\"......\""},
      {-1e25, 1, false, "\".......\""},
      {SYMBOL_DASH, 3, false, "\"-\""},
      {0.5e-26, 3, false, "\"-\""},
      {1e-24, 2, false, "0.00"},  // the dash range ends below 1e-24
      {0, 2, false, "0.00"},
      {-0.0, 0, false, "-0"},
      {0.125, 2, false, "0.12"},  // exact tie: to even
      {0.375, 2, false, "0.38"},
      {2.675, 2, false, "2.67"},  // the double lies below 2.675
      {1.5, 0, false, "2"},
      {2.5, 0, false, "2"},
      {-3.5, 0, false, "-4"},
      {1234567, 0, false, "1234567"},
      {-42, 3, false, "-42.000"},
      {1e15, 1, false, "1000000000000000.0"},
      {1e16, 0, false, "10000000000000000"},
      {0.1, 15, false, "0.100000000000000"},
      {0.5, 16, false, "0.500000"},  // outside 0..15: six decimals
      {0.5, -1, false, "0.500000"},
      {1, 0, true, "0"},  // secrecy
      {2, 0, true, "3"},
      {3, 0, true, "3"},
      {1, 1, true, "1.0"},  // secrecy only with decimals 0
  };
  for (const auto& c : cases) {
    char buf[kDataCellBufSize];
    // format_data_cell returns the length of the text, and the string is built from that length,
    // so the test does not rely on a terminating zero.
    EXPECT_EQ(std::string(buf, format_data_cell(buf, c.x, c.decimals, c.secrecy)), c.text)
        << c.x << " with " << c.decimals;
  }
}

// Every ordinary number must come out as the C library's "%.*f" prints it,
// including values right at and next to rounding ties.
TEST_F(WriterTest, NumbersMatchPrintfRounding) {
  // A fixed start value gives the same numbers in each run, so a failure can be repeated. It must
  // not be 0, because the shifts and exclusive-ors below would then yield 0 for ever.
  uint64_t s = 88172645463325252ull;
  const auto next = [&s] {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  };
  // Large enough for the longest number made below: below 2^63 x 10^9, about 9.2e27, it has at
  // most 28 digits before the point, and with a sign, the point and 15 decimals that is 45
  // characters.
  char expected[512], buf[kDataCellBufSize];
  for (int i = 0; i < 400000; ++i) {
    const int decimals = static_cast<int>(next() % 16);
    const uint64_t r = next();
    double x;
    switch (r % 4) {
      case 0:  // a few decimal digits, as data files hold them
        x = static_cast<double>(static_cast<int64_t>(next() % 20000000) - 10000000) / std::pow(10.0, r % 7);
        break;
      case 1:  // exact halves and quarters: ties in binary
        // This case has an odd r, so r % 6 is 1, 3 or 5 and the divisor 2, 8 or 32. For example 5
        // / 8 = 0.625 is an exact tie at two decimals.
        x = static_cast<double>(static_cast<int64_t>(next() % 2000001) - 1000000) / (1 << (r % 6));
        break;
      case 2:  // neighbours of ties
        // Starts half a unit of the last decimal above a whole number, such as 17.005 for two
        // decimals, and moves to the next double up or down. An error in the last bit while
        // rounding would show here.
        x = std::nextafter(static_cast<double>(next() % 100000) + 0.5 / std::pow(10.0, decimals),
                           (r & 8) ? 1e300 : -1e300);
        break;
      default:  // any magnitude
        x = static_cast<double>(static_cast<int64_t>(next())) * std::pow(10.0, static_cast<int>(r % 40) - 30);
        break;
    }
    // Numbers that fall in a symbol range are written as quoted symbols, so they have no printf
    // form to compare with.
    if (symbol_of(x) != 0) continue;
    std::snprintf(expected, sizeof expected, "%.*f", decimals, x);
    // ASSERT stops at the first mismatch instead of reporting up to 400000 of them.
    ASSERT_EQ(std::string(buf, format_data_cell(buf, x, decimals, false)), expected)
        << "x=" << x << " decimals=" << decimals;
  }
}

TEST_F(WriterTest, SecrecyFlagReachesTheCells) {
  Table t = small_table();
  t.cells = {1, 2, 3, 1};
  // The sixth argument is the secrecy flag. The cells 1, 2, 3, 1 become 0, 3, 3, 0, as
  // format_data_cell gives them with no decimals.
  EXPECT_EQ(run_dsave(t, nullptr, 4, 0, 2, 1).text, crlf("DATA=\n0 3 \n3 0;\n"));
}

TEST_F(WriterTest, HeaderFlagZeroLeavesOutDataKeyword) {
  Table t = small_table();
  t.cells = {1, 2};
  OutStream out;
  std::string s;
  out.open_memory(&s);
  int64_t n = 2;
  // The flag after the first 0 is the header flag. With 0 the line end after DATA= goes as well,
  // and the text starts directly with the first cell.
  EXPECT_EQ(dsave(nullptr, out, t, n, 0, 0, 0, 2, 0, 0, {}), kOk);
  out.close();
  EXPECT_EQ(s, crlf("1 2;\n"));
}

// ---------------------------------------------------------------------------
// Data section copied from the input

TEST_F(WriterTest, CopyModeCopiesTokens) {
  Table t = small_table();
  InStream in;
  // "," becomes a blank, doubled quotes are halved, a line end ends a token
  // and is written as a blank
  in.open_memory("  1,2 \"\"..\"\" 3\r\n4;\r\n");
  DsaveResult r = run_dsave(t, &in, 5, 0, 2);
  EXPECT_EQ(r.rc, kOk);
  EXPECT_EQ(r.count_left, 0);
  EXPECT_EQ(r.text, crlf("DATA=\n1 2 \n\"..\" 3 \n4;\n"));
}

TEST_F(WriterTest, CopyModeTakesExactlyTheCountOfNumbers) {
  // Keeps messages of the failing calls out of the test output. GoogleTest allows one capture at a
  // time, so it must be ended below, and no ASSERT may leave the test in between.
  testing::internal::CaptureStderr();
  const struct {
    const char* data;
    int32_t rc;
  } cases[] = {{"1 2 3;", kDataTooShort}, {"1 2 3 4 5 6;", kDataTooLong}, {"1 2 x 4 5;", kNotANumber}};
  // The count is five: three numbers are too few, six too many, and "x" stops the copy as no
  // number.
  for (const auto& c : cases) {
    Table t = small_table();
    InStream in;
    in.open_memory(c.data);
    EXPECT_EQ(run_dsave(t, &in, 5, 0, 10).rc, c.rc) << c.data;
  }
  testing::internal::GetCapturedStderr();
}

TEST_F(WriterTest, CopyModeEndsLinesBeyond32730Characters) {
  Table t = small_table();
  std::string data;
  for (int i = 0; i < 3000; ++i) data += "1234567890 ";
  InStream in;
  in.open_memory(data);
  // A million cells to a line rules out a break by cell count, which leaves the line length as the
  // only cause of one.
  DsaveResult r = run_dsave(t, &in, 3000, 0, 1000000);
  EXPECT_EQ(r.rc, kOk);
  // 11 characters per token: the line passes 32730 with token 2976 (32736).
  const size_t first_end = r.text.find("\r\n", 7);
  // The search starts at 7, past "DATA=" and its line end. Token 2975 ends at 32725, still within
  // the limit, and token 2976 is the first to pass it.
  EXPECT_EQ(first_end - 7, 32736u);
  // The 7 characters of "DATA=" with its line end, 11 for each token, and 2 for a single line end:
  // the remaining 24 tokens stay on one line.
  EXPECT_EQ(r.text.size(), 7 + 3000 * 11 + 2);
}

// ---------------------------------------------------------------------------
// KEYS form

// region (codes N, S) and sex by year; region already carries KEYS(...)=CODES.
Table keyed_table() {
  Table t = small_table();
  t.variables = {make_variable("region", {"North", "South"}), make_variable("sex", {"men", "women"}),
                 make_variable("year", {"2000", "2001"})};
  t.first_heading = 2;
  t.variables[0].values[0].code = "N";
  t.variables[0].values[1].code = "S";
  // 2 stands for KEYS=CODES and 1 for KEYS=VALUES: rows name region by "N" and "S" or by "North"
  // and "South". Sex has no keys yet, so the tests that write rows set them before calling dsave.
  t.variables[0].keys = 2;
  // rows: all 0 | a number and "-" | 0 and "-" | only dot symbols
  t.cells = {0, 0, 1, SYMBOL_DASH, 0, SYMBOL_DASH, SYMBOL_DOT2, SYMBOL_DOT1};
  return t;
}

TEST_F(WriterTest, KeysStatementsFollowKeysMode) {
  Table t = keyed_table();
  // Mode 1 gives KEYS=VALUES to a stub variable that has no keys yet and leaves the CODES of
  // region alone. msave stores the result in the table, which the checks of the keys fields rely
  // on.
  writer_settings().keys_mode = 1;
  const std::string out = run_msave(t);
  const std::string keys = crlf("KEYS(\"region\")=CODES;\nKEYS(\"sex\")=VALUES;\n");
  // Comparing the tail also shows that the KEYS statements are the last ones msave writes.
  EXPECT_EQ(out.substr(out.size() - keys.size()), keys);
  EXPECT_EQ(t.variables[0].keys, 2);
  EXPECT_EQ(t.variables[1].keys, 1);
  EXPECT_EQ(t.variables[2].keys, 0);  // heading variables carry no keys

  Table plain = keyed_table();
  writer_settings().keys_mode = 0;
  EXPECT_EQ(run_msave(plain).find("KEYS"), std::string::npos);
  // Mode 0 does more than leave out the statements: it also clears the 2 that region carried.
  EXPECT_EQ(plain.variables[0].keys, 0);
}

TEST_F(WriterTest, KeysRowsOmittedByMode) {
  // A row brings its own blank and line end in front, so "DATA=" is followed by them and the last
  // row directly by ";". That lets the expected rows simply be joined, whichever are left out.
  const std::string row0 = " \n\"N\",\"men\",0 0";
  const std::string row1 = " \n\"N\",\"women\",1 \"-\"";
  const std::string row2 = " \n\"S\",\"men\",0 \"-\"";
  const std::string row3 = " \n\"S\",\"women\",\"..\" \".\"";
  struct Case {
    int32_t mode;
    std::string rows;
  };
  // A row goes only if both of its cells are of the kinds the mode names. Mode 2 drops row 0 (0
  // and 0) and row 2 (0 and "-") but keeps row 1, whose 1 is neither.
  const std::vector<Case> cases = {
      {1, row1 + row2 + row3},         // rows of zeros
      {2, row1 + row3},                // zeros and "-"
      {3, row0 + row1 + row2},         // only dot symbols
      {4, row1},                       // zeros, "-" and dot symbols
      {0, row0 + row1 + row2 + row3},  // other modes leave every row
      {9, row0 + row1 + row2 + row3},
  };
  for (const auto& c : cases) {
    Table t = keyed_table();
    t.variables[1].keys = 1;
    DsaveResult r = run_dsave(t, nullptr, 8, 0, 2, 0, c.mode);
    EXPECT_EQ(r.rc, kOk);
    EXPECT_EQ(r.text, crlf("DATA=" + c.rows + ";")) << "mode " << c.mode;
  }
}

TEST_F(WriterTest, KeysRowsWithDecimalsAndOemKeys) {
  Table t = keyed_table();
  t.variables[0].keys = 1;
  t.variables[1].keys = 1;
  t.variables[1].values[1].text = "w\xE9";
  // Omission mode 1 drops the first three rows, which are all zeros. In the last one 0.25 is a tie
  // and goes to 0.2, and the secrecy flag leaves 1.0 alone because there is one decimal.
  t.cells = {0, 0, 0, 0, 0, 0, 0.25, 1};
  writer_settings().note_ansi = false;
  EXPECT_EQ(run_dsave(t, nullptr, 8, 1, 2, 1, 1).text, crlf("DATA= \n\"South\",\"w\x82\",0.2 1.0;"));
}

TEST_F(WriterTest, KeysFormCopiedFromInputUnchanged) {
  Table t = keyed_table();
  t.variables[1].keys = 1;
  t.cells.clear();
  writer_settings().copy_data_from_input = true;
  InStream in;
  // Holds one of the four possible rows, and its two cells are fewer than the count of eight. The
  // result is still kOk, since rows may be left out in this form.
  in.open_memory(" \r\n\"N\",\"men\",1 2;\r\n");
  DsaveResult r = run_dsave(t, &in, 8, 0, 2, 0, 1);
  EXPECT_EQ(r.rc, kOk);
  // Compared without crlf(): the bytes after "DATA=" are those of the input, including its own
  // line ends and the one after ";".
  EXPECT_EQ(r.text, "DATA= \r\n\"N\",\"men\",1 2;\r\n");
}

TEST_F(WriterTest, KeysFormCopiedFromInputOnlyWhenItsRowsAreSound) {
  // A key that names no value, and a cell that is no number: nothing of the
  // section is copied.
  testing::internal::CaptureStderr();
  const struct {
    const char* data;
    int32_t rc;
  } cases[] = {{" \r\n\"N\",\"men\",1 2\r\n\"W\",\"men\",3 4;\r\n", kBadKeys},
               {" \r\n\"N\",\"men\",1 2x;\r\n", kNotANumber}};
  // The first input begins with a sound row, yet that row must not appear in the output either:
  // the rows are checked before copying starts.
  for (const auto& [data, rc] : cases) {
    Table t = keyed_table();
    t.variables[1].keys = 1;
    t.cells.clear();
    writer_settings().copy_data_from_input = true;
    InStream in;
    in.open_memory(data);
    DsaveResult r = run_dsave(t, &in, 8, 0, 2, 0, 1);
    EXPECT_EQ(r.rc, rc) << data;
    // The keyword is already written when the check fails, so it stays in the output with no ";"
    // after it. A caller must go by the return code.
    EXPECT_EQ(r.text, "DATA=") << data;
  }
  testing::internal::GetCapturedStderr();
}

// ---------------------------------------------------------------------------
// Files

TEST_F(WriterTest, FileHasCrLfLineEnds) {
  const test::ScratchDir scratch("writer_test");
  const std::string path = scratch.path("crlf.dv");
  Table t = small_table();
  t.cells = {1, 2, 3, 4};
  OutStream out;
  ASSERT_TRUE(out.open(path));
  // The header must be written before the data, and the keys that msave returns are handed on to
  // dsave.
  const InputKeys keys = msave(t, out);
  int64_t n = 4;
  EXPECT_EQ(dsave(nullptr, out, t, n, 0, 1, 0, 2, 0, 0, keys), kOk);
  // The file is read back only after a successful close, so that buffered bytes have reached it.
  ASSERT_TRUE(out.close());
  std::string bytes;
  ASSERT_TRUE(read_file(path, bytes));
  // The first statement is 17 bytes long: 15 characters and the CR and LF.
  EXPECT_EQ(bytes.substr(0, 17), "CHARSET=\"ANSI\";\r\n");
  const std::string data = "DATA=\r\n1 2 \r\n3 4;\r\n";
  EXPECT_EQ(bytes.substr(bytes.size() - data.size()), data);
  size_t lf = 0, crlf_count = 0;
  // Counts the line feeds and those with a carriage return right before them; equal counts mean
  // that there is no bare line feed in the file.
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    ++lf;
    if (i > 0 && bytes[i - 1] == '\r') ++crlf_count;
  }
  EXPECT_EQ(lf, crlf_count);
}

TEST_F(WriterTest, WriteFailureIsReported) {
  OutStream out;
  // A Linux device on which writing fails as on a full disk. Where it cannot be opened, the test
  // is skipped.
  if (!out.open("/dev/full")) GTEST_SKIP() << "/dev/full is not available";
  Table t = small_table();
  // At nine characters a cell this is about 1.8 million bytes, so the stream has to write while
  // dsave is still running and dsave itself can return the error.
  t.cells.assign(200000, 123456.5);  // far more than the stream's buffer
  const InputKeys keys = msave(t, out);
  int64_t n = static_cast<int64_t>(t.cells.size());
  EXPECT_EQ(dsave(nullptr, out, t, n, 0, 1, 1, 2, 0, 0, keys), kOutputWriteError);
  // The failure sticks to the stream: close reports it again after dsave has done so.
  EXPECT_FALSE(out.close());

  // A small write fails only when the stream is closed.
  OutStream small;
  ASSERT_TRUE(small.open("/dev/full"));
  Table s = small_table();
  s.cells = {1, 2, 3, 4};
  const InputKeys small_keys = msave(s, small);
  int64_t m = 4;
  // The few bytes are still in the buffer, so kOk from dsave does not mean that they were written.
  // Callers must check the result of close as well.
  EXPECT_EQ(dsave(nullptr, small, s, m, 0, 1, 0, 2, 0, 0, small_keys), kOk);
  EXPECT_FALSE(small.close());
}

}  // namespace
}  // namespace dv
