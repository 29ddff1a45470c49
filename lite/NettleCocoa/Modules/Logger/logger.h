#pragma once

#include <chrono>
#include <memory>
#include <string>

// The SDK's own log: the application's NettleLog lines and the SDK's crash lines, kept in memory for the crash
// record's "nettlelog.txt" and echoed to standard output in debug mode. Any thread; delivery is in order.
namespace nettle {

struct BghLogMessage {
  std::string message;
  unsigned level = 0;
  std::string file;
  std::string fileName;  // The last component of `file` without its extension.
  std::string function;
  unsigned line = 0;
  std::string tag;
  std::string processId;
  std::string threadId;
  std::string threadName;
  std::chrono::system_clock::time_point timestamp;
};

class BghLoggerDelegate {
 public:
  virtual ~BghLoggerDelegate() = default;
  virtual void logMessage(const BghLogMessage& message) = 0;
  virtual std::string loggerName() const = 0;
};

class BghLogger {
 public:
  static constexpr unsigned kError = 1, kWarning = 2, kInfo = 4, kDebug = 8, kVerbose = 16, kUrgent = 32;

  // Level 0 keeps no logger at all; otherwise the in-memory one and, when asked, the standard-output one.
  static void initLogger(unsigned level, bool printStdout);
  static void setLogLevel(unsigned level);
  static unsigned logLevel();
  static void setLogUrgentMode(bool on);
  static void setUserLogActivied(bool on);
  static bool isLogUserActivied();
  static bool isLoggable(unsigned level);

  static void log(const std::string& message, unsigned level, const char* file, const char* function, unsigned line,
                  const char* tag);

  static void addLogger(std::shared_ptr<BghLoggerDelegate> logger);
  static void removeLogger(const std::shared_ptr<BghLoggerDelegate>& logger);
  static void removeAllLoggers();

  // The in-memory text, when the application has used the public log calls; else empty.
  static std::string logs();
};

// Keeps at most 200 lines and 30000 characters, dropping the oldest.
class BghDFTLogger : public BghLoggerDelegate {
 public:
  static std::shared_ptr<BghDFTLogger> defaultLogger();
  void logMessage(const BghLogMessage& message) override;
  std::string loggerName() const override { return "nettle.logging.logger"; }
  // The lines joined by U+0001, carriage return and line feed.
  std::string logs() const;

 private:
  BghDFTLogger();
  struct State;
  std::shared_ptr<State> state_;
};

class BghSTDLogger : public BghLoggerDelegate {
 public:
  static std::shared_ptr<BghSTDLogger> defaultLogger();
  void logMessage(const BghLogMessage& message) override;
  std::string loggerName() const override { return "nettle.logging.stdlogger"; }
};

// The application's log calls; levels 0 (off) to 5.
class NettleLogApi {
 public:
  static void initLogger(unsigned publicLevel, bool consolePrint);
  static unsigned convert(unsigned publicLevel);
  static void log(const std::string& message);
  static void levelLogs(unsigned publicLevel, const std::string& message, const std::string& tag = {});
};

}  // namespace nettle
