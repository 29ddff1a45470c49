#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>
#include <vector>

#include "rtc/mistra_base/aliases.h"

namespace mistra {

// File operations for callers that go on whatever happens. None throws.

struct FileEntry {
  fs::path path;
  uint64_t size = 0;
  std::chrono::system_clock::time_point modified;
};

// The regular files directly in the folder whose names end in `suffix`, in the order of the file system.
std::vector<FileEntry> ListFiles(const fs::path& folder, std::string_view suffix = {});
// Of those in its subfolders too.
uint64_t TotalFileSize(const fs::path& folder, std::string_view suffix = {});

bool PathExists(const fs::path& path);
// A file, or a folder if it is empty.
bool DeletePath(const fs::path& path);
void DeleteRecursively(const fs::path& path);
// Creates the folders above `to`.
bool MoveFile(const fs::path& from, const fs::path& to);

}  // namespace mistra
