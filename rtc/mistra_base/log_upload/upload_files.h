#pragma once

#include <chrono>

#include "rtc/mistra_base/log_upload/upload_record.h"

namespace mistra {

// The copies of the log files, in the subfolders of the upload directory, and their archives.

using LogFileList = std::vector<LogUploadInfo>;

// Copies the log files modified after `since` into the instance's folder.
LogFileList CopyLogFiles(const fs::path& log_dir, std::chrono::system_clock::time_point since,
                         const LogInstanceInfo& instance, const fs::path& upload_dir);

// Moves one application's copies from earlier runs into one new folder, newest first, until that holds `max_size`
// bytes. The rest are deleted.
LogFileList GatherForResend(LogFileList files, uint64_t max_size, const fs::path& upload_dir);

// Also its folder, if that is then empty.
void DeleteLogCopy(const LogUploadInfo& file);

// Empty on failure.
fs::path PackLogFiles(const LogFileList& files, const fs::path& upload_dir);
void DeleteArchives(const fs::path& upload_dir);

}  // namespace mistra
