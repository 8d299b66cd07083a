// The machine's physical memory, for checks made before a large allocation:
// metadata that asks for more than the machine holds is refused up front
// instead of being overcommitted.
#pragma once

#include <cstdint>

namespace dv {

// Bytes of physical memory; 32 GiB when the system does not tell.
uint64_t physical_memory_bytes();

// True when a block of `bytes` would be larger than physical memory.
bool exceeds_physical_memory(uint64_t bytes);

}  // namespace dv
