// Profile (INI) files: query files, label and notes files, value set files.
//
// Reading rules: section and key names match without regard to case; the first
// matching section and key win; the value is the text after "=" trimmed of
// blanks and of one pair of enclosing double quotes; a missing key gives the
// default; the value is cut to the buffer size less one. Integers are read as
// decimal digits up to the first non-digit.
//
// A file is read whole, and only up to kMaxProfileBytes: a larger file (or an
// endless input such as a device) is refused and read as an empty profile.
// Sections and keys are indexed by their upper-case names, so each lookup
// costs the same however many keys a section holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dv {

// Largest profile file that is read: 16 MiB, far above any real query, label
// or value set file, and small enough to hold in memory at once.
inline constexpr size_t kMaxProfileBytes = size_t{16} << 20;

class ProfileFile {
 public:
  // Loads the file; a file that cannot be read, or is larger than
  // kMaxProfileBytes, behaves as an empty profile.
  explicit ProfileFile(const std::string& path);

  bool loaded() const { return loaded_; }
  // True when the file was refused for its size (nothing of it was read).
  bool too_large() const { return too_large_; }
  // Value of `key` in `section`, or `def` when missing; at most size-1 characters.
  std::string get_string(const std::string& section, const std::string& key, const std::string& def,
                         size_t size) const;
  // True when the key is present with a non-empty value.
  bool has(const std::string& section, const std::string& key) const;
  // True when the file has a section of this name (any case).
  bool has_section(const std::string& section) const;
  // Integer value of the key, `def` when missing.
  int32_t get_int(const std::string& section, const std::string& key, int32_t def) const;

 private:
  struct Entry {
    std::string value;
    bool has_value = true;  // false for a line without "=": found, but gives the default
  };
  // Upper-case name -> position of its first occurrence.
  using Index = std::unordered_map<std::string, size_t>;
  struct Section {
    std::vector<Entry> entries;
    Index keys;  // the first entry of each key name
  };
  const Entry* find(const std::string& section, const std::string& key) const;

  bool loaded_ = false;
  bool too_large_ = false;
  std::vector<Section> sections_;  // only the first section of each name
  Index section_index_;
};

// Writes `key`=`value` into `section` of the profile file at `path`, creating
// the file and the section when missing and replacing an existing value.
// Returns false when the file cannot be written, or exists and is larger than
// kMaxProfileBytes.
bool write_profile_string(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& value);

}  // namespace dv
