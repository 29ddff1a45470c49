#pragma once

#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/log/online_logger.h"

// MISTRA_ONLINE_LOG(logger_, kApi, "EnterRoom room:{}", room_id);
//
// Writes a line to the local log and hands it to the online logger, a shared pointer that may be null.
#define MISTRA_ONLINE_LOG(logger, level, ...) MISTRA_ONLINE_LOG_IF(logger, true, level, __VA_ARGS__)

// The local line is always written; the online one only when `upload` holds.
#define MISTRA_ONLINE_LOG_IF(logger, upload, level, ...)                                               \
  ::mistra::LogMessage(__FILE__, __LINE__, ::mistra::LogMessageLevel::level, logger, __func__, upload) \
      .Write(::mistra::Format(__VA_ARGS__))

namespace mistra {

// One line under construction, emitted when the object ends.
class LogMessage {
 public:
  // `logger` and `function` may be null.
  LogMessage(const char* file, int line, LogMessageLevel level, const std::shared_ptr<OnlineLogger>& logger,
             const char* function, bool upload);
  LogMessage(const LogMessage&) = delete;
  ~LogMessage();

  void Write(std::string_view text);

 private:
  void PrintLocalLog() const;
  void SendOnline() const;

  const char* file_;
  int line_;
  const char* function_;
  LogMessageLevel level_;
  std::string message_;
  std::shared_ptr<OnlineLogger> logger_;
  bool upload_;
};

}  // namespace mistra
