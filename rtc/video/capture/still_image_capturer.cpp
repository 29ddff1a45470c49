#include "rtc/video/capture/still_image_capturer.h"

#include <utility>

#include "rtc/video/frame/video_utils.h"

namespace mistra::video {

void VykCStillImageCapturer::applyConfigs(const VykCVideoCaptureConfig& config) {
  if (std::exchange(image_, config.stillImage) != config.stillImage)
    buffer_ = image_ ? VykCVideoUtils::pixelBufferFromImage(*image_) : nullptr;
  if (std::exchange(frame_rate_, config.frameRate) != config.frameRate && isRunning()) start();
}

void VykCStillImageCapturer::start() {
  const auto tick = [weak = std::weak_ptr(retain(this))] {
    const auto self = weak.lock();
    if (self && self->buffer_) self->notifyFrame(VykCVideoFrame::initWithSampleBuffer(self->buffer_));
  };
  timer_.StartRepeating(FramePeriod(frame_rate_), tick);
  output_queue_.forceAsync(tick);
}

}  // namespace mistra::video
