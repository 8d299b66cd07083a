// The conversion library seen from C++: its export list against its header
// and the function registry, and the survey files of a table the host holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "batch/registry.h"
#include "batch/split_times.h"
#include "dvconv.h"
#include "model/reader.h"
#include "model/table.h"
#include "platform/textio.h"

namespace dv {
namespace {

std::string read_all(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

const std::string kSource = DV_SOURCE_DIR;

// The names of an export list (a version script).
std::set<std::string> listed_names(const std::string& path) {
  std::string text = std::regex_replace(read_all(path), std::regex(R"(/\*[\s\S]*?\*/)"), "");
  std::set<std::string> names;
  const std::regex name(R"(^\s*([A-Za-z_][A-Za-z0-9_]*);\s*$)");
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (std::smatch m; std::regex_match(line, m, name)) names.insert(m[1]);
  return names;
}

TEST(Libs, ExportListMatchesTheHeaderAndTheRegistry) {
  const std::set<std::string> listed = listed_names(kSource + "/src/libs/dvconv.exports");
  std::set<std::string> declared;
  const std::string header = read_all(kSource + "/include/dvconv.h");
  const std::regex decl(R"((?:^|\n)u?int32_t ([A-Za-z_][A-Za-z0-9_]*)\()");
  for (auto it = std::sregex_iterator(header.begin(), header.end(), decl); it != std::sregex_iterator(); ++it)
    declared.insert((*it)[1]);
  EXPECT_EQ(listed, declared);
  EXPECT_EQ(listed.size(), 30u);

  // Every export but the library's own four is one that dvbatch exports
  // too (the same definition); the four are not dvbatch's.
  const std::set<std::string> own{"dbakonv2005", "nsdkonv", "savedv", "SpaceSpec"};
  const std::vector<std::string> batch = exported_names();
  const std::set<std::string> batch_names(batch.begin(), batch.end());
  for (const std::string& n : listed) {
    if (own.count(n))
      EXPECT_EQ(batch_names.count(n), 0u) << n;
    else
      EXPECT_EQ(batch_names.count(n), 1u) << n << " is not an export of dvbatch";
  }
  EXPECT_EQ(batch_names.size(), 41u);
}

// A table read by the host: its metadata and its cells.
struct HostTable {
  Table t;
  int32_t read(const std::string& path) {
    InStream in;
    if (!in.open(path)) return -1;
    if (const int32_t rc = metain(in, t); rc != 0) return rc;
    compute_cell_count(t);
    return read_dv_data(t, in);
  }
};

class HostCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("dvconv_host_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(HostCalls, MissingCellsAndTheRangeOfTheOthers) {
  HostTable h;
  ASSERT_EQ(h.read(kSource + "/tests/libs/host.dv"), 0);
  const std::string out = (dir / "host.dat").string();
  ASSERT_EQ(nsdkonv(nullptr, out.c_str(), "unit", &h.t), 0);
  // "." and ".." are missing; the other cells are printed with DECIMALS.
  EXPECT_EQ(read_all(out), "1 1.5 999999999\r\n2 999999999 -3.0\r\n");
  // The range ignores the missing cells: -3 less 1, 1.5 plus 1 cut to 2.
  EXPECT_EQ(read_all((dir / "host.VAR").string()),
            "+\r\nDarea: area\r\n1 1\r\n2 2\r\n9999 #\r\n"
            "+\r\nKmen: men\r\n-4\r\n2\r\n1\r\n999999999 #\r\n"
            "+\r\nKwomen: women\r\n-4\r\n2\r\n1\r\n999999999 #\r\n");
  EXPECT_EQ(read_all((dir / "host.DOK").string()),
            "+\r\narea: area\r\n+\r\n men\r\nHost table\r\npersons\r\n+\r\n women\r\nHost table\r\npersons\r\n");
}

TEST_F(HostCalls, TablesThatDoNotFitAreRefusedWithTheHostCodes) {
  const struct {
    const char* file;
    int32_t code;
  } cases[] = {{"/tests/data/pop.dv", 191}, {"/tests/libs/letters_in_stub.dv", 193}};
  for (const auto& c : cases) {
    HostTable h;
    ASSERT_EQ(h.read(kSource + c.file), 0) << c.file;
    const std::string out = (dir / "refused.txt").string();
    EXPECT_EQ(nsdkonv(nullptr, out.c_str(), "unit", &h.t), c.code) << c.file;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.file;
  }
}

TEST(Libs, SurveyWithoutInputOrTableIsRefused) {
  EXPECT_EQ(nsdkonv(nullptr, "x", "unit", nullptr), 400);
}

// dvbatch's export of the XML form of period splitting takes the open query
// file of a C program: it reads the step's options and leaves the file just
// after the step's end.
TEST_F(HostCalls, SplitFromAnOpenQueryFileLeavesItAfterTheStep) {
  const std::string case_dir = kSource + "/tests/cases/split/quarters_12_stub_first";
  const std::string query = (dir / "query.xml").string(), out = (dir / "out.dv").string();
  std::ofstream(query, std::ios::binary)
      << "<step><variablename>Time</variablename>\n<noofperiods>12</noofperiods>\n<firstyear>2000</firstyear>\n"
         "</dvquery>\n<next>";
  std::FILE* f = std::fopen(query.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 6, SEEK_SET);  // after the step header
  EXPECT_EQ(::splittimesXml(f, "splitquarters", (case_dir + "/in.dv").c_str(), out.c_str()), 0);
  char rest[16] = {};
  EXPECT_EQ(std::fread(rest, 1, sizeof rest - 1, f), 7u);
  EXPECT_STREQ(rest, "\n<next>");
  std::fclose(f);
  EXPECT_EQ(read_all(out), read_all(case_dir + "/expected/out.dv"));
}

}  // namespace
}  // namespace dv
