#pragma once

#include <memory>
#include <mutex>

#include "rtc/mistra_base/log/log.h"

namespace mistra::video {

enum class VideoLogLevel { kDebug, kTrace, kInfo, kWarning, kError, kFatal };

// VIDEO_LOG(kInfo, "[VideoDecode]..."), with the formats of MISTRA_LOG.
#define VIDEO_LOG(level, ...)                                                                          \
  ::mistra::video::VykCVideoLogger::sharedInstance().logAtLevel(::mistra::video::VideoLogLevel::level, \
                                                                ::mistra::Format(__VA_ARGS__))

class VykCVideoLoggerDelegate {
 public:
  virtual ~VykCVideoLoggerDelegate() = default;
  // On the thread that logs.
  virtual void onVideoLogMessage(const std::string& message, VideoLogLevel level) = 0;
};

// Writes to the SDK's log and to a delegate. Any thread.
class VykCVideoLogger {
 public:
  static VykCVideoLogger& sharedInstance();

  // Only the delegate hears of levels above the fatal one.
  void logAtLevel(VideoLogLevel level, const std::string& message);
  void setDelegate(std::weak_ptr<VykCVideoLoggerDelegate> delegate);

 private:
  std::mutex mutex_;
  std::weak_ptr<VykCVideoLoggerDelegate> delegate_;
};

// An object's address, by which log lines tell instances apart.
inline std::string AddressOf(const void* object) { return Format("{}", object); }

}  // namespace mistra::video
