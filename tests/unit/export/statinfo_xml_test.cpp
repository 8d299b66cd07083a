// The statinfo documents' element writers on a table that uses nearly every
// statement (a content variable with content records, hierarchies,
// partitions, a time variable, symbols and every kind of note), and the
// parts that depend on little: dates, the prolog and keyed cells.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "../test_files.h"
#include "export/statinfo_xml.h"

namespace {

using dv::test::crlf;

// `s` with the letters of the fixture put in: {o} and {O} o and O with
// diaeresis, {a} and {A} a and A with ring, {ae} a with diaeresis; and CR LF
// line ends.
std::string latin(std::string s) {
  // Each placeholder stands for a single byte of the ANSI code page. A hex escape written straight
  // into a literal would also swallow any hex digits after it, as the "dda" in "F{o}dda" would be;
  // the placeholders avoid that. Because the braces are part of the search text, {a} cannot match
  // inside {ae}, and the order of the pairs does not matter.
  const std::pair<const char*, const char*> letters[] = {
      {"{ae}", "\xe4"}, {"{o}", "\xf6"}, {"{O}", "\xd6"}, {"{a}", "\xe5"}, {"{A}", "\xc5"}};
  // The search goes on from the place just replaced. The byte put in is no brace, so it cannot
  // match again and the loop ends.
  for (const auto& [from, to] : letters)
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p)) s.replace(p, std::strlen(from), to);
  // The expected texts are written with plain line feeds and get their CR LF ends here, in one
  // place.
  return crlf(s);
}

// Reads the fixture table anew for each test, since the framework makes a new object of this class
// every time. A test can therefore build its Document with any type, language and rounding flag
// without affecting the others.
class StatinfoWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string text = dv::test::read_file_bytes(std::string(DV_TEST_DATA) + "/reader_full_ansi.dv");
    // A failed assertion in SetUp keeps the test body from running, so no writer is compared on a
    // table that was only partly read.
    ASSERT_EQ(dv::test::read_dv_text(text, t_, false).meta, 0);
  }
  dv::Table t_;
};

// The ids count from 1: dvvar3dvval2 is the second value of the third variable. A value does not
// get an element merely by existing: the hierarchy of variable 1 names both Riket and Malm{o}, yet
// only its first value has one. Variable 3 is the content variable, so settings such as the
// reference period and the last update stand under its values. The text still holds letter
// placeholders and has to pass through latin() before it is compared.
const char* const kDvVariables =
    "<dvvariable procmetaId=\"dvvar1\">\n<doublecolumn valid=\"yes\" />\n<hierarchy>\n"
    "<hierarchies>\"Riket\",\"Riket\":\"Malm{o}\"</hierarchies>\n<hierarchylevelsopen openlevels=\"1\" />\n"
    "<hierarchylevels existinglevels=\"2\" />\n<hierarchynamesgrp>\n"
    "<hierarchynames xml:lang=\"sv\">\"Riket\",\"Kommun\"</hierarchynames>\n</hierarchynamesgrp>\n</hierarchy>\n"
    "<partitionedgrp>\n<partitioned xml:lang=\"sv\" position=\"2\" length=\"4\">Kommun</partitioned>\n"
    "</partitionedgrp>\n<dvvalue procmetaId=\"dvvar1dvval1\">\n<elimination valid=\"yes\" />\n</dvvalue>\n"
    "</dvvariable>\n"
    "<dvvariable procmetaId=\"dvvar2\">\n<elimination valid=\"yes\" />\n<prestext>2</prestext>\n</dvvariable>\n"
    "<dvvariable procmetaId=\"dvvar3\">\n<contvariable valid=\"yes\" />\n"
    "<dvvalue procmetaId=\"dvvar3dvval1\">\n<cfprices type=\"C\" />\n<contactgrp>\n"
    "<contact xml:lang=\"sv\">Anna {O}berg</contact>\n</contactgrp>\n<dayadj valid=\"yes\" />\n"
    "<lastupdated>20240101 09:00</lastupdated>\n<refperiodgrp>\n<refperiod xml:lang=\"sv\">31 december</refperiod>\n"
    "</refperiodgrp>\n<seasadj valid=\"no\" />\n<stockfa type=\"S\" />\n</dvvalue>\n"
    "<dvvalue procmetaId=\"dvvar3dvval2\">\n<baseperiodgrp>\n<baseperiod xml:lang=\"sv\">2000</baseperiod>\n"
    "</baseperiodgrp>\n<dayadj valid=\"no\" />\n<lastupdated>20240102 09:00</lastupdated>\n"
    "<precision number=\"3\" />\n<seasadj valid=\"yes\" />\n<stockfa type=\"F\" />\n</dvvalue>\n</dvvariable>\n"
    "<dvvariable procmetaId=\"dvvar4\">\n<timeval frequency=\"Q\">2001Q4</timeval>\n"
    "<variabletype>time</variabletype>\n</dvvariable>\n";

TEST_F(StatinfoWriters, ProcessingMetadataWithSymbolsAndEveryVariableSetting) {
  // The caller passes "en", yet the texts are expected as "sv": a language that comes with the
  // table goes before the caller's. The prolog test shows the other side, where the table names
  // none and "en" is used.
  const dv::statinfo::Document d(t_, 2, "en", 0);
  std::string out;
  dv::statinfo::write_procmeta(out, d);
  // The whole output is compared, so the order of the elements counts as well as their content.
  // The first literal is made a std::string because two character pointers cannot be added with +.
  // latin() is applied to the finished sum, which also converts the shared variable part.
  EXPECT_EQ(out, latin(std::string("<procmeta>\n<dvmeta>\n<aggregallowed valid=\"no\" />\n<autopen open=\"yes\" />\n"
                                   "<dorvenversion>2006</dorvenversion>\n<charset>ANSI</charset>\n"
                                   "<confidential>nej</confidential>\n<contentsgrp>\n"
                                   "<contents xml:lang=\"sv\">Folkm{ae}ngd</contents>\n</contentsgrp>\n"
                                   "<copyright valid=\"yes\" />\n<databasegrp>\n"
                                   "<database xml:lang=\"sv\">Befolkningsdatabasen</database>\n</databasegrp>\n"
                                   "<decimals number=\"2\" />\n<defaultgraph>3</defaultgraph>\n"
                                   "<descriptiondefault valid=\"yes\" />\n<descriptiongrp>\n"
                                   "<description xml:lang=\"sv\">\nFolkm{ae}ngd efter region, k{o}n och {a}r</description>\n"
                                   "</descriptiongrp>\n<directorypath>C:\\data\\</directorypath>\n<infogrp>\n"
                                   "<info xml:lang=\"sv\">Mer info</info>\n</infogrp>\n<nextupdate>20250101</nextupdate>\n"
                                   "<npm>\n<datasymbol xml:lang=\"sv\" type=\"1\">..</datasymbol>\n"
                                   "<datasymbol xml:lang=\"sv\" type=\"2\">...</datasymbol>\n"
                                   "<datasymbol xml:lang=\"sv\" type=\"3\">-</datasymbol>\n"
                                   "<datasymbol xml:lang=\"sv\" type=\"4\">x</datasymbol>\n"
                                   "<datasymbol xml:lang=\"sv\" type=\"5\">y</datasymbol>\n"
                                   "<datasymbol xml:lang=\"sv\" type=\"6\">z</datasymbol>\n"
                                   "<datasymbol xml:lang=\"sv\" type=\"sum\">sum</datasymbol>\n"
                                   "<datasymbol xml:lang=\"sv\" type=\"nil\">nil</datasymbol>\n"
                                   "<datanotesum xml:lang=\"sv\">*</datanotesum>\n</npm>\n<dvserver>srv</dvserver>\n"
                                   "<showdecimals number=\"1\" />\n<surveygrp>\n<survey xml:lang=\"sv\">Registret</survey>\n"
                                   "</surveygrp>\n<updatefrequency>{a}rlig</updatefrequency>\n") +
                       kDvVariables + "</dvmeta>\n</procmeta>\n"));
}

TEST_F(StatinfoWriters, StatisticalMetadataOfNotesClassesMapAndContentRecords) {
  const dv::statinfo::Document d(t_, 2, "en", 0);
  std::string out;
  dv::statinfo::write_statmeta(out, d);
  // Only the values that carry a note are listed as class values here, with forcedNote telling the
  // two kinds of note apart. The content variable is written differently: var3 has just its name,
  // and its values follow as variables of their own, var3_1 and var3_2, each with its unit. The
  // empty line after the last of these units is part of the expected output.
  EXPECT_EQ(out, latin("<statmeta>\n<variable variableId=\"var1\">\n<variablenamegrp>\n"
                       "<variablename xml:lang=\"sv\">region</variablename>\n</variablenamegrp>\n<conceptdefinition>\n"
                       "<conceptdefdescgrp>\n<conceptdefdesc xml:lang=\"sv\" forcedNote=\"yes\">Regionfotnot</conceptdefdesc>\n"
                       "</conceptdefdescgrp>\n</conceptdefinition>\n<classification>\n<refidgrp>\n"
                       "<refid xml:lang=\"sv\">L{ae}n</refid>\n</refidgrp>\n<classvalues><classvalue>\n<classvaluenamegrp>\n"
                       "<classvaluename xml:lang=\"sv\">Malm{o}</classvaluename>\n</classvaluenamegrp>\n<classvaluedescgrp>\n"
                       "<classvaluedesc xml:lang=\"sv\" forcedNote=\"yes\">Malm{o} stad</classvaluedesc>\n"
                       "</classvaluedescgrp>\n</classvalue>\n</classvalues>\n</classification>\n<figuregrp>\n"
                       "<figure xml:lang=\"sv\">\n<caption>sverige_kommun</caption>\n<graphic src=\"sverige_kommun\"/>\n"
                       "</figure>\n</figuregrp>\n</variable>\n"
                       "<variable variableId=\"var2\">\n<variablenamegrp>\n<variablename xml:lang=\"sv\">k{o}n</variablename>\n"
                       "</variablenamegrp>\n<classification>\n<classvalues><classvalue>\n<classvaluenamegrp>\n"
                       "<classvaluename xml:lang=\"sv\">kvinnor</classvaluename>\n</classvaluenamegrp>\n<classvaluedescgrp>\n"
                       "<classvaluedesc xml:lang=\"sv\" forcedNote=\"no\">Kvinnor i alla {a}ldrar</classvaluedesc>\n"
                       "</classvaluedescgrp>\n</classvalue>\n</classvalues>\n</classification>\n</variable>\n"
                       "<variable variableId=\"var3\">\n<variablenamegrp>\n"
                       "<variablename xml:lang=\"sv\">tabellinneh{a}ll</variablename>\n</variablenamegrp>\n</variable>\n"
                       "<variable variableId=\"var3_1\">\n<variablenamegrp>\n"
                       "<variablename xml:lang=\"sv\">Folkm{ae}ngd</variablename>\n</variablenamegrp>\n<measurement>\n"
                       "<measunitgrp>\n<measunit xml:lang=\"sv\">personer</measunit>\n</measunitgrp>\n</measurement>\n"
                       "</variable>\n<variable variableId=\"var3_2\">\n<variablenamegrp>\n"
                       "<variablename xml:lang=\"sv\">F{o}dda</variablename>\n</variablenamegrp>\n<measurement>\n"
                       "<measunitgrp>\n<measunit xml:lang=\"sv\">antal</measunit>\n</measunitgrp>\n</measurement>\n\n"
                       "</variable>\n<variable variableId=\"var4\">\n<variablenamegrp>\n"
                       "<variablename xml:lang=\"sv\">{a}r</variablename>\n</variablenamegrp>\n<conceptdefinition>\n"
                       "<conceptdefdescgrp>\n<conceptdefdesc xml:lang=\"sv\" forcedNote=\"no\">{A}rsfotnot</conceptdefdesc>\n"
                       "</conceptdefdescgrp>\n</conceptdefinition>\n</variable>\n</statmeta>\n"));
}

TEST_F(StatinfoWriters, CellNotesOfTheThreeGroupsWithTheirLocations) {
  const dv::statinfo::Document d(t_, 1, "", 0);
  std::string out;
  dv::statinfo::write_cell_notes(out, d);
  // A location has one field for each axis, in the order given by locationOrder: a value number
  // counted from 1, or a star for every value. "2  *  2  3 " thus means value 2 on the first axis,
  // any value on the second, value 2 on the third and value 3 on the fourth. The blanks belong to
  // the format, the one at the end included. The third group is marked by dataNote instead of
  // forcedNote.
  EXPECT_EQ(out, latin("<notes><locationOrder>\n<index axisIdRef=\"axisvar1\" />\n<index axisIdRef=\"axisvar2\" />\n"
                       "<index axisIdRef=\"axisvar3\" />\n<index axisIdRef=\"axisvar4\" />\n</locationOrder>\n"
                       "<location>2  *  2  3 </location>\n<notegrp forcedNote=\"yes\">\n"
                       "<note xml:lang=\"sv\">Prelimin{ae}r</note>\n</notegrp>\n"
                       "<location>*  1  *  1 </location>\n<notegrp forcedNote=\"no\">\n"
                       "<note xml:lang=\"sv\">Notera forts{ae}ttning</note>\n</notegrp>\n"
                       "<location>2  *  *  2 </location>\n<notegrp dataNote=\"1\">\n<note xml:lang=\"sv\">P</note>\n"
                       "</notegrp>\n</notes>\n"));
}

TEST_F(StatinfoWriters, CalsHeaderLinksTheContentValuesToTheirMetadata) {
  const dv::statinfo::Document d(t_, 3, "", 0);
  std::string out;
  dv::statinfo::write_cals_head(out, d);
  // Two content values with three columns each take columns 3 to 5 and 6 to 8. The heading of the
  // time variable is repeated under both with the same spans. Each entry's linkend and
  // procmetaIdRef have to equal ids that the statistical and the processing metadata write, such
  // as var3_1 and dvvar3dvval1; if one side changes its numbering, the links lead nowhere. Only
  // this part of the header is searched for, and the whole output is printed if it is not found.
  EXPECT_NE(out.find(latin(
                "<row hierarchylevel=\"1\">\n"
                "<entry colname=\"3\" namest=\"3\" nameend=\"5\"><para xml:lang=\"sv\">Folkm{ae}ngd</para>"
                "<metadataref linkend=\"var3_1\" procmetaIdRef=\"dvvar3dvval1\">*</metadataref></entry>\n"
                "<entry colname=\"6\" namest=\"6\" nameend=\"8\"><para xml:lang=\"sv\">F{o}dda</para>"
                "<metadataref linkend=\"var3_2\" procmetaIdRef=\"dvvar3dvval2\">*</metadataref></entry>\n</row>\n"
                "<row hierarchylevel=\"2\">\n"
                "<entry colname=\"3\" namest=\"3\" nameend=\"5\"><para xml:lang=\"sv\">{a}r</para>"
                "<metadataref linkend=\"var4\" procmetaIdRef=\"dvvar4\">*</metadataref></entry>\n"
                "<entry colname=\"6\" namest=\"6\" nameend=\"8\"><para xml:lang=\"sv\">{a}r</para>"
                "<metadataref linkend=\"var4\" procmetaIdRef=\"dvvar4\">*</metadataref></entry>\n</row>\n")),
            std::string::npos)
      << out;
  // The two columns before the first spanned one and the two spans of three add up to 8.
  EXPECT_NE(out.find("<tgroup cols=\"8\">"), std::string::npos);
}

TEST_F(StatinfoWriters, AxisOfTheContentVariableRefersToItsValues) {
  const dv::statinfo::Document d(t_, 2, "", 0);
  std::string out;
  dv::statinfo::write_axes(out, d);
  // The value has its own id, var3val2, but refers to var3_2, because the statistical metadata
  // describes a content value as a variable. The search text runs on to the closing axis tag, so
  // this must also be the last value of its axis.
  EXPECT_NE(out.find(latin("<value valueId=\"var3val2\" valueRef=\"var3_2\" procmetaIdRef=\"dvvar3dvval2\">\n"
                           "<textlang xml:lang=\"sv\">F{o}dda</textlang>\n</value>\n</axis>\n")),
            std::string::npos)
      << out;
  // The entries are joined by a comma without a blank and kept as text, so "00" does not shrink to
  // "0".
  EXPECT_NE(out.find("<valueList>00,1280</valueList>"), std::string::npos);
}

TEST(StatinfoDates, CompactAndDashedFormsGiveTheSameDayAndTime) {
  struct Case {
    const char* date;
    const char* day;
    const char* time;
  };
  // Both dashes are written however little of the date is there, so "2005" gives "2005--" and an
  // empty date gives "--"; a caller cannot tell a missing date by an empty day. A time that is cut
  // short, as in "20050301 1", is dropped and not passed on in part.
  const Case cases[] = {
      {"20050301 12:30", "2005-03-01", "12:30"}, {"2005-03-01 12:30", "2005-03-01", "12:30"},
      {"20050301", "2005-03-01", ""},            {"20050301 1", "2005-03-01", ""},
      {"2005", "2005--", ""},                    {"", "--", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const auto dt = dv::statinfo::day_and_time(c.date);
    EXPECT_EQ(dt.day, c.day);
    EXPECT_EQ(dt.time, c.time);
  }
}

// Builds the smallest table these tests need by sending statement text through the reader. The
// statements in `extra` go in before STUB, and each must bring its own semicolon and line break.
// The table has one row value, x, and two column values, y and z, so it has two cells.
dv::Table table_of(const std::string& extra) {
  dv::Table t;
  // The text stops right after the DATA keyword: the tests that use this table need its metadata
  // alone and pass cell values in themselves.
  const std::string text = "CHARSET=\"ANSI\";\nMATRIX=\"M\";\nSUBJECT-AREA=\"S\";\nSUBJECT-CODE=\"S\";\nTITLE=\"T\";\n"
                           "CONTENTS=\"C\";\nUNITS=\"u\";\nDECIMALS=0;\n" +
                           extra + "STUB=\"a\";\nHEADING=\"b\";\nVALUES(\"a\")=\"x\";\nVALUES(\"b\")=\"y\",\"z\";\nDATA=\n";
  // An ASSERT macro cannot be used here, because it returns without a value and this function has
  // to return a table. After a failed read the test is marked as failed but goes on with whatever
  // was read.
  EXPECT_EQ(dv::test::read_dv_text(text, t, false).meta, 0);
  return t;
}

TEST(StatinfoProlog, EncodingDoctypeAndRootByType) {
  struct Case {
    const char* extra;
    int32_t type;
    bool doctype;
    const char* first_lines;
  };
  // The type chooses the root element: 1 gives statinfo_keys, 2 statinfo_xdf and 7 statinfo_cals.
  // The doctype line depends on the flag alone and names the same root. A usable code page appears
  // in capitals in the declaration; in the other cases, the one without a code page included,
  // ISO-8859-1 stands there.
  const Case cases[] = {
      {"CODEPAGE=\"windows-1252\";\n", 1, false, "<?xml version=\"1.0\" encoding=\"WINDOWS-1252\" ?>\n<statinfo_keys>\n"},
      // A code page that is no encoding name would make the declaration unreadable.
      {"CODEPAGE=\"8 5\";\n", 2, true,
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n"
       "<!DOCTYPE statinfo_xdf PUBLIC \"-//MERAN//DTD STATINFO_XDF 1.0//EN\" \"statinfo_xdf.dtd\">\n<statinfo_xdf>\n"},
      // Under a multi-byte encoding the single-byte texts would not be characters.
      {"CODEPAGE=\"utf-8\";\n", 1, false, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<statinfo_keys>\n"},
      {"", 7, true,
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n"
       "<!DOCTYPE statinfo_cals PUBLIC \"-//MERAN//DTD STATINFO_CALS 1.0//EN\" \"statinfo_cals.dtd\">\n<statinfo_cals>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    const dv::Table t = table_of(c.extra);
    std::string out;
    // The temporary Document lives until the end of this statement, which is long enough for the
    // writer.
    dv::statinfo::write_prolog(out, dv::statinfo::Document(t, c.type, "en", 0), c.doctype);
    // The title block is the same in every case, so the cases differ only in the lines before it.
    EXPECT_EQ(out, crlf(std::string(c.first_lines) +
                        "<tabletitlegrp tableIdRef=\"meta\">\n<tabletitle xml:lang=\"en\">\n"
                        "<tablemaintitle>T</tablemaintitle>\n</tabletitle>\n</tabletitlegrp>\n"));
  }
}

TEST(StatinfoTableMeta, TableUnitsAndTheOptionalNoteOnItsGroupLine) {
  // The ampersand and the angle brackets check that table texts are escaped on their way into the
  // XML. The language passed below is empty and the table names none, so the attributes are
  // written with an empty value.
  const dv::Table t = table_of("NOTE=\"n & m\";\nDORVEN-VERSION=\"<7>\";\n");
  const dv::statinfo::Document d(t, 1, "", 1);
  std::string out;
  dv::statinfo::write_tablemeta(out, d);
  EXPECT_EQ(out, crlf("<tablemeta tableId=\"meta\">\n<notegrp forcedNote=\"no\"><note xml:lang=\"\">n &amp; m</note>\n"
                      "</notegrp>\n<tableunitsgrp>\n<tableunits xml:lang=\"\">u</tableunits>\n</tableunitsgrp>\n"
                      "</tablemeta>\n"));
  // A string of its own is needed, as the writers append to what they are given.
  std::string proc;
  dv::statinfo::write_procmeta(proc, d);
  EXPECT_NE(proc.find("<dorvenversion>&lt;7&gt;</dorvenversion>"), std::string::npos) << proc;
  // The caller's rounding flag holds when the table has no ROUNDING.
  EXPECT_TRUE(d.rounding);
}

TEST(StatinfoKeyedCells, ReferencesNumbersAndSymbols) {
  dv::Table t = table_of("");
  const dv::statinfo::Document d(t, 1, "", 0);
  std::string out;
  // Cell numbers count from 0 with the column running fastest, so cell 1 is row value 1 and column
  // value 2. With DECIMALS=0 and the rounding flag 0, 2.5 comes out as 2 and not 3.
  dv::statinfo::write_keyed_cell(out, d, 1, 2.5);
  // Symbols reach the writer as special numbers in the same argument as ordinary cell values. They
  // must be recognised before any number formatting, and are written as their texts, "..." and
  // "-".
  dv::statinfo::write_keyed_cell(out, d, 0, dv::SYMBOL_DOT3);
  dv::statinfo::write_keyed_cell(out, d, 0, dv::SYMBOL_DASH);
  EXPECT_EQ(out, crlf("<cell cellIdRefs=\"var1val1 var2val2\">2</cell>\n<cell cellIdRefs=\"var1val1 var2val1\">...</cell>\n"
                      "<cell cellIdRefs=\"var1val1 var2val1\">-</cell>\n"));
}

}  // namespace
