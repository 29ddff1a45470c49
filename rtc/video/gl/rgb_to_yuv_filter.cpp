/*
 * Draws a texture frame, turned, scaled and aligned, into a frame buffer, reads that back as BGRA
 * and converts it on the CPU to the pool's format. processVideoFrame moves the work to the
 * context's queue, and Convert does it there in one go, sharing frameCoords with the drawing step.
 * The completion runs on that queue, and only for a frame that was converted.
 */
#include "rtc/video/gl/rgb_to_yuv_filter.h"

#include "rtc/video/chain/logger.h"
#include "rtc/video/gl/shaders.h"

namespace mistra::video {

std::shared_ptr<VykCRgbToYuvFilter> VykCRgbToYuvFilter::initWithContext(GlContextRef context, VykCVideoFormat format,
                                                                        int alignment) {
  // Convert divides by the alignment, so zero must not get through.
  if (alignment > 0) return std::make_shared<VykCRgbToYuvFilter>(std::move(context), format, alignment);
  VIDEO_LOG(kError, "Wrong alignment number: {}", alignment);
  return nullptr;
}

void VykCRgbToYuvFilter::processVideoFrame(FrameRef frame, FrameCompletion complete) {
  if (!frame->textureData) return VIDEO_LOG(kError, "Only accept texture video frames");
  // Holding the filter and the frame keeps the texture and GL objects alive until the commands
  // run.
  context_->runGlCommands([self = retain(this), frame = std::move(frame), complete = std::move(complete)] {
    const FrameRef converted = VykCVideoFrame::initWithPixelBuffer(self->Convert(*frame), frame->pts);
    if (!converted) return;
    converted->roiConfigArray = frame->roiConfigArray;
    converted->orientation = frame->orientation;
    complete(converted, {});
  });
}

bool VykCRgbToYuvFilter::createGlObjectsIfNeeded() {
  if (!frame_buffer_) {
    frame_buffer_ = std::make_unique<VykCGlFrameBuffer>(context_);
    program_ = VykCGlProgram::initWithVertex(context_, VykCShaders::basicVertex(), VykCShaders::basicFragment());
  }
  return program_ != nullptr;
}

PixelBufferRef VykCRgbToYuvFilter::Convert(const VykCVideoFrame& frame) {
  // Set before the size is computed, as outputSizeFromInputSize reads the rotation from it.
  frameCoords.orientation = frame.orientation;
  Size size = outputSizeFromInputSize(frame.size());
  // Integer division rounds down: a width of 1278 at alignment 4 becomes 1276.
  size.width = static_cast<int64_t>(size.width) / alignment_ * alignment_;
  frameCoords.inputSize = frame.size();
  frameCoords.outputSize = size;
  pool_.setSize(size);
  const PixelBufferRef output = pool_.createPixelBuffer();
  if (!output || !createGlObjectsIfNeeded()) return nullptr;

  drawTextureToFrameBuffer(frame.textureData->texture);
  readback_pool_.setSize(size);
  const bool rgb = output->format().layout == platform::codec::PixelLayout::kBgra;
  // For BGRA output the pixels are read straight into the result, without a second buffer.
  const PixelBufferRef pixels = rgb ? output : readback_pool_.createPixelBuffer();
  frame_buffer_->readInto(*pixels);
  VykCVideoUtils::copyPixelBuffer(*pixels, *output);
  return output;
}

void VykCRgbToYuvFilter::drawTextureToFrameBuffer(uint32_t texture) {
  frame_buffer_->setSize(frameCoords.outputSize);
  // A fitted picture can leave bars, which would otherwise show the frame before.
  frame_buffer_->activateWithClear(frameCoords.fillMode == FillMode::kFit);
  program_->use();
  program_->setTexture(texture, 0, "inputImageTexture");
  program_->drawQuad(frameCoords);
}

}  // namespace mistra::video
