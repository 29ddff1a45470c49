/*
 * Implements the single-purpose picture stages: conversion to a texture, geometric transformation,
 * watermark blending and colour lookup. Each returns the incoming frame itself when it has nothing
 * to change, which saves a draw. A null result, as after a failed draw, makes the base class drop
 * the frame.
 */
#include "rtc/video/preprocess/image_filters.h"

#include <algorithm>
#include <cmath>

#include "platform/gpu/gl.h"

namespace mistra::video {

FrameRef VykCYuvToRgbFilter::Filter(const FrameRef& frame) {
  // A frame that is already a texture passes through only while its frame buffer still exists.
  if (frame->textureData && !frame->textureData->frameBuffer.expired()) return frame;
  frameCoords.orientation = frame->orientation;
  frameCoords.outputSize = outputSizeFromInputSize(frame->size());
  if (!frame_buffer_) frame_buffer_ = std::make_shared<VykCGlFrameBuffer>(context_);
  frame_buffer_->setSize(frameCoords.outputSize);
  // Fitting can leave bars that the draw does not cover, and the reused frame buffer would show
  // old pixels there unless cleared.
  frame_buffer_->activateWithClear(frameCoords.fillMode == FillMode::kFit);
  return drawer_.drawFrame(*frame) ? VykCVideoFrame::initWithFrameBuffer(frame_buffer_, frame->pts) : nullptr;
}

FrameRef VykCTransformFilter::Filter(const FrameRef& frame) {
  frameCoords.orientation = frame->orientation;
  frameCoords.inputSize = frame->size();
  frameCoords.outputSize = outputSizeFromInputSize(frame->size());
  return frameCoords.isIdentical() ? frame : pass_.Draw({frame}, frameCoords.outputSize, {}, &frameCoords);
}

// A draw must not read its own target, so the picture is copied first and the image is blended into the copy.
FrameRef VykCImageBlendFilter::Filter(const FrameRef& frame) {
  const Rect place = PlaceIn(frame->size());
  // The bound keeps the values within what the integer viewport can hold. The negated comparison
  // also refuses a reach that is NaN.
  const double reach = std::max({std::abs(place.x), std::abs(place.y), place.width, place.height});
  if (place.empty() || !(reach <= platform::codec::kMaxPictureSide)) return frame;

  const FrameRef output = pass_.Draw({frame, image_.Texture(context_)}, frame->size(),
                                     [](VykCGlProgram& program) { program.setFloat(0, "mixturePercent"); });
  if (!output) return nullptr;
  const VykCVideoFrameCoords whole_image;
  // Draws again into the target of the copy. The viewport confines the quad to the watermark's
  // place, and the crop selects the picture area beneath it, so both inputs line up.
  glViewport(place.x, place.y, place.width, place.height);
  pass_.program().setFloat(1, "mixturePercent");
  pass_.program().drawQuad({.inputSize = frame->size(), .cropRect = place}, &whole_image);
  return output;
}

Rect VykCImageBlendFilter::PlaceIn(Size picture) const {
  const double shape = static_cast<double>(image_.image()->width()) / image_.image()->height();
  // A positive width wins over the height. With a 200 x 100 image on a 1280 x 720 picture, width
  // 0.2 gives 256 x 128; width 0 and height 0.1 give 144 x 72.
  const double width = rect_.width > 0 ? rect_.width * picture.width : rect_.height * picture.height * shape;
  return {std::round(rect_.x * picture.width), std::round(rect_.y * picture.height), std::round(width),
          std::round(width / shape)};
}

// The pass takes the base class's context_, since the parameter has already been moved from.
VykCLookupFilter::VykCLookupFilter(GlContextRef context, ImageRef left, ImageRef right)
    : GlFilter(std::move(context)),
      left_(std::move(left)),
      right_(std::move(right)),
      pass_(context_, VykCShaders::lookupFragment()) {}

FrameRef VykCLookupFilter::Filter(const FrameRef& frame) {
  if (leftIntensity == 0 && rightIntensity == 0) return frame;
  const FrameRef left = left_.Texture(context_);
  const FrameRef right = right_.Texture(context_);
  // A missing table is replaced by the other so that three inputs are supplied, and its zero
  // intensity keeps it from showing.
  return pass_.Draw({frame, left ? left : right, right ? right : left}, frame->size(), [&](VykCGlProgram& program) {
    program.setFloat(left ? leftIntensity : 0, "leftIntensity");
    program.setFloat(right ? rightIntensity : 0, "rightIntensity");
    program.setFloat(leftRatio, "leftRadio");
  });
}

}  // namespace mistra::video
