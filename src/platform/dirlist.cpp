/*
 * Reads a folder, keeps the regular files whose names fit a wildcard pattern and sorts them into
 * an order that does not depend on the file system. Matching and sorting both fold case through
 * ansi_upper. The listing gives bare names, which path_in_directory joins to the folder.
 */
#include "platform/dirlist.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/codepage.h"

namespace dv {

namespace {

bool same_char(char a, char b) { return ansi_upper(a) == ansi_upper(b); }

// Name order of the listings: upper-cased bytes first, then the bytes themselves.
bool name_before(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(ansi_upper(a[i]));
    const auto y = static_cast<unsigned char>(ansi_upper(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Reached only by names equal apart from case; the bytes decide, so "A.vs" comes before "a.vs".
  return a < b;
}

}  // namespace

bool name_matches(std::string_view name, std::string_view pattern) {
  // Greedy matching with one backtrack point: the last "*" seen.
  size_t n = 0, p = 0;
  size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || same_char(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // Lets the last "*" take one more character and tries again. With "*.vs" and "a.vs.vs" the
      // first ".vs" fits but leaves text over, so the "*" grows until it covers "a.vs".
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool list_directory(const std::string& dir, std::string_view pattern, std::vector<std::string>& names) {
  namespace fs = std::filesystem;
  names.clear();
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec);
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) {
      names.clear();
      return false;
    }
    std::error_code type_ec;
    // A separate error code keeps one entry that cannot be examined from ending the listing; it is
    // just skipped.
    if (!it->is_regular_file(type_ec)) continue;
    std::string name = it->path().filename().string();
    if (name_matches(name, pattern)) names.push_back(std::move(name));
  }
  // A failed increment moves the iterator to the end and so leaves the loop; this test tells that
  // from a complete listing.
  if (ec) {
    names.clear();
    return false;
  }
  std::sort(names.begin(), names.end(), name_before);
  return true;
}

std::string path_in_directory(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  const char last = dir.back();
  if (last == '/' || last == '\\') return dir + name;
  return dir + "/" + name;
}

}  // namespace dv
