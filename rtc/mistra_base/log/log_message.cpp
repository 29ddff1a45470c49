/*
 * Turns one logging statement into a local line and, if a logger wants it, an online one. Write
 * only gathers text; the destructor emits it, local line first. The local side filters by severity
 * and the online side by the logger's own level and switch, so either line can appear without the
 * other.
 */
#include "rtc/mistra_base/log/log_message.h"

#include <optional>

#include "platform/task/thread_name.h"

namespace mistra {
namespace {

// A value outside the enum falls through to nullopt, and PrintLocalLog then writes nothing.
std::optional<LogSeverity> LocalSeverity(LogMessageLevel level) {
  switch (level) {
    case LogMessageLevel::kApi:
    case LogMessageLevel::kInfo:
      return LogSeverity::kInfo;
    case LogMessageLevel::kError:
      return LogSeverity::kError;
    case LogMessageLevel::kWarning:
      return LogSeverity::kWarning;
  }
  return std::nullopt;
}

}  // namespace

const char* LogMessageLevelToString(LogMessageLevel level) {
  switch (level) {
    case LogMessageLevel::kApi:
      return "API";
    case LogMessageLevel::kInfo:
      return "INFO";
    case LogMessageLevel::kError:
      return "ERROR";
    case LogMessageLevel::kWarning:
      return "WARNING";
  }
  return "";
}

LogMessage::LogMessage(const char* file, int line, LogMessageLevel level, const std::shared_ptr<OnlineLogger>& logger,
                       const char* function, bool upload)
    : file_(file), line_(line), function_(function), level_(level), logger_(logger), upload_(upload) {}

LogMessage::~LogMessage() {
  PrintLocalLog();
  // Levels compare by number: a logger set to kError (3) still gets kWarning (4), but not kInfo
  // (2).
  if (logger_ && upload_ && level_ >= logger_->GetLevel() && logger_->GetEnabled()) SendOnline();
}

void LogMessage::Write(std::string_view text) { message_ += text; }

void LogMessage::PrintLocalLog() const {
  const std::optional<LogSeverity> severity = LocalSeverity(level_);
  if (!severity || !ShouldLog(*severity)) return;
  WriteLogLine(*severity, file_, line_,
               (logger_ ? logger_->ToString() : "") + (level_ == LogMessageLevel::kApi ? "[API]" : "") + message_);
}

void LogMessage::SendOnline() const {
  const std::string function = function_ ? Format("[{}]|", function_) : "";
  // Keeps the low sixteen bits, so a logger at 0x7f3012a8 is shown as 12a8, which matches its
  // ToString tag in the local log.
  const auto address = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(logger_.get()));
  logger_->Log(level_, Format("[{}]|{}{}\n", LogMessageLevelToString(level_), function, message_),
               Format("[address:@{:x}|<{}:{}>\n", address, platform::task::CurrentThreadName(),
                      platform::task::CurrentThreadId()));
}

}  // namespace mistra
