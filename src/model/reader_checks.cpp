// The checks after the last metadata statement: required statements,
// defaults that depend on what was read, KEYS consistency, and the result of
// metain.
#include "model/reader_internal.h"

namespace dv::reader_detail {

// Decides metain's result once the statements are read. Missing required statements are tested
// first, then defaults are filled in and keys and values checked, so the order of the tests
// decides which code a file with several faults gets. Only a table that passes them all gets its
// cell count.
int MetaReader::end_checks(bool at_eof) {
  if (!once_[kw::kMatrix]) return kNoMatrix;
  if (!once_[kw::kSubjectArea]) return kNoSubjectArea;
  if (!once_[kw::kSubjectCode]) return kNoSubjectCode;
  if (!once_[kw::kStub] && !once_[kw::kHeading]) return kNoStubOrHeading;
  if (!once_[kw::kUnits]) return kNoUnits;
  if (!once_[kw::kContents]) return kNoContents;
  if (!once_[kw::kDecimals]) return kBadDecimals;

  if (!once_[kw::kTitle]) {
    if (!once_[kw::kDescription] || t_.description.empty()) return kNoTitle;
    t_.title = {t_.description.front()};
  }
  if (!once_[kw::kCopyright]) t_.copyrighted = -1;

  if (doublecolumn_yes_ > 0) {
    for (const auto& v : t_.variables)
      if (v.doublecolumn == 1 && !v.values.empty() && !has_code(v.values[0])) warn(kBadDoubleColumn);
  }

  if (t_.decimals < t_.show_decimals) warn(kBadShowDecimals);
  if (!showdecimals_valid_) t_.show_decimals = t_.decimals;

  if (keys_statements_ > 0) {
    if (keys_no_) return kBadKeys;
    const int32_t stubs = stub_count(t_);
    if (stubs != keys_statements_) return kBadKeys;
    // The count can match while a stub variable still has no keys, so each is looked at.
    for (int32_t i = 0; i < stubs; ++i)
      if (t_.variables[i].keys == 0) return kBadKeys;
  }

  bool sort_variable = false;
  for (auto& v : t_.variables) {
    if (v.name && *v.name == "$$SORT") {
      v.name.reset();
      t_.units.reset();
      sort_variable = true;
    }
    if (v.values.empty()) return kNoValues;
    if (!has_code(v.values[0])) v.prestext = 1;
  }
  // The flag keeps "?" out of the units that a $$SORT variable has just cleared.
  if (!sort_variable && !t_.units) t_.units = "?";

  auto& settings = reader_settings();
  if (settings.requested_language.size() == 2 && t_.language && t_.language->size() == 2) {
    t_.language = settings.requested_language;
    settings.requested_language.clear();
  }

  // Tested late: a file that ends early and lacks MATRIX gives kNoMatrix, not kNoData.
  if (at_eof) return kNoData;
  compute_cell_count(t_);
  return warnings_.empty() ? kOk : warnings_.front();
}

}  // namespace dv::reader_detail
