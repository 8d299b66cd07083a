// The text report: a paginated plain-text form of a table for printing,
// with page numbers, the title, column headings, indented row labels, the
// cells and, on request, a notes section.
#pragma once

#include <cstdint>

extern "C" {
// Writes the table in `infile` as a text report to `outfile`.
//   row_length    line length including the margin; equal to the margin: one continuous page
//   page_length   lines per page
//   margin        blanks at the start of every line (at most 30)
//   oem           1: texts in the OEM code page
//   decimal_point a text beginning with "," gives decimal commas
//   symbols       symbol list (texts of the seven dot symbols and "-", joined by ";")
//   double_column 1: every stub value as code, three blanks and text; 2: only stub
//                 variables with DOUBLECOLUMN=YES
//   complete_info 0 no notes; 1 notes; 2 also second-level notes; 3 also the notes block
//   label_file    captions of the notes block ("*": defaults)
//   rounding      1: a tie at the cell's decimals rounds away from zero (the table's ROUNDING wins)
//   marker_place  0: a data-note marker follows the number; 1: it precedes it; else it replaces it
//   thousand      separator between thousands: 1 blank, 2 ".", 3 ",", else none
// Returns 0, 2 when a file cannot be opened or created, 7 when a page cannot
// hold its header, title, headings and a row, 410 when the output cannot be
// written completely, 200 when memory runs out, or the DV reader's code.
int32_t TextConv(const char* infile, const char* outfile, int32_t row_length, int32_t page_length, int32_t margin,
                 int32_t oem, const char* decimal_point, const char* symbols, int32_t double_column,
                 int32_t complete_info, const char* label_file, int32_t rounding, int32_t marker_place,
                 int32_t thousand);
}
