#include "batch/xml_blocks.h"

#include <optional>
#include <unordered_map>

#include "batch/xml_codes.h"

namespace dv {

std::string tag_name(const std::string& token, size_t prefix_len) {
  size_t start = prefix_len + 1;
  if (token.size() < 2 || token.size() - 2 < start) return {};
  return token.substr(start, token.size() - 2 - start);
}

int32_t variable_named(const Table& t, const std::string& name) {
  for (size_t i = 0; i < t.variables.size(); ++i) {
    const Text& n = t.variables[i].name;
    if (n && *n == name) return static_cast<int32_t>(i);
  }
  return -1;
}

std::string positions(int32_t from, int32_t to) {
  std::string s;
  for (int32_t i = from; i <= to; ++i) {
    if (!s.empty()) s += ",";
    s += std::to_string(i);
  }
  return s;
}

namespace {

// The 1-based position of the first value of a variable with a given code
// (or text), built once per block so that a long value list is matched
// against a long variable in time proportional to both.
class ValueIndex {
 public:
  ValueIndex(const Variable& var, bool by_code) {
    index_.reserve(var.values.size());
    for (size_t i = 0; i < var.values.size(); ++i) {
      const Value& val = var.values[i];
      // A value without a code is known by its text, as the codes list writes it.
      const std::string& key = (by_code && val.code) ? *val.code : val.text;
      index_.emplace(key, static_cast<int32_t>(i + 1));  // the first of equal keys stays
    }
  }
  int32_t position(const std::string& v) const {
    auto it = index_.find(v);
    return it == index_.end() ? 0 : it->second;
  }

 private:
  std::unordered_map<std::string_view, int32_t> index_;
};

}  // namespace

StepEnd read_value_list(XmlRun& run, const Variable& var, bool forms, std::string& s, BlockValues& bv) {
  TagScanner& sc = run.scanner();
  sc.next_token();
  if (sc.at("<valuespecification")) {
    // Tells how values are matched in this and later blocks.
    run.set_opt("valuespecification", sc.content());
    sc.next_token();
    sc.next_token();
  }
  const bool by_code = run.opt("valuespecification") == "code";
  bool aggregated = false;
  std::string aggname;
  if (forms && sc.at("<aggreg")) {
    aggregated = true;
    aggname = sc.content();
    sc.next_token();
    sc.next_token();
  }
  std::optional<ValueIndex> index;
  // The tag at hand opens the value list.
  int32_t count = 0;
  while (sc.next_token() && sc.at("<value order=")) {
    const std::string v = sc.content();
    ++count;
    if (forms && v == "elimination") {
      s.clear();
    } else if (forms && v == "*") {
      s = positions(1, var.value_count);
    } else if (aggregated) {
      if (count == 1) {
        s = "A;" + aggname + ";" + v;
      } else {
        s += "," + v;
      }
    } else {
      if (!index) index.emplace(var, by_code);
      int32_t p = index->position(v);
      if (p == 0) return stop_with(kUnknownValue);
      if (bv.first == 0) bv.first = p;
      bv.last = p;
      if (count > 1) {
        s += ",";
      } else {
        s.clear();
      }
      s += std::to_string(p);
    }
    sc.next_token();  // the rest of the value's closing tag
  }
  return kGoOn;
}

}  // namespace dv
