// The time series file: one series per combination of stub values (and per
// time-scale group of TIMEVAL), each a two-line header and its values in
// exponent notation, five to a line. A series file in profile form can name
// the series.
#pragma once

#include <cstdint>

extern "C" {
// Writes the table in `infile` as time series to `outfile`. `oem` 1 converts
// the series names, MATRIX, CONTENTS and the names and value texts of the
// series' paths to the OEM code page. `series_file` (null or of one
// character: none) is the name of the series file, in the input's folder.
// `generated_names` 1 writes a series that the series file does not name
// under a name made of MATRIX and its number; 0 leaves it out.
// Returns 0, 400 when the input cannot be opened or the output created,
// 600 when the table has no TIMEVAL, 601 when it has more than one heading
// variable, 602 when it has none or it is not the time variable, 603 when a
// quarterly time text is shorter than five characters, 604 when TIMEVAL
// holds more than two time scales, 410 when the output cannot be written
// completely, 200 when memory runs out, or the DV reader's code.
int32_t arekonv(const char* infile, const char* outfile, int32_t oem, const char* series_file,
                int32_t generated_names);
}
