/*
 * Passes log lines to the callback and the logging thread, and uploads copies of this run's log
 * files. Public calls post their work to that thread, so the lists, tasks and policy need no lock;
 * the callback and the loaded statistics are shared with other threads and have one. An upload
 * copies the files, records them, packs them and runs a task. The copies and their record go only
 * after success, so a later run can gather and resend what is left.
 */
#include "rtc/mistra_base/log_upload/log_uploader.h"

#include "rtc/mistra_base/util/files.h"

namespace mistra {
namespace {

constexpr std::chrono::seconds kMinTimeBetweenStarts{60};
constexpr size_t kMaxResendFiles = 101;
// The file system's clock moves in ticks, so a file written just after a moment can be stamped just before it.
constexpr std::chrono::milliseconds kFileTimeGranularity{20};

// The reverse of the shift in LogSetting: severity 2 becomes level 3, kError. Results outside the
// enum become kInfo.
LogSetting::LogLevel LevelOf(LogSeverity severity) {
  using enum LogSetting::LogLevel;
  const auto level = static_cast<LogSetting::LogLevel>(static_cast<int>(severity) + 1);
  return level >= kVerbose && level <= kNone ? level : kInfo;
}

// A plain cast of 4000000000 would turn negative; this gives 2147483647.
int32_t Saturated(uint32_t value) { return std::min<uint32_t>(value, INT32_MAX); }

}  // namespace

LogUploader* LogUploader::GetInstance() {
  static auto* const uploader = new LogUploader;
  return uploader;
}

void LogUploader::Initialize(const fs::path& log_dir) {
  // Taken before the logging thread starts, so files written from its first line on count as this
  // run's.
  const auto start_time = std::chrono::system_clock::now() - kFileTimeGranularity;
  logging_thread_.Initialize(log_dir);
  // Must follow the thread's Initialize, because Post drops work while there is no runner.
  Post([this, log_dir, start_time] {
    log_dir_ = log_dir;
    start_time_ = start_time;
    DeleteArchives(upload_dir());
    LoadUploadFailedLogInfo();
  });
}

void LogUploader::Terminate() {
  // Queued before the thread is ended, so the tasks are destroyed on the thread that uses them.
  // The file lists stay recorded on disk for the next run.
  Post([this] {
    deferred_start_.Stop();
    tasks_.clear();
    DeleteArchives(upload_dir());
  });
  logging_thread_.Terminate();
}

void LogUploader::Post(task::Task task, task::Duration delay) {
  const task::RunnerPtr runner = logging_thread_.GetThreadTaskRunner();
  if (!runner) return;
  if (delay.count() > 0) {
    runner->PostDelayed(delay, std::move(task));
  } else {
    runner->Post(std::move(task));
  }
}

void LogUploader::SetLogPath(const fs::path& log_dir) {
  Post([this, log_dir] {
    // The same directory again changes nothing and keeps the current file open.
    if (std::exchange(log_dir_, log_dir) != log_dir) logging_thread_.SetLogPath(log_dir);
  });
}

void LogUploader::SetLogCallback(LogSetting::LogCallback callback) {
  // Declared before the lock, so after the swap the old callback is released once the lock is
  // free. A Log call still running it holds its own reference.
  auto shared = callback ? std::make_shared<const LogSetting::LogCallback>(std::move(callback)) : nullptr;
  std::lock_guard lock(lock_);
  log_callback_.swap(shared);
}

void LogUploader::Log(const std::string& line, LogSeverity severity) {
  std::unique_lock lock(lock_);
  const auto callback = log_callback_;
  lock.unlock();
  // Called without the lock, so the callback may itself log or replace the callback.
  if (callback) (*callback)(line, LevelOf(severity));
  logging_thread_.Log(line);
}

void LogUploader::SetUploadConfig(bool enable, uint32_t max_uploads_per_day, uint32_t max_archive_size) {
  Post([=, this] {
    policy_.enable_upload = enable;
    policy_.max_upload_times = Saturated(max_uploads_per_day);
    policy_.max_log_size = Saturated(max_archive_size);
  });
}

void LogUploader::StartUploading(InstanceInfo instance) {
  Post([this, instance = std::move(instance)] { DoStartUploading(instance); });
}

void LogUploader::UploadLastFailedLogFile(uint32_t delay_ms) {
  const auto resend = [this] {
    for (const std::string& key : failed_lists_) GenerateZipLogAndStartToUpload(key, /*resend=*/true);
  };
  Post(resend, std::chrono::milliseconds(delay_ms));
}

std::vector<LogUploader::UploadStats> LogUploader::GetUploadStats() {
  std::lock_guard lock(lock_);
  return std::exchange(loaded_statistics_, {});
}

void LogUploader::DoStartUploading(const InstanceInfo& instance) {
  const task::TimePoint now = task::Now();
  // A deferred call also moves last_start_. With calls at 0, 30 and 70 seconds, the third is
  // measured from 30, is 40 seconds on and restarts the timer, to fire at 130.
  if (last_start_ && now - *last_start_ < kMinTimeBetweenStarts) {
    deferred_start_.Start(kMinTimeBetweenStarts, [this, instance] { StartToUploading(instance); });
  } else {
    StartToUploading(instance);
  }
  last_start_ = now;
}

void LogUploader::StartToUploading(const InstanceInfo& instance) {
  const std::string key = instance.Key();
  for (LogUploadInfo& copy : CopyLogFiles(log_dir_, start_time_, instance, upload_dir()))
    file_lists_[key].push_back(std::move(copy));
  statistics_[key] = {.expected_upload_counts = policy_.CanUploadToday()};
  // Saved before the upload begins, so the copies are on record even if the process dies during
  // it.
  SaveUploadFailedLogInfo();
  GenerateZipLogAndStartToUpload(key, /*resend=*/false);
}

void LogUploader::GenerateZipLogAndStartToUpload(const std::string& key, bool resend) {
  if (!policy_.CanUploadToday()) return;
  const LogFileList& files = file_lists_[key];
  if (files.empty()) return MISTRA_LOG(kWarning, "Has no log file to upload");
  // The old archive must go before the new one is packed: names are exact to the second, so both
  // could have the same path.
  if (const auto replaced = tasks_.extract(key)) DeletePath(replaced.mapped().archive());
  const fs::path archive = PackLogFiles(files, upload_dir());
  if (archive.empty()) return;

  MISTRA_LOG(kInfo, "Start log upload...");
  UploadTask::Events events{.may_send = [this, key, resend](uint64_t size) { return MaySend(key, resend, size); },
                            .on_uploaded = [this, key](task::Duration time_taken) { OnUploaded(key, time_taken); }};
  // The task is in the map before it runs, since OnUploaded looks it up by key.
  tasks_.try_emplace(key, archive, files, resend, std::move(events)).first->second.Run();
}

bool LogUploader::MaySend(const std::string& key, bool resend, uint64_t archive_size) {
  // Resends skip this limit because GatherForResend has already bounded them.
  if (!resend && std::cmp_greater(archive_size, policy_.max_log_size)) return false;
  if (const auto stats = statistics_.find(key); stats != statistics_.end())
    stats->second.upload_file_size = archive_size;
  return true;
}

void LogUploader::OnUploaded(const std::string& key, task::Duration time_taken) {
  MISTRA_LOG(kInfo, "Log upload successful");
  if (const auto stats = statistics_.find(key); stats != statistics_.end()) {
    ++stats->second.success_upload_counts;
    stats->second.upload_time_cost_ms = std::chrono::duration_cast<std::chrono::milliseconds>(time_taken).count();
  }
  DeletePath(tasks_.at(key).archive());
  for (const LogUploadInfo& file : file_lists_[key]) DeleteLogCopy(file);
  file_lists_.erase(key);
  failed_lists_.erase(key);
  // The key may belong to the callback stored in the task, so nothing after this erase may use it.
  tasks_.erase(key);
  policy_.CountUpload();
  SaveUploadFailedLogInfo();
}

void LogUploader::LoadUploadFailedLogInfo() {
  failed_lists_.clear();
  UploadRecord record{.policy = policy_};
  if (!record.Load(upload_dir())) return;
  policy_ = record.policy;
  file_lists_.clear();
  statistics_.clear();

  std::map<uint32_t, LogFileList> by_application;
  for (size_t i = 0; i < record.files.size(); ++i) {
    const LogUploadInfo& file = record.files[i];
    // Indexes 0 to 100 are kept; the copies of later entries are deleted.
    if (i < kMaxResendFiles) {
      by_application[file.instance.sdk_app_id].push_back(file);
    } else {
      DeleteLogCopy(file);
    }
  }
  for (const auto& [application, files] : by_application) {
    // The 64-bit factor prevents overflow: twice 2000000000 doesn't fit in a signed 32-bit
    // integer.
    LogFileList gathered = GatherForResend(files, uint64_t{2} * policy_.max_log_size, upload_dir());
    if (gathered.empty()) continue;
    const std::string key = gathered.front().instance.Key();
    failed_lists_.insert(key);
    file_lists_[key] = std::move(gathered);
  }
  // Records the new paths of the moved files. The old statistics are left out, so the next run
  // won't report them again.
  SaveUploadFailedLogInfo();

  std::lock_guard lock(lock_);
  loaded_statistics_.insert(loaded_statistics_.end(), record.statistics.begin(), record.statistics.end());
}

void LogUploader::SaveUploadFailedLogInfo() const {
  UploadRecord record{.policy = policy_};
  // The map keys aren't saved; loading derives them again from each file's instance.
  for (const auto& [key, files] : file_lists_) record.files.insert(record.files.end(), files.begin(), files.end());
  for (const auto& [key, stats] : statistics_) record.statistics.push_back(stats);
  record.Save(upload_dir());
}

}  // namespace mistra
