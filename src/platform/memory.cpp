/*
 * Multiplies the page count by the page size, both from sysconf, as a ceiling for byte counts.
 */
#include "platform/memory.h"

#include <unistd.h>

namespace dv {

uint64_t physical_memory_bytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  // Without usable figures 32 GiB is assumed.
  if (pages <= 0 || page_size <= 0) return uint64_t{1} << 35;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
}

bool exceeds_physical_memory(uint64_t bytes) { return bytes > physical_memory_bytes(); }

}  // namespace dv
