/*
 * Asks statvfs about the folder's file system and turns its block counts into bytes.
 */
#include "platform/disk_space.h"

#include <sys/statvfs.h>

namespace dv {

std::optional<DiskSpace> disk_space(const std::string& folder) {
  struct statvfs s {};
  if (statvfs(folder.empty() ? "." : folder.c_str(), &s) != 0) return std::nullopt;
  // The counts are in f_frsize units; f_bsize stands in when that is 0.
  const uint64_t unit = s.f_frsize != 0 ? s.f_frsize : s.f_bsize;
  return DiskSpace{static_cast<uint64_t>(s.f_blocks) * unit, static_cast<uint64_t>(s.f_bavail) * unit};
}

}  // namespace dv
