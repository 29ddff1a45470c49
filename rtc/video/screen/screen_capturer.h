#pragma once

#include "rtc/video/capture/capturer.h"
#include "rtc/video/screen/border_window.h"
#include "rtc/video/screen/capture_session.h"

namespace mistra::video {

// Shares a display or a window, and highlights it. Its work is done on the capture queue.
class VykCMacScreenCapturer final : public VykIVideoCaptureInterface, private VykIScreenCaptureSessionDelegate {
 public:
  SourceType captureType() const override { return SourceType::kScreenShare; }
  void applyConfigs(const VykCVideoCaptureConfig& config) override;

 private:
  void start() override;
  void stop() override;

  void onCaptureFrame(PixelBufferRef buffer) override;
  void onCaptureSessionStop() override { NotifyEvent(&VykCVideoCaptureReportDelegate::onCapturerDidStop); }
  void onCaptureSessionPause() override { NotifyEvent(&VykCVideoCaptureReportDelegate::onCapturerDidPause); }
  void onCaptureSessionResume() override { NotifyEvent(&VykCVideoCaptureReportDelegate::onCapturerDidResume); }
  void onScreenSizeChange(Size size) override;

  void OnQueue(std::function<void()> task);
  void updateScreenCapturerType();

  // On the capture queue.
  VykCVideoCaptureConfig config_;
  std::optional<VykCScreenCaptureSession> session_;
  std::optional<VykCBorderWindow> border_window_;
};

}  // namespace mistra::video
