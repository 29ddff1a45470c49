/*
 * Implements three beauty styles, each a fixed series of GPU passes that a factory picks by style.
 * Two of them analyse the picture at a reduced size, where blurring costs less, and then combine
 * the result with the full-size original. The third works at full size throughout. Levels arrive
 * with each frame and become shader uniforms at draw time, so changing one needs no new filter.
 * Construction and drawing both need the context to be current.
 */
#include "rtc/video/preprocess/beautify_filter.h"

#include <algorithm>
#include <cmath>

namespace mistra::video {
namespace {

// The lambda copies both offsets, so the result may outlive this call. An offset of zero keeps a
// pass from stepping along that axis, which lets one blur shader serve both directions.
GlPass::Uniforms TexelOffsets(double across, double down) {
  return [=](VykCGlProgram& program) {
    program.setFloat(across, "texelWidthOffset");
    program.setFloat(down, "texelHeightOffset");
  };
}

// The pixel factors are fractions because Size holds floating-point values; with integers, 1 /
// width would be zero.
FrameRef Sharpen(GlPass& pass, const FrameRef& frame, Size size, double sharpness) {
  return pass.Draw({frame}, size, [&](VykCGlProgram& program) {
    program.setFloat(sharpness, "sharpness");
    program.setFloat(1 / size.width, "imageWidthFactor");
    program.setFloat(1 / size.height, "imageHeightFactor");
  });
}

// Blurs flat skin, found at a reduced size, and sharpens the rest.
class VykCSmoothBeautifyFilter final : public VykCBeautifyBaseFilter {
 public:
  explicit VykCSmoothBeautifyFilter(const GlContextRef& context)
      : mask_(context, VykCShaders::maskFragment()),
        horizontal_(context, VykCShaders::smoothHorizontalFragment(), VykCShaders::smoothHorizontalVertex()),
        vertical_(context, VykCShaders::smoothVerticalFragment(), VykCShaders::smoothVerticalVertex()),
        mix_(context, VykCShaders::smoothMixFragment(), VykCShaders::twoInputVertex()),
        sharp_(context, VykCShaders::sharpFragment()) {}

  FrameRef processVideoFrame(const FrameRef& frame, const BeautyLevels& levels) override {
    const Size size = frame->size();
    const auto [short_side, long_side] = std::minmax(size.width, size.height);
    // Halves until the long side is below the limit; a side exactly at the limit is halved too.
    // For 1920 x 1080 the tests see 1920, 960 and 480, so the factor is 4 and the reduced size 480
    // x 270. For 1280 x 720 it is 2, giving 640 x 360.
    double factor = 1;
    while (long_side / factor >= kReducedSideLimit) factor *= 2;
    // Rounding up gives whole pixels and keeps a thin picture from reaching zero: 1365 / 2 becomes
    // 683.
    const Size reduced{std::ceil(size.width / factor), std::ceil(size.height / factor)};
    // The picture's shape relative to 16:9, whichever way it is turned: 1 for 1920 x 1080 and 0.75
    // for 4:3.
    const double wideness = long_side / short_side / (16. / 9);
    // The step is divided by the full size although the passes draw at the reduced one, so it is a
    // fraction of the picture. At 1920 x 1080 it is 4 / 1920, which is one pixel of the 480-wide
    // mask.
    const auto steps = TexelOffsets(kBlurStep * wideness / size.width, kBlurStep * wideness / size.height);

    const FrameRef mask = mask_.Draw({frame}, reduced);
    const FrameRef half_blurred = horizontal_.Draw({mask}, reduced, steps);
    // The lambda sets the blur offsets as well as the degree, since a draw takes one uniform
    // callback. The unblurred mask goes in as the second input.
    const FrameRef blurred = vertical_.Draw({half_blurred, mask}, reduced, [&](VykCGlProgram& program) {
      steps(program);
      program.setFloat(levels.beautyLevel, "smoothDegree");
    });
    // The first draw at full size: the small blurred picture is stretched over the original here.
    const FrameRef mixed = mix_.Draw({blurred, frame}, size, [&](VykCGlProgram& program) {
      program.setFloat(levels.whitenessLevel, "whiteDegree");
      program.setFloat(levels.ruddinessLevel, "ruddyDegree");
    });
    return Sharpen(sharp_, mixed, size, levels.beautyLevel * wideness * kSharpness);
  }

 private:
  static constexpr double kReducedSideLimit = 960;
  static constexpr double kBlurStep = 4;  // Pixels of a 16:9 picture.
  static constexpr double kSharpness = 0.6;

  GlPass mask_;
  GlPass horizontal_;
  GlPass vertical_;
  GlPass mix_;
  GlPass sharp_;
};

// Evens out fine detail in one pass at full size.
class VykCSoftBeautifyFilter final : public VykCBeautifyBaseFilter {
 public:
  explicit VykCSoftBeautifyFilter(const GlContextRef& context)
      : soft_(context, VykCShaders::softBeautifyFragment()), sharp_(context, VykCShaders::sharpFragment()) {}

  FrameRef processVideoFrame(const FrameRef& frame, const BeautyLevels& levels) override {
    const FrameRef soft = soft_.Draw({frame}, frame->size(), [&](VykCGlProgram& program) {
      // A step of two pixels in texture coordinates, 2 / 1280 = 0.0015625 for a width of 1280. The
      // float literal forces a fractional division.
      program.setVec2({2.f / frame->width(), 2.f / frame->height()}, "singleStepOffset");
      program.setVec4({levels.beautyLevel, levels.whitenessLevel, levels.ruddinessLevel, 1}, "params");
    });
    // Sharpening is optional in this style, while the smooth style runs it on every frame.
    if (!levels.enableSharpnessEnhancement) return soft;
    return Sharpen(sharp_, soft, frame->size(), levels.beautyLevel * kSharpness);
  }

 private:
  static constexpr double kSharpness = 0.4;

  GlPass soft_;
  GlPass sharp_;
};

// Blurs in two passes, first down and then across, which takes fewer samples than one pass over a
// square. The first pass also scales the input to the requested size.
class QuarnBeautyBlurFilter {
 public:
  explicit QuarnBeautyBlurFilter(const GlContextRef& context)
      : vertical_(context, VykCShaders::quarnBlurFragment()), horizontal_(context, VykCShaders::quarnBlurFragment()) {}

  FrameRef Draw(const FrameRef& frame, Size size) {
    const FrameRef half_blurred = vertical_.Draw({frame}, size, TexelOffsets(0, kTexelSpacing / size.height));
    return horizontal_.Draw({half_blurred}, size, TexelOffsets(kTexelSpacing / size.width, 0));
  }

 private:
  static constexpr double kTexelSpacing = 1.5;

  GlPass vertical_;
  GlPass horizontal_;
};

// Moves pixels towards their local mean where the local variance is low.
class VykCQuarnFilter final : public VykCBeautifyBaseFilter {
 public:
  explicit VykCQuarnFilter(const GlContextRef& context)
      : mean_blur_(context),
        variance_blur_(context),
        difference_(context, VykCShaders::quarnDifferenceFragment()),
        smooth_(context, VykCShaders::quarnSmoothFragment()) {}

  FrameRef processVideoFrame(const FrameRef& frame, const BeautyLevels& levels) override {
    const Size size = frame->size();
    // Capped at 1 so that small pictures are not enlarged. 1280 x 720 gives 360 / 720 = 0.5 and a
    // reduced size of 640 x 360.
    const double scale = std::min(kReducedShortSide / std::min(size.width, size.height), 1.);
    const Size reduced{std::round(size.width * scale), std::round(size.height * scale)};
    const FrameRef mean = mean_blur_.Draw(frame, reduced);
    // The difference between the picture and its mean is itself averaged by a second blur, which
    // gives the local variance.
    const FrameRef variance = variance_blur_.Draw(difference_.Draw({frame, mean}, reduced), reduced);
    return smooth_.Draw({frame, mean, variance}, size, [&](VykCGlProgram& program) {
      // These offsets come from a constant size, so the sampling step is the same fraction of the
      // picture at any resolution.
      TexelOffsets(1 / kSharpenSize.width, 1 / kSharpenSize.height)(program);
      program.setFloat(levels.beautyLevel, "blurStrength");
      // Squaring keeps sharpening faint at low levels: level 0.5 gives 0.075 and level 1 gives
      // 0.3.
      program.setFloat(kSharpness * levels.beautyLevel * levels.beautyLevel, "sharpenStrength");
      program.setFloat(levels.whitenessLevel, "whitenStrength");
      program.setFloat(levels.ruddinessLevel, "redStrength");
    });
  }

 private:
  static constexpr double kReducedShortSide = 360;
  static constexpr Size kSharpenSize{360, 640};
  static constexpr double kSharpness = 0.3;

  QuarnBeautyBlurFilter mean_blur_;
  QuarnBeautyBlurFilter variance_blur_;
  GlPass difference_;
  GlPass smooth_;
};

}  // namespace

std::unique_ptr<VykCBeautifyBaseFilter> VykCBeautifyBaseFilter::Create(BeautyStyle style, const GlContextRef& context) {
  if (style == BeautyStyle::kSmooth) return std::make_unique<VykCSmoothBeautifyFilter>(context);
  if (style == BeautyStyle::kNature) return std::make_unique<VykCSoftBeautifyFilter>(context);
  return style == BeautyStyle::kZavel ? std::make_unique<VykCQuarnFilter>(context) : nullptr;
}

}  // namespace mistra::video
