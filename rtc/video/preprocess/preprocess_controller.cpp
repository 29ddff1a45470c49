/*
 * Prepares captured frames for the encoder and for the renderers. Each frame takes one of three
 * routes: forwarded unchanged, converted on the processor, or drawn through a chain of GPU stages.
 * The setters change stages or their parameters, and the chain's layout depends on which optional
 * stages exist, where the watermark shows and whether the encoder is fed by drawing. The encoder's
 * geometry is kept in encode_transform_, which the route choice and the chain both read.
 */
#include "rtc/video/preprocess/preprocess_controller.h"

#include <algorithm>
#include <utility>

#include "platform/task/clock.h"
#include "rtc/video/chain/logger.h"
#include "rtc/video/encode/encode_config.h"

namespace mistra::video {
namespace {

// Clamps to the range 0 to 1 and logs what it had to change: 1.5 becomes 1 and -0.2 becomes 0. NaN
// fails both comparisons and becomes 0.
float fixValue(float value, std::string_view what) {
  if (value >= 0 && value <= 1) return value;
  VIDEO_LOG(kInfo, "{} {:f} out of range", what, value);
  return value > 1 ? 1 : 0;
}

uint64_t FeatureFor(VykCVideoFormat format) {
  switch (format) {
    case VykCVideoFormatNV12VideoRange:
      return VykCVideoEncoderFeatureNV12Input;
    case VykCVideoFormatI420VideoRange:
      return VykCVideoEncoderFeatureI420Input;
    case VykCVideoFormatBGRA:
      return VykCVideoEncoderFeatureBGRAInput;
    default:
      // With no feature bit the test in ChooseRoute fails, so such a format is not forwarded
      // unchanged.
      return 0;
  }
}

}  // namespace

VykCVideoPreprocessController::VykCVideoPreprocessController(GlContextRef context,
                                                             std::function<void(uint32_t)> notify_cost)
    : context_(std::move(context)), notify_cost_(std::move(notify_cost)) {
  // Gives the stages a size before the first frame, as ChooseRoute dereferences the optional
  // output size.
  setOutputResolution(VykCVideoEncodeConfig().resolution);
  setupStreamLine();
}

void VykCVideoPreprocessController::processVideoFrameResult(const VykCVideoFrameResult& result) {
  // There is no picture to route, so the result goes straight on and no cost is reported.
  if (!result.videoFrame) return forward(result);
  const int64_t start_ms = platform::task::NowMs();
  const Route route = ChooseRoute(*result.videoFrame);
  // Acts only when the route switches between drawn and not drawn, not on every frame.
  // setupStreamLine reads the flag to decide whether the encoder's stage is fed.
  if (skip_preprocess_ != (route != Route::kDrawn)) Replace(skip_preprocess_, route != Route::kDrawn);

  if (route == Route::kUnchanged) forward(result);
  if (route == Route::kConverted) forward({Convert(*result.videoFrame)});
  // Also runs after the other two routes when a renderer is present, as renderers are fed by the
  // chain. The encoder's stage is then disconnected, so the encoder does not get the picture
  // twice.
  if (route == Route::kDrawn || local_renderer_ || custom_renderer_) head()->processVideoFrameResult(result);
  notify_cost_(platform::task::NowMs() - start_ms);
}

// The transform, the final conversion, the pool and the crop ratio must agree on one size, so they
// change together. An empty size leaves the previous one in force.
void VykCVideoPreprocessController::setOutputResolution(Size size) {
  if (size.empty()) return;
  encode_transform_->outputSize = rgb_to_yuv_->outputSize = size;
  yuv_to_rgb_->outputRatio = size.width / size.height;
  pool_.setSize(size);
}

void VykCVideoPreprocessController::setOutputRotation(VykCVideoRotation rotation) {
  Replace(encode_transform_->frameCoords.rotation, rotation);
}

void VykCVideoPreprocessController::enableOutputMirror(bool mirror) {
  // The custom stage keeps its own copy of the mirror mode and has to be told separately.
  if (custom_) custom_->enableOutputMirror(mirror);
  Replace(encode_transform_->frameCoords.mirrorMode, mirror ? MirrorMode::kEnable : MirrorMode::kDisable);
}

void VykCVideoPreprocessController::setOutputFormat(VykCVideoFormat format) {
  // Drawn frames take their format from this stage and converted ones from the pool, so both are
  // set.
  rgb_to_yuv_->setOutputFormat(format);
  pool_.setFormat(format);
}

void VykCVideoPreprocessController::setBeautyLevel(float level) {
  beautify_->levels.beautyLevel = fixValue(level, "setBeautyLevel level");
}

void VykCVideoPreprocessController::setWhitenessLevel(float level) {
  beautify_->levels.whitenessLevel = fixValue(level, "setWhitenessLevel level");
}

void VykCVideoPreprocessController::setRuddinessLevel(float level) {
  beautify_->levels.ruddinessLevel = fixValue(level, "setRuddinessLevel level");
}

void VykCVideoPreprocessController::setImageFilterStrength(float strength) {
  filter_strength_ = fixValue(strength, "setImageFilterStrength strength");
  if (lut_) lut_->leftIntensity = filter_strength_;
}

void VykCVideoPreprocessController::setImageFilterLeftImage(const ImageRef& left, float left_strength,
                                                            const ImageRef& right, float right_strength,
                                                            float left_ratio) {
  if (!left && !right) return Replace(lut_, nullptr);
  // The filter is kept while its images stay the same, so a change of strength or ratio does not
  // load the tables again.
  if (!lut_ || !lut_->Uses(left, right)) Replace(lut_, std::make_shared<VykCLookupFilter>(context_, left, right));
  lut_->leftIntensity = left_strength;
  lut_->rightIntensity = right_strength;
  lut_->leftRatio = left_ratio;
}

void VykCVideoPreprocessController::setWatermark(const ImageRef& image, Rect rect, bool local_visible) {
  if (image && !(rect.width > 0 || rect.height > 0)) VIDEO_LOG(kError, "Invalid image rect");
  // Set before the watermark is swapped, because setupStreamLine uses both to place the stage.
  watermark_local_visible_ = local_visible;
  Replace(watermark_, image ? std::make_shared<VykCImageBlendFilter>(context_, image, rect) : nullptr);
}

void VykCVideoPreprocessController::setCustomPreprocess(std::shared_ptr<VykCCustomVideoProcessDelegate> delegate,
                                                        VykCVideoFormat format, VykCVideoBufferType type) {
  if (!delegate || format == VykCVideoFormatUnknown || type == VykCVideoBufferTypeNone)
    return Replace(custom_, nullptr);
  Replace(custom_, std::make_shared<VykCCustomProcessor>(context_, delegate, format, type));
  // A new processor starts without the mirror setting, so the current one is carried over.
  custom_->enableOutputMirror(encode_transform_->frameCoords.mirrorMode == MirrorMode::kEnable);
}

void VykCVideoPreprocessController::setRoiConfig(std::vector<RoiConfigInfo> regions, bool skip_transform) {
  // Comes first because it creates roi_, which the next lines dereference.
  enableRoiEncoding(true);
  roi_->roiConfigArray = std::move(regions);
  roi_->shouldSkipRoiRegionTransform = skip_transform;
}

void VykCVideoPreprocessController::enableRoiEncoding(bool enable) {
  // Returning when nothing changes keeps an existing filter together with its regions.
  if (enable == (roi_ != nullptr)) return;
  Replace(roi_, enable ? std::make_shared<VykCRoiRegionTransformFilter>(encode_transform_) : nullptr);
}

bool VykCVideoPreprocessController::imageProcessingEnabled() const {
  // A beauty style whose levels are all zero does not count, so it does not force drawing.
  return beautify_->isEnabled() || lut_ || custom_ || roi_ || watermark_;
}

VykCVideoPreprocessController::Route VykCVideoPreprocessController::ChooseRoute(const VykCVideoFrame& frame) const {
  // Works on a copy, since the frame's own geometry is filled in and must not leak into the
  // encoder's stage.
  VykCVideoFrameCoords coords = encode_transform_->frameCoords;
  coords.orientation = frame.orientation;
  coords.inputSize = frame.size();
  coords.outputSize = *encode_transform_->outputSize;
  // The other routes need a pixel buffer to read, no effects, and a geometry that amounts to
  // trimming and scaling.
  if (imageProcessingEnabled() || !frame.pixelBuffer || !coords.isTrimScaling()) return Route::kDrawn;

  // An encoder that trims and scales by itself may get any size. Otherwise a 1920 x 1080 frame for
  // a 1280 x 720 output has to be converted, while a 1280 x 720 one can pass if its format is
  // accepted.
  const bool size_is_accepted = coords.isIdentical() || (encoder_features_ & VykCVideoEncoderFeatureTrimScaling);
  if (size_is_accepted && (encoder_features_ & FeatureFor(frame.format()))) return Route::kUnchanged;

  // Mere scaling is quicker on the processor than a round trip through the GPU. Bars need drawing.
  coords.fillMode = yuv_to_rgb_->frameCoords.fillMode;
  // A corner at 1 lies on the edge of the output; one strictly between 0 and 1 stops short of it
  // and leaves a bar.
  const bool has_bars = std::ranges::any_of(coords.vertices(), [](float corner) { return corner > 0 && corner < 1; });
  return has_bars ? Route::kDrawn : Route::kConverted;
}

// Scales into a pooled buffer that already has the output size and format. Returns null if the
// pool yields none, and the caller then forwards a result without a frame.
FrameRef VykCVideoPreprocessController::Convert(const VykCVideoFrame& frame) {
  const PixelBufferRef buffer = pool_.createPixelBuffer();
  if (!buffer) return nullptr;
  if (yuv_to_rgb_->frameCoords.fillMode == FillMode::kFit) {
    VykCPixelTransferSession::transferPixelBuffer(*frame.pixelBuffer, *buffer);
  } else {
    VykCPixelBufferTransform::resizePixelBuffer(*frame.pixelBuffer, *buffer);
  }
  return VykCVideoFrame::initWithPixelBuffer(buffer, frame.pts);
}

void VykCVideoPreprocessController::setupStreamLine() {
  // A watermark hidden from the local view is bound after both renderers, so that only the
  // encoder's picture carries it.
  const BindableRef encode_only_watermark = watermark_local_visible_ ? nullptr : watermark_;
  // When no stage needs the encoder's geometry, the last draw applies it, which saves a pass.
  const bool transforms_early = custom_renderer_ || encode_only_watermark;
  // If the transform runs as its own stage, the last draw gets neutral coordinates; otherwise the
  // rotation and mirroring would be applied twice.
  rgb_to_yuv_->frameCoords = transforms_early ? VykCVideoFrameCoords() : encode_transform_->frameCoords;

  // The order decides who sees what: the local renderer gets the effects without the encoder's
  // geometry, while the custom renderer gets the picture after it. Null stands for a stage that is
  // left out.
  const BindableRef last = head()
                               ->bindTo(yuv_to_rgb_)
                               ->bindTo(beautify_)
                               ->bindTo(lut_)
                               ->bindTo(custom_)
                               ->bindTo(watermark_local_visible_ ? watermark_ : nullptr)
                               ->bindTo(local_renderer_)
                               ->bindTo(roi_)
                               ->bindTo(transforms_early ? encode_transform_ : nullptr)
                               ->bindTo(custom_renderer_)
                               ->bindTo(encode_only_watermark);
  // Left unfed when the encoder has already received the frame by another route.
  last->bindTo(skip_preprocess_ ? nullptr : rgb_to_yuv_);
  setTail(rgb_to_yuv_);
}

}  // namespace mistra::video
