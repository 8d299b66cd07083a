// The value set services on the fixture folders under tests/data/value_sets:
// "basic" holds three value set files (extensions in both cases), companion
// files, aggregation files and a file of another kind; "broken" holds a value
// set file without [Descr] Name.
#include "ops/value_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../test_files.h"

namespace dv {
namespace {

using test::make_variable;
using Texts = std::vector<std::string>;

const std::string kBasic = std::string(DV_TEST_DATA) + "/value_sets/basic";
const std::string kBroken = std::string(DV_TEST_DATA) + "/value_sets/broken";

Texts codes_of(const Variable& v) {
  Texts codes;
  for (const auto& val : v.values) codes.push_back(val.code ? *val.code : "<none>");
  return codes;
}

Variable with_domain(const Texts& texts, const std::string& domain) {
  Variable v = make_variable("region", texts);
  v.domain = domain;
  return v;
}

TEST(ValueSets, ListingHasOneEntryPerDomainInDirectoryOrder) {
  classification_directory() = kBasic;
  auto entries = varreg_struct();
  ASSERT_TRUE(entries);
  // A_age.VS, b_regions.vs, C_regions2.vs: names compared without regard to
  // case, so the upper-case extension counts and "C" comes after "b".
  ASSERT_EQ(entries->size(), 4u);
  const auto& e = *entries;
  EXPECT_EQ(e[0].name, "Age groups");
  EXPECT_EQ(e[0].type, 'V');
  EXPECT_EQ(e[0].domain, "age");
  EXPECT_EQ(e[0].path, kBasic + "/A_age.VS");
  EXPECT_TRUE(e[0].aggregations.empty());
  EXPECT_EQ(e[1].name, "Regions");
  EXPECT_EQ(e[1].type, 'N');  // first character of "Nominal"
  EXPECT_EQ(e[1].domain, "Region");
  EXPECT_EQ(e[2].domain, "\xC5LAND");
  EXPECT_EQ(e[2].path, kBasic + "/b_regions.vs");
  // Only the aggregation file with an [Aggreg] Name is offered; the one
  // without a Name and the missing one are not.
  for (size_t i : {1u, 2u}) {
    ASSERT_EQ(e[i].aggregations.size(), 1u);
    EXPECT_EQ(e[i].aggregations[0].name, "Areas");
    EXPECT_EQ(e[i].aggregations[0].path, kBasic + "/area.agg");
  }
  EXPECT_EQ(e[3].name, "Regions 2");
  EXPECT_EQ(e[3].type, 'H');
}

TEST(ValueSets, AFileWithoutNameFailsTheWholeListing) {
  classification_directory() = kBroken;
  EXPECT_FALSE(varreg_struct());
  classification_directory() = kBasic + "/no such folder";
  EXPECT_FALSE(varreg_struct());
}

TEST(ValueSets, FillFromTheFileThenFromTheCompanionFiles) {
  classification_directory() = kBasic;
  Variable v = make_variable("region", {"01", "03", "04", "06"});
  EXPECT_EQ(fill_valuetexts(v, "b_regions.vs"), 1);
  // "04" is not among the [Valuecode] entries, so it and every later value
  // come from the companion files (code line = value text, text line stored).
  EXPECT_EQ(codes_of(v), (Texts{"Stockholm", "S\xF6""dermanland", "\xD6sterg\xF6tland", "Kronoberg"}));

  // A path with a folder is used as written, whatever the classification directory.
  classification_directory() = "/nonexistent";
  Variable w = make_variable("region", {"02"});
  EXPECT_EQ(fill_valuetexts(w, kBasic + "/b_regions.vs"), 1);
  EXPECT_EQ(codes_of(w), (Texts{"Uppsala"}));
}

TEST(ValueSets, FailedFillClearsEveryCode) {
  classification_directory() = kBasic;
  struct Case {
    const char* what;
    const char* file;
    Texts values;
  };
  const Case cases[] = {
      // The companion files are read forward only: "04" lies before "05".
      {"companion files end first", "b_regions.vs", {"01", "05", "04"}},
      {"value found nowhere, no continuation", "C_regions2.vs", {"01", "02"}},
      {"value found nowhere, companion files too", "b_regions.vs", {"02", "99"}},
      {"no such value set file", "missing.vs", {"01"}},
  };
  for (const Case& c : cases) {
    Variable v = make_variable("region", c.values);
    v.values.back().code = "old code";
    EXPECT_EQ(fill_valuetexts(v, c.file), 0) << c.what;
    EXPECT_EQ(codes_of(v), Texts(c.values.size(), "<none>")) << c.what;
  }
}

TEST(ValueSets, CompanionLinesAreCutWithoutLosingStep) {
  test::ScratchDir dir;
  dir.write("long.vs", "[Descr]\r\nName=Long\r\nType=V\r\n[Valuecode]\r\n1000=****\r\n");
  dir.write("long.vsc", std::string(300, 'x') + "\r\nB\r\nC");  // last line without line end
  dir.write("long.vsn", "first\r\nsecond\r\nthird\r\n");
  classification_directory() = dir.dir().string();
  Variable v = make_variable("v", {"B", "C"});
  EXPECT_EQ(fill_valuetexts(v, "long.vs"), 1);
  EXPECT_EQ(codes_of(v), (Texts{"second", "third"}));
}

TEST(ValueSets, FetchTakesTheFirstFileWhoseDomainMatches) {
  classification_directory() = kBasic;
  // b_regions.vs ("Region") comes before C_regions2.vs ("region"); case does not matter.
  Variable v = with_domain({"01", "02"}, "REGION");
  EXPECT_EQ(fetch_valuetext(v), 1);
  EXPECT_EQ(codes_of(v), (Texts{"Stockholm", "Uppsala"}));

  // Letters with codes 192 to 223 are lowered too: "\xE5land" matches "\xC5LAND".
  Variable aland = with_domain({"05"}, "\xE5land");
  EXPECT_EQ(fetch_valuetext(aland), 1);
  EXPECT_EQ(codes_of(aland), (Texts{"J\xF6nk\xF6ping"}));

  Variable unknown = with_domain({"01"}, "county");
  EXPECT_EQ(fetch_valuetext(unknown), 0);
  Variable no_domain = make_variable("region", {"01"});
  EXPECT_EQ(fetch_valuetext(no_domain), 0);
  EXPECT_EQ(codes_of(no_domain), (Texts{"<none>"}));
  // The first matching file cannot fill the values.
  Variable unfilled = with_domain({"77"}, "region");
  EXPECT_EQ(fetch_valuetext(unfilled), 0);
}

TEST(ValueSets, DomainLowerCasing) {
  EXPECT_EQ(lower_domain("Region AB"), "region ab");
  // 192..223 move up by 32, including 215 and 223; bytes outside stay.
  EXPECT_EQ(lower_domain("\xC0\xC5\xD7\xDE\xDF"), "\xE0\xE5\xF7\xFE\xFF");
  EXPECT_EQ(lower_domain("\xBF\xE0\x8A"), "\xBF\xE0\x8A");
}

}  // namespace
}  // namespace dv
