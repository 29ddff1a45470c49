/*
 * Links the head, throttle, encoder and report of one stream and decides which encoder stands in
 * the middle. The setters write to one shared config, which the encoder and the report also hold,
 * and then let updateStrategy compare the encoder in use with the one ChooseEncoder would now
 * pick. An encoder's errors come back through notifyError, which rules out the failed platform
 * coder and goes the same way. While stopped, the setters only store their values, and start
 * builds the encoder from them.
 */
#include "rtc/video/encode/encode_controller.h"

#include <algorithm>
#include <utility>

#include "platform/codec/video_sample.h"

namespace mistra::video {
namespace {

constexpr int kShortestScreenGop = 3;
constexpr uint32_t kHighestScreenQp = 36;

}  // namespace

bool VykCVideoEncodeController::supportsHardwareHevcEncode() {
  return platform::codec::CanEncode(platform::codec::VideoCodecType::kHevc);
}

// The throttle and the report read config_ and delegate_, so both must stay declared before them
// in the class. The delegate parameter has been moved from by then.
VykCVideoEncodeController::VykCVideoEncodeController(VideoStreamType stream,
                                                     std::weak_ptr<VykCVideoEncodeControllerDelegate> delegate)
    : stream_(stream),
      delegate_(std::move(delegate)),
      throttle_(std::make_shared<VykCVideoEncodeFpsThrottle>(config_->frameRate)),
      report_(std::make_shared<VykCVideoEncodeReport>(delegate_, stream, config_)) {}

void VykCVideoEncodeController::start() {
  if (encoder_) return;
  throttle_->start();
  createEncoder();
}

void VykCVideoEncodeController::stop() {
  throttle_->stop();
  throttle_->bindTo(nullptr);
  // Unbinding silences the old encoder: answers that are still on their way find no next stage and
  // are dropped.
  if (encoder_) std::exchange(encoder_, nullptr)->bindTo(nullptr);
  report_->reset();
  setupStreamLine();
}

void VykCVideoEncodeController::setEncodeParams(const EncodeParams& params) {
  // False for a missing rate as well as for zero, so the throttle never gets a zero divisor from
  // here.
  if (params.framerate > 0) {
    config_->frameRate = *params.framerate;
    throttle_->setFrameRate(config_->frameRate);
  }
  // These need no restart by themselves, since the encoder receives a fresh copy of the config
  // with each frame.
  config_->bitrate = params.bitrate.value_or(config_->bitrate);
  config_->isAnnexB = params.annexb.value_or(config_->isAnnexB);
  config_->enablesHevc = params.enables_hevc.value_or(config_->enablesHevc);
  if (params.is_transcoding_mode) {
    config_->enablesTranscoding = *params.is_transcoding_mode;
    setupStreamLine();
  }
  updateStrategy(config_->updateRestartNeededParams(params));
}

void VykCVideoEncodeController::setEncodeStrategy(EncoderStrategy strategy) {
  config_->strategy = strategy;
  updateStrategy();
}

void VykCVideoEncodeController::setEncodeUsage(EncodeUsage usage) {
  config_->encodeUsage = usage;
  // Only tightens what is set: a GOP of 1 becomes 3 and a highest QP of 51 becomes 36, while a GOP
  // of 5 stays.
  if (usage == EncodeUsage::kScreenRealTime) {
    config_->gop = std::max(config_->gop, kShortestScreenGop);
    config_->maxQP = std::min(config_->maxQP, kHighestScreenQp);
  }
  updateStrategy();
}

void VykCVideoEncodeController::enableRoiEncoding(bool enable) {
  updateStrategy(std::exchange(config_->enablesRoi, enable) != enable);
}

// A failed software encoder has no substitute, so false lets the error reach the caller. After a
// hardware failure the flag changes what ChooseEncoder answers: HEVC gives way to H.264, and
// hardware H.264 to software.
bool VykCVideoEncodeController::notifyError() {
  if (property_.encoder_type != EncoderType::kHardware) return false;
  if (property_.codec == VideoCodec::kH265) {
    hardware_hevc_error_ = true;
    if (const auto delegate = delegate_.lock()) delegate->onHevcUnsupported();
  } else {
    hardware_error_ = true;
  }
  return updateStrategy();
}

void VykCVideoEncodeController::setRpsIDRFramerate(int frame_rate, bool is_rps_idr) {
  throttle_->setIsRpsIdrMode(is_rps_idr && frame_rate > 0 ? std::optional(frame_rate) : std::nullopt);
}

EncoderProperty VykCVideoEncodeController::ChooseEncoder() const {
  const VykCVideoEncodeConfig& config = *config_;
  // HEVC is decided first, so neither the strategy nor the reasons for software below count while
  // it is available.
  if (config.enablesHevc && supports_hevc_ && !hardware_hevc_error_)
    return {.encoder_type = EncoderType::kHardware, .codec = VideoCodec::kH265};
  const bool needs_software = config.encodeUsage == EncodeUsage::kScreenRealTime || config.enablesRps() ||
                              config.enablesSvc() || config.enablesRoi || hardware_error_;
  const bool wants_hardware =
      config.strategy == EncoderStrategy::kPreferHardware || config.strategy == EncoderStrategy::kForceHardware;
  return {.encoder_type = wants_hardware && !needs_software ? EncoderType::kHardware : EncoderType::kSoftware};
}

// A restart is needed where the choice stays equal but the settings do not, as with a new
// resolution on the same hardware encoder.
bool VykCVideoEncodeController::updateStrategy(bool restart) {
  if (!encoder_ || (!restart && ChooseEncoder() == property_)) return false;
  createEncoder();
  return true;
}

void VykCVideoEncodeController::createEncoder() {
  if (encoder_) encoder_->bindTo(nullptr);
  // The mode belonged to the old encoder, which can no longer report its end once unbound.
  throttle_->setIsRpsIdrMode(std::nullopt);
  property_ = ChooseEncoder();
  encoder_ = IsHardwareEncoderType(property_.encoder_type)
                 ? CreateHardwareEncoder(property_.codec, config_, retain(this))
                 : CreateSoftwareEncoder(config_, retain(this));
  setupStreamLine();
  if (const auto delegate = delegate_.lock()) delegate->onEncoderTypeChanged(stream_, property_);
}

void VykCVideoEncodeController::setupStreamLine() {
  if (!encoder_) return setTail(nullptr);
  // In transcoding mode null takes the throttle's place, so that no frame is thinned out.
  setTail(head()->bindTo(config_->enablesTranscoding ? nullptr : throttle_)->bindTo(encoder_)->bindTo(report_));
}

}  // namespace mistra::video
