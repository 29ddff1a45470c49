#pragma once

#include "rtc/video/gl/drawer.h"
#include "rtc/video/preprocess/gl_filter.h"

namespace mistra::video {

// Turns any picture into a texture, cut or padded to the output ratio.
class VykCYuvToRgbFilter final : public GlFilter {
 public:
  using GlFilter::GlFilter;

 private:
  FrameRef Filter(const FrameRef& frame) override;

  VykCFramebufferDrawer drawer_{context_, frameCoords};
  std::shared_ptr<VykCGlFrameBuffer> frame_buffer_;
};

// Turns, mirrors, crops and scales a texture as its coordinates say.
class VykCTransformFilter final : public GlFilter {
 public:
  using GlFilter::GlFilter;

 private:
  FrameRef Filter(const FrameRef& frame) override;

  GlPass pass_{context_, VykCShaders::basicFragment()};
};

// The watermark. Its rectangle is in fractions of the picture; one side follows from the other and the image's shape.
class VykCImageBlendFilter final : public GlFilter {
 public:
  VykCImageBlendFilter(GlContextRef context, ImageRef image, Rect rect)
      : GlFilter(std::move(context)), image_(std::move(image)), rect_(rect) {}

 private:
  FrameRef Filter(const FrameRef& frame) override;
  Rect PlaceIn(Size picture) const;

  GlImage image_;
  const Rect rect_;
  GlPass pass_{context_, VykCShaders::blendFragment(), VykCShaders::twoInputVertex()};
};

// Maps colours through a table of 8 x 8 tiles, or through one on the left and another on the right.
class VykCLookupFilter final : public GlFilter {
 public:
  // A side without a table keeps its colours.
  VykCLookupFilter(GlContextRef context, ImageRef left, ImageRef right);

  bool Uses(const ImageRef& left, const ImageRef& right) const {
    return left_.image() == left && right_.image() == right;
  }

  float leftIntensity = 1;
  float rightIntensity = 0;
  float leftRatio = 1;

 private:
  FrameRef Filter(const FrameRef& frame) override;

  GlImage left_;
  GlImage right_;
  GlPass pass_;
};

}  // namespace mistra::video
