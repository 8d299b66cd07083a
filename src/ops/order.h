// Value and variable order: valueorder puts the values of one variable into
// a new order, variableorder (the manual pivot) puts the variables into a new
// order and a new split between stub and heading; both move the cells with
// them and write a new DV file. Setting the new order of the variables is
// shared with pivot.
//
// Result codes (ops/result_codes.h): 0; 400 when the input cannot be opened
// or the output cannot be created; 713 for the same file; the reader's codes;
// 97 for an order list that does not name every value (variable) exactly once
// or names a position outside them; 98 (valueorder) when no variable has the
// given name; 200 when memory runs out or the order operation gives no table
// (the input is then not written in its old order).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/table.h"

namespace dv {

// Gives `t` (cells loaded) the variable order of the stub list followed by the
// heading list and makes the variable of the first heading entry the first
// heading variable (no heading list: no heading variables). A list entry is a
// variable's name; one equal to `unit_name` (without regard to case) stands
// for the variable without a name when the table has one. The order
// operation (code 31) runs only when the order differs from t's. Returns 0,
// 97 when the lists do not name every variable exactly once, or 200. The
// reordered cells are given out while t is written (Table::cell_source): t is
// for writing only afterwards.
int32_t set_new_order(Table& t, const std::vector<std::string>& stub_list,
                      const std::vector<std::string>& heading_list, const std::string& unit_name);

// The name under which a variable is entered in an order list.
std::string listed_name(const Variable& v, const std::string& unit_name);

}  // namespace dv

extern "C" {
// Puts the values of the variable `variable` (the variable without a name
// when `variable` is `unit_name`) into the order of `order_list`, 1-based
// positions joined by ",", and writes `outfile`.
int32_t valueorder(const char* infile, const char* outfile, const char* order_list, const char* variable,
                   const char* unit_name, const char* title_words);

// Makes the variables at the 1-based positions of `stub_order` the stub and
// those of `heading_order` the heading, in the order given, and writes
// `outfile`.
int32_t variableorder(const char* infile, const char* outfile, const char* stub_order, const char* heading_order,
                      const char* unit_name, const char* title_words);
}
