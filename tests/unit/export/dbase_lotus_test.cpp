// The dBase and Lotus exports beyond the golden cases: a table handed over
// by the caller, numeric fields widened per column, layouts a DBF header
// cannot describe, and outputs in another folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../test_files.h"
#include "export/dbase.h"
#include "export/lotus.h"

namespace dv {
namespace {

// The records of a DBF file, each as its bytes (the deletion flag first).
std::vector<std::string> records_of(const std::string& file) {
  std::vector<std::string> out;
  if (file.size() < 12) return out;
  const auto u16 = [&](size_t at) { return static_cast<size_t>(static_cast<unsigned char>(file[at])) |
                                           static_cast<size_t>(static_cast<unsigned char>(file[at + 1])) << 8; };
  const size_t header = u16(8), length = u16(10);
  for (size_t at = header; at + length < file.size(); at += length) out.push_back(file.substr(at, length));
  return out;
}

// Width byte of field descriptor `k` (from 1).
int field_width(const std::string& file, int k) { return static_cast<unsigned char>(file[32 * k + 16]); }

constexpr const char* kTwoColumns =
    "CHARSET=\"ANSI\";\nMATRIX=\"T\";\nSUBJECT-AREA=\"T\";\nSUBJECT-CODE=\"T\";\nTITLE=\"T\";\n"
    "CONTENTS=\"C\";\nUNITS=\"n\";\nDECIMALS=0;\nSTUB=\"Row\";\nHEADING=\"Col\";\n"
    "VALUES(\"Row\")=\"r1\",\"r2\";\nVALUES(\"Col\")=\"c1\",\"c2\";\nDATA=\n";

TEST(DbaseExport, GivenTableGivesItsCellsSymbolsAsZero) {
  test::ScratchDir dir;
  Table t;
  ASSERT_EQ(test::read_dv_text(std::string(kTwoColumns) + "1 \"..\" \n-3 4 ;\n", t).code(), 0);
  ASSERT_EQ(dbakonv2(nullptr, dir.path("t.dbf").c_str(), 0, &t), 0);
  const std::vector<std::string> recs = records_of(dir.read("t.dbf"));
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0], " r1             " + std::string("         1         0"));
  EXPECT_EQ(recs[1], " r2             " + std::string("        -3         4"));
  // The caller keeps its table, cells and all.
  EXPECT_EQ(t.cells.size(), 4u);

  // A table without loaded cells gives zeros.
  Table bare;
  ASSERT_EQ(test::read_dv_text(std::string(kTwoColumns) + "1 2 3 4 ;\n", bare, false).meta, 0);
  ASSERT_EQ(dbakonv(nullptr, dir.path("u.dbf").c_str(), "unit", 0, &bare), 0);
  const std::vector<std::string> cells = records_of(dir.read("u.dbf"));
  ASSERT_EQ(cells.size(), 4u);
  for (const std::string& r : cells) EXPECT_EQ(r.substr(r.size() - 10), "         0");
}

TEST(DbaseExport, VariableWithoutNameTakesTheUnitName) {
  test::ScratchDir dir;
  Table t;
  t.variables = {test::make_variable(std::nullopt, {"a", "bb", "ccccccc"}), test::make_variable("Year", {"2001"})};
  t.first_heading = 1;
  // The name is cut to the field's width (7, its longest value text); an
  // empty unit name leaves the writer's name of an undefined field.
  const std::pair<const char*, std::string> cases[] = {{"Unitvariable", std::string("Unitvar\0\0\0\0", 11)},
                                                       {"", std::string("***NULL***\0", 11)}};
  for (const auto& [unit, name] : cases) {
    ASSERT_EQ(dbakonv(nullptr, dir.path("t.dbf").c_str(), unit, 0, &t), 0);
    const std::string file = dir.read("t.dbf");
    EXPECT_EQ(file.substr(32, 11), name) << unit;
    EXPECT_EQ(file.substr(64, 11), std::string("Year\0\0\0\0\0\0\0", 11));
    EXPECT_EQ(records_of(file).size(), 3u);
  }
}

TEST(DbaseExport, NumericFieldsWidenPerColumnOnlyForIntegerParts) {
  test::ScratchDir dir;
  // Column c1 holds a 12-digit integer part, column c2 only numbers that fit.
  std::string dv = kTwoColumns;
  dv.replace(dv.find("DECIMALS=0"), 10, "DECIMALS=2");
  const std::string in = dir.write("t.dv", dv + "123456789012 -5 \n7 -123456789.75 ;\n");
  ASSERT_EQ(dbakonv2(in.c_str(), dir.path("t.dbf").c_str(), 0, nullptr), 0);
  const std::string file = dir.read("t.dbf");
  EXPECT_EQ(field_width(file, 2), 12);
  EXPECT_EQ(field_width(file, 3), 10);
  const std::vector<std::string> recs = records_of(file);
  ASSERT_EQ(recs.size(), 2u);
  // Printed with two decimals: the integer part of "123456789012.00" fits
  // in 12 characters, and "-123456789" in 10, where the decimals are cut.
  EXPECT_EQ(recs[0].substr(16), "123456789012     -5.00");
  EXPECT_EQ(recs[1].substr(16), "        7.00-123456789");
}

TEST(DbaseExport, LayoutBeyondADbfHeaderIsRefused) {
  test::ScratchDir dir;
  std::string dv =
      "CHARSET=\"ANSI\";\nMATRIX=\"T\";\nSUBJECT-AREA=\"T\";\nSUBJECT-CODE=\"T\";\nTITLE=\"T\";\n"
      "CONTENTS=\"C\";\nUNITS=\"n\";\nDECIMALS=0;\nSTUB=\"Row\";\nHEADING=\"Col\";\nVALUES(\"Row\")=\"r\";\n"
      "VALUES(\"Col\")=";
  // 2100 data columns: more numeric fields than a header can describe.
  for (int i = 0; i < 2100; ++i) dv += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  dv += ";\nDATA=\n";
  for (int i = 0; i < 2100; ++i) dv += "1 ";
  dv += ";\n";
  const std::string in = dir.write("t.dv", dv);
  EXPECT_EQ(dbakonv2(in.c_str(), dir.path("t.dbf").c_str(), 0, nullptr), 400);
  EXPECT_FALSE(dir.exists("t.dbf"));
  // One record per cell needs only three fields.
  EXPECT_EQ(dbakonv(in.c_str(), dir.path("c.dbf").c_str(), "unit", 0, nullptr), 0);
  EXPECT_EQ(records_of(dir.read("c.dbf")).size(), 2100u);
}

TEST(DbaseLotusExport, OutputInAnotherFolderLeavesTheCurrentFolder) {
  test::ScratchDir dir;
  std::filesystem::create_directory(dir.path("Sub"));
  const std::string in = dir.write("t.dv", std::string(kTwoColumns) + "1 2 \n3 4 ;\n");
  const std::filesystem::path before = std::filesystem::current_path();
  EXPECT_EQ(dbakonv(in.c_str(), dir.path("Sub/a.dbf").c_str(), "unit", 0, nullptr), 0);
  EXPECT_EQ(dbakonv2(in.c_str(), dir.path("Sub/b.dbf").c_str(), 0, nullptr), 0);
  EXPECT_EQ(lotkonv(in.c_str(), dir.path("Sub/c.wk1").c_str(), nullptr, ".;..;...;....;.....;......;.......;-"), 0);
  EXPECT_EQ(std::filesystem::current_path(), before);
  for (const char* name : {"Sub/a.dbf", "Sub/b.dbf", "Sub/c.wk1"}) EXPECT_TRUE(dir.exists(name)) << name;
  // The WK1 form comes from the extension.
  EXPECT_EQ(dir.read("Sub/c.wk1").substr(0, 6), std::string("\0\0\2\0\6\4", 6));
}

TEST(LotusExport, GivenTableWritesSymbolsThroughTheList) {
  test::ScratchDir dir;
  Table t;
  ASSERT_EQ(test::read_dv_text(std::string(kTwoColumns) + "1 \"..\" \n\"-\" 4 ;\n", t).code(), 0);
  // The list has no eighth field: the nil symbol is the number 0.
  ASSERT_EQ(lotkonv(nullptr, dir.path("t.wks").c_str(), &t, "a;b"), 0);
  const std::string sheet = dir.read("t.wks");
  const std::string right_b = std::string("\x0F\x00\x08\x00\x7F\x02\x00\x03\x00\"b\x00", 12);
  EXPECT_NE(sheet.find(right_b), std::string::npos);
  // Row 4, column 1: NUMBER 0 with the default format.
  const std::string zero = std::string("\x0E\x00\x0D\x00\xFF\x01\x00\x04\x00", 9) + std::string(8, '\0');
  EXPECT_NE(sheet.find(zero), std::string::npos);
}

}  // namespace
}  // namespace dv
