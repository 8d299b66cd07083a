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

ReaderSettings& reader_settings() {
  static ReaderSettings settings;
  return settings;
}

namespace reader_detail {
namespace {

constexpr StringStatement kFatalStrings[] = {
    {kw::kMatrix, 20, &Table::matrix, 101},
    {kw::kSubjectArea, 256, &Table::subject_area, 102},
    {kw::kContents, 256, &Table::contents, 120},
    {kw::kSubjectCode, 20, &Table::subject_code, 125},
};

constexpr StringStatement kWarnStrings[] = {
    {kw::kDorvenVersion, 256, &Table::dorven_version, 148},
    {kw::kCreationDate, 256, &Table::creation_date, 150},
    {kw::kConfidential, 20, &Table::confidential, 170},
    {kw::kCodepage, 20, &Table::codepage, 171},
    {kw::kLanguage, 2, &Table::language, 165},
    {kw::kDataSymbol1, 20, &Table::datasymbol1, 173},
    {kw::kDataSymbol1 + 1, 20, &Table::datasymbol2, 173},
    {kw::kDataSymbol1 + 2, 20, &Table::datasymbol3, 173},
    {kw::kDataSymbol1 + 3, 20, &Table::datasymbol4, 173},
    {kw::kDataSymbol1 + 4, 20, &Table::datasymbol5, 173},
    {kw::kDataSymbol1 + 5, 20, &Table::datasymbol6, 173},
    {kw::kDataSymbolSum, 20, &Table::datasymbol_sum, 174},
    {kw::kDataSymbolNil, 20, &Table::datasymbol_nil, 175},
    {kw::kDataNoteSum, 20, &Table::datanote_sum, 177},
    {kw::kNextUpdate, 256, &Table::next_update, 178},
    {kw::kDvServer, 256, &Table::dv_server, 179},
    {kw::kDirectoryPath, 256, &Table::directory_path, 181},
    {kw::kUpdateFrequency, 256, &Table::update_frequency, 182},
    {kw::kLink, 256, &Table::link, 184},
    {kw::kSurvey, 256, &Table::survey, 185},
    {kw::kTableid, 256, &Table::tableid, 188},
    {kw::kSynonyms, 256, &Table::synonyms, 205},
};

constexpr TextStatement kWarnTexts[] = {
    {kw::kDescription, &Table::description, 105}, {kw::kSource, &Table::source, 145},
    {kw::kDatabase, &Table::database, 155},       {kw::kInfofile, &Table::infofile, 156},
    {kw::kInfo, &Table::info, 183},
};

constexpr ContentTextStatement kContentTexts[] = {
    {kw::kContact, &ContentInfo::contact, 146},
    {kw::kRefperiod, &ContentInfo::refperiod, 147},
    {kw::kBaseperiod, &ContentInfo::baseperiod, 154},
};

}  // namespace

int32_t MetaReader::run() {
  auto& settings = reader_settings();
  t_.compressed = 0;
  t_.aggreg_allowed = 1;
  t_.rounding = -1;
  for (auto& v : t_.variables) v.keys = 0;
  settings.charset_ansi = false;
  warnings_.clear();
  const std::string lang = settings.requested_language;
  int k;
  for (;;) {
    k = lang.empty() ? scan_keyword(in_) : scan_keyword_lang(in_, lang);
    if (k == kw::kData || k == kw::kEof) break;
    int fatal = handle(k);
    if (fatal != 0) return fatal;
  }
  return end_checks(k == kw::kEof);
}

int MetaReader::handle(int keyword) {
  for (const auto& s : kFatalStrings)
    if (s.keyword == keyword) return fatal_string(s);
  for (const auto& s : kWarnStrings)
    if (s.keyword == keyword) {
      warn_string(s);
      return 0;
    }
  for (const auto& s : kWarnTexts)
    if (s.keyword == keyword) {
      warn_text(s);
      return 0;
    }
  for (const auto& s : kContentTexts)
    if (s.keyword == keyword) {
      content_text(s);
      return 0;
    }
  switch (keyword) {
    case kw::kUnits: return units();
    case kw::kTitle: return title();
    case kw::kStub: return variables(true);
    case kw::kHeading: return variables(false);
    case kw::kValues: return values();
    case kw::kCodes: codes(); return 0;
    case kw::kNote:
    case kw::kNotex: {
      TextList text;
      if (read_text(in_, text) != 0) {
        warn(110);
      } else {
        (keyword == kw::kNote ? t_.note : t_.notex) = std::move(text);
      }
      return 0;
    }
    case kw::kNoteVar: variable_text(false); return 0;
    case kw::kNotexVar: variable_text(true); return 0;
    case kw::kValueNote: value_note(false); return 0;
    case kw::kValueNotex: value_note(true); return 0;
    case kw::kCellNote: cell_note(false); return 0;
    case kw::kCellNotex: cell_note(true); return 0;
    case kw::kElimination: elimination(); return 0;
    case kw::kDecimals:
    case kw::kShowDecimals:
    case kw::kDefaultGraph:
    case kw::kRounding: return number_statement(keyword);
    case kw::kPartitioned: partitioned(); return 0;
    case kw::kKeysTable: return keys_table();
    case kw::kKeys: return keys_var();
    case kw::kPrecision: precision(); return 0;
    case kw::kDomain: domain(); return 0;
    case kw::kCopyright:
    case kw::kDayadj:
    case kw::kSeasadj:
    case kw::kAggregAllowed:
    case kw::kAutopen:
    case kw::kDoubleColumn:
    case kw::kDescriptionDefault: word_statement(keyword); return 0;
    case kw::kLastUpdated: {
      if (once_[keyword]) return 0;
      std::string s;
      if (read_string(in_, 256, s) != 0) {
        warn(149);
      } else {
        t_.content_info[0].last_updated = std::move(s);
        once_[keyword] = true;
      }
      return 0;
    }
    case kw::kStockfa:
    case kw::kCfprices: letter_statement(keyword); return 0;
    case kw::kTimeval: timeval(); return 0;
    case kw::kContvariable: contvariable(); return 0;
    case kw::kBaseperiodContent:
    case kw::kCfpricesContent:
    case kw::kContactContent:
    case kw::kLastUpdatedContent:
    case kw::kRefperiodContent:
    case kw::kSeasadjContent:
    case kw::kStockfaContent:
    case kw::kDayadjContent:
    case kw::kUnitsContent: per_content(keyword); return 0;
    case kw::kPrestext: prestext(); return 0;
    case kw::kCharset: charset(); return 0;
    case kw::kMap: return map();
    case kw::kLanguages:
      if (!once_[keyword] && once_[kw::kLanguage]) {
        t_.languages = reader_settings().requested_language;
        once_[keyword] = true;
      }
      return 0;
    case kw::kDataNoteCell: data_note(); return 0;
    case kw::kVariableType: return variable_type();
    case kw::kHierarchyLevelsOpen: return hierarchy_levels(true);
    case kw::kHierarchyLevels: return hierarchy_levels(false);
    case kw::kHierarchyNames: hierarchy_names(); return 0;
    case kw::kHierarchies: hierarchies(); return 0;
    default: return 0;  // 0, COMPRESSED= and unused numbers: passed over
  }
}

}  // namespace reader_detail

int32_t metain(InStream& in, Table& t) {
  try {
    reader_detail::MetaReader reader(in, t);
    return reader.run();
  } catch (const std::bad_alloc&) {
    return 200;
  } catch (const std::length_error&) {
    return 200;
  }
}

}  // namespace dv
