/*
 * Turns a table by a quarter: a variable changes sides in each direction, and the result goes to a
 * new file. The new order is worked out on names, from the metadata alone; set_new_order then
 * checks the lists, moves the loaded cells and sets the split between stub and heading.
 */
#include "ops/pivot.h"

#include <string>
#include <vector>

#include "model/table.h"
#include "ops/derived_table.h"
#include "ops/order.h"
#include "ops/result_codes.h"
#include "ops/selection_steps.h"
#include "platform/textio.h"

namespace dv {

namespace {

inline constexpr int32_t kStubToHeading = 1;  // S1 goes to the heading, Hn to the stub
inline constexpr int32_t kHeadingToStub = 2;  // H1 goes to the stub, Sm to the heading

struct OrderLists {
  std::vector<std::string> stub, heading;
};

// The new stub and heading lists of the quarter turn.
OrderLists quarter_turn(const Table& t, int32_t alternative, const std::string& unit_name) {
  std::vector<std::string> s, h;
  const int32_t m = stub_count(t);
  for (int32_t i = 0; i < static_cast<int32_t>(t.variables.size()); ++i)
    (i < m ? s : h).push_back(listed_name(t.variables[static_cast<size_t>(i)], unit_name));
  OrderLists l;
  // Stub A, B, C and heading X, Y become stub B, C, Y and heading A, X. The tests for empty keep
  // the iterators in range when a side has no variables.
  if (alternative == kStubToHeading) {
    l.stub.assign(s.begin() + (s.empty() ? 0 : 1), s.end());
    if (!h.empty()) l.stub.push_back(h.back());
    if (!s.empty()) l.heading.push_back(s.front());
    l.heading.insert(l.heading.end(), h.begin(), h.end() - (h.empty() ? 0 : 1));
  } else {
    // The same table becomes stub X, A, B and heading Y, C. Where both sides have variables, this
    // undoes the other alternative.
    if (!h.empty()) l.stub.push_back(h.front());
    l.stub.insert(l.stub.end(), s.begin(), s.end() - (s.empty() ? 0 : 1));
    l.heading.assign(h.begin() + (h.empty() ? 0 : 1), h.end());
    if (!s.empty()) l.heading.push_back(s.back());
  }
  return l;
}

int32_t run_pivot(const char* infile, const char* outfile, int32_t alternative, const char* unit_name,
                  const char* title_words) {
  // Tested before a file is opened, and needed by quarter_turn, which treats every value other
  // than 1 as 2.
  if (alternative != kStubToHeading && alternative != kHeadingToStub) return ops_code::kBadAlternative;
  InStream in;
  Table t;
  if (int32_t rc = open_table(infile, outfile, in, t); rc != 0) return rc;
  const std::string unit = unit_name ? unit_name : "";
  const OrderLists lists = quarter_turn(t, alternative, unit);

  if (int32_t rc = load_table_cells(t, in); rc != 0) return rc;
  in.close();
  if (int32_t rc = set_new_order(t, lists.stub, lists.heading, unit); rc != 0) return rc;
  return write_selected_table(t, outfile, title_words, 0);
}

}  // namespace

}  // namespace dv

extern "C" int32_t pivot(const char* infile, const char* outfile, int32_t alternative, const char* unit_name,
                         const char* title_words) {
  try {
    return dv::run_pivot(infile, outfile, alternative, unit_name, title_words);
  } catch (...) {
    // Only allocations throw here.
    return dv::ops_code::kOutOfMemory;
  }
}
