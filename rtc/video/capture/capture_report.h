#pragma once

#include "rtc/video/chain/logger.h"
#include "rtc/video/chain/report_base.h"

namespace mistra::video {

// Is called on the producer queue.
class VykCVideoCaptureReportDelegate {
 public:
  virtual ~VykCVideoCaptureReportDelegate() = default;
  virtual void onCaptureFirstFrame() = 0;
  virtual void onCaptureFrame(const FrameRef& frame) = 0;
  virtual void onCameraStateChanged(const std::string& device_id, bool connected) = 0;
  // Each may be repeated, and an end may come without an interruption.
  virtual void onCameraInterrupted(int reason) = 0;
  virtual void onCameraInterruptionEnd() = 0;
  // A screen share's source has gone, cannot be pictured at present, or can again.
  virtual void onCapturerDidStop() = 0;
  virtual void onCapturerDidPause() = 0;
  virtual void onCapturerDidResume() = 0;
  virtual void onScreenSizeChange(Size size) = 0;
};

// The head of a producer's chain, and its observer of the capturer.
class VykCVideoCaptureReport final : public VykCVideoReportBase {
 public:
  explicit VykCVideoCaptureReport(std::weak_ptr<VykCVideoCaptureReportDelegate> delegate)
      : delegate_(std::move(delegate)) {}

  std::shared_ptr<VykCVideoCaptureReportDelegate> delegate() const { return delegate_.lock(); }

 private:
  void onTickLog(int64_t frames, int64_t seconds) override {
    VIDEO_LOG(kInfo, "[VideoCapture] - capture {} frames in last {} seconds", frames, seconds);
  }

  void onProcessFrame(const FrameRef& frame, bool is_first) override {
    const auto owner = delegate();
    if (!owner) return;
    if (is_first) {
      VIDEO_LOG(kInfo, "[VideoCapture] - catpure first frame");
      owner->onCaptureFirstFrame();
    }
    owner->onCaptureFrame(frame);
  }

  const std::weak_ptr<VykCVideoCaptureReportDelegate> delegate_;
};

}  // namespace mistra::video
