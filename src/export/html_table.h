// HTML pages: a table as one HTML page holding one HTML table: a title row,
// one header row per heading variable, the stub values as row headers with
// the cells (streamed from the data section), and all notes in a last row.
#pragma once

#include <cstdint>

extern "C" {
// Arguments of both:
//   infile, outfile   the DV file to read and the page to write
//   symbols           symbol list (texts of the seven dot symbols and "-", joined by ";");
//                     the table's own symbol texts replace all of it when it has any
//   rounding          1: a tie at the cell's decimals rounds away from zero (the table's ROUNDING wins)
//   marker_position   0: a data-note marker follows the cell, 1: precedes it, else replaces it
// Titles and value texts are written as HTML text ("&", "<", ">" and the
// double quote as entities); note texts keep their markup. A table without
// stub variables gets one empty stub column, so that every row has the
// title row's width.
// Return 0, 400 when the input cannot be opened or the output created, 410
// when the output cannot be written completely, 200 when memory runs out,
// or the DV reader's code.

// Plain table: every stub value on a row of its own, the cells on the rows
// of the last stub variable.
int32_t htmkonv(const char* infile, const char* outfile, const char* symbols, int32_t rounding,
                int32_t marker_position);

// Bordered table: one column per stub variable, an outer stub value spanning
// the rows of its inner values.
int32_t htmkonv2(const char* infile, const char* outfile, const char* symbols, int32_t rounding,
                 int32_t marker_position);
}
