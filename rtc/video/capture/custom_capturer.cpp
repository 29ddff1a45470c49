#include "rtc/video/capture/custom_capturer.h"

#include <utility>

#include "rtc/mistra_base/time/presentation_timestamp.h"
#include "rtc/video/frame/packed_pixels.h"

namespace mistra::video {
namespace {

constexpr size_t kWaitingFrames = 2;

}  // namespace

void VykCCustomCapturer::applyConfigs(const VykCVideoCaptureConfig& config) {
  frame_rate_ = config.frameRate;
  if (timed_output_) timed_output_->setInterval(1000. / frame_rate_);
}

void VykCCustomCapturer::sendVideoFrame(const FrameRef& frame) {
  const uint32_t pts = frame->pts != 0 ? frame->pts : PTS::NowMs();
  const FrameRef converted = VykCVideoFrame::initWithPixelBuffer(convertFrame(*frame), pts);
  if (!converted) return;
  if (!timed_output_) return Output(*converted);
  if (const auto period = received_.Count()) {
    VIDEO_LOG(kInfo, "[CustomVideoCapture] - received {} frames in last {} s, cur_pts: {}, width: {}, height: {}",
              period->frames, period->seconds, current_pts_ms_, frame->width(), frame->height());
  }
  timed_output_->pushObject(converted);
}

void VykCCustomCapturer::enableTranscodingMode(bool enable) {
  if (std::exchange(is_transcoding_mode_, enable) != enable && isRunning()) enable ? stop() : start();
}

void VykCCustomCapturer::start() {
  if (is_transcoding_mode_) return;
  const auto output = [weak = std::weak_ptr(retain(this))](FrameRef frame) {
    if (const auto self = weak.lock()) self->Output(*frame);
  };
  timed_output_ = std::make_shared<VykCTimedOutput<VykCVideoFrame>>(output, output_queue_, 1000. / frame_rate_,
                                                                    kWaitingFrames, /*keeps_last_object=*/true);
  timed_output_->start();
}

void VykCCustomCapturer::stop() { timed_output_.reset(); }

PixelBufferRef VykCCustomCapturer::convertFrame(const VykCVideoFrame& frame) {
  if (!frame.dataFrame) return frame.pixelBuffer;
  if (frame.format() == VykCVideoFormatUnknown) return nullptr;
  pool_.setFormat(frame.format());
  pool_.setSize(frame.size());
  const PixelBufferRef buffer = pool_.createPixelBuffer();
  const bool filled = buffer && VykCPixelBufferToNSDataConverter::copyDataToPixelBuffer(frame.dataFrame->data, *buffer);
  return filled ? buffer : nullptr;
}

// As a new frame, since an encoder may still hold the one that is being repeated.
void VykCCustomCapturer::Output(const VykCVideoFrame& frame) {
  const bool is_stale = current_pts_ms_ != 0 && frame.pts <= current_pts_ms_;
  current_pts_ms_ = is_stale ? current_pts_ms_ + 1000 / frame_rate_ : frame.pts;
  notifyFrame(VykCVideoFrame::initWithPixelBuffer(frame.pixelBuffer, current_pts_ms_));
}

}  // namespace mistra::video
