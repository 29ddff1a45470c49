#pragma once

#include <vector>

#include "rtc/video/screen/source_info.h"

namespace mistra::video {

using ScreenSourceInfo = VykCScreenSourceInfo;

// The windows that a producer's display share leaves out, and those that its window share adds. They may be named
// before the share starts. Any thread.
class VideoScreenCapturer {
 public:
  // The displays, then the windows from front to back.
  static std::vector<ScreenSourceInfo> GetScreenCaptureSources(const Size& thumbnail_size, const Size& icon_size);

  virtual ~VideoScreenCapturer() = default;

  virtual void AddExcludedShareWindow(int64_t window) = 0;
  virtual void RemoveExcludedShareWindow(int64_t window) = 0;
  virtual void RemoveAllExcludedShareWindow() = 0;
  virtual void AddIncludedShareWindow(int64_t window) = 0;
  virtual void RemoveIncludedShareWindow(int64_t window) = 0;
  virtual void RemoveAllIncludedShareWindow() = 0;
};

}  // namespace mistra::video
