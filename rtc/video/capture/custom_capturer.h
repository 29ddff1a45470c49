#pragma once

#include "rtc/video/capture/capturer.h"
#include "rtc/video/chain/timed_output.h"
#include "rtc/video/frame/video_utils.h"

namespace mistra::video {

// Lets the application's frames out at the frame rate, and repeats the last while no other comes.
class VykCCustomCapturer final : public VykIVideoCaptureInterface {
 public:
  SourceType captureType() const override { return SourceType::kCustom; }
  void applyConfigs(const VykCVideoCaptureConfig& config) override;

  // Textures, and bytes that do not fit their size and format, are dropped.
  void sendVideoFrame(const FrameRef& frame);
  // Then every frame goes out at once, and once only.
  void enableTranscodingMode(bool enable);

 private:
  void start() override;
  void stop() override;

  PixelBufferRef convertFrame(const VykCVideoFrame& frame);
  void Output(const VykCVideoFrame& frame);

  int frame_rate_ = 0;
  bool is_transcoding_mode_ = false;
  uint32_t current_pts_ms_ = 0;
  VykCPixelBufferPool pool_{VykCVideoFormatUnknown};
  FrameTally received_;
  std::shared_ptr<VykCTimedOutput<VykCVideoFrame>> timed_output_;  // While it paces.
};

}  // namespace mistra::video
