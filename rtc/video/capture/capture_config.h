#pragma once

#include <optional>
#include <vector>

#include "rtc/video/frame/frame.h"
#include "rtc/video/types/params.h"

namespace mistra::video {

struct VykCScreenCaptureSourceInfo {
  bool sharesScreen = false;  // Rather than a window.
  uint32_t sourceId = 0;
};

// What a producer wants of its source. It keeps these whether or not such a source is running, and hands the running
// one a copy after every change.
struct VykCVideoCaptureConfig {
  int frameRate = 15;  // Positive.
  std::optional<VideoDeviceInfo> selectedDevice;
  ImageRef stillImage;

  VykCScreenCaptureSourceInfo sourceInfo;
  Rect cropRect;  // From the source's top left corner; empty for all of it.
  bool capturesCursor = false;
  bool isHighlight = false;
  uint32_t highlightColor = 0;  // ARGB. For both, 0 is the default.
  uint32_t highlightWidth = 0;
  std::vector<platform::desktop::WindowId> excludedWindows;
  std::vector<platform::desktop::WindowId> includedWindows;
};

struct VykCVideoCaptureError {
  static constexpr std::string_view kDomain = "com.mistra.error.capture";
  static constexpr VideoError noDevice{kDomain, 4001};
  static constexpr VideoError unauthorized{kDomain, 4002};
  static constexpr VideoError captureFrameFailed{kDomain, 4003};
  static constexpr VideoError screenCaptureStartFailed{kDomain, 4004};
  static constexpr VideoError cameraStartFailed{kDomain, 4005};
};

}  // namespace mistra::video
