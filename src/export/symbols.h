// Texts printed for the data symbols: the seven dot symbols and the nil
// symbol "-", from the table's DATASYMBOL keywords or the caller's symbol
// list (fields joined by ";").
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/table.h"

namespace dv {

// Texts of the symbols ".", "..", ... "......." and "-", in this order.
using SymbolTexts = std::array<std::string, 8>;

// Field k (1..8) of a symbol list: the text between the (k-1)-th and the
// k-th ";" (the last field runs to the end); "0" when the list has no field k.
std::string symbol_list_field(std::string_view list, int k);

// Field by field: text k is the table's own symbol text when it has one,
// else field k of the list.
SymbolTexts symbol_texts_by_field(const Table& t, std::string_view list);

// Whole list: when the table has any symbol text, all eight come from the
// table (each missing one its default symbol); otherwise all eight are the
// fields of the list.
SymbolTexts symbol_texts_whole_list(const Table& t, std::string_view list);

// True when the table gives a text for any of the eight symbols.
bool table_has_symbol_texts(const Table& t);

// The symbol list of the whole-list rule for a table with symbol texts: the
// table's text (or the symbol itself) of each symbol, each followed by ";".
std::string table_symbol_list(const Table& t);

// Index 0..7 into SymbolTexts of a cell that holds a symbol code: the dot
// symbol whose range holds `x` ("." to "......"), 7 ("-") for the nil code
// exactly, and 6 (".......") for every other symbol value.
int symbol_index(double x);

// Text of a quoted data token as written ("\".\"" ... "\"-\"" with their
// double quotes): the matching field of the symbol list; any other quoted
// token gives "0".
std::string quoted_token_text(std::string_view token, std::string_view list);

}  // namespace dv
