// Round trip of every table operation: on small tables generated from fixed
// seeds (variables with and without codes, a variable without a name, time
// lists, PRECISION, ELIMINATION values, cell notes, DECIMALS up to 8, data
// symbols), whenever an operation reports success its output must be read
// back by the DV reader (metain, then read_dv_data) with result 0.
//
// An operation joins with one entry in kOperations: a name and a function
// that calls it on the generated table with arguments drawn from the seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "model/reader.h"
#include "model/table.h"
#include "ops/aggregation.h"
#include "ops/calculation.h"
#include "ops/order.h"
#include "ops/pivot.h"
#include "ops/selection.h"
#include "ops/table_edits.h"
#include "ops/tabsel.h"
#include "../test_files.h"

namespace {

constexpr const char* kTitleWords = "and;by;distributed;unit";
// Stands in for "$$SORT" where an operation takes a variable by name: run_valueorder and
// run_vardeleteweb swap it in before the call.
constexpr const char* kUnitName = "unit";

// The seed fixes the number sequence, and the table and the operation's arguments draw from one
// Rng in turn. Adding, removing or moving a draw therefore changes what is generated after it for
// that seed.
class Rng {
 public:
  explicit Rng(uint32_t seed) : g_(seed) {}
  // Gives 0 to n - 1. n must not be 0, because the modulo would divide by zero; callers with a
  // count that may be 0 pass count + 1.
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(g_() % n); }
  // below(100) gives 0 to 99, so chance(30) holds for the 30 numbers 0 to 29.
  bool chance(uint32_t percent) { return below(100) < percent; }

 private:
  std::mt19937 g_;
};

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The separator goes before each item but the first, so an empty list gives "" and empty items
// still keep their place, as in "x;;y".
std::string joined(const std::vector<std::string>& items, const char* sep = ",") {
  std::string s;
  for (size_t i = 0; i < items.size(); ++i) s += (i ? sep : "") + items[i];
  return s;
}

// A generated table, kept as its parts so that operations can pick their
// arguments and match tables can be derived from it.
struct GenVariable {
  std::string name;  // "$$SORT" for the variable without a name
  std::vector<std::string> values;
  // When set, text() writes a CODES list in which each code is "c" plus the value text, so value
  // a10 gets code ca10.
  bool codes = false;
  bool time = false;  // the values are consecutive years with a TIMEVAL list
  // Index into values, or -1 for no ELIMINATION statement. It must be reset or moved when values
  // shrinks, since text() uses it as an index without a range check.
  int32_t elimination = -1;
  std::vector<int32_t> precision;  // per value, 0 for none
};

struct GenTable {
  std::vector<GenVariable> vars;
  // The number of leading variables that go to STUB; the rest go to HEADING. Both 0 and
  // vars.size() are valid and leave one of the two statements out.
  size_t stub = 1;
  int32_t decimals = 0;
  int32_t show_decimals = -1;  // -1: no SHOWDECIMALS statement
  std::string units = "units";
  // Tokens as they stand in the file, the symbols with their quotes, and the last variable running
  // fastest. There must be cell_count() of them to match the VALUES lists.
  std::vector<std::string> cells;
  std::vector<std::vector<int32_t>> notes;  // per note, one reference per variable (-1 "*")

  // The product of the value counts: variables with 3, 2 and 4 values give 24 cells.
  size_t cell_count() const {
    size_t n = 1;
    for (const auto& v : vars) n *= v.values.size();
    return n;
  }
  bool has_unit_variable() const {
    for (const auto& v : vars)
      if (v.name == "$$SORT") return true;
    return false;
  }

  // Writes the parts as a complete input file. It relies on precision holding one entry per value
  // and on each note holding one reference per variable, as both are indexed without checks.
  std::string text() const {
    std::vector<std::string> stub_names, heading_names;
    for (size_t i = 0; i < vars.size(); ++i) (i < stub ? stub_names : heading_names).push_back(quoted(vars[i].name));
    std::string s = "CHARSET=\"ANSI\";\nMATRIX=\"RT\";\nSUBJECT-AREA=\"Test\";\nSUBJECT-CODE=\"T\";\n"
                    "TITLE=\"Round trip\";\nCONTENTS=\"Round trip\";\nUNITS=" + quoted(units) + ";\n" +
                    "DECIMALS=" + std::to_string(decimals) + ";\n";
    if (show_decimals >= 0) s += "SHOWDECIMALS=" + std::to_string(show_decimals) + ";\n";
    // A statement with no names is left out instead of being written empty. As a table has at
    // least one variable, STUB or HEADING is always there.
    if (!stub_names.empty()) s += "STUB=" + joined(stub_names) + ";\n";
    if (!heading_names.empty()) s += "HEADING=" + joined(heading_names) + ";\n";
    for (const auto& v : vars) {
      std::vector<std::string> q;
      for (const auto& x : v.values) q.push_back(quoted(x));
      s += "VALUES(" + quoted(v.name) + ")=" + joined(q) + ";\n";
    }
    for (const auto& v : vars) {
      if (v.time) {
        std::vector<std::string> q;
        for (const auto& x : v.values) q.push_back(quoted(x));
        // For years 2001 and 2002 of v0 this gives TIMEVAL("v0")=TLIST(A1),"2001","2002"; so the
        // value texts double as the time list.
        s += "TIMEVAL(" + quoted(v.name) + ")=TLIST(A1)," + joined(q) + ";\n";
      }
      if (v.codes) {
        std::vector<std::string> q;
        for (const auto& x : v.values) q.push_back(quoted("c" + x));
        s += "CODES(" + quoted(v.name) + ")=" + joined(q) + ";\n";
      }
      if (v.elimination >= 0) s += "ELIMINATION(" + quoted(v.name) + ")=" + quoted(v.values[static_cast<size_t>(v.elimination)]) + ";\n";
      for (size_t k = 0; k < v.values.size(); ++k)
        if (v.precision[k] > 0)
          s += "PRECISION(" + quoted(v.name) + "," + quoted(v.values[k]) + ")=" + std::to_string(v.precision[k]) + ";\n";
    }
    // References become value texts here: with variables v0 and v1, the note {-1, 1} is written as
    // CELLNOTE("*","a11").
    for (size_t n = 0; n < notes.size(); ++n) {
      std::vector<std::string> refs;
      for (size_t i = 0; i < vars.size(); ++i)
        refs.push_back(quoted(notes[n][i] < 0 ? "*" : vars[i].values[static_cast<size_t>(notes[n][i])]));
      s += "CELLNOTE(" + joined(refs) + ")=\"Note " + std::to_string(n) + "\";\n";
    }
    return s + "DATA=\n" + joined(cells, " ") + ";\n";
  }
};

// About 70 in 100 cells are whole numbers below 100, 15 have one decimal whatever DECIMALS says,
// and 15 are one of four quoted symbols.
std::string random_cell(Rng& rng) {
  static const char* const kSymbols[] = {"\".\"", "\"..\"", "\"...\"", "\"-\""};
  const uint32_t kind = rng.below(100);
  if (kind < 70) return std::to_string(rng.below(100));
  if (kind < 85) return std::to_string(rng.below(1000)) + "." + std::to_string(rng.below(10));
  return kSymbols[rng.below(4)];
}

// Clears first, so it can run again on a copied table whose values have changed, as run_tabselweb
// does. Call it after the last change to vars, since the number of cells follows from them.
void fill_cells(GenTable& t, Rng& rng) {
  t.cells.clear();
  for (size_t c = 0; c < t.cell_count(); ++c) t.cells.push_back(random_cell(rng));
}

// Makes one to three named variables of one to four values and at times the one without a name, so
// a table has at most 4 * 4 * 4 * 2 = 128 cells. The order of steps matters: precision, notes and
// cells depend on the final list of variables.
GenTable random_table(Rng& rng) {
  GenTable t;
  const size_t named = 1 + rng.below(3);
  for (size_t i = 0; i < named; ++i) {
    GenVariable v;
    v.name = "v" + std::to_string(i);
    const size_t n = 1 + rng.below(4);
    // The test on i comes first, so v0 alone can be the time variable and the other variables use
    // up no draw here.
    v.time = i == 0 && rng.chance(30);
    for (size_t k = 0; k < n; ++k)
      v.values.push_back(v.time ? std::to_string(2001 + k) : "a" + std::to_string(i) + std::to_string(k));
    v.codes = rng.chance(30);
    t.vars.push_back(std::move(v));
  }
  // The variable without a name can land at any place, from first to last. Its precision list is
  // empty at this point and gets its size in the loop below.
  if (rng.chance(20)) t.vars.insert(t.vars.begin() + rng.below(static_cast<uint32_t>(named + 1)),
                                    GenVariable{"$$SORT", {"euro", "persons"}, false, false, -1, {}});
  t.stub = rng.below(static_cast<uint32_t>(t.vars.size() + 1));
  t.decimals = static_cast<int32_t>(rng.below(9));
  // At most DECIMALS and at most 6: DECIMALS 8 allows 0 to 6, DECIMALS 2 allows 0 to 2.
  if (rng.chance(50)) t.show_decimals = static_cast<int32_t>(rng.below(static_cast<uint32_t>(std::min(t.decimals, 6) + 1)));
  // Runs after the insertion above so that "$$SORT" gets its precision entries too. That variable
  // never gets an ELIMINATION value.
  for (auto& v : t.vars) {
    v.precision.assign(v.values.size(), 0);
    for (auto& p : v.precision)
      if (rng.chance(15)) p = static_cast<int32_t>(1 + rng.below(4));
    if (v.name != "$$SORT" && rng.chance(30)) v.elimination = static_cast<int32_t>(rng.below(static_cast<uint32_t>(v.values.size())));
  }
  const size_t notes = rng.chance(40) ? 1 + rng.below(2) : 0;
  for (size_t n = 0; n < notes; ++n) {
    // One reference per variable in the order of t.vars, which is why notes are drawn after the
    // insertion. Half of the references are -1, so a note may well be all "*".
    std::vector<int32_t> refs;
    for (const auto& v : t.vars)
      refs.push_back(rng.chance(50) ? -1 : static_cast<int32_t>(rng.below(static_cast<uint32_t>(v.values.size()))));
    t.notes.push_back(std::move(refs));
  }
  fill_cells(t, rng);
  return t;
}

// The folder, the input (written from `table`) and the output of one run.
struct OpRun {
  // The folder and the table are held by reference: both must outlive the run, as they do within
  // one pass of the seed loop.
  const dv::test::ScratchDir& dir;
  const GenTable& table;
  // Paths, not file contents.
  std::string in, out;
};

// 1-based positions, each chosen with the given chance.
std::string some_positions(Rng& rng, size_t n, uint32_t percent) {
  std::vector<std::string> p;
  for (size_t k = 1; k <= n; ++k)
    if (rng.chance(percent)) p.push_back(std::to_string(k));
  // When no position was drawn this is "", which reaches the operation as an empty choice and not
  // as an absent one. An operation may refuse it; the test then skips that seed.
  return joined(p);
}

std::string all_positions(size_t n) {
  std::vector<std::string> p;
  for (size_t k = 1; k <= n; ++k) p.push_back(std::to_string(k));
  return joined(p);
}

// A permutation of 1..n.
std::vector<std::string> shuffled_positions(Rng& rng, size_t n) {
  std::vector<std::string> p;
  for (size_t k = 1; k <= n; ++k) p.push_back(std::to_string(k));
  // Swaps from the back, each place with a random one at or before it. With n = 1 the loop does
  // not run and no number is drawn.
  for (size_t k = n; k > 1; --k) std::swap(p[k - 1], p[rng.below(static_cast<uint32_t>(k))]);
  return p;
}

// Selection strings of the 16 slots; absent beyond the table's variables.
struct Selections {
  std::vector<std::string> s = std::vector<std::string>(16);
  // Kept apart from the strings because an empty selection and an absent one differ: at() gives ""
  // for the first and a null pointer for the second.
  std::vector<bool> given = std::vector<bool>(16, false);
  // The pointer leads into s, so the Selections object must live, unchanged, until the operation
  // returns.
  const char* at(size_t i) const { return given[i] ? s[i].c_str() : nullptr; }
  void set(size_t i, std::string v) {
    s[i] = std::move(v);
    given[i] = true;
  }
};

int32_t run_selvalues(const OpRun& r, Rng& rng) {
  Selections sel;
  for (size_t i = 0; i < r.table.vars.size(); ++i) sel.set(i, some_positions(rng, r.table.vars[i].values.size(), 60));
  return selvalues(r.in.c_str(), r.out.c_str(), kTitleWords, sel.at(0), sel.at(1), sel.at(2), sel.at(3), sel.at(4),
                   sel.at(5), sel.at(6), sel.at(7), sel.at(8), sel.at(9), sel.at(10), sel.at(11), sel.at(12),
                   sel.at(13), sel.at(14), sel.at(15), static_cast<int32_t>(rng.below(2)), "",
                   static_cast<int32_t>(rng.below(2)));
}

int32_t run_aggvalues(const OpRun& r, Rng& rng) {
  const size_t k = rng.below(static_cast<uint32_t>(r.table.vars.size()));
  const GenVariable& v = r.table.vars[k];
  // Group g1 holds the first value of the chosen variable and g2 the last. With a single value
  // both groups hold that same value.
  std::string agg = "[Aggreg]\nValueset=set\nName=groups\n1=g1\n2=g2\n[Aggtext]\n1=First\n2=Second\n[g1]\n";
  agg += "1=" + v.values.front() + "\n[g2]\n1=" + v.values.back() + "\n";
  const std::string file = r.dir.write("groups.agg", agg);
  Selections sel;
  for (size_t i = 0; i < r.table.vars.size(); ++i) sel.set(i, all_positions(r.table.vars[i].values.size()));
  // Replaces the full list that the loop has just put in slot k, so it has to come after the loop.
  // The slot then reads "A;", the path of the file, and "1,2" for both groups or "2" for the
  // second alone.
  sel.set(k, "A;" + file + ";" + (rng.chance(50) ? "1,2" : "2"));
  return aggvalues(r.in.c_str(), r.out.c_str(), kTitleWords, "", sel.at(0), sel.at(1), sel.at(2), sel.at(3),
                   sel.at(4), sel.at(5), sel.at(6), sel.at(7), sel.at(8), sel.at(9), sel.at(10), sel.at(11),
                   sel.at(12), sel.at(13), sel.at(14), sel.at(15), 0, "", 0);
}

int32_t run_pivot(const OpRun& r, Rng& rng) {
  return pivot(r.in.c_str(), r.out.c_str(), static_cast<int32_t>(1 + rng.below(2)), kUnitName, kTitleWords);
}

int32_t run_variableorder(const OpRun& r, Rng& rng) {
  const std::vector<std::string> order = shuffled_positions(rng, r.table.vars.size());
  // Cuts the permutation in two: order 3,1,2 with split 1 gives stub "3" and heading "1,2". A
  // split at either end leaves one of the lists empty.
  const size_t split = rng.below(static_cast<uint32_t>(order.size() + 1));
  const std::string stub = joined({order.begin(), order.begin() + static_cast<std::ptrdiff_t>(split)});
  const std::string heading = joined({order.begin() + static_cast<std::ptrdiff_t>(split), order.end()});
  return variableorder(r.in.c_str(), r.out.c_str(), stub.c_str(), heading.c_str(), kUnitName, kTitleWords);
}

int32_t run_valueorder(const OpRun& r, Rng& rng) {
  const GenVariable& v = r.table.vars[rng.below(static_cast<uint32_t>(r.table.vars.size()))];
  const std::string order = joined(shuffled_positions(rng, v.values.size()));
  const std::string name = v.name == "$$SORT" ? kUnitName : v.name;
  return valueorder(r.in.c_str(), r.out.c_str(), order.c_str(), name.c_str(), kUnitName, kTitleWords);
}

// Fills the slot of one variable and leaves the others absent. Codes up to 14 get one or two
// positions; the higher ones get a list of any length, at times an empty one.
int32_t run_calcvalues(const OpRun& r, Rng& rng) {
  static const int32_t kCodes[] = {11, 12, 13, 14, 18, 21, 23, 33};
  const int32_t code = kCodes[rng.below(8)];
  const size_t k = rng.below(static_cast<uint32_t>(r.table.vars.size()));
  const size_t n = r.table.vars[k].values.size();
  Selections sel;
  if (code <= 14) {
    // Two operand values, or one and a constant.
    const std::vector<std::string> p = shuffled_positions(rng, n);
    // The two positions differ because they come from a permutation. The check n > 1 keeps p[1]
    // inside the list for a variable with one value.
    sel.set(k, n > 1 && rng.chance(70) ? p[0] + "," + p[1] : p[0]);
  } else {
    sel.set(k, rng.chance(30) ? all_positions(n) : some_positions(rng, n, 50));
  }
  static const char* const kConstants[] = {"2", "1.5", "0", "0.125"};
  return calcvalues(r.in.c_str(), r.out.c_str(), kTitleWords, code, rng.chance(50) ? "m" : "u", sel.at(0), sel.at(1),
                    sel.at(2), sel.at(3), sel.at(4), sel.at(5), sel.at(6), sel.at(7), sel.at(8), sel.at(9),
                    sel.at(10), sel.at(11), sel.at(12), sel.at(13), sel.at(14), sel.at(15), 1, "New#N", "",
                    kConstants[rng.below(4)]);
}

// The file calculation against a match table derived from the input: new
// cells, and for a link one variable with other (or some other) values.
int32_t run_tabselweb(const OpRun& r, Rng& rng) {
  static const int32_t kOptions[] = {41, 42, 43, 44, 61, 71};
  const int32_t option = kOptions[rng.below(6)];
  // Works on a copy, since the test prints the input table when a run fails.
  GenTable match = r.table;
  match.decimals = static_cast<int32_t>(rng.below(9));
  match.show_decimals = -1;
  if (option == 71 && rng.chance(50)) match.units = "other";
  if (option == 61) {
    GenVariable& v = match.vars[rng.below(static_cast<uint32_t>(match.vars.size()))];
    // Keeps 0 to all of the old values and adds one or two new ones, so the variable is never left
    // without values. With a00, a01, a02, keep 1 and two additions, the result is a00, n0, n1.
    const size_t keep = rng.below(static_cast<uint32_t>(v.values.size() + 1));
    v.values.resize(keep);
    for (size_t k = 0, add = 1 + rng.below(2); k < add; ++k) v.values.push_back("n" + std::to_string(k));
    // These resets keep the copy consistent: n0 is no year, and the ELIMINATION index, the
    // precision list and the note references were made for the old values.
    v.time = false;
    v.elimination = -1;
    v.precision.assign(v.values.size(), 0);
    match.notes.clear();
  }
  // Must follow the change of values, since the number of cells may have changed with them.
  fill_cells(match, rng);
  const std::string matchfile = r.dir.write("match.dv", match.text());
  const bool constant = option < 60 && rng.chance(30);
  const char* mode = rng.chance(50) ? "m" : "u";
  return tabselweb(r.in.c_str(), r.out.c_str(), constant ? 1 : 0, matchfile.c_str(), option, "", "Source", "M#m",
                   "T#t", "R#r", rng.chance(50) ? "2.5" : "0", mode);
}

// The table edits, each with arguments drawn from the seed.
int32_t run_savedvweb(const OpRun& r, Rng& rng) {
  static const char* const kKeys[] = {"0", "1", "2", "3", "4"};
  return savedvweb(r.in.c_str(), r.out.c_str(), kTitleWords, rng.chance(50) ? "A new description" : "ab",
                   rng.chance(50) ? "Other subject" : "", kKeys[rng.below(5)], rng.chance(30) ? "1" : "",
                   rng.chance(50) ? "1" : "0");
}

int32_t run_dvresave(const OpRun& r, Rng& rng) {
  return DvReSave(r.in.c_str(), r.out.c_str(), static_cast<int32_t>(rng.below(2)));
}

int32_t run_chgtxtcontdescr(const OpRun& r, Rng& rng) {
  return chgtxtcontdescr(r.in.c_str(), r.out.c_str(), "New text", kTitleWords,
                         static_cast<int32_t>(rng.below(3)));
}

int32_t run_chgtxtweb(const OpRun& r, Rng& rng) {
  std::vector<std::string> names;
  // Each variable keeps its field even when it gets no new name: three variables may give
  // "renamed0;;renamed2".
  for (size_t i = 0; i < r.table.vars.size(); ++i) names.push_back(rng.chance(50) ? "renamed" + std::to_string(i) : "");
  return chgtxtweb(r.in.c_str(), r.out.c_str(), joined(names, ";").c_str(), "New contents", "pieces", kTitleWords);
}

int32_t run_chgdecweb(const OpRun& r, Rng& rng) {
  // Draws 0 to 9, so it also asks for one decimal more than the generator's highest DECIMALS of 8.
  return chgdecweb(r.in.c_str(), r.out.c_str(), std::to_string(rng.below(10)).c_str());
}

int32_t run_vardeleteweb(const OpRun& r, Rng& rng) {
  const GenVariable& v = r.table.vars[rng.below(static_cast<uint32_t>(r.table.vars.size()))];
  const std::string name = v.name == "$$SORT" ? kUnitName : v.name;
  return vardeleteweb(r.in.c_str(), r.out.c_str(), some_positions(rng, v.values.size(), 60).c_str(), name.c_str(),
                      kUnitName, kTitleWords, static_cast<int32_t>(rng.below(2)), rng.chance(50) ? "summed" : "");
}

int32_t run_ctvaluesweb(const OpRun& r, Rng& rng) {
  std::string options;
  // One digit from 1 to 3 per variable, in table order and without separators, such as "312" for
  // three variables.
  for (size_t i = 0; i < r.table.vars.size(); ++i) options += static_cast<char>('1' + rng.below(3));
  char domain[dv::kDomainRoom] = "";
  return ctvaluesweb(r.in.c_str(), r.dir.path("").c_str(), r.out.c_str(), 0, "", options.c_str(), domain);
}

// The name also becomes the suffix of the test's name, so it must be unique and made of letters,
// digits and underscores, as googletest demands. PrintTo has to stay in the same namespace as this
// type for googletest to find it.
struct Operation {
  const char* name;
  int32_t (*run)(const OpRun&, Rng&);
};

const Operation kOperations[] = {
    {"selvalues", run_selvalues},   {"aggvalues", run_aggvalues},   {"pivot", run_pivot},
    {"variableorder", run_variableorder}, {"valueorder", run_valueorder}, {"calcvalues", run_calcvalues},
    {"tabselweb", run_tabselweb},   {"savedvweb", run_savedvweb},   {"DvReSave", run_dvresave},
    {"chgtxtcontdescr", run_chgtxtcontdescr}, {"chgtxtweb", run_chgtxtweb}, {"chgdecweb", run_chgdecweb},
    {"vardeleteweb", run_vardeleteweb}, {"ctvaluesweb", run_ctvaluesweb},
};

// Test output names an operation by its name.
void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }

constexpr uint32_t kSeeds = 200;

// metain and read_dv_data on the file at `path`: 0, or the first code that is not 0.
int32_t read_back(const std::string& path) {
  // The reader settings are shared by the whole program. Setting them back to their defaults keeps
  // an operation's changes from affecting this read.
  dv::reader_settings() = dv::ReaderSettings{};
  dv::InStream in;
  // A file that cannot be opened gives -1, so an operation that reports success without writing
  // its output fails the test.
  if (!in.open(path)) return -1;
  dv::Table t;
  const int32_t code = dv::metain(in, t);
  return code != 0 ? code : dv::read_dv_data(t, in);
}

class RoundTrip : public ::testing::TestWithParam<Operation> {};

TEST_P(RoundTrip, EveryWrittenTableReadsBack) {
  const Operation& op = GetParam();
  dv::test::ScratchDir dir("roundtrip");
  // Counts the runs that reported success. At the end at least 50 of the 200 must have done so,
  // which keeps an operation that refuses nearly everything from passing unnoticed.
  uint32_t written = 0;
  for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
    // A new generator per seed, with the table drawn first, gives each operation the same table
    // for the same seed. The operation's arguments continue the sequence.
    Rng rng(seed);
    const GenTable table = random_table(rng);
    const OpRun run{dir, table, dir.write("in.dv", table.text()), dir.path("out.dv")};
    // Checks the generator before the operation runs. A table that cannot be read stops the test
    // here, so that the operation is not blamed for it.
    ASSERT_EQ(read_back(run.in), 0) << "generated input of seed " << seed << ":\n" << table.text();
    // Removes the output of the previous seed; without this, a run that wrote nothing could pass
    // on the old file.
    std::filesystem::remove(run.out);
    dv::reader_settings() = dv::ReaderSettings{};
    const int32_t code = op.run(run, rng);
    // Codes from 1 up count as a refusal and skip the seed. A negative code is treated like 0, so
    // its output must read back as well.
    if (code >= 1) continue;
    ++written;
    // EXPECT lets the loop go on, so one run reports each failing seed together with its input and
    // output.
    EXPECT_EQ(read_back(run.out), 0) << op.name << ", seed " << seed << ", input:\n"
                                     << table.text() << "output:\n" << dir.read("out.dv");
  }
  // Most runs must write a table, or the property says little.
  EXPECT_GE(written, kSeeds / 4) << op.name;
}

// The names end in the operation, as in Operations/RoundTrip.EveryWrittenTableReadsBack/pivot, so
// a filter can pick a single operation.
INSTANTIATE_TEST_SUITE_P(Operations, RoundTrip, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& info) { return std::string(info.param.name); });

}  // namespace
