/*
 * Delivers frames to a delegate in the pixel format and buffer kind fixed at construction.
 * processVideoFrame moves to the GL queue, where Render first tries ConvertWithoutDrawing and
 * draws only if that returns null. A drawn frame goes out as a texture or passes through the RGB
 * to YUV filter first; callbackFrame then makes plain bytes of it if asked. The completion gets
 * the original frame, after the delegate has returned.
 */
#include "rtc/video/render/custom_renderer.h"

#include "rtc/video/frame/packed_pixels.h"

namespace mistra::video {

// Format and buffer kind are copied, so later changes of them in the config do not reach this
// renderer, while rotation, mirroring and output size are read for each frame. pool_ must stay
// declared before filter_, which takes its format.
VykCCustomVideoRenderer::VykCCustomVideoRenderer(GlContextRef context, RenderConfigRef config,
                                                 std::weak_ptr<VykCCustomVideoRendererDelegate> delegate)
    : context_(std::move(context)),
      config_(std::move(config)),
      buffer_type_(config_->customRenderBufferType),
      delegate_(std::move(delegate)),
      pool_(config_->customRenderFormat),
      filter_(VykCRgbToYuvFilter::initWithContext(context_, pool_.format())) {}

void VykCCustomVideoRenderer::processVideoFrame(FrameRef frame, FrameCompletion complete) {
  context_->runInGLQueue([self = retain(this), frame = std::move(frame), complete = std::move(complete)] {
    self->Render(frame, complete);
  });
}

void VykCCustomVideoRenderer::Render(const FrameRef& frame, const FrameCompletion& complete) {
  const auto deliver = [&](FrameRef output, MaybeError = {}) {
    callbackFrame(std::move(output));
    complete(frame, {});
  };
  if (FrameRef converted = ConvertWithoutDrawing(frame)) return deliver(std::move(converted));
  // On the queue, these commands and the filter's run before this call returns.
  context_->runGlCommands([&] {
    const FrameRef drawn = Draw(frame);
    if (!drawn) return;
    buffer_type_ == VykCVideoBufferTypeTexture ? deliver(drawn) : filter_->processVideoFrame(drawn, deliver);
  });
}

FrameRef VykCCustomVideoRenderer::ConvertWithoutDrawing(const FrameRef& frame) {
  if (!frame->pixelBuffer || config_->mirrorMode == MirrorMode::kEnable || config_->rotation != VykCVideoRotation0)
    return nullptr;
  if (frame->format() == pool_.format()) return frame;

  // A mere change of layout is quicker, and loses less, on the processor.
  const bool aligned = frame->width() % VykCRgbToYuvFilter::kDefaultAlignment == 0 && frame->height() % 2 == 0;
  // These need the drawing path: a width off the alignment, an odd height such as 719, a texture
  // as the result, a set output size, or an orientation other than 1.
  if (!aligned || buffer_type_ == VykCVideoBufferTypeTexture || config_->outputSize || frame->orientation != 1)
    return nullptr;
  pool_.setSize(frame->size());
  const PixelBufferRef buffer = pool_.createPixelBuffer();
  VykCVideoUtils::copyPixelBuffer(*frame->pixelBuffer, *buffer);
  return VykCVideoFrame::initWithPixelBuffer(buffer, frame->pts);
}

FrameRef VykCCustomVideoRenderer::Draw(const FrameRef& frame) {
  coords_.mirrorMode = config_->mirrorMode;
  coords_.rotation = config_->rotation;
  coords_.orientation = frame->orientation;
  coords_.inputSize = frame->size();
  // An explicit size wins. Otherwise a quarter turn swaps the sides, so 1280x720 becomes 720x1280.
  coords_.outputSize =
      config_->outputSize.value_or(IsQuarterTurn(config_->rotation) ? frame->size().Transposed() : frame->size());
  // Already a texture with nothing to change, so it is passed on without a copy.
  if (frame->textureData && coords_.isIdentical()) return frame;

  if (!frame_buffer_) frame_buffer_ = std::make_shared<VykCGlFrameBuffer>(context_);
  frame_buffer_->setSize(coords_.outputSize);
  frame_buffer_->activate();
  return drawer_.drawFrame(*frame) ? VykCVideoFrame::initWithFrameBuffer(frame_buffer_, frame->pts) : nullptr;
}

void VykCCustomVideoRenderer::callbackFrame(FrameRef frame) {
  const auto delegate = delegate_.lock();
  // With the delegate gone the frame is dropped here, yet Render still completes it.
  if (!delegate) return;
  if (buffer_type_ == VykCVideoBufferTypeData) {
    VykCVideoDataFrame data{VykCPixelBufferToNSDataConverter::dataFromPixelBuffer(*frame->pixelBuffer),
                            static_cast<uint32_t>(frame->width()), static_cast<uint32_t>(frame->height()),
                            frame->format()};
    frame = VykCVideoFrame::initWithDataFrame(std::move(data), frame->pts);
  }
  delegate->onCustomRenderVideoFrame(frame);
}

}  // namespace mistra::video
