#pragma once

#include "rtc/video/preprocess/gl_filter.h"

namespace mistra::video {

// Levels run from 0 to 1.
struct BeautyLevels {
  float beautyLevel = 0;
  float whitenessLevel = 0;
  float ruddinessLevel = 0;
  bool enableSharpnessEnhancement = false;
};

// One beauty style: texture in, texture of the same size out. Its context must be current.
class VykCBeautifyBaseFilter {
 public:
  // Null for no style or an unknown one.
  static std::unique_ptr<VykCBeautifyBaseFilter> Create(BeautyStyle style, const GlContextRef& context);

  virtual ~VykCBeautifyBaseFilter() = default;
  virtual FrameRef processVideoFrame(const FrameRef& frame, const BeautyLevels& levels) = 0;
};

// The stage that smooths, whitens and reddens skin.
class VykCBeautifyFilter final : public GlFilter {
 public:
  using GlFilter::GlFilter;

  void setBeautyStyle(BeautyStyle style) {
    if (std::exchange(style_, style) != style) impl_ = VykCBeautifyBaseFilter::Create(style, context_);
  }
  bool isEnabled() const { return impl_ && levels.beautyLevel + levels.whitenessLevel + levels.ruddinessLevel > 0; }

  BeautyLevels levels;

 private:
  FrameRef Filter(const FrameRef& frame) override {
    return isEnabled() ? impl_->processVideoFrame(frame, levels) : frame;
  }

  BeautyStyle style_ = BeautyStyle::kNone;
  std::unique_ptr<VykCBeautifyBaseFilter> impl_;
};

}  // namespace mistra::video
