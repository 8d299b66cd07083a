// Result codes of the table operations (the reader's and writer's codes pass
// through them unchanged).
#pragma once

#include <cstdint>

#include "platform/textio.h"  // kOutputWriteError: the output could not be written completely

namespace dv::ops_code {

inline constexpr int32_t kNoTable = 1;       // the operation gave no table (nothing chosen, or it failed)
inline constexpr int32_t kOutOfMemory = 200; // memory ran out outside the reader
inline constexpr int32_t kCannotOpen = 400;  // the input cannot be opened or the output cannot be created
inline constexpr int32_t kSameFile = 713;    // input and output name the same file

// Pivot, variable order, value order and calculation: the operation gave no
// table (memory ran out, or the request asks for something the operation
// cannot do, such as a calculation with three operands).
inline constexpr int32_t kNoResult = 200;

// The new value of a calculation: its text or code is empty or only blanks,
// contains a double quote, or is already a value (or the UNITS) it would stand beside.
inline constexpr int32_t kNewTextEmpty = 93;
inline constexpr int32_t kNewTextQuote = 94;
inline constexpr int32_t kNewTextExists = 95;

// An order list that does not name every variable (or every value) exactly
// once, or names a position outside them.
inline constexpr int32_t kBadOrderList = 97;
// valueorder: no variable has the given name.
inline constexpr int32_t kNoSuchVariable = 98;
// pivot: an alternative other than 1 and 2.
inline constexpr int32_t kBadAlternative = 99;

// tabselweb: a calculation against a match file on a table without UNITS,
// or a match file that cannot be read or does not fit the table.
inline constexpr int32_t kMatchDoesNotFit = 91;
// Table edits: a new variable name that is already a variable's name.
inline constexpr int32_t kNewNameExists = 96;
// ctvaluesweb: several value sets serve a DOMAIN; the caller chooses one and
// calls again.
inline constexpr int32_t kChooseValueSet = 99;
// savedvweb and DvReSave: the input or the output cannot be opened.
inline constexpr int32_t kResaveCannotOpen = 1;
// DvReSave's codes for a failed data write: memory ran out, any other
// failure (a fault of the input's data section keeps the reader's code).
inline constexpr int32_t kResaveOutOfMemory = 5;
inline constexpr int32_t kResaveWriteFailed = 6;

}  // namespace dv::ops_code
