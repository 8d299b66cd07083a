// Read, write, read again: the second Table equals the first field by field,
// and writing the two Tables gives the same bytes. The inputs together use
// every keyword family the writer writes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/reader.h"
#include "model/table.h"
#include "model/writer.h"
#include "platform/textio.h"
#include "../test_files.h"

namespace dv {
namespace {

// The name goes into the failure messages, since a test parameter is just an index; text is a
// complete file as the reader would get it, with statements in the order written here.
struct Input {
  const char* name;
  std::string text;
};

// The list is a function-local static, so it is built once on the first call and later calls
// return the same objects. Tests further down pick inputs by position (1 for table-level keywords,
// 2 for the content variable, 3 for notes, 4 for the sort variable, 5 for keys), so a new input
// belongs at the end; inserting one earlier would shift what those tests read.
const std::vector<Input>& inputs() {
  static const std::vector<Input> all = {
      {"minimal with symbols and a long VALUES list",
       "CHARSET=\"ANSI\";\nDORVEN-VERSION=\"2006\";\nMATRIX=\"BE01\";\nSUBJECT-AREA=\"Population\";\n"
       "SUBJECT-CODE=\"BE\";\nTITLE=\"Population by age and sex\";\nCONTENTS=\"Population\";\n"
       "UNITS=\"persons\";\nDECIMALS=2;\nSTUB=\"age\";\nHEADING=\"sex\";\n"
       "VALUES(\"age\")=\"0-4 years\",\"5-9 years\",\"10-14 years\",\"15-19 years\",\"20-24 years\","
       "\"25-29 years\",\"30-34 years\",\"35-39 years\",\"40-44 years\",\"45+ years\";\n"
       "VALUES(\"sex\")=\"men\",\"women\";\n"
       "DATA=\n1 2.5 \"..\" \"-\" 0.25 -7 \".\" \"...\" \"....\" \".....\"\n\"......\" \".......\" 1e3 "
       "3.14 0 0 12345678 -0.5 2 3;\n"},
      {"table-level keywords",
       "CHARSET=\"ANSI\";\nDORVEN-VERSION=\"2006\";\nCODEPAGE=\"1252\";\nLANGUAGE=\"en\";\n"
       "CREATION-DATE=\"20240101 10:00\";\nNEXT-UPDATE=\"20250101\";\nDV-SERVER=\"srv\";\n"
       "DIRECTORY-PATH=\"dir\";\nUPDATE-FREQUENCY=\"yearly\";\nTABLEID=\"T1\";\nSYNONYMS=\"people\";\n"
       "DEFAULT-GRAPH=3;\nDECIMALS=1;\nSHOWDECIMALS=0;\nROUNDING=1;\nMATRIX=\"BE0101\";\n"
       "AGGREGALLOWED=NO;\nAUTOPEN=YES;\nSUBJECT-AREA=\"Population\";\nSUBJECT-CODE=\"BE\";\n"
       "CONFIDENTIAL=\"no\";\nCOPYRIGHT=YES;\nDESCRIPTION=\"Population by region\";\n"
       "TITLE=\"Population by region,\"\n\"sex and year\";\nCONTENTS=\"Population\";\n"
       "DESCRIPTIONDEFAULT=YES;\nUNITS=\"persons\";\nSTUB=\"region\",\"sex\";\nHEADING=\"year\";\n"
       "VALUES(\"region\")=\"North\",\"South\";\nVALUES(\"sex\")=\"men\",\"women\";\n"
       "VALUES(\"year\")=\"2000\",\"2001\",\"2002\";\nTIMEVAL(\"year\")=TLIST(A1,\"2000\"-\"2002\");\n"
       "CODES(\"region\")=\"01\",\"02\";\nDOUBLECOLUMN(\"region\")=YES;\nPRESTEXT(\"region\")=2;\n"
       "DOMAIN(\"sex\")=\"sex\";\nVARIABLE-TYPE(\"region\")=\"geo\";\nHIERARCHYLEVELSOPEN(\"region\")=1;\n"
       "HIERARCHYLEVELS(\"region\")=2;\nHIERARCHYNAMES(\"region\")=\"All\",\"Region\";\n"
       "HIERARCHIES(\"region\")=\"North\",\"North\":\"South\";\nMAP(\"region\")=\"regions\";\n"
       "PARTITIONED(\"region\")=\"part\",1,2;\nPARTITIONED(\"sex\")=\"all\",1;\n"
       "ELIMINATION(\"region\")=\"North\";\nELIMINATION(\"sex\")=YES;\nPRECISION(\"sex\",\"women\")=2;\n"
       "LAST-UPDATED=\"20240102 09:00\";\nSTOCKFA=\"S\";\nCFPRICES=\"C\";\nDAYADJ=YES;\nSEASADJ=YES;\n"
       "LINK=\"http://x\";\nCONTACT=\"Ann\"\n\"phone 1\";\nREFPERIOD=\"31 Dec\";\nBASEPERIOD=\"2000\";\n"
       "DATABASE=\"DB\";\nSOURCE=\"Office\";\nSURVEY=\"Census\";\nINFOFILE=\"info\";\nINFO=\"more\";\n"
       "NOTEX=\"NX\";\nNOTE=\"N1\"\n\"N2\";\nNOTEX(\"region\")=\"RNX\";\nNOTE(\"sex\")=\"SN\";\n"
       "VALUENOTEX(\"region\",\"North\")=\"VNX\";\nVALUENOTE(\"sex\",\"men\")=\"VN\";\n"
       "DATASYMBOL1=\"..\";\nDATASYMBOL2=\"x\";\nDATASYMBOL3=\"3\";\nDATASYMBOL4=\"4\";\n"
       "DATASYMBOL5=\"5\";\nDATASYMBOL6=\"6\";\nDATASYMBOLSUM=\"s\";\nDATASYMBOLNIL=\"nil\";\n"
       "DATANOTESUM=\"S\";\n"
       "DATA=\n1 2 3 4 5 6\n7 8 9 10 11 12.25;\n"},
      {"content variable",
       "CHARSET=\"ANSI\";\nDORVEN-VERSION=\"2006\";\nMATRIX=\"C1\";\nSUBJECT-AREA=\"Economy\";\n"
       "SUBJECT-CODE=\"EC\";\nTITLE=\"Economy\";\nCONTENTS=\"Economy\";\nUNITS=\"various\";\n"
       "DECIMALS=0;\nSTUB=\"region\";\nHEADING=\"contents\";\nCONTVARIABLE=\"contents\";\n"
       "VALUES(\"region\")=\"North\",\"South\";\nVALUES(\"contents\")=\"Turnover\",\"Employees\";\n"
       "LAST-UPDATED(\"Turnover\")=\"2024\";\nLAST-UPDATED(\"Employees\")=\"2023\";\n"
       "STOCKFA(\"Employees\")=\"S\";\nCFPRICES(\"Turnover\")=\"F\";\nDAYADJ(\"Turnover\")=YES;\n"
       "SEASADJ(\"Employees\")=YES;\nUNITS(\"Turnover\")=\"EUR\";\nUNITS(\"Employees\")=\"persons\";\n"
       "CONTACT(\"Turnover\")=\"Ann\";\nREFPERIOD(\"Employees\")=\"year\";\nBASEPERIOD(\"Turnover\")=\"2015\";\n"
       "DATA=\n10 20\n30 40;\n"},
      {"cell notes and data notes",
       "CHARSET=\"ANSI\";\nDORVEN-VERSION=\"2006\";\nMATRIX=\"N1\";\nSUBJECT-AREA=\"Notes\";\n"
       "SUBJECT-CODE=\"NO\";\nTITLE=\"Notes\";\nCONTENTS=\"Notes\";\nUNITS=\"number\";\nDECIMALS=0;\n"
       "STUB=\"region\";\nHEADING=\"year\";\nVALUES(\"region\")=\"North\",\"South\";\n"
       "VALUES(\"year\")=\"2000\",\"2001\";\nCODES(\"region\")=\"N\",\"S\";\n"
       "CELLNOTEX(\"North\",\"*\")=\"Provisional figures for the whole northern part of the country, \"\n"
       "\"revised in the spring of the following year.\";\n"
       "CELLNOTE(\"*\",\"2001\")=\"New definition#from 2001#\";\n"
       "CELLNOTE(\"South\",\"2000\")=\"Short\";\n"
       "DATANOTECELL(\"S\",\"*\")=\"A\";\nDATANOTECELL(\"*\",\"2000\")=\"B\";\n"
       "DATA=\n1 2\n3 4;\n"},
      {"sort variable and OEM texts",
       "CHARSET=\"OEM\";\nDORVEN-VERSION=\"2006\";\nMATRIX=\"S1\";\nSUBJECT-AREA=\"Caf\x82s\";\n"
       "SUBJECT-CODE=\"CA\";\nTITLE=\"Caf\x82s\";\nCONTENTS=\"Caf\x82s\";\nUNITS=\"\";\nDECIMALS=0;\n"
       "STUB=\"$$SORT\";\nHEADING=\"r\x82gion\";\nVALUES(\"$$SORT\")=\"a\",\"b\";\n"
       "VALUES(\"r\x82gion\")=\"Nord\",\"S\x82te\";\nNOTE(\"$$SORT\")=\"sorted\";\n"
       "DATA=\n1 2 3 4;\n"},
      {"keys data section",
       "CHARSET=\"ANSI\";\nDORVEN-VERSION=\"2006\";\nMATRIX=\"K1\";\nSUBJECT-AREA=\"Keys\";\n"
       "SUBJECT-CODE=\"KE\";\nTITLE=\"Keys\";\nCONTENTS=\"Keys\";\nUNITS=\"number\";\nDECIMALS=0;\n"
       "STUB=\"region\",\"sex\";\nHEADING=\"year\";\nVALUES(\"region\")=\"North\",\"South\";\n"
       "VALUES(\"sex\")=\"men\",\"women\";\nVALUES(\"year\")=\"2000\",\"2001\";\n"
       "CODES(\"region\")=\"N\",\"S\";\nKEYS(\"region\")=CODES;\nKEYS(\"sex\")=VALUES;\n"
       "DATA= \n\"N\",\"women\",1 2 \n\"S\",\"men\",3 \"-\";\n"},
  };
  return all;
}

// metain's code, else read_dv_data's.
int32_t read_table(const std::string& text, Table& t) { return test::read_dv_text(text, t).code(); }

// The result of dsave and that of closing the stream are kept apart because the first can be good
// while the second is not; the tests check both before they use text.
struct Written {
  int32_t rc = -1;      // dsave's result
  bool closed = false;  // the stream closed without a failure
  std::string text;
};

// msave and dsave of `t` into memory, one heading row a line: the cells come
// from `in`, or from the Table when it is null; the decimals are `decimals`,
// or the table's largest precision at the time of the data section.
Written write_dv(Table& t, InStream* in, std::optional<int32_t> decimals, int32_t omission) {
  // The output stream writes into the text member of this object, so the object has to exist
  // before the stream is opened and must outlive its use.
  Written w;
  OutStream out;
  out.open_memory(&w.text);
  // msave has to run before dsave: it writes the keywords that precede the data, and it returns
  // the keys the Table had as input. By the time it returns, the Table itself holds the keys
  // chosen for the output, so the input's keys can no longer be taken from there.
  const InputKeys keys = msave(t, out);
  int64_t n = compute_cell_count(t);
  // When no decimals are given, largest_precision is evaluated here, after msave has run on the
  // Table, and not by the caller beforehand. Passing 0 is different from passing nothing: it asks
  // for zero decimals.
  w.rc = dsave(in, out, t, n, 0, 1, decimals ? *decimals : largest_precision(t), heading_cell_count(t), 0, omission,
               keys);
  // Closing comes before the return, so that text is complete when the caller reads it and a
  // failure at the end of the output is still seen.
  w.closed = out.close();
  return w;
}

// Writes from the cells held in the Table, with omission mode 0. The checks are EXPECT and not
// ASSERT because a googletest ASSERT needs a function returning void; after a failure the text is
// still returned, and the caller's next read shows what was wrong with it.
std::string write_table(Table& t) {
  Written w = write_dv(t, nullptr, std::nullopt, 0);
  EXPECT_EQ(w.rc, kOk);
  EXPECT_TRUE(w.closed);
  return w.text;
}

// Field-by-field comparison of two Tables, naming the field that differs.
#define SAME(field) EXPECT_EQ(a.field, b.field) << where << #field
// The overloads nest from Table to Variable to Value, each adding its own piece to where. A
// differing text in the second value of the first variable is thus reported as "table-level
// keywords: variable 0 value 1 text". The macro relies on the parameter names a, b and where, so
// an overload must keep them.
void expect_same(const Value& a, const Value& b, const std::string& where) {
  SAME(text);
  SAME(code);
  SAME(precision);
  SAME(ordinal);
  SAME(has_datanote);
  SAME(valuenotex);
  SAME(valuenote);
}

// A field added to the struct is not compared until a line for it is added here; the same holds
// for the other overloads.
void expect_same(const Variable& a, const Variable& b, const std::string& where) {
  SAME(name);
  SAME(alt_name);
  SAME(value_count);
  SAME(is_time);
  SAME(stride);
  SAME(max_value_len);
  SAME(elimination_yes);
  SAME(domain);
  SAME(map);
  SAME(prestext);
  // The sizes are asserted before the loop because it indexes both vectors by the size of a. The
  // assertion leaves just this overload; the caller goes on with its next variable.
  ASSERT_EQ(a.partitions.size(), b.partitions.size()) << where;
  for (size_t i = 0; i < a.partitions.size(); ++i) {
    // The macro prints its argument as written, so a failure here reads "partitions[i].text" with
    // the letter i and not the number.
    SAME(partitions[i].text);
    SAME(partitions[i].start);
    SAME(partitions[i].length);
  }
  SAME(elimination_value);
  ASSERT_EQ(a.values.size(), b.values.size()) << where;
  // Values have an overload of their own, so here the index does reach the message, through where.
  for (size_t i = 0; i < a.values.size(); ++i) expect_same(a.values[i], b.values[i], where + "value " + std::to_string(i) + " ");
  SAME(notex);
  SAME(note);
  SAME(cellnotex_refs);
  SAME(cellnote_refs);
  SAME(keys);
  SAME(doublecolumn);
  SAME(datanotecell_refs);
  SAME(variable_type);
  SAME(has_hierarchy);
  SAME(hierarchy_levels_open);
  SAME(hierarchy_levels);
  SAME(hierarchy_names);
  // As with the partitions, unequal sizes end this overload before an index can run past the
  // shorter vector.
  ASSERT_EQ(a.hierarchy.size(), b.hierarchy.size()) << where;
  for (size_t i = 0; i < a.hierarchy.size(); ++i) {
    SAME(hierarchy[i].parent);
    SAME(hierarchy[i].child);
  }
}

// The content name is compared along with the figures, so two records that changed places are
// reported even if their other fields agree.
void expect_same(const ContentInfo& a, const ContentInfo& b, const std::string& where) {
  SAME(content);
  SAME(baseperiod);
  SAME(cfprices);
  SAME(contact);
  SAME(last_updated);
  SAME(refperiod);
  SAME(seasadj);
  SAME(dayadj);
  SAME(stockfa);
  SAME(units);
}

// This is the entry point for a whole Table. Each ASSERT on a size ends the function, so a
// different number of variables hides differences in the fields listed after it; fix the first
// reported failure before reading anything into missing ones.
void expect_same(const Table& a, const Table& b, const std::string& where) {
  SAME(subject_area);
  SAME(subject_code);
  SAME(matrix);
  SAME(title);
  SAME(contents);
  SAME(units);
  SAME(decimals);
  SAME(show_decimals);
  ASSERT_EQ(a.variables.size(), b.variables.size()) << where;
  for (size_t i = 0; i < a.variables.size(); ++i)
    expect_same(a.variables[i], b.variables[i], where + "variable " + std::to_string(i) + " ");
  SAME(first_heading);
  SAME(aux_texts);
  ASSERT_EQ(a.cells.size(), b.cells.size()) << where;
  // Cells are compared exactly, with no tolerance, so the writer must give enough decimals. In the
  // table-level input the last cell is 12.25, which takes two: DECIMALS is 1 there, but PRECISION
  // gives "women" 2, and the last row is South, women.
  for (size_t i = 0; i < a.cells.size(); ++i) EXPECT_EQ(a.cells[i], b.cells[i]) << where << "cell " << i;
  SAME(notex);
  SAME(note);
  SAME(description);
  SAME(compressed);
  SAME(copyrighted);
  SAME(source);
  SAME(database);
  SAME(dorven_version);
  SAME(language);
  SAME(creation_date);
  // Scale and time are compared entry by entry, so a range in the input must come back as the same
  // expanded list, whichever form the writer chose for it.
  ASSERT_EQ(a.time_list.size(), b.time_list.size()) << where;
  for (size_t i = 0; i < a.time_list.size(); ++i) {
    SAME(time_list[i].scale);
    SAME(time_list[i].time);
  }
  SAME(infofile);
  SAME(cellnotex_texts);
  SAME(cellnote_texts);
  SAME(contvariable);
  // The order of the records counts, because they are paired by index and not looked up by content
  // name.
  ASSERT_EQ(a.content_info.size(), b.content_info.size()) << where;
  for (size_t i = 0; i < a.content_info.size(); ++i)
    expect_same(a.content_info[i], b.content_info[i], where + "content " + std::to_string(i) + " ");
  SAME(aggreg_allowed);
  SAME(autopen);
  SAME(description_default);
  SAME(confidential);
  SAME(codepage);
  SAME(languages);
  SAME(datasymbol1);
  SAME(datasymbol2);
  SAME(datasymbol3);
  SAME(datasymbol4);
  SAME(datasymbol5);
  SAME(datasymbol6);
  SAME(datasymbol_sum);
  SAME(datasymbol_nil);
  SAME(datanote_sum);
  SAME(datanotecell_texts);
  // The marks are paired by position as well, so the writer has to keep the order in which the
  // reader stored them.
  ASSERT_EQ(a.datanote_marks.size(), b.datanote_marks.size()) << where;
  for (size_t i = 0; i < a.datanote_marks.size(); ++i) {
    SAME(datanote_marks[i].variable_position);
    SAME(datanote_marks[i].value_count);
    SAME(datanote_marks[i].flags);
    SAME(datanote_marks[i].marker);
  }
  SAME(tableid);
  SAME(next_update);
  SAME(dv_server);
  SAME(directory_path);
  SAME(update_frequency);
  SAME(info);
  SAME(link);
  SAME(survey);
  SAME(default_graph);
  SAME(synonyms);
  SAME(rounding);
}
#undef SAME

// The parameter is an index into inputs(). googletest builds a new fixture for each parameter, so
// the guard is constructed before the test body and destroyed after it, once per input.
class RoundTrip : public ::testing::TestWithParam<size_t> {
 protected:
  WriterSettingsGuard guard_;
};

TEST_P(RoundTrip, ReadWriteReadGivesTheSameTable) {
  const Input& input = inputs()[GetParam()];
  Table first;
  ASSERT_EQ(read_table(input.text, first), kOk) << input.name;
  // The first Table is written before it is compared, and msave sets the keys of the variables as
  // it writes. The comparison below therefore sets the output's keys against the keys read back
  // from that output.
  const std::string written = write_table(first);
  Table second;
  // The written text is added to the message because a failed second read is hard to explain
  // without it.
  ASSERT_EQ(read_table(written, second), kOk) << input.name << "\n" << written;
  expect_same(first, second, std::string(input.name) + ": ");
  // Writing the second Table is left to the end, after the comparison, so that its fields are
  // compared as the reader left them.
  EXPECT_EQ(write_table(second), written) << input.name;
}

// The upper bound of Range is exclusive: six inputs give the parameters 0 to 5, and an input added
// to the list gets its test without a change here.
INSTANTIATE_TEST_SUITE_P(Inputs, RoundTrip, ::testing::Range<size_t>(0, inputs().size()));

// The inputs really carry what they are meant to test.
TEST(RoundTripInputs, CoverTheirKeywordFamilies) {
  Table t;
  ASSERT_EQ(read_table(inputs()[1].text, t), kOk);
  // The input gives a range, TLIST(A1,"2000"-"2002"), and the reader stores it expanded: 2000,
  // 2001 and 2002.
  EXPECT_EQ(t.time_list.size(), 3u);
  // "North" alone and the pair "North":"South" make one link each, so a top item counts as a link
  // too.
  EXPECT_EQ(t.variables[0].hierarchy.size(), 2u);
  // This input has no content variable, yet its table-level SEASADJ=YES lands in the first content
  // record.
  EXPECT_EQ(t.content_info[0].seasadj, 1);
  Table c;
  ASSERT_EQ(read_table(inputs()[2].text, c), kOk);
  // Many statements name Turnover or Employees, but they are gathered into one record per content.
  EXPECT_EQ(c.content_info.size(), 2u);
  Table n;
  ASSERT_EQ(read_table(inputs()[3].text, n), kOk);
  EXPECT_EQ(n.cellnotex_texts.size(), 1u);
  // The note is given as two quoted pieces; the first alone has 64 characters, which already
  // passes this limit.
  EXPECT_GT(n.cellnotex_texts[0].size(), 60u);  // wrapped when written
  // Two DATANOTECELL statements on a table with two variables give 2 x 2 = 4 marks, so a "*"
  // position takes a mark as well.
  EXPECT_EQ(n.datanote_marks.size(), 4u);
  Table s;
  ASSERT_EQ(read_table(inputs()[4].text, s), kOk);
  // The name "$$SORT" is not kept as text: the variable is stored without a name, and the writer
  // has to produce "$$SORT" from that.
  EXPECT_FALSE(s.variables[0].name.has_value());
  // The input is marked OEM, so its byte 0x82 is converted on reading to 0xE9, the ANSI code of
  // the same accented letter.
  EXPECT_EQ(s.subject_area, "Caf\xE9s");
}

// In the KEYS form, rows left out by the omission mode read back as zeros.
TEST(RoundTripKeys, OmittedRowsReadBackAsZeros) {
  WriterSettingsGuard guard;
  Table first;
  ASSERT_EQ(read_table(inputs()[5].text, first), kOk);
  // With two regions, two sexes and two years there are 8 cells. The file has rows for North,
  // women (1 2) and South, men (3 and a dash); the first and last pairs have no row and come out
  // as 0 0.
  ASSERT_EQ(first.cells, (CellArray{0, 0, 1, 2, 3, SYMBOL_DASH, 0, 0}));
  for (int32_t mode = 1; mode <= 4; ++mode) {
    // The loop variable is used twice, as the keys mode set here and as the omission mode passed
    // to write_dv. The setting must be in place before msave runs.
    writer_settings().keys_mode = mode;
    // The Table is read afresh in each pass because msave changes the keys stored in it.
    Table t;
    ASSERT_EQ(read_table(inputs()[5].text, t), kOk);
    const Written w = write_dv(t, nullptr, 0, mode);
    ASSERT_EQ(w.rc, kOk);
    ASSERT_TRUE(w.closed);
    Table again;
    ASSERT_EQ(read_table(w.text, again), kOk) << w.text;
    // A row of zeros gives the same cells whether a mode writes it or leaves it out, so one
    // expected array serves the four modes.
    EXPECT_EQ(again.cells, first.cells) << "mode " << mode << "\n" << w.text;
  }
}

// A plain input written in the KEYS form with its cells still in the file:
// dsave reads them in the input's form, although msave has set the keys.
TEST(RoundTripKeys, PlainInputWrittenWithKeysFromTheStream) {
  WriterSettingsGuard guard;
  const std::string& text = inputs()[1].text;
  // Reading the same text completely, cells included, gives the cells that the streamed route
  // below must reproduce.
  Table expected;
  ASSERT_EQ(read_table(text, expected), kOk);

  InStream in;
  in.open_memory(text);
  Table t;
  // metain stops before the cells, so the stream stays at the data section and dsave carries on
  // from there. Nothing else may read from it in between.
  ASSERT_EQ(metain(in, t), kOk);
  writer_settings().keys_mode = 1;
  const Written w = write_dv(t, &in, std::nullopt, 1);
  ASSERT_EQ(w.rc, kOk);
  ASSERT_TRUE(w.closed);
  // Without this check the test would also pass if the output were plain, since the cells would
  // still match.
  EXPECT_NE(w.text.find("KEYS(\"region\")=VALUES;"), std::string::npos);

  Table again;
  ASSERT_EQ(read_table(w.text, again), kOk) << w.text;
  EXPECT_EQ(again.cells, expected.cells);
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// The input's keys travel from msave to dsave with the call: writing another
// Table in between (in an XML run, perhaps one at the same address) changes
// nothing. A plain input written in the KEYS form, its cells still in the
// file, is read in its own form and gives the cells of the input.
TEST(RoundTripKeys, InputKeysTravelWithTheCall) {
  WriterSettingsGuard guard;
  const std::string& text = inputs()[1].text;
  Table expected;
  ASSERT_EQ(read_table(text, expected), kOk);

  InStream in;
  in.open_memory(text);
  Table t;
  ASSERT_EQ(metain(in, t), kOk);
  writer_settings().keys_mode = 1;
  std::string written;
  OutStream out;
  out.open_memory(&written);
  // The steps of write_dv are spelled out here because another write has to fall between msave and
  // dsave.
  const InputKeys keys = msave(t, out);
  // There is one entry per variable, and 0 means that the input had no KEYS for it.
  EXPECT_EQ(keys, InputKeys(t.variables.size(), 0));  // a plain input
  EXPECT_EQ(t.variables[0].keys, 1);                  // the output's keys

  // Another write between msave and dsave, of a KEYS table.
  Table other;
  // This Table differs from the first in its keys and its size, so anything msave kept outside its
  // result would now be wrong for the first.
  ASSERT_EQ(read_table(inputs()[5].text, other), kOk);
  std::string other_text;
  OutStream other_out;
  other_out.open_memory(&other_text);
  // The returned keys are dropped and the text is not examined; the call matters just for what it
  // might disturb.
  msave(other, other_out);

  int64_t n = compute_cell_count(t);
  // The keys passed are those of the input, all 0, while the Table now says 1 for its first
  // variable. Going by the Table, dsave would look for key texts in front of rows that hold plain
  // numbers.
  ASSERT_EQ(dsave(&in, out, t, n, 0, 1, largest_precision(t), heading_cell_count(t), 0, 1, keys), kOk);
  ASSERT_TRUE(out.close());
  Table again;
  ASSERT_EQ(read_table(written, again), kOk) << written;
  EXPECT_EQ(again.cells, expected.cells) << written;
}

}  // namespace
}  // namespace dv
