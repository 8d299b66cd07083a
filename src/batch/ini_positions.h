// Value positions of an INI query that name nothing.
//
// A [VarK] section chooses values of the K-th variable by their 1-based
// positions (Value1, Value2, ..., each one position or several joined by
// ","). A position beyond the variable's values, or one that is not a
// number, is passed over by the selection, the aggregation and the
// calculation alike, so a typo silently drops a value or eliminates a
// variable. These checks find such positions so that the driver can say so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/ini_query.h"
#include "batch/registry.h"
#include "model/table.h"
#include "platform/profile.h"

namespace dv {

// What positions choose among: the values of a variable, or the groups of
// its aggregation file.
struct Choices {
  std::string what;  // `the variable "sex"`
  int32_t count = 0;
  const char* noun = "value";
};

// How the function reads the [VarK] sections.
struct PositionRules {
  int32_t no_of_var = 0;
  // The time option in force (0 to 3; 0 when the table has no time
  // variable) and the 1-based position of the time variable. Options 1 and 2
  // use the time variable's keys only as a count, option 3 reads Value1 alone.
  int32_t time_option = 0;
  int32_t time_position = 0;
  // aggvalues: a selection string that begins with "A" names an aggregation
  // file, and its positions choose among the file's groups.
  bool aggregates = false;
};

// One text per passed-over position, in section and key order, each of the
// form `[Var2] Value5=9: the variable "sex" has 2 values; the position is
// passed over`. Variables beyond the table's, or beyond the 16 passed to a
// function, are not checked; nor is an aggregated variable whose aggregation
// file cannot be read (the function itself reports that).
std::vector<std::string> passed_over_positions(const ProfileFile& q, const Table& t, const PositionRules& rules);

// Warns on standard error, naming the query file, of every position that
// passed_over_positions finds for the function `fn` with the time option in
// force and the input's time variable. An input that cannot be read is left
// for the function to report.
void warn_passed_over_positions(const IniQuery& run, const FunctionEntry& fn, int32_t time_option,
                                const TimeVariable& tv);

// Adds a text for every position in `positions` (joined by ",") that names
// none of the choices: `label`, then `: the variable "sex" has 2 values; the
// position is passed over` (the position named when the list holds several,
// or always with `name_each`), or `: "men" is not a position (...); it is
// passed over` for one that is not a number.
void check_positions(const std::string& label, std::string_view positions, const Choices& c, bool name_each,
                     std::vector<std::string>& out);

// The wording shared with the XML form: `the variable "sex" has 2 values`
// for `what` = `the variable "sex"`, `count` = 2 and `noun` = "value".
std::string count_text(const std::string& what, int32_t count, const char* noun);

// `the variable "sex"`, or `the variable without a name`.
std::string variable_text(const Variable& v);

// True when `item` reads as a number (blanks, a sign, then a digit), as the
// selection reads positions.
bool reads_as_number(std::string_view item);

}  // namespace dv
