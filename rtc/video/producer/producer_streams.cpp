/*
 * Turns per-stream encoding calls into work on the queue, where encoderForStream finds or makes
 * the stream's controller. Sizes go through updateEncodeResolution, which fits the caller's wish
 * to the shared screen and gives the result to the encoder and, except for the small stream, to
 * the pre-processing output. Reports from the encoders come back through the delegate methods,
 * which adjust the pre-processing output or tell the client by way of the bridge. Mirroring,
 * rotation and regions are set on the pre-processing controller, which all streams share.
 */
#include <cmath>

#include "rtc/video/capture/custom_capturer.h"
#include "rtc/video/producer/producer_pipeline.h"

namespace mistra::video {
namespace {

// In kbit/s.
int ScreenBitrateFor(Size size) { return 1.5 * std::sqrt(size.width * size.height); }

}  // namespace

void VykCVideoProducer::StartEncode(VideoStreamType stream, const EncodeParams& params) {
  logApi(Format("startEncodeForStream: {}", stream));
  // The parameters go first, so that no encoder is made only to be replaced.
  SetEncodeParams(stream, params);
  // SetEncodeParams has posted its own task by now, and the queue keeps the order, so the
  // controller has its parameters before it is attached and started here.
  OnQueue([this, stream] {
    encoder_group_->addFilter(encoderForStream(stream));
    encoderForStream(stream)->start();
  });
}

void VykCVideoProducer::StopEncode(VideoStreamType stream) {
  logApi(Format("stopEncodeForStream: {}", stream));
  OnQueue([this, stream] {
    encoder_group_->removeFilter(encoderForStream(stream));
    encoderForStream(stream)->stop();
  });
}

void VykCVideoProducer::SetEncodeParams(VideoStreamType stream, const EncodeParams& params) {
  VIDEO_LOG(kTrace, "setEncodeParams:{}, type:{}", params.ToString(), stream);
  // A mutable copy, because updateEncodeResolution writes the decided size over the one asked for
  // before the whole set goes to the encoder.
  OnQueue([this, stream, params = EncodeParams(params)]() mutable {
    if (params.width && params.height) updateEncodeResolution(&params, stream);
    if (params.is_transcoding_mode) enableTranscodingMode(*params.is_transcoding_mode);
    encoderForStream(stream)->setEncodeParams(params);
  });
}

void VykCVideoProducer::SetEncoderStrategy(VideoStreamType stream, EncoderStrategy strategy) {
  logApi(Format("setEncodeStrategy: {}, forStream: {}", strategy, stream));
  OnQueue([=, this] { encoderForStream(stream)->setEncodeStrategy(strategy); });
}

void VykCVideoProducer::SetEncodeMirrorMode(bool mirror) {
  logApi(Format("enableEncodeMirror: {}", int{mirror}));
  OnQueue([=, this] { preprocessor_->enableOutputMirror(mirror); });
}

void VykCVideoProducer::SetEncodeRotation(VideoRotation rotation) {
  const VykCVideoRotation turns = convertAngleToRotation(static_cast<int>(rotation));
  logApi(Format("setEncodeRotation: {}", turns));
  OnQueue([=, this] { preprocessor_->setOutputRotation(turns); });
}

void VykCVideoProducer::SetRpsKeyFrameRate(VideoStreamType stream, int rate) {
  logApi(Format("setRpsIdrFrameRate: {}, forStream: {}", rate, stream));
  OnQueue([=, this] { encoderForStream(stream)->setRpsIdrFrameRate(rate); });
}

void VykCVideoProducer::SetRpsNearestRefSize(VideoStreamType stream, int size) {
  OnQueue([=, this] { encoderForStream(stream)->enableNearestRps(size); });
}

void VykCVideoProducer::RequestKeyFrame(VideoStreamType stream) {
  logApi(Format("requestKeyFrameForStream: {}", stream));
  OnQueue([=, this] {
    if (const auto& encoder = encoderForStream(stream)->encoder()) encoder->requestKeyFrame();
  });
}

void VykCVideoProducer::DeliverRpsAck(VideoStreamType stream, const RpsAck& ack) {
  OnQueue([=, this] {
    if (const auto& encoder = encoderForStream(stream)->encoder())
      encoder->setRPSRefBitmap(ack.frame_index, ack.bitmap);
  });
}

void VykCVideoProducer::UpdateRoiConfig(const std::vector<RoiConfigInfo>& regions) {
  // Posted ahead of the regions, so region encoding is on when they arrive, even if it was
  // switched off before.
  EnableRoiEncoding(true);
  // The capture type is asked for inside the task, since capturer_ belongs to the queue. Only a
  // custom source has its regions transformed.
  OnQueue([=, this] { preprocessor_->setRoiConfig(regions, /*skip_transform=*/captureType() != SourceType::kCustom); });
}

void VykCVideoProducer::EnableRoiEncoding(bool enable) {
  OnQueue([=, this] {
    encoderForStream(VideoStreamType::kBigStream)->enableRoiEncoding(enable);
    preprocessor_->enableRoiEncoding(enable);
  });
}

void VykCVideoProducer::onScreenSizeChange(Size size) {
  screen_size_ = size;
  // Only the first stream that is not the small one is fitted again, with null parameters so that
  // its earlier wish is kept. With no such stream, the stored size waits for the next
  // SetEncodeParams that gives a size.
  for (const auto& [stream, encoder] : encoders_) {
    if (stream != VideoStreamType::kSmallStream) return updateEncodeResolution(nullptr, stream);
  }
}

void VykCVideoProducer::onEncoderTypeChanged(VideoStreamType stream, const EncoderProperty& property) {
  preprocessor_->setOutputFormat(IsHardwareEncoderType(property.encoder_type) ? VykCVideoFormatBGRA
                                                                              : VykCVideoFormatI420VideoRange);
  preprocessor_->setEncoderFeatures(CommonEncoderFeatures());
  bridge_->onEncoderTypeChanged(stream, property);
}

void VykCVideoProducer::onHevcUnsupported() {
  EncodeAbility ability = GetEncodeAbility();
  ability.supports_hevc = false;
  bridge_->Tell(&Client::OnEncodeAbilityChanged, ability);
}

void VykCVideoProducer::onEncodeFrame(const FrameRef& frame, VideoStreamType stream, bool is_first) {
  // Sent before the frame, so that the client is told the size and rate ahead of the first
  // picture.
  if (is_first) notifyEncodeParamsChanged(stream);
  bridge_->onEncodeVideoFrame(*frame, stream);
}

const std::shared_ptr<VykCVideoEncodeController>& VykCVideoProducer::encoderForStream(VideoStreamType stream) {
  auto& encoder = encoders_[stream];
  if (!encoder) {
    encoder = std::make_shared<VykCVideoEncodeController>(stream, weak_from_this());
    encoder->setEncodeUsage(encodeUsage());
  }
  return encoder;
}

EncodeUsage VykCVideoProducer::encodeUsage() const {
  return isScreenCapture() ? EncodeUsage::kScreenRealTime : EncodeUsage::kCameraRealTime;
}

// All encoders get the same frame, and one that cannot trim it would squeeze it.
uint64_t VykCVideoProducer::CommonEncoderFeatures() const {
  // All bits set is neutral for the AND: features 0b011 and 0b110 leave 0b010, and with no encoder
  // at all nothing is ruled out.
  uint64_t features = ~uint64_t{0};
  for (const auto& [stream, controller] : encoders_) {
    if (controller->encoder()) features &= controller->encoder()->features();
  }
  return features;
}

void VykCVideoProducer::enableTranscodingMode(bool enable) {
  const auto custom = std::dynamic_pointer_cast<VykCCustomCapturer>(capturer_);
  if (!custom) return;
  // exchange() returns the old value, so only a real change is logged, while the capturer is told
  // each time.
  if (is_transcoding_mode_.exchange(enable) != enable) logApi(Format("enableTranscodingMode: {}", int{enable}));
  custom->enableTranscodingMode(enable);
}

// The parameters, if any, get the size that was decided.
void VykCVideoProducer::updateEncodeResolution(EncodeParams* params, VideoStreamType stream) {
  VykCVideoEncodeController& encoder = *encoderForStream(stream);
  VykCVideoResolutionConstraint& constraint = encoder.resolutionFilter;
  // Keeps the wish itself and not the fitted size, so that a later change of the screen is fitted
  // from the wish and not from the previous result.
  if (params) constraint.originEncodeResolution = MakeSize(*params->width, *params->height);
  const Size size = constraint.adjustResolutionWithScreenResolution(screen_size_);

  EncodeParams decided{.width = static_cast<int>(size.width), .height = static_cast<int>(size.height)};
  // `decided` has no bitrate yet, so the caller's own stays in the parameters.
  if (params) params->Update(decided, /*skip_empty=*/true);
  // Also before the share starts, or the first report of its size would override the caller's bitrate.
  if (params && params->bitrate) constraint.originEncodeBitrate = *params->bitrate;
  // An explicit bitrate wins. Otherwise a 1920x1080 share gets 1.5 * sqrt(2073600) = 1.5 * 1440 =
  // 2160 kbit/s. Other sources leave the bitrate unset here.
  if (isScreenCapture())
    decided.bitrate = constraint.originEncodeBitrate > 0 ? constraint.originEncodeBitrate : ScreenBitrateFor(size);
  encoder.setEncodeParams(decided);
  notifyEncodeParamsChanged(stream);
  // There is one pre-processing output for all encoders, so the small stream must not set its size
  // for the others.
  if (stream != VideoStreamType::kSmallStream) preprocessor_->setOutputResolution(size);
}

void VykCVideoProducer::notifyEncodeParamsChanged(VideoStreamType stream) {
  const VykCVideoEncodeController& encoder = *encoderForStream(stream);
  if (encoder.resolutionFilter.originEncodeResolution) return;
  const VykCVideoEncodeConfig& config = encoder.config();
  bridge_->Tell(&Client::OnDecidedEncodeParams, stream,
                EncodeParams{.width = static_cast<int>(config.resolution.width),
                             .height = static_cast<int>(config.resolution.height),
                             .framerate = config.frameRate,
                             .bitrate = config.bitrate});
}

}  // namespace mistra::video
