// The functions that only the conversion library carries: the dBase export
// with a chosen number for data symbols, the survey files, the host's re-save
// of a table and the disk space query. The library's other exports are the
// exporters and the re-save of their own subsystems, linked in unchanged.
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "export/dbase.h"
#include "export/export_codes.h"
#include "libs/survey_files.h"
#include "model/table.h"
#include "ops/result_codes.h"
#include "ops/table_edits.h"
#include "platform/disk_space.h"

namespace {

// The 8-byte floating-point number whose low and high 32-bit halves are given.
double number_from_halves(int32_t low, int32_t high) {
  const uint64_t bits = (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
  double v = 0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

extern "C" {

int32_t dbakonv2005(const char* infile, const char* outfile, const char* unit_name, int32_t, dv::Table* table,
                    int32_t symbol_low, int32_t symbol_high) {
  return dv::dbase_per_cell_with_symbol_value(infile, outfile, unit_name, table,
                                              number_from_halves(symbol_low, symbol_high));
}

int32_t nsdkonv(const char* infile, const char* outfile, const char* default_name, dv::Table* table) {
  try {
    return dv::write_survey_files(infile, outfile, default_name, table);
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}

int32_t savedv(const char* infile, const char* outfile, void*, const char*, const char* description,
               const char* subject, int32_t replace_subject, int32_t note_ansi, int32_t keys_mode,
               int32_t copy_flag) {
  try {
    return dv::run_savedv(infile, outfile, description, subject, replace_subject, note_ansi, keys_mode, copy_flag);
  } catch (...) {
    return dv::ops_code::kOutOfMemory;
  }
}

// The size (which 1) or the free bytes (any other) of the file system of the
// current folder; a figure above what 32 bits hold is given as 4294967295, 0
// when the folder cannot be examined.
uint32_t SpaceSpec(int32_t which) {
  const std::optional<dv::DiskSpace> space = dv::disk_space("");
  if (!space) return 0;
  const uint64_t bytes = which == 1 ? space->total_bytes : space->free_bytes;
  return bytes > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                     : static_cast<uint32_t>(bytes);
}

}  // extern "C"
