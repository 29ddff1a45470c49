#include "rtc/mistra_base/dump/dump_file_storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/base/file.h"
#include "platform/task/clock.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/util/time_format.h"

namespace mistra {
namespace {

constexpr uint64_t kBytesPerKb = 1024;
constexpr double kShareKeptByPruning = 0.8;

}  // namespace

void DumpFileStorage::Write(const std::string& point, const std::string& dump_name, ByteSpan bytes) {
  OpenFile& file = open_files_[point];
  if (file.dump_name != dump_name || !PathExists(file.path)) file = CreateFile(point, dump_name);
  if (!file.descriptor || !platform::WriteAll(file.descriptor.get(), bytes)) Stop(point);
}

// A second file within one second has the same name and is appended.
DumpFileStorage::OpenFile DumpFileStorage::CreateFile(const std::string& point, const std::string& dump_name) const {
  const std::string time = TimeFormat::Format(task::WallNowMs(), "yyyy-MM-dd-HH-mm-ss");
  const fs::path path = directory_ / platform::EscapeFileName(Format("{}-{}-{}", point, time, dump_name));
  platform::CreateFolders(directory_);
  return {dump_name, path, platform::UniqueFd(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600))};
}

void DumpFileStorage::CheckDumpFiles() {
  CheckStorage();
  CheckFileSize();
  CleanExpiredFiles();
  std::erase_if(open_files_, [](const auto& entry) { return !PathExists(entry.second.path); });
}

void DumpFileStorage::CleanFiles() {
  open_files_.clear();
  DeleteRecursively(directory_);
}

void DumpFileStorage::CheckStorage() {
  const uint64_t total_kb = TotalFileSize(directory_) / kBytesPerKb;
  if (total_kb < config_.max_storage_kb) return;
  const auto target_kb = static_cast<uint64_t>(total_kb - kShareKeptByPruning * config_.max_storage_kb);

  std::vector<FileEntry> files = ListFiles(directory_);
  std::ranges::sort(files, {}, &FileEntry::modified);
  uint64_t deleted_kb = 0;
  for (const FileEntry& file : files) {
    if (DeletePath(file.path)) deleted_kb += file.size / kBytesPerKb;
    if (deleted_kb >= target_kb) return;
  }
  MISTRA_LOG(kError, " Fail to prune storage, need delete {} actually delete {}", target_kb, deleted_kb);
}

void DumpFileStorage::CheckFileSize() {
  std::erase_if(open_files_, [this](const auto& entry) {
    const off_t size = lseek(entry.second.descriptor.get(), 0, SEEK_END);
    return size > 0 && size / kBytesPerKb >= config_.max_single_file_size_kb;
  });
}

void DumpFileStorage::CleanExpiredFiles() {
  for (const FileEntry& file : ListFiles(directory_)) {
    if (task::WallNow() - file.modified >= std::chrono::seconds(config_.clean_time_s)) DeletePath(file.path);
  }
}

}  // namespace mistra
