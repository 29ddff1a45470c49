/*
 * Names the day's log file and keeps the directory small. A file is full at 10 MiB and is followed
 * by one with the next index; cleaning goes by age, after 10 days, and by total size, from 200
 * MiB.
 */
#include "rtc/mistra_base/log/log_directory.h"

#include <algorithm>
#include <charconv>

#include "platform/task/clock.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/util/files.h"
#include "rtc/mistra_base/util/time_format.h"

namespace mistra {
namespace {

constexpr uint64_t kFullFileSize = 10 << 20;
constexpr uint64_t kDirectoryLimit = 200 << 20;
constexpr uint64_t kFreedByOneTrim = kDirectoryLimit / 3;
constexpr std::chrono::days kRetention{10};

int64_t IndexOf(std::string_view stem, std::string_view prefix) {
  int index = 0;
  // For prefix "P", the stem "P" gives 0 and "P_03" gives 3; an ending that is no number leaves 0.
  if (stem != prefix) std::from_chars(stem.data() + stem.rfind('_') + 1, stem.data() + stem.size(), index);
  return index;
}

}  // namespace

bool IsLogFileFull(const fs::path& file) {
  std::error_code error;
  const uint64_t size = fs::file_size(file, error);
  return !error && size >= kFullFileSize;
}

fs::path ChooseLogFile(const fs::path& directory, bool compressed) {
  const std::string prefix =
      Format("Mistra_{}_{}", compressed ? 'C' : 'R', TimeFormat::Format(task::WallNowMs(), "yyyyMMdd"));
  // Below 0 so that the unnumbered file, index 0, is noticed. If the highest index is 3 and that
  // file is full, the name ends in "_04"; with no file yet it has no number.
  int64_t index = -1;
  bool full = false;
  for (const FileEntry& file : ListFiles(directory, kLogFileSuffix)) {
    const std::string stem = file.path.stem();
    if (stem.find(prefix) == stem.npos || IndexOf(stem, prefix) <= index) continue;
    index = IndexOf(stem, prefix);
    full = file.size >= kFullFileSize;
  }
  if (full) ++index;
  return directory / Format("{}{}{}", prefix, index > 0 ? Format("_{:02}", index) : "", kLogFileSuffix);
}

void DeleteObsoleteLogFiles(const fs::path& directory) {
  for (const FileEntry& file : ListFiles(directory, kLogFileSuffix)) {
    if (file.modified + kRetention < task::WallNow()) DeletePath(file.path);
  }
}

void TrimLogDirectory(const fs::path& directory, const fs::path& spared_file) {
  if (TotalFileSize(directory, kLogFileSuffix) < kDirectoryLimit) return;
  std::vector<FileEntry> files = ListFiles(directory, kLogFileSuffix);
  std::ranges::sort(files, {}, &FileEntry::modified);
  uint64_t freed = 0;
  for (const FileEntry& file : files) {
    if (file.path == spared_file) continue;
    DeletePath(file.path);
    // Oldest first, until a third of the limit, about 66.7 MiB, is counted, so that the next trim
    // is not due at once. With files of 10 MiB that takes seven.
    freed += file.size;
    if (freed >= kFreedByOneTrim) return;
  }
}

}  // namespace mistra
