// Result codes of the DV reader (metain and read_dv_data). Every function
// that reads a DV file passes them on unchanged. A fatal code ends metain at
// once; a warning lets reading go on and the first one is metain's result
// after a complete read. Success is kOk (platform/result_codes.h).
#pragma once

#include <cstdint>

namespace dv {

// A single string followed by ",", a line end or ")" instead of ";" (the
// tokenizer's result, passed on by MATRIX, SUBJECT-AREA, TITLE, STUB, HEADING,
// VALUES, CONTENTS, SUBJECT-CODE, MAP and VARIABLE-TYPE).
inline constexpr int32_t kStringThenComma = 1;
inline constexpr int32_t kStringThenLineEnd = 2;
inline constexpr int32_t kStringThenParen = 3;

inline constexpr int32_t kBadMatrix = 101;        // fatal: MATRIX syntax error or empty item
inline constexpr int32_t kBadSubjectArea = 102;   // fatal: SUBJECT-AREA syntax error or empty item
inline constexpr int32_t kBadUnits = 103;         // fatal: UNITS syntax error or empty item; warning: a failed UNITS(
inline constexpr int32_t kBadTitle = 104;         // fatal: TITLE syntax error
inline constexpr int32_t kBadDescription = 105;   // warning: DESCRIPTION repeated or unreadable
inline constexpr int32_t kBadStub = 106;          // fatal: STUB syntax error
inline constexpr int32_t kBadHeading = 107;       // fatal: HEADING syntax error
inline constexpr int32_t kBadValues = 108;        // fatal: syntax error in a VALUES key or list
inline constexpr int32_t kBadCodes = 109;         // warning: CODES or TEXTS unusable (dropped)
inline constexpr int32_t kBadNote = 110;          // warning: NOTE= or NOTEX= unreadable
inline constexpr int32_t kBadVariableNote = 111;  // warning: NOTE( or NOTEX( unusable
inline constexpr int32_t kBadValueNote = 112;     // warning: VALUENOTE( or VALUENOTEX( unusable
inline constexpr int32_t kBadCellNote = 113;      // warning: CELLNOTE( or CELLNOTEX( entry dropped
inline constexpr int32_t kBadElimination = 115;   // warning: ELIMINATION( unusable
inline constexpr int32_t kBadPartitioned = 117;   // warning: PARTITIONED( unusable (later ones ignored)
inline constexpr int32_t kBadContents = 120;      // fatal: CONTENTS syntax error or empty item
inline constexpr int32_t kBadKeys = 121;          // fatal: KEYS=, KEYS(, KEYS consistency or a KEYS data row
inline constexpr int32_t kBadPrecision = 123;     // warning: PRECISION( unusable
inline constexpr int32_t kBadDomain = 124;        // warning: DOMAIN( unusable
inline constexpr int32_t kBadSubjectCode = 125;   // fatal: SUBJECT-CODE syntax error or empty item
inline constexpr int32_t kNoTitle = 130;          // fatal: neither TITLE nor DESCRIPTION
inline constexpr int32_t kNoMatrix = 131;         // fatal: MATRIX missing
inline constexpr int32_t kNoSubjectArea = 132;    // fatal: SUBJECT-AREA missing
inline constexpr int32_t kNoSubjectCode = 133;    // fatal: SUBJECT-CODE missing
inline constexpr int32_t kNoStubOrHeading = 134;  // fatal: neither STUB nor HEADING
inline constexpr int32_t kNoUnits = 135;          // fatal: UNITS missing
inline constexpr int32_t kNoContents = 136;       // fatal: CONTENTS missing
inline constexpr int32_t kBadDecimals = 137;      // fatal: DECIMALS missing, not a number or above 15
inline constexpr int32_t kBadShowDecimals = 138;  // warning: SHOWDECIMALS unusable or above DECIMALS
inline constexpr int32_t kNoEliminationValue = 140;  // warning: ELIMINATION( names no value
inline constexpr int32_t kNoValues = 141;         // fatal: a variable without VALUES
inline constexpr int32_t kBadCopyright = 142;     // warning: COPYRIGHT repeated or not YES/NO
inline constexpr int32_t kBadDayadj = 143;        // warning: DAYADJ=, SEASADJ= or DAYADJ( not YES/NO
inline constexpr int32_t kBadSeasadjContent = 144;  // warning: SEASADJ( unusable
inline constexpr int32_t kBadSource = 145;        // warning: SOURCE unreadable
inline constexpr int32_t kBadContact = 146;       // warning: CONTACT unusable
inline constexpr int32_t kBadRefperiod = 147;     // warning: REFPERIOD unusable
inline constexpr int32_t kBadDorvenVersion = 148;  // warning: DORVEN-VERSION syntax error or empty item
inline constexpr int32_t kBadLastUpdated = 149;   // warning: LAST-UPDATED unusable
inline constexpr int32_t kBadCreationDate = 150;  // warning: CREATION-DATE repeated or unreadable
inline constexpr int32_t kBadStockfa = 151;       // warning: STOCKFA not S, F or A
inline constexpr int32_t kBadCfprices = 152;      // warning: CFPRICES not C or F
inline constexpr int32_t kBadBaseperiod = 154;    // warning: BASEPERIOD unusable
inline constexpr int32_t kBadDatabase = 155;      // warning: DATABASE repeated or unreadable
inline constexpr int32_t kBadInfofile = 156;      // warning: INFOFILE unreadable
inline constexpr int32_t kBadContvariable = 160;  // warning: CONTVARIABLE unusable, or a per-content statement without it
inline constexpr int32_t kBadPrestext = 162;      // warning: PRESTEXT( unusable or outside 0..3
inline constexpr int32_t kBadCharset = 163;       // warning: CHARSET neither ANSI nor OEM
inline constexpr int32_t kBadMap = 164;           // fatal: MAP( key or string error
inline constexpr int32_t kBadLanguage = 165;      // warning: LANGUAGE unreadable
inline constexpr int32_t kBadAggregAllowed = 166;  // warning: AGGREGALLOWED not YES/NO
inline constexpr int32_t kBadAutopen = 167;       // warning: AUTOPEN not YES/NO
inline constexpr int32_t kBadDoubleColumn = 168;  // warning: DOUBLECOLUMN( unusable, or YES without codes
inline constexpr int32_t kBadDescriptionDefault = 169;  // warning: DESCRIPTIONDEFAULT unusable
inline constexpr int32_t kBadConfidential = 170;  // warning: CONFIDENTIAL unreadable
inline constexpr int32_t kBadCodepage = 171;      // warning: CODEPAGE unreadable
inline constexpr int32_t kBadDataSymbol = 173;    // warning: one of DATASYMBOL1 to DATASYMBOL6 unreadable
inline constexpr int32_t kBadDataSymbolSum = 174;  // warning: DATASYMBOLSUM unreadable
inline constexpr int32_t kBadDataSymbolNil = 175;  // warning: DATASYMBOLNIL unreadable
inline constexpr int32_t kBadDataNoteCell = 176;  // warning: DATANOTECELL( entry dropped
inline constexpr int32_t kBadDataNoteSum = 177;   // warning: DATANOTESUM unreadable
inline constexpr int32_t kBadNextUpdate = 178;    // warning: NEXT-UPDATE unreadable
inline constexpr int32_t kBadDvServer = 179;      // warning: DV-SERVER unreadable
inline constexpr int32_t kNoData = 180;           // fatal: end of file before DATA=
inline constexpr int32_t kBadDirectoryPath = 181;  // warning: DIRECTORY-PATH unreadable
inline constexpr int32_t kBadUpdateFrequency = 182;  // warning: UPDATE-FREQUENCY unreadable
inline constexpr int32_t kBadInfo = 183;          // warning: INFO unreadable
inline constexpr int32_t kBadLink = 184;          // warning: LINK unreadable
inline constexpr int32_t kBadSurvey = 185;        // warning: SURVEY unreadable
inline constexpr int32_t kBadVariableType = 186;  // warning: VARIABLE-TYPE( syntax error or empty item
inline constexpr int32_t kBadDefaultGraph = 187;  // fatal: DEFAULT-GRAPH not a number or above 10
inline constexpr int32_t kBadTableid = 188;       // warning: TABLEID unreadable
inline constexpr int32_t kBadHierarchyLevelsOpen = 189;  // warning: HIERARCHYLEVELSOPEN( unusable
inline constexpr int32_t kReadOutOfMemory = 200;  // fatal: memory ran out while reading
inline constexpr int32_t kBadHierarchyLevels = 201;  // HIERARCHYLEVELS(: fatal for a bad number, warning for no variable
inline constexpr int32_t kCellsTooLarge = 201;    // read_dv_data: the cell block cannot be had (same number)
inline constexpr int32_t kBadHierarchyNames = 202;  // warning: HIERARCHYNAMES( unusable
inline constexpr int32_t kBadHierarchies = 203;   // warning: HIERARCHIES( unusable
inline constexpr int32_t kBadSynonyms = 205;      // warning: SYNONYMS unreadable
inline constexpr int32_t kBadRounding = 206;      // warning: ROUNDING not 0 or 1
// The data section does not hold exactly the table's cells as numbers and
// data symbols.
inline constexpr int32_t kDataTooShort = 195;     // the plain data section ends before the table's last cell
inline constexpr int32_t kDataTooLong = 196;      // a token follows the table's last cell
inline constexpr int32_t kNotANumber = 197;       // an unquoted data token that is not a whole number
inline constexpr int32_t kKeyedCellsTooLarge = 801;  // the cell block of a KEYS data section cannot be had

}  // namespace dv
