#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/result.h"

namespace platform {

struct ZipSource {
  std::filesystem::path file;
  std::string name;  // Inside the archive. One that ends in "/" makes a folder entry.
};

// After a failure no archive is left.
Status CreateZip(const std::filesystem::path& archive, const std::vector<ZipSource>& sources);
// Every regular file below `folder`, named by its path from there.
Status ZipFolder(const std::filesystem::path& archive, const std::filesystem::path& folder);

// Returns the files written. An archive with an entry that would leave `folder`, or that holds more than
// `max_total_size` bytes, is refused before anything is written. So is one that holds a link.
Result<std::vector<std::filesystem::path>> ExtractZip(const std::filesystem::path& archive,
                                                      const std::filesystem::path& folder,
                                                      uint64_t max_total_size = uint64_t{4} << 30);

}  // namespace platform
