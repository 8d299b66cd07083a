#include "ops/value_sets.h"

#include <string_view>
#include <unordered_map>

#include "platform/dirlist.h"
#include "platform/profile.h"
#include "platform/textio.h"

namespace dv {

namespace {

constexpr size_t kValueSetBuffer = 60;      // values of a value set file: 59 characters
constexpr size_t kAggregationBuffer = 257;  // values of an aggregation file: 256 characters
constexpr size_t kCompanionLine = 256;      // characters kept of a companion file line
constexpr const char* kValueSetPattern = "*.vs";
constexpr const char* kContinuedKey = "1000";
constexpr const char* kContinuedMark = "****";

std::string value_set_string(const ProfileFile& f, const char* section, const std::string& key) {
  return f.get_string(section, key, "", kValueSetBuffer);
}

// The values of the keys 1, 2, ... of `section`, up to the first missing or empty one.
std::vector<std::string> numbered_values(const ProfileFile& f, const char* section, size_t size) {
  std::vector<std::string> values;
  for (int n = 1;; ++n) {
    std::string v = f.get_string(section, std::to_string(n), "", size);
    if (v.empty()) return values;
    values.push_back(std::move(v));
  }
}

bool has_separator(const std::string& s) { return s.find_first_of("/\\") != std::string::npos; }

// One companion file read line by line; a line is cut to kCompanionLine
// characters and the rest of a longer line is passed over, so that the code
// file and the text file stay in step.
class CompanionLines {
 public:
  bool open(const std::string& path) { return in_.open(path); }
  // The next line without its line end; false at the end of the file.
  bool next(std::string& line) {
    line.clear();
    int c = in_.get();
    if (c == InStream::kEof) return false;
    while (c != InStream::kEof && c != '\n') {
      if (line.size() < kCompanionLine) line.push_back(static_cast<char>(c));
      c = in_.get();
    }
    return true;
  }

 private:
  InStream in_;
};

void clear_codes(Variable& v) {
  for (auto& val : v.values) val.code.reset();
}

// Fills the codes of the values from `first` on from the companion files of
// `path`. False when a value is not found before either file ends.
bool fill_from_companions(Variable& v, size_t first, const std::string& path) {
  CompanionLines codes, texts;
  if (!codes.open(path + "c") || !texts.open(path + "n")) return false;
  std::string code, text;
  for (size_t i = first; i < v.values.size(); ++i) {
    for (;;) {
      const bool have_code = codes.next(code);
      const bool have_text = texts.next(text);
      if (!have_code || !have_text) return false;
      if (code == v.values[i].text) break;
    }
    v.values[i].code = text;
  }
  return true;
}

}  // namespace

std::string& classification_directory() {
  static std::string dir;
  return dir;
}

std::string lower_domain(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 192 && b <= 223)) c = static_cast<char>(b + 32);
  }
  return out;
}

std::optional<std::vector<ValueSetEntry>> varreg_struct() {
  const std::string& dir = classification_directory();
  std::vector<std::string> names;
  if (!list_directory(dir, kValueSetPattern, names)) return std::nullopt;
  std::vector<ValueSetEntry> entries;
  for (const auto& file : names) {
    const std::string path = path_in_directory(dir, file);
    ProfileFile vs(path);
    const std::string name = value_set_string(vs, "Descr", "Name");
    const std::string type = value_set_string(vs, "Descr", "Type");
    if (name.empty() || type.empty()) return std::nullopt;

    std::vector<ValueSetAggregation> aggregations;
    for (const auto& agg_file : numbered_values(vs, "Aggreg", kValueSetBuffer)) {
      const std::string agg_path = path_in_directory(dir, agg_file);
      std::string agg_name = ProfileFile(agg_path).get_string("Aggreg", "Name", "", kAggregationBuffer);
      if (!agg_name.empty()) aggregations.push_back({std::move(agg_name), agg_path});
    }
    for (auto& domain : numbered_values(vs, "Domain", kValueSetBuffer))
      entries.push_back({name, type[0], std::move(domain), path, aggregations});
  }
  return entries;
}

int32_t fetch_valuetext(Variable& v) {
  if (!v.domain) return 0;
  const std::string& dir = classification_directory();
  std::vector<std::string> names;
  if (!list_directory(dir, kValueSetPattern, names)) return 0;
  const std::string wanted = lower_domain(*v.domain);
  for (const auto& file : names) {
    const std::string path = path_in_directory(dir, file);
    for (const auto& domain : numbered_values(ProfileFile(path), "Domain", kValueSetBuffer))
      if (lower_domain(domain) == wanted) return fill_valuetexts(v, path);
  }
  return 0;
}

int32_t fill_valuetexts(Variable& v, const std::string& file) {
  const std::string path = has_separator(file) ? file : path_in_directory(classification_directory(), file);
  ProfileFile vs(path);
  // The first [Valuecode] entry of each code, with its [Valuetext].
  std::unordered_map<std::string, std::string> text_of;
  const std::vector<std::string> codes = numbered_values(vs, "Valuecode", kValueSetBuffer);
  for (size_t n = 0; n < codes.size(); ++n) {
    if (text_of.count(codes[n]) != 0) continue;
    text_of.emplace(codes[n], value_set_string(vs, "Valuetext", std::to_string(n + 1)));
  }
  const bool continued = value_set_string(vs, "Valuecode", kContinuedKey) == kContinuedMark;

  for (size_t i = 0; i < v.values.size(); ++i) {
    auto it = text_of.find(v.values[i].text);
    if (it != text_of.end()) {
      v.values[i].code = it->second;
      continue;
    }
    if (continued && fill_from_companions(v, i, path)) return 1;
    clear_codes(v);
    return 0;
  }
  return 1;
}

}  // namespace dv
