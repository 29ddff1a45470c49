/*
 * Filters messages by level and hands those that pass to a shared list of loggers, one message at
 * a time under one mutex. The in-memory logger keeps a bounded run of recent lines for later
 * reading; the standard-output logger prints them. The public calls at the end translate the
 * application's levels, mark the log as used by the application and then take the same path.
 * Level, urgent mode and that mark are process-wide atomics, read without the list's mutex.
 */
#include "lite/NettleCocoa/Modules/Logger/logger.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/system/threads.h"

namespace nettle {
namespace {

constexpr size_t kMostLines = 200;
constexpr size_t kMostCharacters = 30000;

std::atomic<unsigned> g_level = BghLogger::kWarning;
std::atomic<bool> g_urgent = false;
// Decides only whether BghLogger::logs() gives its text out; lines are recorded either way.
std::atomic<bool> g_user_activated = false;

struct Loggers {
  std::mutex mutex;  // Serialises delivery, so that each logger sees messages one at a time and in order.
  // The in-memory logger is in the list from the start, so lines that pass the level before
  // initLogger are kept too.
  std::vector<std::shared_ptr<BghLoggerDelegate>> list{BghDFTLogger::defaultLogger()};
};

Loggers& TheLoggers() {
  static Loggers* loggers = new Loggers;  // Used by crash lines until the process ends.
  return *loggers;
}

const char* Letter(unsigned level) {
  switch (level) {
    case BghLogger::kError:
      return "E";
    case BghLogger::kWarning:
      return "W";
    case BghLogger::kInfo:
      return "I";
    case BghLogger::kDebug:
      return "D";
    case BghLogger::kVerbose:
      return "V";
    case BghLogger::kUrgent:
      return "E";
    default:
      return "U";
  }
}

const char* FullName(unsigned level) {
  switch (level) {
    case BghLogger::kError:
      return "Error";
    case BghLogger::kWarning:
      return "Warning";
    case BghLogger::kInfo:
      return "Info";
    case BghLogger::kDebug:
      return "Debug";
    case BghLogger::kVerbose:
      return "Verbose";
    default:
      return "Unknown";
  }
}

std::string TimeText(std::chrono::system_clock::time_point when, bool with_year) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  char text[64];
  if (with_year) {
    std::snprintf(text, sizeof text, "%04d-%.2d-%.2d %.2d:%.2d:%.2d.%.3ld", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<long>(millis));
  } else {
    std::snprintf(text, sizeof text, "%.2d-%.2d %.2d:%.2d:%.2d.%.3ld", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, static_cast<long>(millis));
  }
  return text;
}

}  // namespace

// `total` is the sum of the sizes of `lines`, without the separators logs() adds. Change both
// together under the mutex.
struct BghDFTLogger::State {
  mutable std::mutex mutex;
  std::deque<std::string> lines;
  size_t total = 0;
};

BghDFTLogger::BghDFTLogger() : state_(std::make_shared<State>()) {}

std::shared_ptr<BghDFTLogger> BghDFTLogger::defaultLogger() {
  static auto* logger = new std::shared_ptr<BghDFTLogger>(new BghDFTLogger);
  return *logger;
}

void BghDFTLogger::logMessage(const BghLogMessage& message) {
  // Without a tag the file's stem is used, then a fixed word. The public calls pass no file, so
  // their untagged lines carry "BghLog".
  const std::string tag = !message.tag.empty() ? message.tag : !message.fileName.empty() ? message.fileName : "BghLog";
  const std::string line = TimeText(message.timestamp, false) + " " + message.processId + " - " +
                           Letter(message.level) + " " + tag + ": " + message.message;
  const std::lock_guard lock(state_->mutex);
  if (state_->total + line.size() >= kMostCharacters) {
    // Drops the oldest lines until the new one fits within 29999 characters. With a total of 29950
    // and a line of 100, the total must fall to 29899 or less, so dropping a line of 60 is enough:
    // 29890 + 100 = 29990.
    while (!state_->lines.empty() && state_->total + line.size() > kMostCharacters - 1) {
      state_->total -= state_->lines.front().size();
      state_->lines.pop_front();
    }
    // A line of 30000 bytes or more can never fit; the loop has emptied the deque by now, and the
    // line is not kept.
    if (state_->lines.empty() && line.size() >= kMostCharacters) return;
  }
  state_->lines.push_back(line);
  state_->total += line.size();
  // Trims a fifth at once instead of one line per call: at 201 lines, 201 / 5 = 40 go and 161
  // stay, so the next 39 lines need no trimming by count.
  if (state_->lines.size() > kMostLines) {
    for (size_t drop = state_->lines.size() / 5; drop > 0; --drop) {
      state_->total -= state_->lines.front().size();
      state_->lines.pop_front();
    }
  }
}

std::string BghDFTLogger::logs() const {
  const std::lock_guard lock(state_->mutex);
  std::string text;
  for (const std::string& line : state_->lines) text += (text.empty() ? "" : "\x01\r\n") + line;
  return text;
}

std::shared_ptr<BghSTDLogger> BghSTDLogger::defaultLogger() {
  static auto* logger = new std::shared_ptr<BghSTDLogger>(new BghSTDLogger);
  return *logger;
}

void BghSTDLogger::logMessage(const BghLogMessage& message) {
  std::printf("%s %s[%s:%.8s] <%s>: [%s] %s\n", TimeText(message.timestamp, true).c_str(),
              program_invocation_short_name, message.processId.c_str(), message.threadId.c_str(),
              FullName(message.level), message.tag.c_str(), message.message.c_str());
  std::fflush(stdout);
}

// Clearing first keeps repeated calls from delivering each line twice, as addLogger does not look
// for duplicates. Loggers added by others go as well and must be added again afterwards. With
// level 0 the list stays empty, so even urgent messages reach no logger.
void BghLogger::initLogger(unsigned level, bool printStdout) {
  setLogLevel(level);
  removeAllLoggers();
  if (level == 0) return;
  addLogger(BghDFTLogger::defaultLogger());
  if (printStdout) addLogger(BghSTDLogger::defaultLogger());
}

void BghLogger::setLogLevel(unsigned level) { g_level = level; }
unsigned BghLogger::logLevel() { return g_level; }
void BghLogger::setLogUrgentMode(bool on) { g_urgent = on; }
void BghLogger::setUserLogActivied(bool on) { g_user_activated = on; }
bool BghLogger::isLogUserActivied() { return g_user_activated; }

// Levels are powers of two but are compared by size, not as a mask: a level of 4 lets 1, 2 and 4
// through and stops 8. Urgent mode stops all but kUrgent, which passes even at level 0.
bool BghLogger::isLoggable(unsigned level) {
  if (level == kUrgent) return true;
  if (g_urgent) return false;
  return g_level != 0 && g_level >= level;
}

// Null pointers become empty strings. Loggers run on the calling thread with the list's mutex
// held, and that mutex is not recursive, so a logMessage must not log, add or remove loggers
// itself.
void BghLogger::log(const std::string& message, unsigned level, const char* file, const char* function, unsigned line,
                    const char* tag) {
  if (!isLoggable(level)) return;
  BghLogMessage entry{.message = message,
                      .level = level,
                      .file = file ? file : "",
                      .function = function ? function : "",
                      .line = line,
                      .tag = tag ? tag : "",
                      .processId = std::to_string(getpid()),
                      .threadId = std::to_string(platform::system::CurrentThreadId()),
                      .timestamp = std::chrono::system_clock::now()};
  entry.fileName = std::filesystem::path(entry.file).stem().string();
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  entry.threadName = name;
  Loggers& loggers = TheLoggers();
  const std::lock_guard lock(loggers.mutex);
  // Urgent mode may have come on since the first test.
  if (!isLoggable(level)) return;
  for (const auto& logger : loggers.list) logger->logMessage(entry);
}

void BghLogger::addLogger(std::shared_ptr<BghLoggerDelegate> logger) {
  if (!logger) return;
  Loggers& loggers = TheLoggers();
  const std::lock_guard lock(loggers.mutex);
  loggers.list.push_back(std::move(logger));
}

// Compares pointers and erases the first match only, so a logger that was added twice stays once.
void BghLogger::removeLogger(const std::shared_ptr<BghLoggerDelegate>& logger) {
  Loggers& loggers = TheLoggers();
  const std::lock_guard lock(loggers.mutex);
  const auto found = std::find(loggers.list.begin(), loggers.list.end(), logger);
  if (found != loggers.list.end()) loggers.list.erase(found);
}

void BghLogger::removeAllLoggers() {
  Loggers& loggers = TheLoggers();
  const std::lock_guard lock(loggers.mutex);
  loggers.list.clear();
}

// Reads the shared in-memory logger directly, whether or not it is still in the list, so lines
// kept before removeAllLoggers stay readable.
std::string BghLogger::logs() { return isLogUserActivied() ? BghDFTLogger::defaultLogger()->logs() : std::string(); }

unsigned NettleLogApi::convert(unsigned publicLevel) {
  // Public levels index this table: 3 gives 4 and 5 gives 16. Anything above 5 counts as verbose.
  constexpr unsigned kMasks[] = {
      0, BghLogger::kError, BghLogger::kWarning, BghLogger::kInfo, BghLogger::kDebug, BghLogger::kVerbose};
  return publicLevel < std::size(kMasks) ? kMasks[publicLevel] : BghLogger::kVerbose;
}

void NettleLogApi::initLogger(unsigned publicLevel, bool consolePrint) {
  BghLogger::setUserLogActivied(true);
  BghLogger::initLogger(convert(publicLevel), consolePrint);
}

// Logs at info (4), so the line is dropped while the level is still the initial warning (2); the
// call opens logs() for reading all the same.
void NettleLogApi::log(const std::string& message) {
  BghLogger::setUserLogActivied(true);
  BghLogger::log(message, BghLogger::kInfo, nullptr, nullptr, 0, nullptr);
}

void NettleLogApi::levelLogs(unsigned publicLevel, const std::string& message, const std::string& tag) {
  BghLogger::setUserLogActivied(true);
  const unsigned level = convert(publicLevel);
  // Off must end here: a level of 0 would pass the size comparison in isLoggable whenever logging
  // is on.
  if (level == 0) return;
  BghLogger::log(message, level, nullptr, nullptr, 0, tag.c_str());
}

}  // namespace nettle
