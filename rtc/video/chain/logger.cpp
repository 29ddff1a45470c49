/*
 * Sends a message to the SDK's log, if its level passes the filter there, and then to the
 * delegate, which is not filtered.
 */
#include "rtc/video/chain/logger.h"

namespace mistra::video {
namespace {

LogSeverity SeverityOf(VideoLogLevel level) {
  if (level == VideoLogLevel::kFatal) return LogSeverity::kFatal;
  if (level == VideoLogLevel::kError) return LogSeverity::kError;
  return level == VideoLogLevel::kWarning ? LogSeverity::kWarning : LogSeverity::kInfo;
}

}  // namespace

VykCVideoLogger& VykCVideoLogger::sharedInstance() {
  // Never destroyed, so that destructors of static objects can still log.
  static auto& logger = *new VykCVideoLogger;
  return logger;
}

void VykCVideoLogger::logAtLevel(VideoLogLevel level, const std::string& message) {
  if (level <= VideoLogLevel::kFatal && ShouldLog(SeverityOf(level))) {
    WriteLogLine(SeverityOf(level), "../../video/mac/Utils/Logger/VykCVideoLogger", __LINE__, message);
  }
  std::unique_lock lock(mutex_);
  const auto delegate = delegate_.lock();
  // Released before the call, so a delegate may call back into the logger; the strong reference
  // keeps it alive meanwhile.
  lock.unlock();
  if (delegate) delegate->onVideoLogMessage(message, level);
}

void VykCVideoLogger::setDelegate(std::weak_ptr<VykCVideoLoggerDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

}  // namespace mistra::video
