/*
 * Prepares log files for upload and removes them afterwards. CopyLogFiles puts this run's files in
 * a folder for the instance, GatherForResend moves older leftovers into one new folder, and
 * PackLogFiles zips whatever a list names. The lists carry the full paths, so a file that moves
 * must have its entry updated too.
 */
#include "rtc/mistra_base/log_upload/upload_files.h"

#include <algorithm>

#include "platform/base/file.h"
#include "platform/base/zip.h"
#include "platform/task/clock.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/log/log_directory.h"
#include "rtc/mistra_base/system/system_info.h"
#include "rtc/mistra_base/util/files.h"
#include "rtc/mistra_base/util/time_format.h"

namespace mistra {
namespace {

std::string TimeStamp(int64_t now_ms = task::WallNowMs()) { return TimeFormat::Format(now_ms, "yyyyMMdd_HHmmss"); }

// It starts with the original's family and kind, as in "Mistra_C".
std::string GenerateUploadCopyFilename(const LogInstanceInfo& instance, const std::string& original, size_t number) {
  const size_t underscore = original.find('_');
  // "Mistra_C_1.clog" has its underscore at 6, so eight characters are kept: "Mistra_C". Without
  // an underscore just the first character is.
  const std::string prefix = original.substr(0, underscore == original.npos ? 1 : underscore + 2);
  return Format("{}_{}_{}_{}{}", prefix, TimeStamp(), instance.Key(), number, kLogFileSuffix);
}

std::string GenerateUploadZipFilename(const LogInstanceInfo& instance) {
  return Format("{}_{}_{}.zip", instance.Key(), TimeStamp(), SystemInfo::GetPlatformName());
}

std::string GenerateSupplementUploadDirName(const LogInstanceInfo& instance) {
  // One reading serves both parts, so the seconds and milliseconds belong together. The padding
  // writes 7 as "007".
  const int64_t now_ms = task::WallNowMs();
  return Format("{}_{}_{:03}", instance.sdk_app_id, TimeStamp(now_ms), now_ms % 1000);
}

}  // namespace

LogFileList CopyLogFiles(const fs::path& log_dir, std::chrono::system_clock::time_point since,
                         const LogInstanceInfo& instance, const fs::path& upload_dir) {
  const fs::path folder = upload_dir / instance.Key();
  platform::CreateFolders(folder);
  LogFileList copies;
  for (const FileEntry& file : ListFiles(log_dir, kLogFileSuffix)) {
    if (file.modified <= since) continue;
    // The number starts at 1 and keeps copies made within the same second apart.
    const fs::path copy = folder / GenerateUploadCopyFilename(instance, file.path.filename(), copies.size() + 1);
    std::error_code ignored;
    // A failed copy is still listed; PackLogFiles later passes over files that don't exist.
    fs::copy_file(file.path, copy, fs::copy_options::overwrite_existing, ignored);
    copies.push_back({instance, SystemInfo::GetPlatformInfo(), copy});
  }
  // Meant for a folder that got no copies. DeletePath must leave a folder with files in it alone,
  // here and in DeleteLogCopy.
  DeletePath(folder);
  return copies;
}

LogFileList GatherForResend(LogFileList files, uint64_t max_size, const fs::path& upload_dir) {
  std::erase_if(files, [](const LogUploadInfo& file) { return !PathExists(file.full_path); });
  if (files.empty()) return {};
  // Newest first, so the size limit costs the oldest files.
  std::ranges::sort(files, std::greater(),
                    [](const LogUploadInfo& file) { return platform::FileModificationTime(file.full_path); });

  const fs::path folder = upload_dir / GenerateSupplementUploadDirName(files.front().instance);
  LogFileList gathered;
  for (LogUploadInfo& file : files) {
    const fs::path target = folder / file.full_path.filename();
    // Tested before each move, so the last file may overshoot. With a limit of 100 and files of
    // 60, 60 and 10, the first two are moved and the third is deleted.
    if (TotalFileSize(folder) >= max_size) {
      DeleteLogCopy(file);
    } else if (MoveFile(file.full_path, target)) {
      // The exchange stores the new path in the entry and yields the old one, whose folder may now
      // be empty.
      DeletePath(std::exchange(file.full_path, target).parent_path());
      gathered.push_back(std::move(file));
    }
  }
  return gathered;
}

void DeleteLogCopy(const LogUploadInfo& file) {
  DeletePath(file.full_path);
  DeletePath(file.full_path.parent_path());
}

// By the list rather than by a folder: a user who returns to a room has copies both in the resend folder and in the
// instance's.
fs::path PackLogFiles(const LogFileList& files, const fs::path& upload_dir) {
  std::vector<platform::ZipSource> sources;
  for (const LogUploadInfo& file : files) {
    const std::string name = file.full_path.filename();
    // Of several files with one name, the first that exists is packed.
    const bool packed = std::ranges::count(sources, name, &platform::ZipSource::name) > 0;
    if (!packed && PathExists(file.full_path)) sources.push_back({file.full_path, name});
  }
  // An empty path tells the caller there is nothing to send, here as after a failed zip.
  if (sources.empty()) return {};
  const fs::path archive = upload_dir / GenerateUploadZipFilename(files.front().instance);
  return platform::CreateZip(archive, sources) ? archive : fs::path();
}

// Archives can be deleted freely, as they are packed again from the copies.
void DeleteArchives(const fs::path& upload_dir) {
  for (const FileEntry& archive : ListFiles(upload_dir, ".zip")) DeletePath(archive.path);
}

}  // namespace mistra
