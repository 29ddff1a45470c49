/*
 * Runs screen sharing on the capture queue. The configuration decides the type of session; the
 * session hands frames and state changes back to this class, which passes them on. Starting
 * without permission for screen capture reports an error and sets up nothing. While a session
 * runs, a new configuration replaces it only if the type changes.
 */
#include "rtc/video/screen/screen_capturer.h"

#include "platform/system/permissions.h"

namespace mistra::video {

void VykCMacScreenCapturer::applyConfigs(const VykCVideoCaptureConfig& config) {
  OnQueue([this, config] {
    config_ = config;
    if (session_) updateScreenCapturerType();
  });
}

void VykCMacScreenCapturer::start() {
  OnQueue([this] {
    if (!platform::system::IsPermissionGranted(platform::system::Permission::kScreenCapture))
      return notifyFrame(nullptr, VykCVideoCaptureError::unauthorized);
    border_window_.emplace(config_);
    updateScreenCapturerType();
  });
}

void VykCMacScreenCapturer::stop() {
  OnQueue([this] {
    session_.reset();
    border_window_.reset();
  });
}

void VykCMacScreenCapturer::onCaptureFrame(PixelBufferRef buffer) {
  notifyFrame(VykCVideoFrame::initWithSampleBuffer(std::move(buffer)));
}

void VykCMacScreenCapturer::onScreenSizeChange(Size size) {
  NotifyEvent([size](auto& observer) { observer.onScreenSizeChange(size); });
}

void VykCMacScreenCapturer::OnQueue(std::function<void()> task) {
  // The tasks hold a plain this, so self keeps the object alive until they have run.
  VykCDispatchQueue::captureQueue().forceAsync([self = shared_from_this(), task = std::move(task)] { task(); });
}

void VykCMacScreenCapturer::updateScreenCapturerType() {
  if (!session_ || session_->sessionType() != VykCScreenCaptureSession::TypeFor(config_)) {
    // The old session ends before a new grabber is made, and stays ended if none can be made.
    session_.reset();
    auto grabber = platform::desktop::ScreenGrabber::Create();
    if (!grabber) return notifyFrame(nullptr, VykCVideoCaptureError::screenCaptureStartFailed);
    VykIScreenCaptureSessionDelegate& delegate = *this;
    session_.emplace(std::move(grabber), config_, delegate);
  }
  session_->UpdateTimer();
}

}  // namespace mistra::video
