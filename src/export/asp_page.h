// HTML fragments for web pages: a table as one HTML table with CSS classes
// for the title, heading, stub and data cells, followed by the notes, either
// in a footnote row of the table or as a section of captioned span elements
// whose captions the including page resolves in its own language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/table.h"

namespace dv {

// Hierarchy levels of a table's hierarchical variable: the last variable of
// the chain with a HIERARCHIES list. Its links pair with its values in order;
// value 1 is at level 1, value 2 at level 2, and a later value one level
// below the value before it when its parent is that value, at the same
// level when both have the same parent, else at the level of the first
// earlier value with its parent (0 when there is none, and for values the
// list does not reach).
struct HierarchyLevels {
  int32_t position = 0;  // 1-based position of the variable in the chain, 0: none
  std::vector<int32_t> levels;  // one per value of the variable
};
HierarchyLevels hierarchy_levels(const Table& t);

}  // namespace dv

extern "C" {
// Writes the table in `infile` as an HTML fragment to `outfile`.
//   stub_type          1: one stub column, outer stub values as group rows; else one column per
//                      stub variable, outer values spanning the rows of their inner values
//   symbols            symbol list (texts of the seven dot symbols and "-", joined by ";"); the
//                      table's own text of a symbol replaces its field
//   decimal_point      a text beginning with "," gives decimal commas
//   thousand           separator between thousands: 1 blank, 2 ".", 3 ",", else none
//   double_column      not used
//   complete_info      0 no notes; 1 notes; 2 also second-level notes; 3 to 8 also the metadata
//                      items; 9 the notes as captioned spans after the table
//   no_zero            0 every row; else only rows with a cell that counts: a number other
//                      than 0, a 0 (no_zero 3), "-" (1 or 3), a dot symbol (below 3)
//   language           when not empty, the language whose texts are read
//   interface_language its leading number is the page's language index (complete info 9)
//   uppercase          beginning with "1": every value label begins with a capital
//   rounding           1: a tie at the cell's decimals rounds away from zero (the table's ROUNDING wins)
//   marker_place       0: a data-note marker follows the number, 1: precedes it, else replaces it
// Titles, names and value texts are written as HTML text; note texts keep
// their markup. A table without stub variables has one (empty) stub column
// whatever the stub type.
// Returns 0, 400 when the input cannot be opened or the output created, 410
// when the output cannot be written completely, 200 when memory runs out,
// or the DV reader's code (nothing is written then).
int32_t AspConv(const char* infile, const char* outfile, int32_t stub_type, const char* symbols,
                const char* decimal_point, int32_t thousand, int32_t double_column, int32_t complete_info,
                int32_t no_zero, const char* language, const char* interface_language, const char* uppercase,
                int32_t rounding, int32_t marker_place);
}
