#include "batch/ini_query.h"

#include "platform/codepage.h"
#include "platform/numbers.h"
#include "platform/textio.h"

namespace dv {

// ---------------------------------------------------------------------------
// Keys and the shared texts

std::string read_text(const ProfileFile& q, const KeySpec& k) {
  return q.get_string(k.section, k.key, k.def, k.max + 1);
}

int32_t read_num(const ProfileFile& q, const KeySpec& k) {
  // The text is read with its default text, then converted: a key present
  // with an empty value gives 0, a missing key the default.
  return parse_int(q.get_string(k.section, k.key, k.def, 100));
}

bool has_key(const ProfileFile& q, const KeySpec& k) { return q.has(k.section, k.key); }

std::string var_section(int32_t var) { return "Var" + std::to_string(var); }

namespace {

// Joins texts with ";" into at most `max` characters.
std::string join_cut(std::initializer_list<std::string> parts, size_t max) {
  std::string s;
  bool first = true;
  for (const std::string& p : parts) {
    if (!first) s += ';';
    s += p;
    first = false;
  }
  if (s.size() > max) s.resize(max);
  return s;
}

// Appends one entry to a selection string, "," before every entry but the
// first. An entry that would carry the string past its limit is not appended
// (nor any later one): a position cut in the middle would name another value.
bool append_entry(std::string& s, const std::string& entry, bool first) {
  size_t grow = entry.size() + (first ? 0 : 1);
  if (s.size() + grow > kSelectionStringMax) return false;
  if (!first) s += ',';
  s += entry;
  return true;
}

std::string value_key(int32_t j) { return "Value" + std::to_string(j); }

}  // namespace

std::string symbol_list(const ProfileFile& q) {
  return join_cut({read_text(q, key::Symbol1), read_text(q, key::Symbol2), read_text(q, key::Symbol3),
                   read_text(q, key::Symbol4), read_text(q, key::Symbol5), read_text(q, key::Symbol6),
                   read_text(q, key::Symbol7), read_text(q, key::Symbolnil)},
                  kSymbolListMax);
}

std::string title_words(const ProfileFile& q) {
  return join_cut({read_text(q, key::Text1), read_text(q, key::Text2), read_text(q, key::Text3),
                   read_text(q, key::Text4)},
                  kTitleWordsMax);
}

std::string delimiter(const ProfileFile& q) {
  std::string d = read_text(q, key::Delim);
  if (d == "tab") return "\t";
  if (d.empty()) return " ";
  return d;
}

int32_t rounding_flag(const ProfileFile& q) {
  std::string r = read_text(q, key::Rounding);
  return !r.empty() && r[0] == '1' ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Selection strings

std::string selection_string(const ProfileFile& q, int32_t var) {
  const std::string section = var_section(var);
  std::string s;
  for (int32_t j = 1;; ++j) {
    std::string v = q.get_string(section, value_key(j), "", kSelectionValueMax + 1);
    if (v.empty()) break;
    if (ansi_iequals(v, "ELIM")) continue;
    if (!append_entry(s, v, j == 1)) break;
  }
  return s;
}

std::string time_selection_string(const ProfileFile& q, int32_t var, int32_t time_option, int32_t value_count) {
  const std::string section = var_section(var);
  const int64_t c = value_count;
  std::string s;
  switch (time_option) {
    case 1:  // the latest period
      return std::to_string(c);
    case 2: {  // as many latest periods as the query lists values
      int64_t n = 0;
      while (q.has(section, value_key(static_cast<int32_t>(n + 1)))) ++n;
      bool first = true;
      for (int64_t p = c - n + 1; p <= c; ++p, first = false) {
        if (!append_entry(s, std::to_string(p), first)) break;
      }
      return s;
    }
    case 3: {  // from the period the query names up to the latest
      std::string v = q.get_string(section, "Value1", "", kSelectionValueMax + 1);
      int64_t r = parse_int(v);
      s = v;
      for (int64_t p = r + 1; p <= c; ++p) {
        if (!append_entry(s, std::to_string(p), false)) break;
      }
      return s;
    }
    default:
      return selection_string(q, var);
  }
}

SelectionStrings selection_strings(const ProfileFile& q, int32_t no_of_var, int32_t time_option,
                                   const TimeVariable& tv) {
  SelectionStrings out;
  // Sections of variables after the 16th would not be passed; they are not built.
  int32_t n = no_of_var < kSelectionSlots ? no_of_var : kSelectionSlots;
  for (int32_t i = 1; i <= n; ++i) {
    if (time_option >= 1 && time_option <= 3 && i == tv.position) {
      out[i - 1] = time_selection_string(q, i, time_option, tv.value_count);
    } else {
      out[i - 1] = selection_string(q, i);
    }
  }
  return out;
}

std::string value_list(const ProfileFile& q, const char* section) {
  constexpr size_t kFirstMax = 259, kLaterMax = 99;
  std::string list;
  for (int32_t j = 1;; ++j) {
    std::string v = q.get_string(section, value_key(j), "", (j == 1 ? kFirstMax : kLaterMax) + 1);
    if (v.empty()) break;
    if (j > 1) list += ',';
    list += v;
  }
  return list;
}

int32_t read_calc_options(const ProfileFile& q, CalcOptions& out) {
  if (!has_key(q, key::Operation)) return kNoOperation;
  out.operation = read_num(q, key::Operation);
  if (!has_key(q, key::InclExclCalc)) return kNoInclExcl;
  std::string incl = read_text(q, key::InclExclCalc);
  out.constant = read_text(q, key::Constant);
  if (!has_key(q, key::Newvalue) && ansi_iequals(incl, "m")) return kNoNewvalue;
  out.newvalue = read_text(q, key::Newvalue);
  for (char& ch : incl) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  out.incl_excl = incl;
  out.betavalue = read_text(q, key::Betavalue);
  out.order = read_num(q, key::Order);
  if (out.order == 0 && (out.operation == 12 || out.operation == 14)) return kOrderMissing;
  return 0;
}

}  // namespace dv
