// Variable blocks of XML query steps: a variable start tag, optionally how
// values are matched (by code or by text) and an aggregation name, then a
// value list, read into a selection string of comma-separated value positions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "batch/xml_run.h"
#include "model/table.h"

namespace dv {

// Positions found while reading a block's values (0: none).
struct BlockValues {
  int32_t first = 0;
  int32_t last = 0;
};

// The text between the quotes of name= in a variable start tag: from after
// the opening quote up to, not including, the token's last two characters.
std::string tag_name(const std::string& token, size_t prefix_len);

// The index of the variable named exactly `name`, or -1.
int32_t variable_named(const Table& t, const std::string& name);

// Reads a variable block from after its start tag to the end of its value
// list into the selection string `s`. `forms` allows "elimination", "*" and
// aggregation blocks. Stops with 715 for a value the variable lacks.
StepEnd read_value_list(XmlRun& run, const Variable& var, bool forms, std::string& s, BlockValues& bv);

// "from,from+1,...,to".
std::string positions(int32_t from, int32_t to);

}  // namespace dv
