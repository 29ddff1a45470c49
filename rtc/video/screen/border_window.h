#pragma once

#include "platform/desktop/outline_window.h"
#include "platform/task/timer.h"
#include "rtc/video/capture/capture_config.h"

namespace mistra::video {

// The highlight: a frame around a shared window, or corner brackets on a shared display. It follows the configuration,
// which must outlive it, and hides while the source moves. It lives on the runner that made it.
class VykCBorderWindow {
 public:
  explicit VykCBorderWindow(const VykCVideoCaptureConfig& config);

 private:
  void updateBorderWindow();
  void showBorderWindow();

  const VykCVideoCaptureConfig& config_;
  std::unique_ptr<platform::desktop::OutlineWindow> window_;
  platform::desktop::Rect frame_;
  platform::task::Timer timer_;
};

}  // namespace mistra::video
