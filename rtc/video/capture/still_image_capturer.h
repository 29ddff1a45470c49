#pragma once

#include "platform/task/timer.h"
#include "rtc/video/capture/capturer.h"

namespace mistra::video {

// The virtual camera: it repeats the still image, if there is one, at the frame rate.
class VykCStillImageCapturer final : public VykIVideoCaptureInterface {
 public:
  SourceType captureType() const override { return SourceType::kVirtualCamera; }
  void applyConfigs(const VykCVideoCaptureConfig& config) override;

 private:
  void start() override;
  void stop() override { timer_.Stop(); }

  int frame_rate_ = 0;
  ImageRef image_;
  PixelBufferRef buffer_;
  platform::task::Timer timer_{output_queue_.queue()};
};

}  // namespace mistra::video
