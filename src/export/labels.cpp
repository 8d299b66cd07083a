/*
 * Fills a Captions record from a label file by walking one constant table that ties each member to
 * its section, key and two defaults. The caller's caption set picks the default column and the
 * length limit, so a new caption needs only a member and a table row.
 */
#include "export/labels.h"

#include "platform/profile.h"

namespace dv {

namespace {

// One caption: its section, its key and its default in each caption set.
struct CaptionKey {
  // Pointer to member, so one loop can assign every listed caption.
  std::string Captions::*field;
  const char* section;
  const char* key;
  const char* text_default;
  const char* spreadsheet_default;
};

// A Captions member without a row here stays empty unless read_captions sets it separately, as it
// does sort_name.
constexpr CaptionKey kKeys[] = {
    {&Captions::last_updated, "Notes", "Lastupdated", "Lastupdated", "LAST-UPDATED"},
    {&Captions::source, "Notes", "Source", "Source", "SOURCE:"},
    {&Captions::contact, "Notes", "Contact", "Contact", "CONTACT:"},
    {&Captions::copyright, "Notes", "Copyright", "Copyright", "COPYRIGHT"},
    {&Captions::stockfa, "Notes", "StockFA", "Datatyp", "STOCKFA:"},
    {&Captions::stock_a, "Notes", "StockA", "Average", "Average"},
    {&Captions::stock_f, "Notes", "StockF", "Flow", "Flow"},
    {&Captions::stock_s, "Notes", "StockS", "Stock", "Stock"},
    {&Captions::refperiod, "Notes", "Refperiod", "Refperiod", "REFPERIOD:"},
    {&Captions::baseperiod, "Notes", "Baseperiod", "Baseperiod", "BASEPERIOD:"},
    {&Captions::cprices, "Notes", "Cprices", "Cprices", "Cprices"},
    {&Captions::fprices, "Notes", "Fprices", "Fprices", "Fprices"},
    {&Captions::dayadj, "Notes", "Dayadj", "Dayadj", "Dayadj"},
    {&Captions::seasadj, "Notes", "Seasadj", "Seasadj", "Seasadj"},
    {&Captions::database, "Notes", "Database", "Database", "Database:"},
    {&Captions::refkod, "Notes", "Refkod", "Refkod", "MATRIX:"},
    {&Captions::unit, "labels", "Unit", "Unit", "UNIT:"},
};

}  // namespace

Captions read_captions(const char* path, CaptionSet set) {
  const ProfileFile file(path ? path : "");
  Captions c;
  for (const CaptionKey& k : kKeys) {
    const char* def = set == CaptionSet::TextReport ? k.text_default : k.spreadsheet_default;
    const size_t max = set == CaptionSet::TextReport ? kCaptionMax : kSpreadsheetCaptionMax;
    // The size passed is one above the longest caption: 60 for the text report's 59, 80 for the
    // worksheet's 79.
    c.*k.field = file.get_string(k.section, k.key, def, max + 1);
  }
  // Read outside the loop because its default and its limit of 255 are the same for both sets.
  c.sort_name = file.get_string("Global", "$$SORT", "$$SORT", kSortCaptionMax + 1);
  return c;
}

}  // namespace dv
