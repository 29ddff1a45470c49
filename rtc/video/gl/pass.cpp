/*
 * Runs one shader step over texture frames and hands its frame buffer on as a new frame, so passes
 * can be chained without copying pixels. GL objects are made on the first draw, when the context
 * is known to be current.
 */
#include "rtc/video/gl/pass.h"

#include <algorithm>

namespace mistra::video {

FrameRef GlPass::Draw(std::initializer_list<FrameRef> inputs, Size size, const Uniforms& uniforms,
                      const VykCVideoFrameCoords* coords) {
  // The frame buffer marks the attempt, so a program that failed to build is not tried again.
  if (!frame_buffer_) {
    frame_buffer_ = std::make_shared<VykCGlFrameBuffer>(context_);
    program_ = VykCGlProgram::initWithVertex(context_, vertex_, fragment_);
  }
  const auto is_texture = [](const FrameRef& input) { return input && input->textureData; };
  if (!program_ || !std::ranges::all_of(inputs, is_texture)) return nullptr;

  frame_buffer_->setSize(size);
  frame_buffer_->activateWithClear(false);
  program_->use();
  for (int unit = 0; const FrameRef& input : inputs) {
    // Unit 0 gets the bare name, unit 1 "inputImageTexture2".
    program_->setTexture(input->textureData->texture, unit,
                         "inputImageTexture" + (unit == 0 ? "" : std::to_string(unit + 1)));
    ++unit;
  }
  if (uniforms) uniforms(*program_);
  program_->drawQuad(coords ? *coords : VykCVideoFrameCoords{.inputSize = size});

  // At least one input is needed, as the first is read here.
  const VykCVideoFrame& first = **inputs.begin();
  const FrameRef output = VykCVideoFrame::initWithFrameBuffer(frame_buffer_, first.pts);
  if (output) output->roiConfigArray = first.roiConfigArray;
  return output;
}

FrameRef GlImage::Texture(const GlContextRef& context) {
  if (!image_) return nullptr;
  if (!frame_buffer_) {
    frame_buffer_ = std::make_shared<VykCGlFrameBuffer>(context);
    VykCImageUploader::uploadImage(image_.get(), *frame_buffer_);
  }
  return VykCVideoFrame::initWithFrameBuffer(frame_buffer_, 0);
}

}  // namespace mistra::video
