// metain: one MetaReader pass over the metadata statements. This file holds
// the pass itself and the dispatch of each keyword to its statement reader;
// the readers are in reader_table.cpp (table-level statements),
// reader_variable.cpp (per-variable and per-value statements),
// reader_notes.cpp (cell notes, data notes, per-content statements),
// reader_keys.cpp (keys and small tokens) and reader_checks.cpp (the checks
// after the last statement). The data section is in reader_data.cpp.
#include "model/reader.h"

#include <new>
#include <stdexcept>

#include "model/reader_internal.h"
#include "model/scanner.h"

namespace dv {

// Holds the reading settings shared by the whole process and drives the metadata read. metain
// builds a MetaReader on the stream and the table; run resets the state of the read, then takes
// one keyword after another from the scanner and passes it to handle, which looks it up in four
// constant tables and then in a switch. A result other than kOk from handle ends the read at once,
// while warnings gather in warnings_ and reading goes on. At DATA= or the end of the input,
// end_checks settles the result.
ReaderSettings& reader_settings() {
  static ReaderSettings settings;
  return settings;
}

namespace reader_detail {
namespace {

// A statement listed here can end the read, because handle returns the result of fatal_string; for
// the rows of kWarnStrings it returns kOk whatever happened.
constexpr StringStatement kFatalStrings[] = {
    {kw::kMatrix, 20, &Table::matrix, kBadMatrix},
    {kw::kSubjectArea, 256, &Table::subject_area, kBadSubjectArea},
    {kw::kContents, 256, &Table::contents, kBadContents},
    {kw::kSubjectCode, 20, &Table::subject_code, kBadSubjectCode},
};

// The data symbol keywords must keep consecutive numbers from kDataSymbol1 on: kDataSymbol1 + 5
// fills datasymbol6. They share one warning code, so the code does not tell which symbol failed.
constexpr StringStatement kWarnStrings[] = {
    {kw::kDorvenVersion, 256, &Table::dorven_version, kBadDorvenVersion},
    {kw::kCreationDate, 256, &Table::creation_date, kBadCreationDate},
    {kw::kConfidential, 20, &Table::confidential, kBadConfidential},
    {kw::kCodepage, 20, &Table::codepage, kBadCodepage},
    {kw::kLanguage, 2, &Table::language, kBadLanguage},
    {kw::kDataSymbol1, 20, &Table::datasymbol1, kBadDataSymbol},
    {kw::kDataSymbol1 + 1, 20, &Table::datasymbol2, kBadDataSymbol},
    {kw::kDataSymbol1 + 2, 20, &Table::datasymbol3, kBadDataSymbol},
    {kw::kDataSymbol1 + 3, 20, &Table::datasymbol4, kBadDataSymbol},
    {kw::kDataSymbol1 + 4, 20, &Table::datasymbol5, kBadDataSymbol},
    {kw::kDataSymbol1 + 5, 20, &Table::datasymbol6, kBadDataSymbol},
    {kw::kDataSymbolSum, 20, &Table::datasymbol_sum, kBadDataSymbolSum},
    {kw::kDataSymbolNil, 20, &Table::datasymbol_nil, kBadDataSymbolNil},
    {kw::kDataNoteSum, 20, &Table::datanote_sum, kBadDataNoteSum},
    {kw::kNextUpdate, 256, &Table::next_update, kBadNextUpdate},
    {kw::kDvServer, 256, &Table::dv_server, kBadDvServer},
    {kw::kDirectoryPath, 256, &Table::directory_path, kBadDirectoryPath},
    {kw::kUpdateFrequency, 256, &Table::update_frequency, kBadUpdateFrequency},
    {kw::kLink, 256, &Table::link, kBadLink},
    {kw::kSurvey, 256, &Table::survey, kBadSurvey},
    {kw::kTableid, 256, &Table::tableid, kBadTableid},
    {kw::kSynonyms, 256, &Table::synonyms, kBadSynonyms},
};

constexpr TextStatement kWarnTexts[] = {
    {kw::kDescription, &Table::description, kBadDescription}, {kw::kSource, &Table::source, kBadSource},
    {kw::kDatabase, &Table::database, kBadDatabase},       {kw::kInfofile, &Table::infofile, kBadInfofile},
    {kw::kInfo, &Table::info, kBadInfo},
};

constexpr ContentTextStatement kContentTexts[] = {
    {kw::kContact, &ContentInfo::contact, kBadContact},
    {kw::kRefperiod, &ContentInfo::refperiod, kBadRefperiod},
    {kw::kBaseperiod, &ContentInfo::baseperiod, kBadBaseperiod},
};

}  // namespace

int32_t MetaReader::run() {
  auto& settings = reader_settings();
  t_.compressed = 0;
  t_.aggreg_allowed = 1;
  // ROUNDING= takes 0 or 1, so -1 marks a file that does not give it.
  t_.rounding = -1;
  // end_checks reads 0 as a variable without keys.
  for (auto& v : t_.variables) v.keys = 0;
  // The settings outlive a read; without this, a file that switched to ANSI would change how the
  // texts of the next file are taken.
  settings.charset_ansi = false;
  warnings_.clear();
  // The copy fixes the choice of scanner for the whole pass; end_checks may clear the setting
  // itself, but only after the loop.
  const std::string lang = settings.requested_language;
  int k;
  for (;;) {
    k = lang.empty() ? scan_keyword(in_) : scan_keyword_lang(in_, lang);
    // DATA= has to stop the loop before handle is called, since the cells follow it and the data
    // reader expects the stream to stand right there.
    if (k == kw::kData || k == kw::kEof) break;
    int fatal = handle(k);
    if (fatal != kOk) return fatal;
  }
  return end_checks(k == kw::kEof);
}

// The tables are searched first, so a keyword listed in one never reaches the switch. kOk means
// only that reading may go on; the statement may still have left a warning.
int MetaReader::handle(int keyword) {
  for (const auto& s : kFatalStrings)
    if (s.keyword == keyword) return fatal_string(s);
  for (const auto& s : kWarnStrings)
    if (s.keyword == keyword) {
      warn_string(s);
      return kOk;
    }
  for (const auto& s : kWarnTexts)
    if (s.keyword == keyword) {
      warn_text(s);
      return kOk;
    }
  for (const auto& s : kContentTexts)
    if (s.keyword == keyword) {
      content_text(s);
      return kOk;
    }
  // Cases that return the reader's own result can end the read; those that call it and then return
  // kOk cannot.
  switch (keyword) {
    case kw::kUnits: return units();
    case kw::kTitle: return title();
    case kw::kStub: return variables(true);
    case kw::kHeading: return variables(false);
    case kw::kValues: return values();
    case kw::kCodes: codes(); return kOk;
    case kw::kNote:
    case kw::kNotex: {
      TextList text;
      // Reading into a local keeps the text of an earlier statement when this one is unreadable; a
      // readable repeat replaces it.
      if (read_text(in_, text) != 0) {
        warn(kBadNote);
      } else {
        (keyword == kw::kNote ? t_.note : t_.notex) = std::move(text);
      }
      return kOk;
    }
    case kw::kNoteVar: variable_text(false); return kOk;
    case kw::kNotexVar: variable_text(true); return kOk;
    case kw::kValueNote: value_note(false); return kOk;
    case kw::kValueNotex: value_note(true); return kOk;
    case kw::kCellNote: cell_note(false); return kOk;
    case kw::kCellNotex: cell_note(true); return kOk;
    case kw::kElimination: elimination(); return kOk;
    // These share one reader but not one severity: bad DECIMALS or DEFAULT-GRAPH is fatal, bad
    // SHOWDECIMALS or ROUNDING a warning, so the result must be passed on.
    case kw::kDecimals:
    case kw::kShowDecimals:
    case kw::kDefaultGraph:
    case kw::kRounding: return number_statement(keyword);
    case kw::kPartitioned: partitioned(); return kOk;
    case kw::kKeysTable: return keys_table();
    case kw::kKeys: return keys_var();
    case kw::kPrecision: precision(); return kOk;
    case kw::kDomain: domain(); return kOk;
    case kw::kCopyright:
    case kw::kDayadj:
    case kw::kSeasadj:
    case kw::kAggregAllowed:
    case kw::kAutopen:
    case kw::kDoubleColumn:
    case kw::kDescriptionDefault: word_statement(keyword); return kOk;
    case kw::kLastUpdated: {
      // The first readable LAST-UPDATED wins. The mark is set only on success, so after an
      // unreadable one a later one is still tried.
      if (once_[keyword]) return kOk;
      std::string s;
      if (read_string(in_, 256, s) != 0) {
        warn(kBadLastUpdated);
      } else {
        t_.content_info[0].last_updated = std::move(s);
        once_[keyword] = true;
      }
      return kOk;
    }
    case kw::kStockfa:
    case kw::kCfprices: letter_statement(keyword); return kOk;
    case kw::kTimeval: timeval(); return kOk;
    case kw::kContvariable: contvariable(); return kOk;
    case kw::kBaseperiodContent:
    case kw::kCfpricesContent:
    case kw::kContactContent:
    case kw::kLastUpdatedContent:
    case kw::kRefperiodContent:
    case kw::kSeasadjContent:
    case kw::kStockfaContent:
    case kw::kDayadjContent:
    case kw::kUnitsContent: per_content(keyword); return kOk;
    case kw::kPrestext: prestext(); return kOk;
    case kw::kCharset: charset(); return kOk;
    case kw::kMap: return map();
    case kw::kLanguages:
      // Stores the requested language, not the list given in the file, and only once LANGUAGE has
      // been marked as read. Before that the statement leaves no mark, so a later LANGUAGES can
      // still take effect.
      if (!once_[keyword] && once_[kw::kLanguage]) {
        t_.languages = reader_settings().requested_language;
        once_[keyword] = true;
      }
      return kOk;
    case kw::kDataNoteCell: data_note(); return kOk;
    case kw::kVariableType: return variable_type();
    case kw::kHierarchyLevelsOpen: return hierarchy_levels(true);
    case kw::kHierarchyLevels: return hierarchy_levels(false);
    case kw::kHierarchyNames: hierarchy_names(); return kOk;
    case kw::kHierarchies: hierarchies(); return kOk;
    default: return kOk;  // no keyword (0), COMPRESSED= and unused numbers: passed over
  }
}

}  // namespace reader_detail

int32_t metain(InStream& in, Table& t) {
  try {
    reader_detail::MetaReader reader(in, t);
    return reader.run();
  } catch (const std::bad_alloc&) {
    // The table keeps whatever was filled before memory ran out, so the caller must not use it as
    // a complete one.
    return kReadOutOfMemory;
  } catch (const std::length_error&) {
    // A string or vector asked to grow past its maximum size throws length_error rather than
    // bad_alloc; both give the same code.
    return kReadOutOfMemory;
  }
}

}  // namespace dv
