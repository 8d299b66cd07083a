// File calculation: the main table M combined with a match table T of the
// same variables, or with a constant. Cell by cell arithmetic (codes 41 to
// 44, the calculation codes 11 to 14 run on a combined table), the overlay of
// the two tables as two values of a new variable (71), and the link of the
// two tables along the one variable whose values differ (61).
//
// Both tables' cells are loaded (ensure_cells) before the work starts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/table.h"
#include "ops/operation.h"

namespace dv {

// Operation codes of the file calculation.
inline constexpr int32_t kOpFileAdd = 41;       // M plus T (or plus the constant)
inline constexpr int32_t kOpFileSubtract = 42;
inline constexpr int32_t kOpFileMultiply = 43;
inline constexpr int32_t kOpFileDivide = 44;
inline constexpr int32_t kOpLink = 61;          // compared with '=' (61)
inline constexpr int32_t kOpOverlay = 71;       // compared with 'G' (71)

// Structure comparison codes of M against T.
namespace fit {
inline constexpr int32_t kSame = 0;                   // 'G': same variable and value orders
inline constexpr int32_t kVariableOrder = 1;          // 'G': the variable order differs
inline constexpr int32_t kValueOrder = 2;             // 'G': a value order differs
inline constexpr int32_t kBothOrders = 3;             // 'G': both differ
inline constexpr int32_t kDisjoint = 10;              // '=': one variable differs, no value text in common;
                                                      // +1 variable order, +2 value order differs
inline constexpr int32_t kSameValueSets = 21;         // '=': every variable has the same value set
inline constexpr int32_t kPartialOverlap = 31;        // '=': one variable differs, its value sets overlap
inline constexpr int32_t kMainInMatch = 32;           // '=': one variable differs, M's values all in T's
inline constexpr int32_t kVariableCount = 90;         // different numbers of variables
inline constexpr int32_t kNoNamesake = 91;            // a variable of M has no namesake in T
inline constexpr int32_t kSeveralDiffer = 93;         // more than one variable has other values in T
inline constexpr int32_t kValuesDiffer = 99;          // 'G': a variable has other values in T
// Codes up to this one let a link or an overlay go ahead.
inline constexpr int32_t kLastFitting = 89;
}  // namespace fit

// The outcome of the comparison, with what the merge needs besides the code.
struct Structure {
  int32_t code = 0;
  std::vector<int32_t> t_of;  // for each variable of M, the variable of T of the same name
  int32_t differing = -1;     // the variable of M whose value set differs from T's, or -1
};

// Compares M with T under `mode`: '=' for a link, 'G' (or any other
// character) for an overlay or arithmetic. Value sets are compared by value
// text; a variable without a name matches only one without a name.
Structure compare_tables(const Table& m, const Table& t, char mode);
inline int32_t compare_structure(const Table& m, const Table& t, char mode) { return compare_tables(m, t, mode).code; }

// Unit case of the two tables (T null: a calculation with a constant):
// 1 no unit variable in either and the same UNITS, 2 other UNITS, 3 a unit
// variable in both, 4 constant and no unit variable in M, 5 constant and a
// unit variable in M, 6 a unit variable in one table only (not handled).
int32_t unit_case(const Table& m, const Table* t);

// Codes 41 to 44: M combined cell by cell with T or, when T is null, with the
// request's constant. Mode 'm' keeps M's and T's cells as two values of a new
// variable (the request's first item names it and lists the value texts:
// M's, T's when there is a match table, then the computed one); any other
// mode leaves M's variables with the computed cells, UNITS becoming the
// request's new text. Null when T does not fit ('G' comparison above 3), in
// unit case 6, or when the request lacks what its mode needs.
std::unique_ptr<Table> file_arithmetic(Table& m, Table* t, const OperationRequest& r);

// Codes 61 and 71 ("sammans"): an overlay for the comparison codes 0 to 3
// (the request's first item names the new variable and its two values), a
// link for 10 to 13, 21, 31 and 32; null for any other code and in the unit
// cases an overlay does not handle.
std::unique_ptr<Table> sammans(Table& m, Table& t, const OperationRequest& r);

// A copy of T with M's variable order, M's stub and heading split and, for
// every variable but M's variable `keep_own` (-1: none), M's value order; the
// cells, metadata and cell notes moved along. Every variable of M needs its
// namesake t_of[i] in T with the same value texts.
std::unique_ptr<Table> rearranged_like(Table& t, const Table& m, const std::vector<int32_t>& t_of, int32_t keep_own);

}  // namespace dv
