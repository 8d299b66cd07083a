// Size and free space of the file system that holds a folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dv {

struct DiskSpace {
  uint64_t total_bytes = 0;
  uint64_t free_bytes = 0;  // available to this process's user
};

// The space of the file system holding `folder` (an empty text: the current
// folder); none when the folder cannot be examined.
std::optional<DiskSpace> disk_space(const std::string& folder);

}  // namespace dv
