// What the table edits share: the checks of a new text, keeping the output
// readable, and writing the edited table from memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/table.h"

namespace dv {

// A new text must not be empty or made of blanks only (93) and must hold no
// double quote (94): the DV file keeps every text in double quotes.
// Returns 0 when `text` passes both.
int32_t check_new_text(std::string_view text);
// The double quote test alone: 0 or 94.
int32_t check_no_quote(std::string_view text);

// Longest single text (CONTENTS, SUBJECT-AREA, a variable name, a piece of
// a DESCRIPTION) the reader takes.
inline constexpr size_t kMaxStatementText = 256;
// `text` cut to kMaxStatementText characters.
std::string fit_statement_text(std::string_view text);
// `text` as the pieces of a DESCRIPTION, each at most kMaxStatementText characters.
TextList as_text_pieces(std::string_view text);

// Lowers SHOWDECIMALS to what the reader accepts on reading the table back:
// at most DECIMALS and at most 6. A table whose SHOWDECIMALS was left out
// takes DECIMALS on reading, which may be above 6.
void keep_show_decimals_readable(Table& t);

// Writes an edited table whose cells are in memory to `outfile`: metadata,
// then the data section with the largest precision as decimals, the product
// of the stub variables' value counts per line and no KEYS. With
// `title_words` the TITLE is rebuilt first (width 72). Returns 0, 400 when the
// output cannot be created, a dsave code or kOutputWriteError; a failed write
// leaves no file.
int32_t write_edited_table(Table& t, const char* outfile, const char* title_words);

}  // namespace dv
