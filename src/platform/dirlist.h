// Directory listings for the services that search a folder for files of one
// kind ("*.vs" value sets, "*.dv" tables).
//
// Names match the pattern without regard to case, and the list is sorted by
// name without regard to case (bytes compared after Windows-1252 upper-casing,
// names equal that way ordered by their bytes), so that "the first file in
// directory order" is the same file on every machine and file system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dv {

// True when `name` matches `pattern` without regard to case; "*" stands for any
// run of characters (also none), "?" for exactly one.
bool name_matches(std::string_view name, std::string_view pattern);

// The names (not paths) of the regular files in `dir` that match `pattern`,
// sorted as described above. An empty `dir` is the current folder. Returns
// false, with `names` empty, when the folder cannot be read.
bool list_directory(const std::string& dir, std::string_view pattern, std::vector<std::string>& names);

// `name` in the folder `dir`: `dir`, a "/" unless `dir` already ends in "/"
// or "\", and `name`; `name` alone when `dir` is empty.
std::string path_in_directory(const std::string& dir, const std::string& name);

}  // namespace dv
