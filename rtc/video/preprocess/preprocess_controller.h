#pragma once

#include "rtc/video/preprocess/beautify_filter.h"
#include "rtc/video/preprocess/custom_processor.h"
#include "rtc/video/preprocess/roi_filter.h"

namespace mistra::video {

// Everything between capture and encoding, the preview included. A frame that needs none of it goes round the GPU.
// Used on its context's queue.
class VykCVideoPreprocessController final : public VykCVideoBindableSerialGroup {
 public:
  // Is told the milliseconds that each frame took.
  VykCVideoPreprocessController(GlContextRef context, std::function<void(uint32_t)> notify_cost);

  void processVideoFrameResult(const VykCVideoFrameResult& result) override;

  void setInputFillMode(FillMode mode) { yuv_to_rgb_->frameCoords.fillMode = mode; }
  void setLocalRenderer(BindableRef renderer) { Replace(local_renderer_, std::move(renderer)); }
  void setCustomRenderer(BindableRef renderer) { Replace(custom_renderer_, std::move(renderer)); }

  void setOutputResolution(Size size);
  void setOutputRotation(VykCVideoRotation rotation);
  void enableOutputMirror(bool mirror);
  void setOutputFormat(VykCVideoFormat format);
  void setEncoderFeatures(uint64_t features) { encoder_features_ = features; }

  // Levels, and the strength of a single table, are brought into the range from 0 to 1.
  void setBeautifyStyle(BeautyStyle style) { beautify_->setBeautyStyle(style); }
  void setBeautyLevel(float level);
  void setWhitenessLevel(float level);
  void setRuddinessLevel(float level);
  void setEnableSharpnessEnhancement(bool enable) { beautify_->levels.enableSharpnessEnhancement = enable; }
  void setImageFilterImage(const ImageRef& image) { setImageFilterLeftImage(image, filter_strength_, nullptr, 0, 1); }
  void setImageFilterStrength(float strength);
  void setImageFilterLeftImage(const ImageRef& left, float left_strength, const ImageRef& right, float right_strength,
                               float left_ratio);

  void setWatermark(const ImageRef& image, Rect rect, bool local_visible);
  void setCustomPreprocess(std::shared_ptr<VykCCustomVideoProcessDelegate> delegate, VykCVideoFormat format,
                           VykCVideoBufferType type);
  void setRoiConfig(std::vector<RoiConfigInfo> regions, bool skip_transform);
  void enableRoiEncoding(bool enable);

 private:
  // How a frame gets to the encoders.
  enum class Route { kUnchanged, kConverted, kDrawn };

  void Replace(auto& stage, auto replacement) {
    stage = std::move(replacement);
    setupStreamLine();
  }

  bool imageProcessingEnabled() const;
  Route ChooseRoute(const VykCVideoFrame& frame) const;
  FrameRef Convert(const VykCVideoFrame& frame);
  void setupStreamLine();

  const GlContextRef context_;
  const std::function<void(uint32_t)> notify_cost_;
  const std::shared_ptr<VykCYuvToRgbFilter> yuv_to_rgb_ = std::make_shared<VykCYuvToRgbFilter>(context_);
  const std::shared_ptr<VykCBeautifyFilter> beautify_ = std::make_shared<VykCBeautifyFilter>(context_);
  const std::shared_ptr<VykCTransformFilter> encode_transform_ = std::make_shared<VykCTransformFilter>(context_);
  VykCPixelBufferPool pool_{VykCVideoFormatBGRA};
  const std::shared_ptr<VykCRgbToYuvFilter> rgb_to_yuv_ = VykCRgbToYuvFilter::initWithContext(context_, pool_.format());

  // Present while their feature is on.
  std::shared_ptr<VykCLookupFilter> lut_;
  std::shared_ptr<VykCCustomProcessor> custom_;
  std::shared_ptr<VykCImageBlendFilter> watermark_;
  std::shared_ptr<VykCRoiRegionTransformFilter> roi_;
  BindableRef local_renderer_;
  BindableRef custom_renderer_;

  float filter_strength_ = 1;
  bool watermark_local_visible_ = false;
  uint64_t encoder_features_ = 0;
  bool skip_preprocess_ = false;  // The chain then ends at the renderers.
};

}  // namespace mistra::video
