#include "platform/profile.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/numbers.h"
#include "platform/textio.h"

namespace dv {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Section and key names match without regard to case (Windows-1252
// letters): two names match when their upper-case forms are equal.
std::string index_name(std::string_view name) { return ansi_upper(std::string(name)); }

// One line of a profile file as it stands on disk, its line end kept apart.
struct RawLine {
  std::string text;
  std::string end;  // "\r\n", "\n", "\r" or empty for a last line without line end
};

std::vector<RawLine> split_lines(const std::string& data) {
  std::vector<RawLine> lines;
  size_t pos = 0;
  // A UTF-8 byte order mark before the first line is not part of it.
  if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  while (pos < data.size()) {
    size_t stop = data.find_first_of("\r\n", pos);
    RawLine line;
    if (stop == std::string::npos) {
      line.text = data.substr(pos);
      pos = data.size();
    } else {
      line.text = data.substr(pos, stop - pos);
      size_t end_len = (data[stop] == '\r' && stop + 1 < data.size() && data[stop + 1] == '\n') ? 2 : 1;
      line.end = data.substr(stop, end_len);
      pos = stop + end_len;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The section name of a line "[name]" (blanks around the name dropped), or
// false when the line is no section header.
bool section_header(std::string_view line, std::string& name) {
  line = trim(line);
  if (line.empty() || line.front() != '[') return false;
  size_t close = line.rfind(']');
  if (close == std::string_view::npos) return false;
  name = std::string(trim(line.substr(1, close - 1)));
  return true;
}

// Key of a line "key=value": the text before the first "=", trimmed.
// A line without "=" is a key without value.
std::string_view key_of(std::string_view line, bool& has_value, std::string_view& value) {
  size_t eq = line.find('=');
  has_value = eq != std::string_view::npos;
  if (!has_value) {
    value = {};
    return trim(line);
  }
  value = trim(line.substr(eq + 1));
  return trim(line.substr(0, eq));
}

}  // namespace

ProfileFile::ProfileFile(const std::string& path) {
  std::string data;
  const ReadLimited r = read_file_limited(path, kMaxProfileBytes, data);
  too_large_ = r == ReadLimited::TooLarge;
  if (r != ReadLimited::Ok) return;
  loaded_ = true;
  // Lines before the first section header belong to a nameless section. A
  // later section of a name already met is never searched: its lines are
  // passed over.
  constexpr size_t kPassedOver = static_cast<size_t>(-1);
  sections_.emplace_back();
  section_index_.emplace(std::string(), 0);
  size_t current = 0;
  for (const RawLine& raw : split_lines(data)) {
    std::string name;
    if (section_header(raw.text, name)) {
      current = kPassedOver;
      if (section_index_.emplace(index_name(name), sections_.size()).second) {
        current = sections_.size();
        sections_.emplace_back();
      }
      continue;
    }
    if (current == kPassedOver) continue;
    Section& sec = sections_[current];
    // Blank lines and comment lines (";" first) hold no key.
    std::string_view content = trim(raw.text);
    if (content.empty() || content.front() == ';') continue;
    bool has_value = false;
    std::string_view value;
    std::string_view key = key_of(raw.text, has_value, value);
    // Only the first line of a key name is kept: a later one is never found.
    if (!sec.keys.emplace(index_name(key), sec.entries.size()).second) continue;
    if (!has_value) {
      // A key without "=" is found but gives the default.
      sec.entries.push_back(Entry{{}, false});
      continue;
    }
    // One pair of enclosing double quotes is not part of the value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    sec.entries.push_back(Entry{std::string(value), true});
  }
}

const ProfileFile::Entry* ProfileFile::find(const std::string& section, const std::string& key) const {
  // The first section of that name, and in it the first line of that key.
  const auto s = section_index_.find(index_name(section));
  if (s == section_index_.end()) return nullptr;
  const Section& sec = sections_[s->second];
  const auto k = sec.keys.find(index_name(key));
  if (k == sec.keys.end()) return nullptr;
  const Entry& e = sec.entries[k->second];
  return e.has_value ? &e : nullptr;
}

std::string ProfileFile::get_string(const std::string& section, const std::string& key, const std::string& def,
                                    size_t size) const {
  if (size == 0) return {};
  const Entry* e = find(section, key);
  const std::string& value = e ? e->value : def;
  return value.substr(0, size - 1);
}

bool ProfileFile::has_section(const std::string& section) const {
  return section_index_.count(index_name(section)) != 0;
}

bool ProfileFile::has(const std::string& section, const std::string& key) const {
  const Entry* e = find(section, key);
  return e && !e->value.empty();
}

int32_t ProfileFile::get_int(const std::string& section, const std::string& key, int32_t def) const {
  const Entry* e = find(section, key);
  if (!e || e->value.empty()) return def;
  return parse_int(e->value);
}

bool write_profile_string(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& value) {
  std::string data;
  const ReadLimited r = read_file_limited(path, kMaxProfileBytes, data);
  if (r == ReadLimited::TooLarge) return false;
  const bool existed = r == ReadLimited::Ok;
  std::vector<RawLine> lines = existed ? split_lines(data) : std::vector<RawLine>{};
  std::string eol = "\r\n";
  for (const RawLine& l : lines) {
    if (!l.end.empty()) {
      eol = l.end;
      break;
    }
  }
  const std::string new_line = key + "=" + value;

  // Find the first section of that name, and in it the first line of the key
  // and the last non-blank line (where a new key goes).
  bool in_section = false, section_found = false;
  size_t insert_at = lines.size();
  size_t key_line = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    if (section_header(lines[i].text, name)) {
      if (in_section) break;
      if (!section_found && ansi_iequals(name, section)) {
        in_section = section_found = true;
        insert_at = i + 1;
      }
      continue;
    }
    if (!in_section || trim(lines[i].text).empty()) continue;
    bool has_value = false;
    std::string_view v;
    if (ansi_iequals(key_of(lines[i].text, has_value, v), key)) {
      key_line = i;
      break;
    }
    insert_at = i + 1;
  }

  if (key_line < lines.size()) {
    lines[key_line].text = new_line;
  } else {
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = eol;
    if (!section_found) {
      lines.push_back(RawLine{"[" + section + "]", eol});
      insert_at = lines.size();
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), RawLine{new_line, eol});
  }

  // Write a complete new file first and put it in place only when every byte
  // reached the disk, so a failed write never leaves a truncated profile.
  const std::string tmp = path + ".tmp";
  OutStream out;
  if (!out.open(tmp, OutStream::Mode::Binary)) return false;
  for (const RawLine& l : lines) {
    out.write(l.text);
    out.write(l.end);
  }
  if (!out.close() || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace dv
