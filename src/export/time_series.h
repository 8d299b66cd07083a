// The time series file: one series per combination of stub values (and per
// time-scale group of TIMEVAL), each a two-line header and its values in
// exponent notation, five to a line. A series file in profile form can name
// the series.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/table.h"
#include "platform/textio.h"

namespace dv {

// A run of TIMEVAL entries of one scale, with the period texts of its first
// and last entry ("A1": the year and "01"; "Q1": the year, "0" and the
// quarter; other scales: the time text).
struct TimeGroup {
  std::string scale;
  int64_t entries = 0;
  std::string first, last;
};

// The time-scale groups of the table's TIMEVAL: 0, 603 for a quarterly time
// text shorter than five characters, 604 for a third group.
int32_t time_scale_groups(const Table& t, std::vector<TimeGroup>& groups);

// One section of a series file (series1, series2, ...).
struct SeriesEntry {
  std::string dvfile;
  std::optional<std::string> selection;  // absent when the section has no TSDSelection
  std::optional<std::string> name;       // absent when the section has no SeriesName
};

// The sections of the series file at `path`, up to the first without dvfile
// (or with dvfile "MISSING").
std::vector<SeriesEntry> read_series_file(const std::string& path);

struct SeriesSettings {
  bool oem = false;
  std::string file_name;  // the input's file name, which a section's dvfile names
  std::optional<std::vector<SeriesEntry>> series;  // present when names are looked up
  bool generated_names = true;
};

// Writes the series of table `t` (checked, with its groups) with the cells
// streamed from `data`, standing after "DATA=". Returns kOk, or the fault of
// the data section (it must hold exactly the table's cells).
int32_t write_time_series(const Table& t, const std::vector<TimeGroup>& groups, InStream& data, OutStream& out,
                          const SeriesSettings& settings);

}  // namespace dv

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
