/*
 * Wraps the file system calls so that failures show as an empty list, a zero or false. ListFiles
 * and TotalFileSize share Collect and differ in the iterator they give it, which decides whether
 * subfolders are entered.
 */
#include "rtc/mistra_base/util/files.h"

#include "platform/base/file.h"

namespace mistra {
namespace {

template <class Iterator>
std::vector<FileEntry> Collect(const fs::path& folder, std::string_view suffix) {
  std::vector<FileEntry> files;
  std::error_code error;
  // An error while opening or moving on ends the walk, and what was found up to then is still
  // returned.
  for (Iterator it(folder, error); !error && it != Iterator(); it.increment(error)) {
    if (!it->path().native().ends_with(suffix)) continue;
    // Kept apart from the loop's error, so that an entry without a readable size, such as a file
    // just deleted, is merely skipped.
    std::error_code not_regular;
    const uint64_t size = it->file_size(not_regular);
    const auto modified = platform::FileModificationTime(it->path());
    if (!not_regular && modified) files.push_back({it->path(), size, *modified});
  }
  return files;
}

}  // namespace

std::vector<FileEntry> ListFiles(const fs::path& folder, std::string_view suffix) {
  return Collect<fs::directory_iterator>(folder, suffix);
}

uint64_t TotalFileSize(const fs::path& folder, std::string_view suffix) {
  uint64_t total = 0;
  for (const FileEntry& file : Collect<fs::recursive_directory_iterator>(folder, suffix)) total += file.size;
  return total;
}

bool PathExists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

bool DeletePath(const fs::path& path) {
  std::error_code ignored;
  return fs::remove(path, ignored);
}

void DeleteRecursively(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

bool MoveFile(const fs::path& from, const fs::path& to) {
  platform::CreateFolders(to.parent_path());
  std::error_code error;
  // On POSIX this replaces a file already at the target, and fails between two file systems.
  fs::rename(from, to, error);
  return !error;
}

}  // namespace mistra
