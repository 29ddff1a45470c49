/*
 * Takes frames from the producer queue to the encoder's own queue and brings the results back. The
 * subclass's Encode does the coding, while Process around it decides on forced key frames and
 * wraps the output.
 */
#include "rtc/video/encode/encoder.h"

namespace mistra::video {
namespace {

using namespace std::chrono_literals;
using platform::task::Now;

constexpr auto kShortestKeyFrameDistance = 2500ms;

}  // namespace

void VykIVideoEncoderInterface::processVideoFrame(FrameRef frame, FrameCompletion complete) {
  if (frame->encodedData) return complete(std::move(frame), {});
  if (!frame->pixelBuffer) return;
  // The config is copied here, on the producer queue where it changes, so the encoder's queue
  // never reads the live one.
  const auto encode = [self = retain(this), config = *live_config_, complete = std::move(complete)](FrameRef next) {
    self->config_ = config;
    self->Process(*next, complete);
  };
  if (live_config_->enablesTranscoding) return queue_.runSync([&] { encode(frame); });
  const auto has_backlog = [](int64_t waiting) { return waiting > 1; };
  dispatcher_.dispatchObject(std::move(frame), has_backlog, encode, queue_);
}

void VykIVideoEncoderInterface::requestKeyFrame() {
  queue_.forceAsync([self = retain(this)] { self->OnKeyFrameRequest(); });
}

void VykIVideoEncoderInterface::OnKeyFrameRequest() {
  // A request is ignored when the regular key frame is at most a second away. With a GOP of 5 and
  // a key frame at 10 s, that holds from 14 s on.
  const bool is_due_soon = Now() >= last_idr_time_ + std::chrono::seconds(config_.gop) - 1s;
  if (config_.unlimitedGop() || !is_due_soon) next_key_frame_ = true;
}

void VykIVideoEncoderInterface::TellDelegate(std::function<void(VykIVideoEncoderDelegate&)> message) {
  VykCDispatchQueue::producerQueue().forceAsync([self = retain(this), message = std::move(message)] {
    // Checked on the producer queue at delivery, so an encoder replaced in the meantime stays
    // silent.
    const auto delegate = self->delegate_.lock();
    if (delegate && self->nextBindable()) message(*delegate);
  });
}

void VykIVideoEncoderInterface::Process(const VykCVideoFrame& frame, const FrameCompletion& complete) {
  const auto start = Now();
  // A request that comes too early is kept, not lost: after a key frame at 10 s, one made at 11 s
  // takes effect with the first frame after 12.5 s.
  const bool force_key_frame = next_key_frame_ && start - last_idr_time_ > kShortestKeyFrameDistance;
  if (force_key_frame) next_key_frame_ = false;

  Output output = Encode(frame, force_key_frame);
  for (auto& record : output.frames) {
    if (record->frame_type == VideoFrameType::kIdr) last_idr_time_ = Now();
    if (record->frame_type == VideoFrameType::kP && config_.unlimitedGop())
      record->frame_type = VideoFrameType::kUnlimitedGopP;
    const FrameRef encoded = VykCVideoFrame::initWithEncodedData(std::move(record));
    encoded->encodeCost = std::chrono::duration<double, std::milli>(Now() - start).count();
    TellDelegate([complete, encoded](auto&) { complete(encoded, {}); });
  }
  if (!output.error) return;
  TellDelegate([complete, error = output.error](auto& delegate) {
    // The caller hears of the error only if no other encoder has taken over.
    if (!delegate.notifyError()) complete(nullptr, error);
  });
}

}  // namespace mistra::video
