#pragma once

#include "platform/desktop/screen_grabber.h"
#include "platform/task/timer.h"
#include "rtc/video/capture/capture_config.h"
#include "rtc/video/frame/video_utils.h"

namespace mistra::video {

class VykIScreenCaptureSessionDelegate {
 public:
  virtual ~VykIScreenCaptureSessionDelegate() = default;
  virtual void onCaptureFrame(PixelBufferRef buffer) = 0;
  virtual void onCaptureSessionStop() = 0;
  virtual void onCaptureSessionPause() = 0;
  virtual void onCaptureSessionResume() = 0;
  virtual void onScreenSizeChange(Size size) = 0;
};

// Pictures the shared source at the frame rate for as long as it exists. It lives on the capture queue, and reads the
// configuration for every picture.
class VykCScreenCaptureSession {
 public:
  enum class Type { kDisplay, kWindow, kFilteredDisplay, kIncludedWindows };

  static Type TypeFor(const VykCVideoCaptureConfig& config);

  // The configuration and the delegate must outlive it.
  VykCScreenCaptureSession(std::unique_ptr<platform::desktop::ScreenGrabber> grabber,
                           const VykCVideoCaptureConfig& config, VykIScreenCaptureSessionDelegate& delegate);

  Type sessionType() const { return type_; }
  // Follows the configuration's frame rate; the first call starts it.
  void UpdateTimer();

 private:
  using Picture = platform::desktop::ScreenGrabber::Picture;

  void onCaptureTimer();
  bool isWindowCapturable() const;
  std::optional<Picture> createCapturedImage();
  PixelBufferRef createPixelBufferFromCapturedImage(const Picture& picture);
  void notifyScreenSizeChanged(Size size);

  const std::unique_ptr<platform::desktop::ScreenGrabber> grabber_;
  const VykCVideoCaptureConfig& config_;
  VykIScreenCaptureSessionDelegate& delegate_;
  const Type type_ = TypeFor(config_);
  VykCPixelBufferPool pool_{type_ == Type::kDisplay ? VykCVideoFormatNV12FullRange : VykCVideoFormatBGRA};
  int frame_rate_ = 0;
  bool is_capturing_ = true;
  bool is_pausing_ = false;
  Size reported_size_;
  platform::task::Timer timer_;
};

}  // namespace mistra::video
