// Hierarchy levels of the web page fragment's hierarchical variable.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "export/asp_page.h"

namespace {

// A variable of `count` values with HIERARCHIES links "parent:child" ("child"
// alone for a link without parent).
dv::Variable hierarchical(const std::string& name, int count, const std::vector<std::string>& links) {
  dv::Variable v;
  v.name = name;
  for (int i = 0; i < count; ++i) {
    dv::Value val;
    val.text = "v";
    val.text += std::to_string(i);
    v.values.push_back(val);
  }
  // The count is stored apart from the vector, so both are filled from the same number here and
  // must stay equal.
  v.value_count = count;
  for (const std::string& l : links) {
    const size_t colon = l.find(':');
    dv::HierarchyLink link;
    // Without a colon the parent stays unset and the whole text is the child: "START:Total" links
    // Total to START, while "B" is a child with no parent at all.
    if (colon != std::string::npos) link.parent = l.substr(0, colon);
    link.child = colon == std::string::npos ? l : l.substr(colon + 1);
    v.hierarchy.push_back(link);
  }
  // Set even when the list of links is empty, which lets a test build a variable that is flagged
  // but has no hierarchy.
  v.has_hierarchy = 1;
  return v;
}

// A value's level is its parent's level plus one, where the parent is a child met earlier in the
// list. In the first case Total gets 1, North 2 and Oslo 3; South names Total again and so returns
// to 2. A level of 0 marks a value whose place can't be found: unknown parent, no parent, or no
// link left for it. With just two values the parents are not consulted, so the unknown "Other"
// still gives 2.
TEST(HierarchyLevels, FromTheLinksParents) {
  struct Case {
    const char* what;
    int values;
    std::vector<std::string> links;
    std::vector<int32_t> levels;
  };
  const Case cases[] = {
      {"child of the value before, back to an earlier parent's level", 4,
       {"START:Total", "Total:North", "North:Oslo", "Total:South"}, {1, 2, 3, 2}},
      {"siblings keep the level", 4, {"START:All", "All:A", "All:B", "All:C"}, {1, 2, 2, 2}},
      {"a parent seen nowhere before", 4, {"START:All", "All:A", "A:A1", "X:Y"}, {1, 2, 3, 0}},
      {"a link without parent", 3, {"START:All", "All:A", "B"}, {1, 2, 0}},
      {"the list ends before the values", 4, {"START:All", "All:A", "A:A1"}, {1, 2, 3, 0}},
      {"two values: their positions", 2, {"START:All", "Other:A"}, {1, 2}},
  };
  for (const Case& c : cases) {
    dv::Table t;
    t.variables.push_back(hierarchical("region", c.values, c.links));
    t.first_heading = 1;
    const dv::HierarchyLevels h = dv::hierarchy_levels(t);
    // Positions count from 1, which leaves 0 free to mean that no variable is hierarchical.
    EXPECT_EQ(h.position, 1) << c.what;
    EXPECT_EQ(h.levels, c.levels) << c.what;
  }
}

// Both a and b have links, so position 2 with three levels can come only from b.
TEST(HierarchyLevels, TheLastHierarchicalVariableCounts) {
  dv::Table t;
  t.variables.push_back(hierarchical("a", 2, {"START:x", "x:y"}));
  t.variables.push_back(hierarchical("b", 3, {"START:p", "p:q", "p:r"}));
  dv::Variable flat = hierarchical("c", 2, {});
  t.variables.push_back(flat);  // flagged but without links: not hierarchical
  const dv::HierarchyLevels h = dv::hierarchy_levels(t);
  EXPECT_EQ(h.position, 2);
  EXPECT_EQ(h.levels, (std::vector<int32_t>{1, 2, 2}));

  // With the flagged but linkless variable alone, the result is position 0 and no levels.
  dv::Table none;
  none.variables.push_back(flat);
  EXPECT_EQ(dv::hierarchy_levels(none).position, 0);
  EXPECT_TRUE(dv::hierarchy_levels(none).levels.empty());
}

}  // namespace
