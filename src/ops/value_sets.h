// Value sets: classifications kept as profile files with the extension ".vs"
// in the classification directory. A value set file names the value set and
// its type letter ([Descr] Name, Type), the DOMAIN texts it serves ([Domain]
// 1, 2, ...), the aggregation files that group its values ([Aggreg] 1, 2, ...,
// relative to the classification directory) and its codes with their texts
// ([Valuecode] n, [Valuetext] n). When [Valuecode] 1000 is "****" the codes and
// texts continue in two companion files, the value set file's name with "c"
// appended (one code per line) and with "n" appended (one text per line).
//
// Values of a value set file are read as the profile reader gives them, cut to
// 59 characters; companion lines to 256 characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/table.h"

namespace dv {

// The folder that every value set service searches. Process-wide: set by
// aggvalues and by the table edits that exchange texts and codes, it stays set
// for later calls. Empty means the current folder.
std::string& classification_directory();

// An aggregation offered by a value set: the [Aggreg] Name of the aggregation
// file and the file's path.
struct ValueSetAggregation {
  std::string name;
  std::string path;
};

// One domain of one value set file.
struct ValueSetEntry {
  std::string name;  // [Descr] Name
  char type = ' ';   // first character of [Descr] Type
  std::string domain;
  std::string path;  // the value set file
  // One per [Aggreg] key whose aggregation file has an [Aggreg] Name, in key order.
  std::vector<ValueSetAggregation> aggregations;
};

// Lists the value sets of the classification directory: one entry per
// [Domain] key of every "*.vs" file, files in directory order (see
// platform/dirlist.h) and keys in key order. None when a file lacks [Descr]
// Name or [Descr] Type (or cannot be read), or the folder cannot be read.
std::optional<std::vector<ValueSetEntry>> varreg_struct();

// Fills the value codes of `v` from the first value set file, in directory
// order, one of whose domains equals v's DOMAIN after lower-casing both (A-Z
// and the bytes 192 to 223 are lowered). 1 on success; 0 when `v` has no
// DOMAIN, no file serves it, or filling fails (fill_valuetexts).
int32_t fetch_valuetext(Variable& v);

// For each value of `v`, in order, stores as its code the [Valuetext] entry of
// the [Valuecode] entry that equals the value's text. From the first value not
// found there on, when [Valuecode] 1000 is "****", the values are looked up in
// the companion files instead, read forward in step: lines are skipped until
// the code line equals the value's text, and the text line of the same number
// is stored. A value found nowhere, or companion files that end first, clear
// every code of `v` and give 0; success gives 1. `file` without "/" or "\" is
// a name in the classification directory, otherwise a path used as written.
int32_t fill_valuetexts(Variable& v, const std::string& file);

// Lower-cases a DOMAIN text for comparison: A-Z and the bytes 192 to 223
// (Windows-1252 capitals with accents) are moved up by 32.
std::string lower_domain(std::string_view s);

}  // namespace dv
