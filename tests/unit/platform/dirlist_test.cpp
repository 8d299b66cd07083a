// Directory listings: pattern matching without regard to case and the name
// order that stands for "directory order".
#include "platform/dirlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../test_files.h"

namespace dv {
namespace {

TEST(DirList, PatternMatching) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // "?" stands for exactly one character, so "tble.dv" fails, while "*" may match nothing, as in
  // ".vs", or run past an earlier ".vs", as in "a.vs.vs".
  const Case cases[] = {
      {"regions.vs", "*.vs", true},   {"REGIONS.VS", "*.vs", true}, {"regions.vsc", "*.vs", false},
      {"regions.vs.bak", "*.vs", false}, {".vs", "*.vs", true},    {"a.vs.vs", "*.vs", true},
      {"table.dv", "t?ble.*", true},  {"tble.dv", "t?ble.*", false}, {"\xE5r.vs", "\xC5R.VS", true},
  };
  for (const Case& c : cases) EXPECT_EQ(name_matches(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(DirList, MatchingRegularFilesSortedWithoutRegardToCase) {
  test::ScratchDir dir;
  for (const char* name : {"b.vs", "A.VS", "c.Vs", "a.vs", "B2.vs", "x.vsc", "notes.txt"}) dir.write(name, "");
  std::filesystem::create_directory(dir.dir() / "d.vs");  // a folder is no file
  std::vector<std::string> names;
  ASSERT_TRUE(list_directory(dir.dir().string(), "*.vs", names));
  // "b.vs" precedes "B2.vs" because "." sorts before "2". "A.VS" and "a.vs" differ only in case,
  // and their order is fixed too, with the capital first.
  EXPECT_EQ(names, (std::vector<std::string>{"A.VS", "a.vs", "b.vs", "B2.vs", "c.Vs"}));

  // names still holds five entries here, so this shows that a failed listing empties it.
  EXPECT_FALSE(list_directory(dir.path("missing"), "*.vs", names));
  EXPECT_TRUE(names.empty());
}

TEST(DirList, PathInDirectory) {
  EXPECT_EQ(path_in_directory("", "a.vs"), "a.vs");
  EXPECT_EQ(path_in_directory("cls", "a.vs"), "cls/a.vs");
  EXPECT_EQ(path_in_directory("cls/", "a.vs"), "cls/a.vs");
  // A closing slash or backslash counts as the separator, so no second one is added.
  EXPECT_EQ(path_in_directory("c:\\cls\\", "a.vs"), "c:\\cls\\a.vs");
}

}  // namespace
}  // namespace dv
