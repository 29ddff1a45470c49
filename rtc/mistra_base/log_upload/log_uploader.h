#pragma once

#include <map>
#include <set>

#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/log/log_setting.h"
#include "rtc/mistra_base/log/logging_thread.h"
#include "rtc/mistra_base/log_upload/upload_task.h"

namespace mistra {

// Owns the logging thread, and on it uploads the log files of this run when a room is left. What is not confirmed is
// recorded and can be sent again by a later run. Any thread; requests before Initialize are dropped.
class LogUploader {
 public:
  using InstanceInfo = LogInstanceInfo;
  using UploadStats = LogUploadStats;

  static LogUploader* GetInstance();

  ~LogUploader() { Terminate(); }

  // At most one upload starts per minute; a call within that time is deferred and replaces one deferred before.
  void StartUploading(InstanceInfo instance);
  void SetUploadConfig(bool enable, uint32_t max_uploads_per_day, uint32_t max_archive_size);
  void UploadLastFailedLogFile(uint32_t delay_ms);
  // Those of the previous run, once.
  std::vector<UploadStats> GetUploadStats();

  // For LogSetting.
  void Initialize(const fs::path& log_dir);
  void Terminate();
  void SetLogPath(const fs::path& log_dir);
  void SetLogCallback(LogSetting::LogCallback callback);
  void SetLogToFileEnabled(bool enabled) { logging_thread_.SetLogToFileEnabled(enabled); }
  void SetCompressEnabled(bool enabled) { logging_thread_.SetCompressEnabled(enabled); }
  void Log(const std::string& line, LogSeverity severity);

 private:
  void Post(task::Task task, task::Duration delay = {});
  fs::path upload_dir() const { return log_dir_ / "upload"; }

  // The logging thread.
  void DoStartUploading(const InstanceInfo& instance);
  void StartToUploading(const InstanceInfo& instance);
  void GenerateZipLogAndStartToUpload(const std::string& key, bool resend);
  bool MaySend(const std::string& key, bool resend, uint64_t archive_size);
  void OnUploaded(const std::string& key, task::Duration time_taken);
  void LoadUploadFailedLogInfo();
  void SaveUploadFailedLogInfo() const;

  std::mutex lock_;  // Guards the next two.
  std::shared_ptr<const LogSetting::LogCallback> log_callback_;
  std::vector<UploadStats> loaded_statistics_;

  fs::path log_dir_;
  std::chrono::system_clock::time_point start_time_;
  UploadPolicy policy_;
  std::optional<task::TimePoint> last_start_;
  task::Timer deferred_start_;

  // By instance key.
  std::map<std::string, LogFileList> file_lists_;
  std::map<std::string, UploadStats> statistics_;
  std::map<std::string, UploadTask> tasks_;
  std::set<std::string> failed_lists_;  // Those that earlier runs left, one for each application.

  LoggingThread logging_thread_;
};

}  // namespace mistra
