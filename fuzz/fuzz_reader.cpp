// Fuzz target: arbitrary bytes as a DV file through metain and read_dv_data.
// Every input must end in a result code, without a crash, a hang or a read
// outside a buffer. An odd-sized input is read with a requested language, so
// the suffixed keyword scanner runs too.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dv::reader_settings() = dv::ReaderSettings{};
  if (size % 2 == 1) dv::reader_settings().requested_language = "sv";
  dv::InStream in;
  in.open_memory(std::string_view(reinterpret_cast<const char*>(data), size));
  dv::Table t;
  // Cell blocks beyond 65536 cells are refused by allocate_cells only
  // above physical memory; keep the fuzzer within its memory limit.
  if (dv::metain(in, t) == 0 && dv::compute_cell_count(t) <= (int64_t{1} << 16)) dv::read_dv_data(t, in);
  return 0;
}
