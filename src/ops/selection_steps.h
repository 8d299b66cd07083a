// The steps of selvalues that the other selecting operation, aggvalues,
// takes over unchanged: the DESCRIPTION rule, selection flags from the
// selection strings, the code 5 request built from the flags, and writing the
// selected table with its new title.
#pragma once

#include <cstdint>
#include <vector>

#include "model/table.h"
#include "ops/operation.h"

namespace dv {

// Selection flags: one per value of every variable, 1 for a chosen value.
using SelectionFlags = std::vector<std::vector<int32_t>>;

// Number of selection strings an operation takes (variables 1 to 16).
inline constexpr size_t kSelectionStrings = 16;

// Removes DESCRIPTION unless it serves as the title or is asked to be kept.
void drop_description(Table& t, int32_t keep_description);

// Flags the 1-based positions of each of the kSelectionStrings strings (null
// for none) in the variable of the same position; positions outside the
// variable's values are passed over.
SelectionFlags parse_selections(const Table& t, const char* const* selections);

// Code 5 request: the whole variable when all values are chosen, the chosen
// texts when some are, no item (elimination) when none are.
OperationRequest selection_request(const Table& t, const SelectionFlags& flags);

// Gives `selected` its title (width 72, `title_words`) and writes it to
// `outfile`, as every operation that writes a new DV file does (pivot, value
// and variable order and calculation pass secrecy 0): 0, 400 when the file cannot be created, a dsave code, or
// kOutputWriteError. A failed write leaves no output file behind.
int32_t write_selected_table(Table& selected, const char* outfile, const char* title_words, int32_t secrecy);

// Writes `t` to `outfile` as write_selected_table does, keeping its title.
// SHOWDECIMALS is first brought within DECIMALS and 6, and every PRECISION
// within 9, the bounds a DV file must keep to be read back.
int32_t write_table_file(Table& t, const char* outfile, int32_t secrecy);

}  // namespace dv
