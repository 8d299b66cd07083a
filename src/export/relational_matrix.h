// Tab-separated text files for other programs: the relational table (one
// line per row of the table, the stub labels in columns, then the cells),
// and the graph and matrix files (chosen by the output's extension).
#pragma once

#include <cstdint>

extern "C" {
// Arguments of both:
//   infile, outfile   the DV file to read and the file to write
//   decimal_point     a text beginning with "," gives decimal commas
//   text_delimiter    written around every heading label of a matrix file
//   iteration         utgraph: 0 writes a stub value's text only on the first row of
//                     its group, any other value on every row (RelTable: every row)
//   symbols           symbol list (texts of the seven dot symbols and "-", joined by ";")
//   rounding          1: a tie at the cell's decimals rounds away from zero (the table's ROUNDING wins)
//   marker_position   0: a data-note marker follows the cell, 1: precedes it, else replaces it
// Return 0, 400 when the input cannot be opened, the output cannot be created
// or (utgraph) the output name ends in none of "gra", "txt" and "mtx", 410
// when the output cannot be written completely, 200 when memory runs out,
// or the DV reader's code.

// Writes the relational table.
int32_t RelTable(const char* infile, const char* outfile, const char* decimal_point, const char* text_delimiter,
                 int32_t iteration, const char* symbols, int32_t rounding, int32_t marker_position);

// Writes a graph file (outfile ending in "gra") or a matrix file ("txt" or "mtx").
int32_t utgraph(const char* infile, const char* outfile, const char* decimal_point, const char* text_delimiter,
                int32_t iteration, const char* symbols, int32_t rounding, int32_t marker_position);
}
