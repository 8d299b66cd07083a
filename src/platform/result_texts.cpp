/*
 * Maps a numeric result code to one line of English by a linear scan over a constant table. An
 * entry names a scope or has a null one, and the same number may stand under several scopes: 602
 * has one text for arekonv and another for the three kmlsave scopes. A lookup filters on the code,
 * prefers the entry of the caller's scope and falls back on the null-scope one. The whole table is
 * also handed out as a span, so listing and lookup read the same data. Nothing here changes at run
 * time, so calls need no order and no lock.
 */
#include "platform/result_texts.h"

#include <array>

namespace dv {

namespace {

// Scoped texts first: a lookup takes the first entry whose scope matches.
constexpr std::array kTexts = std::to_array<ResultText>({
    // The batch driver's checks of the query.
    {701, kCheckScope, "no query file was given on the command line"},
    {702, kCheckScope, "the query names no input file (Infile)"},
    {703, kCheckScope, "the query names no output file (Outfile)"},
    {704, kCheckScope, "the query names no function (Function)"},
    {705, kCheckScope, "the query gives no variables (NoOfVar missing or 0)"},
    {706, kCheckScope, "the calculation has no operation"},
    {707, kCheckScope, "the calculation does not say whether the operands are kept (InclExcl)"},
    {708, kCheckScope, "the calculation keeps its operands but gives no new value text (Newvalue)"},
    {711, kCheckScope, "a subtraction or division needs an operand order (Order 1 or 2)"},
    {713, kCheckScope, "the input and the output (or the error file, or the query file itself) are the same file"},
    {714, kCheckScope, "a variable block names a variable the table does not have"},
    {715, kCheckScope, "a value element names a value the variable does not have"},
    {716, kCheckScope, "a variable block does not carry the expected order number"},
    {717, kCheckScope, "the query file's path is too long"},
    {718, kCheckScope, "the query file is larger than a query file can be"},
    {720, kCheckScope, "the run succeeded but its result record could not be written to the error file"},
    {719, kCheckScope, "the query names no function this program has"},
    {719, kQueryScope, "no step of the query ran"},
    // The selection.
    {1, "selvalues", "the selection gave no table (nothing was chosen of some variable)"},
    // The text report.
    {2, "TextConv", "the input cannot be opened or the output cannot be created"},
    {7, "TextConv", "a page is too short for its header, title, headings and one row"},
    // The time series: the table does not suit a time series.
    {600, "arekonv", "the table has no TIMEVAL"},
    {601, "arekonv", "the table has more than one heading variable"},
    {602, "arekonv", "the table's heading variable is not its time variable"},
    {603, "arekonv", "a quarter's time text is too short"},
    {604, "arekonv", "the table's TIMEVAL has more than two time scales"},
    // The GESMES/TS interchange: the table does not hold time series.
    {605, "gesmes2003", "the table has no TIMEVAL"},
    {606, "gesmes2003", "the table has more than one heading variable"},
    {607, "gesmes2003", "the table has no heading variable"},
    {608, "gesmes2003", "the table's heading variable is not its time variable"},
    // The KML documents and the map page (their 700 to 702 are not checks of the query).
    {602, "kmlsave", "the table has no variables"},
    {700, "kmlsave", "the coordinate file cannot be opened"},
    {701, "kmlsave", "the table's first variable has no MAP"},
    {702, "kmlsave", "more than one variable besides the first has several values"},
    {602, "kmlsave2", "the table has no variables"},
    {700, "kmlsave2", "the coordinate file cannot be opened"},
    {701, "kmlsave2", "the table's first variable has no MAP"},
    {702, "kmlsave2", "more than one variable besides the first has several values"},
    {602, "kmlsave3", "the table has no variables"},
    {700, "kmlsave3", "the coordinate file cannot be opened"},
    {701, "kmlsave3", "the table's first variable has no MAP"},
    {702, "kmlsave3", "more than one variable besides the first has several values"},
    // The worksheet.
    {620, "ExcelConv2005", "the sheet would need more than 65,536 rows or columns (or more than 256 stub columns)"},
    // The file calculation.
    {91, "tabselweb", "the match file cannot be read or does not fit the table, or the table has no UNITS"},
    {200, "tabselweb", "the option or the mode is unknown, or the calculation gave no table"},
    // The exchange of value texts and codes.
    {99, "ctvaluesweb", "several value sets serve a DOMAIN: choose one and run again"},
    // The pivot.
    {99, "pivot", "the pivot alternative is neither 1 nor 2"},
    // The decimals edit.
    {137, "chgdecweb", "the new number of decimals is above 15"},
    // The re-saves.
    {1, "savedvweb", "the input cannot be opened or the output cannot be created"},
    {121, "savedvweb", "the table's data section cannot be read"},
    {1, "DvReSave", "the input cannot be opened or the output cannot be created"},
    {5, "DvReSave", "memory ran out while writing the table"},
    {6, "DvReSave", "the table could not be written"},
    // Every function: the DV reader's codes, passed on unchanged.
    {1, nullptr, "the table has a text followed by \",\" instead of \";\""},
    {2, nullptr, "the table has a text followed by a line end instead of \";\""},
    {3, nullptr, "the table has a text followed by \")\" instead of \";\""},
    {101, nullptr, "the table's MATRIX cannot be read"},
    {102, nullptr, "the table's SUBJECT-AREA cannot be read"},
    {103, nullptr, "the table's UNITS cannot be read"},
    {104, nullptr, "the table's TITLE cannot be read"},
    {105, nullptr, "the table's DESCRIPTION is repeated or cannot be read"},
    {106, nullptr, "the table's STUB cannot be read"},
    {107, nullptr, "the table's HEADING cannot be read"},
    {108, nullptr, "a VALUES statement of the table cannot be read"},
    {109, nullptr, "a CODES or TEXTS statement of the table cannot be used"},
    {110, nullptr, "the table's NOTE or NOTEX cannot be read"},
    {111, nullptr, "a variable's NOTE or NOTEX cannot be used"},
    {112, nullptr, "a VALUENOTE or VALUENOTEX cannot be used"},
    {113, nullptr, "a CELLNOTE or CELLNOTEX entry was dropped"},
    {115, nullptr, "an ELIMINATION statement cannot be used"},
    {117, nullptr, "a PARTITIONED statement cannot be used"},
    {120, nullptr, "the table's CONTENTS cannot be read"},
    {121, nullptr, "the table's KEYS statements or a KEYS data row cannot be read"},
    {195, nullptr, "the table's data section holds fewer values than the table has cells"},
    {196, nullptr, "the table's data section holds more values than the table has cells"},
    {197, nullptr, "a token of the table's data section is not a number"},
    {123, nullptr, "a PRECISION statement cannot be used"},
    {124, nullptr, "a DOMAIN statement cannot be used"},
    {125, nullptr, "the table's SUBJECT-CODE cannot be read"},
    {130, nullptr, "the table has neither TITLE nor DESCRIPTION"},
    {131, nullptr, "the table has no MATRIX"},
    {132, nullptr, "the table has no SUBJECT-AREA"},
    {133, nullptr, "the table has no SUBJECT-CODE"},
    {134, nullptr, "the table has neither STUB nor HEADING"},
    {135, nullptr, "the table has no UNITS"},
    {136, nullptr, "the table has no CONTENTS"},
    {137, nullptr, "the table's DECIMALS is missing, not a number or above 15"},
    {138, nullptr, "the table's SHOWDECIMALS cannot be used or is above DECIMALS"},
    {140, nullptr, "an ELIMINATION statement names no value of its variable"},
    {141, nullptr, "a variable of the table has no VALUES"},
    {142, nullptr, "the table's COPYRIGHT is repeated or neither YES nor NO"},
    {143, nullptr, "a DAYADJ or SEASADJ statement is neither YES nor NO"},
    {144, nullptr, "a SEASADJ statement cannot be used"},
    {145, nullptr, "the table's SOURCE cannot be read"},
    {146, nullptr, "the table's CONTACT cannot be used"},
    {147, nullptr, "the table's REFPERIOD cannot be used"},
    {148, nullptr, "the table's DORVEN-VERSION cannot be read"},
    {149, nullptr, "the table's LAST-UPDATED cannot be used"},
    {150, nullptr, "the table's CREATION-DATE is repeated or cannot be read"},
    {151, nullptr, "the table's STOCKFA is not S, F or A"},
    {152, nullptr, "the table's CFPRICES is not C or F"},
    {154, nullptr, "the table's BASEPERIOD cannot be used"},
    {155, nullptr, "the table's DATABASE is repeated or cannot be read"},
    {156, nullptr, "the table's INFOFILE cannot be read"},
    {160, nullptr, "the table's CONTVARIABLE cannot be used"},
    {162, nullptr, "a PRESTEXT statement cannot be used"},
    {163, nullptr, "the table's CHARSET is neither ANSI nor OEM"},
    {164, nullptr, "a MAP statement cannot be read"},
    {165, nullptr, "the table's LANGUAGE cannot be read"},
    {166, nullptr, "the table's AGGREGALLOWED is neither YES nor NO"},
    {167, nullptr, "the table's AUTOPEN is neither YES nor NO"},
    {168, nullptr, "a DOUBLECOLUMN statement cannot be used"},
    {169, nullptr, "the table's DESCRIPTIONDEFAULT cannot be used"},
    {170, nullptr, "the table's CONFIDENTIAL cannot be read"},
    {171, nullptr, "the table's CODEPAGE cannot be read"},
    {173, nullptr, "a DATASYMBOL statement cannot be read"},
    {174, nullptr, "the table's DATASYMBOLSUM cannot be read"},
    {175, nullptr, "the table's DATASYMBOLNIL cannot be read"},
    {176, nullptr, "a DATANOTECELL entry was dropped"},
    {177, nullptr, "the table's DATANOTESUM cannot be read"},
    {178, nullptr, "the table's NEXT-UPDATE cannot be read"},
    {179, nullptr, "the table's DV-SERVER cannot be read"},
    {180, nullptr, "the table ends before DATA="},
    {181, nullptr, "the table's DIRECTORY-PATH cannot be read"},
    {182, nullptr, "the table's UPDATE-FREQUENCY cannot be read"},
    {183, nullptr, "the table's INFO cannot be read"},
    {184, nullptr, "the table's LINK cannot be read"},
    {185, nullptr, "the table's SURVEY cannot be read"},
    {186, nullptr, "a VARIABLE-TYPE statement cannot be read"},
    // Every function: the operations' and the exporters' shared codes.
    {86, nullptr, "the aggregation names no value set"},
    {87, nullptr, "the value set has no groups"},
    {88, nullptr, "the value set's path is not ended by a folder separator"},
    {89, nullptr, "no group of the value set was chosen"},
    {92, nullptr, "the aggregation gave no table"},
    {93, nullptr, "the new text is empty or only blanks"},
    {94, nullptr, "the new text contains a double quote"},
    {95, nullptr, "the new text repeats a value text it would stand beside"},
    {96, nullptr, "the new name is already the name of a variable"},
    {97, nullptr, "the order list does not name every variable or value exactly once"},
    {98, nullptr, "the table has no variable of that name"},
    {100, nullptr, "the input's data section ended early"},
    {200, nullptr, "memory ran out, or the operation gave no table"},
    {201, nullptr, "the cell block cannot be allocated"},
    {400, nullptr, "a file cannot be opened or created"},
    {713, nullptr, "the input and the output are the same file"},
    {402, nullptr, "the periods of the tables do not match"},
    {410, nullptr, "the output could not be written completely"},
});

}  // namespace

// An exact scope match ends the walk, while a null-scope match is only remembered. With "TextConv"
// and 2, the TextConv entry is returned at once. With "pivot" and 2, that entry is passed over,
// the null-scope entry for 2 is remembered, and its text about a line end comes back after the
// loop. With "pivot" and 7, only a TextConv entry has the code, so the result is null. Code 0,
// success, has no entry and gives null too, so a caller must test the pointer before printing it.
// A text is a string literal: it stays valid for the whole run and must not be freed.
const char* result_text(std::string_view scope, int32_t code) {
  // Doubles as the "nothing found" answer: it stays null until a null-scope entry with this code
  // turns up, and a null left here at the end is what the caller receives.
  const char* shared = nullptr;
  // The scan visits entries in table order because the codes are not sorted: 720 stands before
  // 719, and 195 to 197 stand between 121 and 123. A binary search would miss entries unless the
  // table were reordered first.
  for (const ResultText& t : kTexts) {
    // The code alone never settles the answer. For "query" and 719, the "check" entry passes this
    // test first but fails the scope test below, and the next entry gives the text.
    if (t.code != code) continue;
    // This test has to come before the comparison with the scope. Comparing a string_view with a
    // null char pointer would build a view from null, which is undefined behaviour, so the
    // null-scope entries must be kept away from that branch.
    if (t.scope == nullptr) {
      // The first null-scope text is kept, should a code ever be entered twice. The loop does not
      // stop here, so a scoped entry placed after the shared one would still win. The choice
      // between scoped and shared therefore does not hang on the table's order, though the order
      // in which result_texts() lists them does.
      if (shared == nullptr) shared = t.text;
    } else if (scope == t.scope) {
      // Scopes are compared by their characters, not by address, and case counts. A misspelt scope
      // raises no error: "textconv" with 2 falls through to the shared text about a line end,
      // which describes a different failure from the one TextConv means by 2.
      return t.text;
    }
  }
  // Reached only when no entry of the caller's own scope has the code. For "savedvweb" and 713,
  // the "check" entry is skipped and the shared text about input and output being the same file is
  // returned.
  return shared;
}

// The span views the constant array and copies nothing. The array has static storage, so the span
// and the pointers in its entries may be kept for the whole run. Its length follows the
// initializer through to_array, so a new entry needs no count changed. A caller that reads the
// scope of an entry must allow for null.
std::span<const ResultText> result_texts() { return kTexts; }

}  // namespace dv
