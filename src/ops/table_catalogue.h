// The table catalogue: the DV files of a folder with their titles, kept in a
// process-wide list for the dialog that offers tables to combine with the
// current one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dv {

struct CatalogueEntry {
  std::string title;  // TITLE, or DESCRIPTION when it comes first; pieces joined
  std::string file;   // file name within the folder
};

// Results of read_table_catalogue besides a tokenizer code of a CHARSET
// statement that cannot be read.
inline constexpr int32_t kCatalogueRead = 1;
inline constexpr int32_t kCatalogueNoFiles = 400;    // no "*.dv" file in the folder
inline constexpr int32_t kCatalogueBadCharset = 163;  // a CHARSET neither ANSI nor OEM, or unreadable

// Appends an entry for every "*.dv" file of `dir` (in directory order,
// platform/dirlist.h) that has a TITLE or DESCRIPTION before "DATA=". A file
// that cannot be opened is reported through the host's message box and
// passed over. Returns kCatalogueRead, kCatalogueNoFiles, or for a CHARSET
// that cannot be read kCatalogueBadCharset or the tokenizer's code (the
// entries of the files before it stay).
int32_t read_table_catalogue(const std::string& dir);

// The entries read so far.
const std::vector<CatalogueEntry>& table_catalogue();

// Releases every entry.
void free_table_catalogue();

}  // namespace dv
