/*
 * Keeps the logging configuration and connects the log output to the uploader, which feeds the
 * callback and the files. The path and level live in one locked holder, while the other switches
 * are passed straight on. A path set before Initialize waits in the holder and is stored and used
 * once Initialize runs; a later one is stored and applied at once.
 */
#include "rtc/mistra_base/log/log_setting.h"

#include "platform/system/folders.h"
#include "rtc/mistra_base/log/log_output.h"
#include "rtc/mistra_base/log_upload/log_uploader.h"
#include "rtc/mistra_base/storage/persist_storage.h"

namespace mistra {
namespace {

constexpr char kLogPathKey[] = "Mistra.setting.log.path";

struct Holder {
  std::mutex lock;
  bool initialized = false;
  std::string log_path;
  LogSetting::LogLevel log_level = LogSetting::LogLevel::kInfo;
};

// Never deleted, so calls made during static destruction still find a valid lock.
Holder& GetHolder() {
  static auto* const holder = new Holder;
  return *holder;
}

std::shared_ptr<PersistStorage> OpenStorage() {
  PersistStorageFactory::Initialize();
  return PersistStorageFactory::GetGlobalStorage();
}

void SaveLogPathToPersistStorage(const std::string& directory) {
  if (directory.empty()) return;
  if (const auto storage = OpenStorage()) storage->Put(kLogPathKey, directory);
}

// LogLevel numbers lie one above those of LogSeverity, hence the subtraction: kWarning (2) becomes
// severity 1. kNone (5) would give 4 and is capped at kFatal. The unsigned cast turns a negative
// level into a huge number, so one check catches both ends.
LogSeverity MinSeverityOf(LogSetting::LogLevel level) {
  const auto number = static_cast<unsigned>(level);
  if (number > static_cast<unsigned>(LogSetting::LogLevel::kNone)) return LogSeverity::kInfo;
  return std::min(static_cast<LogSeverity>(static_cast<int>(number) - 1), LogSeverity::kFatal);
}

}  // namespace

// Nothing here logs under the holder's lock: the application's callback may call back in.
void LogSetting::Initialize() {
  Holder& holder = GetHolder();
  std::unique_lock lock(holder.lock);
  // The exchange under the lock lets just one of several concurrent callers go on.
  if (std::exchange(holder.initialized, true)) return;
  const std::string recorded = holder.log_path;
  lock.unlock();

  SaveLogPathToPersistStorage(recorded);
  const std::string directory = GetLogPath();
  LogUploader::GetInstance()->Initialize(directory);
  // The sink comes after the uploader's Initialize, since a line logged without a running thread
  // is dropped.
  log_output::SetSink(
      [](const std::string& line, LogSeverity severity) { LogUploader::GetInstance()->Log(line, severity); });
  MISTRA_LOG(kInfo, "Initialize success. path:{}", directory);
}

void LogSetting::Terminate() {
  Holder& holder = GetHolder();
  std::unique_lock lock(holder.lock);
  if (!std::exchange(holder.initialized, false)) return;
  lock.unlock();
  // Detached before the uploader ends, so that new lines stop being routed to it.
  log_output::SetSink(nullptr);
  LogUploader::GetInstance()->Terminate();
}

void LogSetting::SetLogLevel(LogLevel level) {
  // Held across both updates, so that concurrent calls can't leave the stored level and the
  // output's threshold different.
  std::lock_guard lock(GetHolder().lock);
  GetHolder().log_level = level;
  log_output::SetMinSeverity(MinSeverityOf(level));
}

LogSetting::LogLevel LogSetting::GetLogLevel() {
  std::lock_guard lock(GetHolder().lock);
  return GetHolder().log_level;
}

void LogSetting::SetConsoleLogEnabled(bool enabled) { log_output::SetConsoleEnabled(enabled); }

void LogSetting::SetLogCompressEnabled(bool enabled) { LogUploader::GetInstance()->SetCompressEnabled(enabled); }

void LogSetting::SetLogToFileEnabled(bool enabled) { LogUploader::GetInstance()->SetLogToFileEnabled(enabled); }

void LogSetting::SetLogCallback(LogCallback callback) {
  LogUploader::GetInstance()->SetLogCallback(std::move(callback));
}

void LogSetting::SetLogPath(const std::string& directory) {
  // Queued ahead of the path change, so this line still goes to the old directory.
  MISTRA_LOG(kInfo, "Set log path. path:{}", directory);
  Holder& holder = GetHolder();
  std::unique_lock lock(holder.lock);
  holder.log_path = directory;
  if (!holder.initialized) return;
  lock.unlock();
  SaveLogPathToPersistStorage(directory);
  LogUploader::GetInstance()->SetLogPath(GetLogPath());
}

std::string LogSetting::GetLogPath() {
  std::unique_lock lock(GetHolder().lock);
  std::string directory = GetHolder().log_path;
  lock.unlock();
  if (!directory.empty()) return directory;
  if (const auto storage = OpenStorage()) directory = storage->GetString(kLogPathKey).value_or("");
  return directory.empty() ? (platform::system::DocumentsFolder() / "log").string() : directory;
}

}  // namespace mistra
