// ctvaluesweb: value texts and codes exchanged, variable by variable, so
// that a table shows texts, codes or both. Codes missing from a variable with
// a DOMAIN are filled from a value set first; when several value sets serve
// that DOMAIN the caller chooses one and calls again.
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/table.h"
#include "ops/derived_table.h"
#include "ops/edit_support.h"
#include "ops/result_codes.h"
#include "ops/table_edits.h"
#include "ops/value_sets.h"
#include "platform/textio.h"

namespace dv {

namespace {

using namespace ops_code;

// The value set files chosen by the caller after a 99, by variable position,
// and where the last call stopped. Process-wide, so that a continuation call
// finds the variable the call before it could not serve; a call that is no
// continuation starts afresh.
struct TextcodeChoices {
  std::map<size_t, std::string> file_of;
  std::optional<size_t> stopped;
  std::optional<std::string> unplaced;  // chosen before any call stopped: serves the first choice
};

TextcodeChoices& textcode_choices() {
  static TextcodeChoices choices;
  return choices;
}

// The option digit of variable `i`: '1' texts, '2' codes, '3' both; '0'
// (and a position beyond the options) changes nothing.
char option_of(std::string_view options, size_t i) { return i < options.size() ? options[i] : '0'; }

bool shows_text(int32_t prestext) { return prestext == 1 || prestext == 2; }

// Applies each variable's option to its PRESTEXT and lists the variables
// whose texts and codes are to be exchanged.
std::vector<size_t> apply_options(Table& t, std::string_view options) {
  std::vector<size_t> listed;
  for (size_t i = 0; i < t.variables.size(); ++i) {
    Variable& v = t.variables[i];
    const bool first_code = !v.values.empty() && has_code(v.values[0]);
    switch (option_of(options, i)) {
      case '1':
        if (shows_text(v.prestext)) v.prestext = 1;
        else listed.push_back(i);
        break;
      case '2':
        if (shows_text(v.prestext)) listed.push_back(i);
        else v.prestext = 0;
        break;
      case '3':
        if (first_code) v.prestext = shows_text(v.prestext) ? 2 : 3;
        break;
      default:
        break;
    }
  }
  return listed;
}

// The value set file for a variable without codes: the aggregation named
// like the variable, else the one value set serving its DOMAIN. Sets
// `ambiguous` when several value sets serve it.
std::string find_value_set(const Variable& v, const std::vector<ValueSetEntry>& sets, bool& ambiguous) {
  for (const ValueSetEntry& e : sets)
    for (const ValueSetAggregation& a : e.aggregations)
      if ((v.alt_name && a.name == *v.alt_name) || (v.name && a.name == *v.name)) return a.path;
  const std::string domain = lower_domain(*v.domain);
  std::vector<std::string> files;
  for (const ValueSetEntry& e : sets) {
    if (lower_domain(e.domain) != domain) continue;
    bool seen = false;
    for (const std::string& f : files) seen = seen || f == e.path;
    if (!seen) files.push_back(e.path);
  }
  ambiguous = files.size() > 1;
  return files.size() == 1 ? files.front() : std::string();
}

// Exchanges text and code of every value whose code is not also the text of
// one of the variable's values; the content variable's ContentInfo records
// follow their values' new texts.
void swap_texts_and_codes(Table& t, Variable& v) {
  std::vector<std::string> texts;
  for (const Value& val : v.values) texts.push_back(val.text);
  const bool is_content = v.name && t.contvariable == v.name;
  for (Value& val : v.values) {
    if (!has_code(val)) continue;
    bool code_is_a_text = false;
    for (const std::string& s : texts) code_is_a_text = code_is_a_text || s == *val.code;
    if (code_is_a_text) continue;
    std::string old_text = val.text;
    val.text = *val.code;
    val.code = old_text;
    if (is_content) {
      for (ContentInfo& c : t.content_info)
        if (c.content == old_text) c.content = val.text;
    }
  }
  renumber_values(v);
}

// PRESTEXT after the exchange of a variable whose codes were (not) just
// filled; `last_option` is the option digit of the chain's last variable.
int32_t prestext_after(int32_t p, bool filled, char last_option) {
  if (p == 0) return 1;
  if (filled) return p;
  if (p == 1) return 0;
  if (p == 3) return 1;
  if (p == 2 && last_option == '2') return 0;
  if (p == 2 && last_option == '1') return 1;
  return p;
}

// Fills missing codes and exchanges texts and codes of the listed variables.
// Returns 1 (the DOMAIN copied into `domain_out`) when a variable needs the
// caller's choice of value set, else 0.
int32_t exchange(Table& t, const std::vector<size_t>& listed, std::string_view options, char* domain_out) {
  TextcodeChoices& choices = textcode_choices();
  const std::vector<ValueSetEntry> sets = varreg_struct().value_or(std::vector<ValueSetEntry>{});
  std::vector<bool> filled(t.variables.size(), false);
  bool fill_failed = false;
  for (size_t i : listed) {
    Variable& v = t.variables[i];
    if (has_codes(v) || !v.domain) continue;
    std::string file;
    if (auto it = choices.file_of.find(i); it != choices.file_of.end()) {
      file = it->second;
    } else {
      bool ambiguous = false;
      file = find_value_set(v, sets, ambiguous);
      if (ambiguous && choices.unplaced) {
        file = *choices.unplaced;
        choices.file_of[i] = file;
        choices.unplaced.reset();
      } else if (ambiguous) {
        choices.stopped = i;
        if (domain_out != nullptr) {
          const size_t n = std::min(v.domain->size(), kDomainRoom - 1);
          std::memcpy(domain_out, v.domain->data(), n);
          domain_out[n] = '\0';
        }
        return 1;
      }
    }
    if (file.empty()) continue;
    if (fill_valuetexts(v, file) != 1) {
      fill_failed = true;  // the exchange ends here
      break;
    }
    filled[i] = true;
  }
  if (fill_failed) return 0;
  const char last_option = option_of(options, t.variables.size() - 1);
  for (size_t i : listed) {
    Variable& v = t.variables[i];
    if (v.values.empty() || !(has_code(v.values[0]) || filled[i])) continue;
    swap_texts_and_codes(t, v);
    v.prestext = prestext_after(v.prestext, filled[i], last_option);
    if (v.keys == 1) v.keys = 2;
    else if (v.keys == 2) v.keys = 1;
  }
  return 0;
}

int32_t run_ctvaluesweb(const char* infile, const char* class_dir, const char* outfile, int32_t continuation,
                        const char* valueset_file, const char* options, char* domain_out) {
  TextcodeChoices& choices = textcode_choices();
  if (continuation == kTextcodeContinue) {
    const std::string file = valueset_file != nullptr ? valueset_file : "";
    if (choices.stopped) choices.file_of[*choices.stopped] = file;
    else choices.unplaced = file;
    choices.stopped.reset();
  } else {
    choices = TextcodeChoices{};
  }
  classification_directory() = class_dir != nullptr ? class_dir : "";

  InStream in;
  Table t;
  if (int32_t rc = open_table(infile, outfile, in, t); rc != 0) return rc;
  // The cells are read before any text changes: a KEYS data section names
  // its rows by the texts and codes the input has.
  if (int32_t rc = load_table_cells(t, in); rc != 0) return rc;
  in.close();
  const std::string_view opts = options != nullptr ? options : "";
  const std::vector<size_t> listed = apply_options(t, opts);
  if (exchange(t, listed, opts, domain_out) == 1) return kChooseValueSet;
  return write_edited_table(t, outfile, nullptr);
}

}  // namespace

}  // namespace dv

extern "C" int32_t ctvaluesweb(const char* infile, const char* classification_directory, const char* outfile,
                               int32_t continuation, const char* valueset_file, const char* options,
                               char* domain_out) {
  try {
    return dv::run_ctvaluesweb(infile, classification_directory, outfile, continuation, valueset_file, options,
                               domain_out);
  } catch (...) {
    return dv::ops_code::kOutOfMemory;
  }
}
