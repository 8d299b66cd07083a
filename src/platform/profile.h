// Profile (INI) files: query files, label and notes files, value set files.
//
// Reading rules: section and key names match without regard to case; the first
// matching section and key win; the value is the text after "=" trimmed of
// blanks and of one pair of enclosing double quotes; a missing key gives the
// default; the value is cut to the buffer size less one. Integers are read as
// decimal digits up to the first non-digit.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dv {

class ProfileFile {
 public:
  // Loads the file; a file that cannot be read behaves as an empty profile.
  explicit ProfileFile(const std::string& path);

  // Largest profile file read; a larger one (or an endless stream) is refused
  // whole and behaves as an empty profile, with too_large() true.
  static constexpr size_t kMaxFileSize = size_t{16} << 20;

  bool loaded() const { return loaded_; }
  bool too_large() const { return too_large_; }
  // Value of `key` in `section`, or `def` when missing; at most size-1 characters.
  std::string get_string(const std::string& section, const std::string& key, const std::string& def,
                         size_t size) const;
  // True when the key is present with a non-empty value.
  bool has(const std::string& section, const std::string& key) const;
  // Integer value of the key, `def` when missing.
  int32_t get_int(const std::string& section, const std::string& key, int32_t def) const;

 private:
  struct Entry {
    std::string key;
    std::string value;
    bool has_value = true;  // false for a line without "=": found, but gives the default
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Entry* find(const std::string& section, const std::string& key) const;

  bool loaded_ = false;
  bool too_large_ = false;
  std::vector<Section> sections_;
};

// Writes `key`=`value` into `section` of the profile file at `path`, creating
// the file and the section when missing and replacing an existing value.
// Returns false when the file cannot be written.
bool write_profile_string(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& value);

}  // namespace dv
