#pragma once

#include <atomic>
#include <optional>

#include "platform/base/descriptor.h"
#include "platform/task/thread.h"
#include "rtc/mistra_base/util/raw_deflater.h"
#include "rtc/mistra_base/util/throtter.h"

namespace mistra {

// Appends lines to the current log file on a thread of its own, and rotates and prunes the files. A compressed file is
// a run of raw deflate streams, each of which may lack its final block.
class LoggingThread {
 public:
  ~LoggingThread() { Terminate(); }

  // From one controlling thread. Terminate writes what is queued first.
  void Initialize(fs::path log_dir);
  void Terminate();

  // Any thread. Without a running thread the line is dropped.
  void Log(std::string line);
  void SetLogToFileEnabled(bool enabled) { log_to_file_enabled_ = enabled; }
  void SetCompressEnabled(bool enabled) { compress_enabled_ = enabled; }
  // Null before the first Initialize.
  task::RunnerPtr GetThreadTaskRunner() const;

  // On the logging thread.
  void SetLogPath(fs::path log_dir);

 private:
  static constexpr int kMinuteMs = 60'000;
  static constexpr int kHourMs = 60 * kMinuteMs;

  void DoLog(std::string_view line);
  bool EnsureCreateFile();
  bool MustLeaveFile(bool compress);
  void CloseFile();
  void DrainLog();

  std::atomic<bool> log_to_file_enabled_ = true;
  std::atomic<bool> compress_enabled_ = true;

  fs::path log_dir_;
  platform::UniqueFd file_;
  fs::path file_path_;
  int64_t file_open_time_ms_ = 0;
  std::optional<RawDeflater> deflater_;  // Set while the open file is a compressed one.
  Throtter file_check_{kMinuteMs};
  Throtter directory_check_{kHourMs};
  Throtter obsolete_check_{24 * kHourMs};

  mutable std::mutex runner_mutex_;
  task::RunnerPtr task_runner_;
  std::optional<task::Thread> thread_;
};

}  // namespace mistra
