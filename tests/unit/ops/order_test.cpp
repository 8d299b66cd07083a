// Rearranging cells: the tiled gather against direct indexing, and pivot and
// value order end to end on random tables (seeded): every cell is found again
// under its combination of values, and turning back restores the input cell
// for cell. Order lists and alternatives that name no valid order are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ops/cell_gather.h"
#include "ops/order.h"
#include "ops/pivot.h"
#include "ops/result_codes.h"
#include "../test_files.h"

using namespace dv;

namespace {

constexpr const char* kWords = "and;by;distributed;unit";

// ---- gather_cells ----------------------------------------------------------

// The output cell of every combination computed one by one.
std::vector<double> gather_directly(const std::vector<double>& in, const std::vector<GatherAxis>& axes) {
  size_t total = 1;
  for (const auto& a : axes) total *= a.in_pos.size();
  std::vector<double> out(total);
  std::vector<size_t> idx(axes.size(), 0);
  for (size_t c = 0; c < total; ++c) {
    size_t rest = c;
    int64_t at = 0;
    for (size_t o = axes.size(); o-- > 0;) {
      idx[o] = rest % axes[o].in_pos.size();
      rest /= axes[o].in_pos.size();
      at += axes[o].in_pos[idx[o]] * axes[o].in_stride;
    }
    out[c] = in[static_cast<size_t>(at)];
  }
  return out;
}

struct Layout {
  std::vector<double> in;
  std::vector<GatherAxis> axes;
};

// One to four variables of the given most values each (some much shorter),
// cells numbered in input order, the variables shuffled and each reduced to a
// shuffled subset of its values.
Layout random_layout(std::mt19937& rng, int64_t most) {
  const size_t n = 1 + rng() % 4;
  std::vector<int64_t> counts(n), strides(n);
  int64_t total = 0;
  do {  // at most two million cells
    for (auto& c : counts) c = 1 + static_cast<int64_t>(rng() % (rng() % 3 == 0 ? most : 6));
    total = 1;
    for (size_t i = n; i-- > 0;) {
      strides[i] = total;
      total *= counts[i];
    }
  } while (total > 2'000'000);
  Layout l;
  l.in.resize(static_cast<size_t>(total));
  std::iota(l.in.begin(), l.in.end(), 0.0);
  std::vector<int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), rng);
  for (int32_t i : order) {
    GatherAxis a{strides[static_cast<size_t>(i)], {}};
    for (int64_t p = 0; p < counts[static_cast<size_t>(i)]; ++p)
      if (rng() % 4 != 0) a.in_pos.push_back(p);  // a subset ...
    if (a.in_pos.empty()) a.in_pos.push_back(0);
    std::shuffle(a.in_pos.begin(), a.in_pos.end(), rng);  // ... in another order
    l.axes.push_back(std::move(a));
  }
  return l;
}

TEST(GatherCells, MatchesDirectIndexingForRandomLayouts) {
  std::mt19937 rng(20261215);
  for (int round = 0; round < 300; ++round) {
    // Some variables long enough to span several tiles.
    const Layout l = random_layout(rng, 70);
    const std::vector<double> want = gather_directly(l.in, l.axes);
    std::vector<double> got(want.size(), -1.0);
    gather_cells(l.in.data(), l.axes, got.data());
    ASSERT_EQ(got, want) << "round " << round;
  }
}

// Every cell once, in order, pulled from a source in pieces of random sizes.
std::vector<double> drain(CellSource& source, std::mt19937& rng) {
  std::vector<double> got, piece(5000);
  for (;;) {
    const size_t n = source.next(piece.data(), 1 + rng() % piece.size());
    if (n == 0) return got;
    got.insert(got.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

CellArray block_of(const std::vector<double>& cells) {
  CellArray a;
  a.assign(cells.size(), 0.0);
  std::copy(cells.begin(), cells.end(), a.begin());
  return a;
}

TEST(GatheredCells, GivesTheGatherSlabBySlab) {
  std::mt19937 rng(151226);
  // Variables of up to 400 values make outputs of many slabs, split inside
  // a variable and across several; a single long variable spans slabs alone.
  for (int round = 0; round < 60; ++round) {
    Layout l = random_layout(rng, 400);
    const std::vector<double> want = gather_directly(l.in, l.axes);
    auto source = gathered_cells(block_of(l.in), l.axes);
    ASSERT_EQ(drain(*source, rng), want) << "round " << round;
    std::vector<double> after(1);
    EXPECT_EQ(source->next(after.data(), 1), 0u);
  }
  std::vector<double> row(200000);
  std::iota(row.begin(), row.end(), 0.0);
  std::vector<GatherAxis> reversed{{1, {}}};
  for (int64_t p = 199999; p >= 0; --p) reversed[0].in_pos.push_back(p);
  EXPECT_EQ(drain(*gathered_cells(block_of(row), reversed), rng), gather_directly(row, reversed));
}

TEST(GatheredCells, NoVariablesGiveOneCellAndAnEmptyVariableNone) {
  std::mt19937 rng(1);
  EXPECT_EQ(drain(*gathered_cells(block_of({7.5}), {}), rng), std::vector<double>{7.5});
  EXPECT_TRUE(drain(*gathered_cells(block_of({1, 2}), {{1, {0, 1}}, {1, {}}}), rng).empty());
}

// ---- Random tables -----------------------------------------------------------

struct RandomTable {
  std::vector<std::string> names;  // "" for the variable without a name
  std::vector<std::vector<std::string>> values;
  size_t stubs = 0;
  std::string text;  // the DV file
};

// Two to four variables of one to four values, at least one in the stub and
// one in the heading, sometimes one without a name; cells are whole numbers
// and data symbols.
RandomTable random_table(std::mt19937& rng) {
  RandomTable r;
  const size_t n = 2 + rng() % 3;
  r.stubs = 1 + rng() % (n - 1);
  const size_t nameless = rng() % 3 == 0 ? rng() % n : n;
  for (size_t i = 0; i < n; ++i) {
    r.names.push_back(i == nameless ? "" : "var" + std::to_string(i + 1));
    std::vector<std::string> vals;
    const size_t k = 1 + rng() % 4;
    for (size_t j = 0; j < k; ++j) {
      std::string v = "v";
      v.append(std::to_string(i + 1)).append("_").append(std::to_string(j + 1));
      vals.push_back(v);
    }
    r.values.push_back(vals);
  }
  auto key = [&](size_t i) {
    std::string k = "\"";
    k.append(r.names[i].empty() ? std::string("$$SORT") : r.names[i]).append("\"");
    return k;
  };
  std::string t = "CHARSET=\"ANSI\";\nMATRIX=\"R1\";\nSUBJECT-AREA=\"Test\";\nSUBJECT-CODE=\"T\";\n"
                  "TITLE=\"Random\";\nCONTENTS=\"Random\";\nUNITS=\"number\";\nDECIMALS=0;\nSTUB=";
  for (size_t i = 0; i < n; ++i) t.append(i == r.stubs ? ";\nHEADING=" : (i > 0 ? "," : "")).append(key(i));
  t += ";\n";
  size_t cells = 1;
  for (size_t i = 0; i < n; ++i) {
    t += "VALUES(" + key(i) + ")=";
    for (size_t j = 0; j < r.values[i].size(); ++j) t.append(j > 0 ? "," : "").append("\"").append(r.values[i][j]).append("\"");
    t += ";\n";
    cells *= r.values[i].size();
  }
  t += "DATA=\n";
  static const char* const kSymbols[] = {"\".\"", "\"..\"", "\"-\""};
  for (size_t c = 0; c < cells; ++c) {
    t += rng() % 8 == 0 ? kSymbols[rng() % 3] : std::to_string(static_cast<int>(rng() % 2000) - 1000);
    t += c + 1 == cells ? ";\n" : " \n";
  }
  r.text = t;
  return r;
}

std::string label(const Variable& v) { return v.name ? *v.name : std::string("$$SORT"); }

// The cell of `t` at the value texts `at` (by variable).
double cell_at(const Table& t, const std::map<std::string, std::string>& at) {
  int64_t c = 0;
  for (const Variable& v : t.variables) c += find_value(v, at.at(label(v))) * v.stride;
  return t.cells[static_cast<size_t>(c)];
}

// Every cell of `a` is found in `b` under the same value texts, and both hold
// the same number of cells.
void expect_same_cells_by_values(const Table& a, const Table& b) {
  ASSERT_EQ(a.cells.size(), b.cells.size());
  for (size_t c = 0; c < a.cells.size(); ++c) {
    std::map<std::string, std::string> at;
    size_t rest = c;
    for (size_t i = a.variables.size(); i-- > 0;) {
      const Variable& v = a.variables[i];
      at[label(v)] = v.values[rest % v.values.size()].text;
      rest /= v.values.size();
    }
    ASSERT_EQ(a.cells[c], cell_at(b, at)) << "cell " << c;
  }
}

// The layout of a table: stub and heading names with their value texts.
std::string layout(const Table& t) {
  std::string s;
  for (size_t i = 0; i < t.variables.size(); ++i) {
    s += (static_cast<int32_t>(i) == t.first_heading ? " | " : " ") + label(t.variables[i]) + ":";
    for (const auto& val : t.variables[i].values) s += val.text + ",";
  }
  return s;
}

class OrderRoundTrip : public ::testing::Test, protected test::ScratchDir {
 protected:
  OrderRoundTrip() : ScratchDir("order_test") {}

  Table read_table(const std::string& name) {
    Table t;
    EXPECT_EQ(test::read_dv_text(read(name), t).code(), 0) << name;
    compute_cell_count(t);
    return t;
  }
};

TEST_F(OrderRoundTrip, PivotBothWaysGivesTheInputBack) {
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    const RandomTable r = random_table(rng);
    write("in.dv", r.text);
    const std::string in = path("in.dv"), turned = path("turned.dv"), back = path("back.dv");
    const int32_t first = 1 + static_cast<int32_t>(rng() % 2);
    ASSERT_EQ(pivot(in.c_str(), turned.c_str(), first, "Unit", kWords), 0) << r.text;
    ASSERT_EQ(pivot(turned.c_str(), back.c_str(), 3 - first, "Unit", kWords), 0) << r.text;
    const Table a = read_table("in.dv"), b = read_table("turned.dv"), c = read_table("back.dv");
    // A quarter turn moves exactly one variable each way.
    EXPECT_EQ(stub_count(b), stub_count(a)) << r.text;
    EXPECT_NE(layout(b), layout(a)) << r.text;
    expect_same_cells_by_values(a, b);
    EXPECT_EQ(layout(c), layout(a)) << r.text;
    EXPECT_EQ(c.cells, a.cells) << r.text;
  }
}

TEST_F(OrderRoundTrip, ValueOrderThenItsInverseGivesTheInputBack) {
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    const RandomTable r = random_table(rng);
    write("in.dv", r.text);
    const size_t var = rng() % r.names.size();
    const size_t k = r.values[var].size();
    std::vector<size_t> perm(k);
    std::iota(perm.begin(), perm.end(), size_t{0});
    std::shuffle(perm.begin(), perm.end(), rng);
    std::vector<size_t> inverse(k);
    for (size_t j = 0; j < k; ++j) inverse[perm[j]] = j;
    auto list = [](const std::vector<size_t>& p) {
      std::string s;
      for (size_t j = 0; j < p.size(); ++j) s.append(j > 0 ? "," : "").append(std::to_string(p[j] + 1));
      return s;
    };
    const std::string name = r.names[var].empty() ? "Unit" : r.names[var];
    const std::string in = path("in.dv"), moved = path("moved.dv"), back = path("back.dv");
    ASSERT_EQ(valueorder(in.c_str(), moved.c_str(), list(perm).c_str(), name.c_str(), "Unit", kWords), 0);
    ASSERT_EQ(valueorder(moved.c_str(), back.c_str(), list(inverse).c_str(), name.c_str(), "Unit", kWords), 0);
    const Table a = read_table("in.dv"), b = read_table("moved.dv"), c = read_table("back.dv");
    for (size_t j = 0; j < k; ++j)
      EXPECT_EQ(b.variables[var].values[j].text, r.values[var][perm[j]]) << r.text;
    expect_same_cells_by_values(a, b);
    EXPECT_EQ(layout(c), layout(a)) << r.text;
    EXPECT_EQ(c.cells, a.cells) << r.text;
  }
}

TEST_F(OrderRoundTrip, ManualPivotToAnyOrderKeepsEveryCell) {
  std::mt19937 rng(13);
  for (int round = 0; round < 40; ++round) {
    const RandomTable r = random_table(rng);
    write("in.dv", r.text);
    std::vector<size_t> order(r.names.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::shuffle(order.begin(), order.end(), rng);
    const size_t split = rng() % (order.size() + 1);
    std::string stub, heading;
    for (size_t j = 0; j < order.size(); ++j) {
      std::string& s = j < split ? stub : heading;
      s.append(s.empty() ? "" : ",").append(std::to_string(order[j] + 1));
    }
    const std::string in = path("in.dv"), out = path("out.dv");
    ASSERT_EQ(variableorder(in.c_str(), out.c_str(), stub.c_str(), heading.c_str(), "Unit", kWords), 0) << r.text;
    const Table a = read_table("in.dv"), b = read_table("out.dv");
    for (size_t j = 0; j < order.size(); ++j) EXPECT_EQ(label(b.variables[j]), label(a.variables[order[j]]));
    EXPECT_EQ(stub_count(b), static_cast<int32_t>(split));
    expect_same_cells_by_values(a, b);
  }
}

// ---- Refused orders ------------------------------------------------------------

class OrderRefusals : public ::testing::Test, protected test::ScratchDir {
 protected:
  OrderRefusals() : ScratchDir("order_refusals") { write("t.dv", test::kSmallTable); }
};

TEST_F(OrderRefusals, ListsThatNameNoOrderWriteNothing) {
  struct Case {
    const char* stub;
    const char* heading;
  };
  // Region, Sex and Time: a variable named twice, one left out, a position
  // outside the three, text that is no position.
  for (const Case& c : {Case{"1,2", "2"}, Case{"1", "3"}, Case{"1,2", "4"}, Case{"1,2", "0"}, Case{"x", "1,2,3"},
                        Case{"", ""}}) {
    const std::string in = path("t.dv"), out = path("o.dv");
    EXPECT_EQ(variableorder(in.c_str(), out.c_str(), c.stub, c.heading, "", kWords), ops_code::kBadOrderList)
        << c.stub << " | " << c.heading;
    EXPECT_FALSE(exists("o.dv"));
  }
  for (const char* list : {"1,2", "1,2,2", "3,1,2,4", "2,1,0", ""}) {
    const std::string in = path("t.dv"), out = path("o.dv");
    EXPECT_EQ(valueorder(in.c_str(), out.c_str(), list, "Region", "", kWords), ops_code::kBadOrderList) << list;
    EXPECT_FALSE(exists("o.dv"));
  }
}

TEST_F(OrderRefusals, UnknownVariableAndAlternative) {
  const std::string in = path("t.dv"), out = path("o.dv");
  // Names compare exactly; the unit variable name finds only a variable without a name.
  EXPECT_EQ(valueorder(in.c_str(), out.c_str(), "2,1", "sex", "", kWords), ops_code::kNoSuchVariable);
  EXPECT_EQ(valueorder(in.c_str(), out.c_str(), "2,1", "Unit", "Unit", kWords), ops_code::kNoSuchVariable);
  for (int32_t alternative : {0, 3, -1}) {
    EXPECT_EQ(pivot(in.c_str(), out.c_str(), alternative, "", kWords), ops_code::kBadAlternative) << alternative;
  }
  EXPECT_FALSE(exists("o.dv"));
  EXPECT_EQ(pivot(path("none.dv").c_str(), out.c_str(), 1, "", kWords), ops_code::kCannotOpen);
  EXPECT_EQ(pivot(in.c_str(), in.c_str(), 1, "", kWords), ops_code::kSameFile);
}

}  // namespace
