#pragma once

#include <functional>
#include <string>

namespace mistra {

// The SDK's one place for logging configuration. Any thread.
class LogSetting {
 public:
  enum class LogLevel { kVerbose = 0, kInfo = 1, kWarning = 2, kError = 3, kFatal = 4, kNone = 5 };

  // Gets each whole line, with its line feed, on the thread that logs.
  using LogCallback = std::function<void(const std::string& line, LogLevel level)>;

  // Lines reach the files and the callback only between these two.
  static void Initialize();
  static void Terminate();

  // Fatal lines always pass. An unknown level acts as kInfo.
  static void SetLogLevel(LogLevel level);
  static LogLevel GetLogLevel();
  static void SetConsoleLogEnabled(bool enabled);
  static void SetLogCompressEnabled(bool enabled);
  static void SetLogToFileEnabled(bool enabled);
  static void SetLogCallback(LogCallback callback);

  // Later runs remember it.
  static void SetLogPath(const std::string& directory);
  // The one set, else the one remembered, else "log" in the user's documents.
  static std::string GetLogPath();
};

}  // namespace mistra
