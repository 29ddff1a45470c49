/*
 * Decides which kind of decoder the stream needs and guards the way to it. A key frame lets
 * updateStrategy choose by codec, strategy and past failures, and Adopt tells the delegate when
 * the decoder must be replaced; other frames pass only if they fit the current decision. Decoders
 * report failures to notifyError, which may change the decision and answers with the error to pass
 * on. mutex_ guards this state, since frames, settings and failures may come from different
 * threads.
 */
#include "rtc/video/decode/supervisor.h"

#include "platform/codec/video_sample.h"
#include "rtc/video/chain/logger.h"

namespace mistra::video {
namespace {

using Error = VykCVideoDecodeError;

constexpr int64_t kBacklogDroppedAtKeyFrame = 10;

bool IsHevc(const VideoFrame& frame) { return frame.codec == VideoCodec::kH265; }

}  // namespace

bool VykCVideoDecoderSupervisor::supportsHevc() {
  // Asks about the platform only; the application's decoder is tracked in has_custom_decoder_.
  return platform::codec::CanDecode(platform::codec::VideoCodecType::kHevc);
}

VykCVideoDecoderSupervisor::VykCVideoDecoderSupervisor(std::weak_ptr<VykIVideoDecodeSupervisorDelegate> delegate,
                                                       VykCDispatchQueue decode_queue)
    : delegate_(std::move(delegate)), decode_queue_(std::move(decode_queue)) {
  setTag("DecodeSuper:" + AddressOf(this));
}

void VykCVideoDecoderSupervisor::processVideoFrame(FrameRef frame, FrameCompletion complete) {
  if (!frame->encodedData) return VIDEO_LOG(kError, "Only accept encoded data");
  if (const MaybeError error = updateStrategy(*frame->encodedData)) return complete(nullptr, error);

  // The frame type is copied into the lambda because the frame itself is moved into the dispatcher
  // below. A key frame does not need the frames before it, so a backlog may go: 9 waiting frames
  // are kept, 10 are not, and other frames never cause a drop.
  const auto should_drop = [is_key = frame->encodedData->frame_type == VideoFrameType::kIdr](int64_t waiting) {
    if (!is_key || waiting < kBacklogDroppedAtKeyFrame) return false;
    VIDEO_LOG(kWarning, "[VideoDecode]Cached too many frames, drop {} frames", waiting);
    return true;
  };
  const auto hand_on = [self = retain(this), complete = std::move(complete)](FrameRef next) {
    // The decoder may have been replaced while the frame waited.
    if (IsHevc(*next->encodedData) != self->decision().hevc) return complete(nullptr, Error::needsIFrame);
    complete(std::move(next), {});
  };
  dispatcher_.dispatchObject(std::move(frame), should_drop, hand_on, decode_queue_);
}

MaybeError VykCVideoDecoderSupervisor::updateStrategy(const VideoFrame& frame) {
  std::unique_lock lock(mutex_);
  if (frame.frame_type != VideoFrameType::kIdr) {
    // A delta frame cannot start a decoder, so before the first decision, after reset or on a
    // change of codec a key frame is needed.
    return decided_ && decision_.hevc == IsHevc(frame) ? MaybeError() : Error::needsIFrame;
  }
  const auto choice = Choose(IsHevc(frame));
  if (!choice) return Error::hevcUnsupported;
  Adopt(*choice, std::move(lock));
  return {};
}

std::optional<VykCVideoDecoderSupervisor::Decision> VykCVideoDecoderSupervisor::Choose(bool hevc) const {
  using enum DecoderStrategy;
  const bool hardware = strategy_ == kPreferHardware || strategy_ == kForceHardware;
  const bool forced = strategy_ == kForceHardware || strategy_ == kForceSoftware;
  // After a hardware failure a mere preference yields to software, while kForceHardware still gets
  // hardware.
  if (!hevc) return Decision{false, hardware && (forced || !hardware_failed_)};
  if (isHevcAvailableWithHardware(hardware)) return Decision{true, hardware};
  // The other kind is tried unless the strategy forbids it. With kPreferHardware, no platform
  // support and an application decoder, the result is {true, false}; with kForceHardware it is
  // none, and the frame fails as hevcUnsupported.
  if (!forced && isHevcAvailableWithHardware(!hardware)) return Decision{true, !hardware};
  return std::nullopt;
}

bool VykCVideoDecoderSupervisor::isHevcAvailableWithHardware(bool hardware) const {
  return hardware ? !hardware_hevc_failed_ && supportsHevc() : !software_hevc_failed_ && has_custom_decoder_;
}

void VykCVideoDecoderSupervisor::Adopt(Decision decision, std::unique_lock<std::mutex> lock) {
  // While decided_ is false even an equal decision goes on, so the delegate hears of the first one
  // after a reset.
  if (decided_ && decision == decision_) return;
  decided_ = true;
  decision_ = decision;
  // Released before the call, because a delegate that asks for decision() on this thread would
  // otherwise deadlock.
  lock.unlock();
  if (const auto delegate = delegate_.lock()) delegate->decodeSupervisorOnNotifyRecreate();
}

VideoError VykCVideoDecoderSupervisor::notifyError(const VideoError& error) {
  if (error == Error::parameterSetIncomplete) return Error::needsIFrame;
  const bool not_created = error == Error::decoderCreateFailed;
  if (!not_created && error != Error::decodeFailed) return error;

  std::unique_lock lock(mutex_);
  // Only the kind that failed is marked here. The decision stays until the key frame requested
  // below makes Choose look for another.
  if (not_created && decision_.hevc) {
    (decision_.hardware ? hardware_hevc_failed_ : software_hevc_failed_) = true;
  } else if (decision_.hardware) {
    hardware_failed_ = true;
    // For H.264 the switch to software happens at once. The lock moves into Adopt, so no guarded
    // state may be touched after this line.
    Adopt({.hevc = false, .hardware = false}, std::move(lock));
  } else {
    // Software H.264 has nothing left to fall back on, so the failure itself is reported.
    return not_created ? Error::swDecoderCreateFailed : error;
  }
  return Error::needsIFrame;
}

void VykCVideoDecoderSupervisor::reset() {
  std::lock_guard lock(mutex_);
  // The decision and the recorded failures are kept; only a new key frame is demanded.
  decided_ = false;
}

void VykCVideoDecoderSupervisor::setStrategy(DecoderStrategy strategy) {
  std::lock_guard lock(mutex_);
  // Takes effect when the next key frame calls Choose.
  strategy_ = strategy;
}

void VykCVideoDecoderSupervisor::setHasCustomDecoder(bool has_custom_decoder) {
  std::lock_guard lock(mutex_);
  has_custom_decoder_ = has_custom_decoder;
}

VykCVideoDecoderSupervisor::Decision VykCVideoDecoderSupervisor::decision() const {
  // Returns a copy, which may be outdated as soon as the lock is released.
  std::lock_guard lock(mutex_);
  return decision_;
}

}  // namespace mistra::video
