/*
 * Writes queued lines to a log file, plain or deflated, and changes files when needed. Log posts
 * to the thread, where DoLog has EnsureCreateFile supply an open file before it writes. The file
 * members have no lock: they are used on the logging thread, or by the controlling thread while
 * that one isn't running.
 */
#include "rtc/mistra_base/log/logging_thread.h"

#include <fcntl.h>

#include "platform/base/file.h"
#include "rtc/mistra_base/log/log_directory.h"
#include "rtc/mistra_base/util/files.h"
#include "rtc/mistra_base/util/time_format.h"

namespace mistra {
namespace {

// The year decides first: from 31 December (day 364) to 1 January (day 0) still counts as later. A
// clock set back does not.
bool IsLaterDay(const std::tm& now, const std::tm& before) {
  return std::tie(now.tm_year, now.tm_yday) > std::tie(before.tm_year, before.tm_yday);
}

}  // namespace

void LoggingThread::Initialize(fs::path log_dir) {
  Terminate();
  log_dir_ = std::move(log_dir);
  thread_.emplace("VudaDazi_LoggingThread");
  std::lock_guard lock(runner_mutex_);
  task_runner_ = thread_->runner();
}

void LoggingThread::Terminate() {
  thread_.reset();
  DrainLog();
}

task::RunnerPtr LoggingThread::GetThreadTaskRunner() const {
  std::lock_guard lock(runner_mutex_);
  return task_runner_;
}

void LoggingThread::Log(std::string line) {
  if (const task::RunnerPtr runner = GetThreadTaskRunner())
    runner->Post([this, line = std::move(line)] { DoLog(line); });
}

void LoggingThread::SetLogPath(fs::path log_dir) {
  log_dir_ = std::move(log_dir);
  CloseFile();
}

// One write for each line, so that a killed process leaves a readable file.
void LoggingThread::DoLog(std::string_view line) {
  if (!log_to_file_enabled_ || !EnsureCreateFile()) return;
  if (deflater_) {
    platform::WriteAll(file_.get(), deflater_->Flush(AsBytes(line)));
  } else {
    platform::WriteAll(file_.get(), line);
  }
}

bool LoggingThread::EnsureCreateFile() {
  // Read once, so that the file chosen and the deflater agree even if the setting changes
  // meanwhile.
  const bool compress = compress_enabled_;
  if (obsolete_check_.ShouldGo()) DeleteObsoleteLogFiles(log_dir_);
  if (file_ && MustLeaveFile(compress)) CloseFile();
  if (directory_check_.ShouldGo()) TrimLogDirectory(log_dir_, file_path_);
  if (file_) return true;

  platform::CreateFolders(log_dir_);
  file_path_ = ChooseLogFile(log_dir_, compress);
  file_open_time_ms_ = task::WallNowMs();
  file_.Reset(open(file_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
  // Each opening starts a new deflate stream, appended to whatever the file already holds.
  if (file_ && compress) deflater_.emplace();
  return static_cast<bool>(file_);
}

bool LoggingThread::MustLeaveFile(bool compress) {
  // Checked for every line; the size and date checks below wait for the throttle.
  if (compress != deflater_.has_value() || !PathExists(file_path_)) return true;
  if (!file_check_.ShouldGo()) return false;
  return IsLogFileFull(file_path_) || IsLaterDay(LocalTime(task::WallNowMs()), LocalTime(file_open_time_ms_));
}

void LoggingThread::CloseFile() {
  file_.Reset();
  deflater_.reset();
}

void LoggingThread::DrainLog() {
  // Ends the stream with its final block, which a plain CloseFile leaves out.
  if (deflater_) platform::WriteAll(file_.get(), deflater_->Finish());
  CloseFile();
}

}  // namespace mistra
