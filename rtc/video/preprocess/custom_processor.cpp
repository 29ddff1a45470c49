/*
 * Runs the application's own picture processing as a small chain inside the larger one. A frame is
 * transformed, read back from the GPU unless the application wants textures, shown to the delegate
 * together with a destination, turned into a texture again and transformed back. If the delegate
 * is gone or declines, the source frame continues unchanged. Destinations are members and are
 * reused, so frames must pass one at a time.
 */
#include "rtc/video/preprocess/custom_processor.h"

#include "rtc/video/frame/packed_pixels.h"

namespace mistra::video {
namespace {

using Converter = VykCPixelBufferToNSDataConverter;

constexpr int kYuvAlignment = 8;

// A destination keeps its content from frame to frame. One of the wrong size drops the frame.
class VykCCustomConvertFilter final : public GlFilter {
 public:
  // The delegate is held weakly, so this stage does not keep the application's object alive.
  VykCCustomConvertFilter(GlContextRef context, std::weak_ptr<VykCCustomVideoProcessDelegate> delegate,
                          VykCVideoBufferType type)
      : GlFilter(std::move(context)), delegate_(std::move(delegate)), type_(type) {}

 private:
  FrameRef Filter(const FrameRef& frame) override {
    // Must come first: texture mode has no read-back stage before it, and the lines below
    // dereference the pixel buffer.
    if (type_ == VykCVideoBufferTypeTexture) return ProcessTexture(frame);
    // A change of format replaces the buffer and its bytes together, so the two keep matching; the
    // earlier content is lost.
    if (!buffer_ || buffer_->format() != frame->pixelBuffer->format()) {
      buffer_ = PixelBuffer::Create(frame->pixelBuffer->format());
      data_ = Converter::dataFromPixelBuffer(*buffer_);
    }
    return type_ == VykCVideoBufferTypeData ? ProcessData(frame) : ProcessPixelBuffer(frame);
  }

  FrameRef ProcessTexture(const FrameRef& frame) {
    if (!frame_buffer_) frame_buffer_ = std::make_shared<VykCGlFrameBuffer>(context_);
    frame_buffer_->setSize(frame->size());
    const FrameRef destination = VykCVideoFrame::initWithFrameBuffer(frame_buffer_, frame->pts);
    return CallApplication(frame, destination) ? destination : frame;
  }

  FrameRef ProcessPixelBuffer(const FrameRef& frame) {
    const FrameRef destination = VykCVideoFrame::initWithPixelBuffer(buffer_, frame->pts);
    if (!CallApplication(frame, destination)) return frame;
    // Compared after the call, so that what the application left in the destination is what
    // counts.
    return destination->size() == frame->size() ? destination : nullptr;
  }

  FrameRef ProcessData(const FrameRef& frame) {
    const auto wrap = [&](CopyOnWriteBuffer bytes) {
      return VykCVideoFrame::initWithDataFrame(
          {std::move(bytes), uint32_t(frame->width()), uint32_t(frame->height()), frame->format()}, frame->pts);
    };
    // The bytes are moved out so that the destination can be their sole holder; a second reference
    // would make a copy-on-write buffer copy itself on the first write.
    const FrameRef destination = wrap(std::move(data_));
    const bool processed = CallApplication(wrap(Converter::dataFromPixelBuffer(*frame->pixelBuffer)), destination);
    // Taken back before the result is tested, because returning first would lose the kept content
    // whenever the application declines.
    data_ = destination->dataFrame ? destination->dataFrame->data : CopyOnWriteBuffer();
    if (!processed) return frame;
    // When the bytes do not fit, clearing the buffer makes the next frame create both buffer and
    // bytes afresh.
    if (!Converter::copyDataToPixelBuffer(data_, *buffer_)) buffer_.reset();
    return VykCVideoFrame::initWithPixelBuffer(buffer_, destination->pts);
  }

  bool CallApplication(const FrameRef& source, const FrameRef& destination) {
    // The lock keeps the delegate alive for the length of the call.
    const auto delegate = delegate_.lock();
    return delegate && delegate->onCustomProcessVideoFrame(source, destination);
  }

  const std::weak_ptr<VykCCustomVideoProcessDelegate> delegate_;
  const VykCVideoBufferType type_;
  std::shared_ptr<VykCGlFrameBuffer> frame_buffer_;
  PixelBufferRef buffer_;
  CopyOnWriteBuffer data_;
};

}  // namespace

VykCCustomProcessor::VykCCustomProcessor(const GlContextRef& context,
                                         std::weak_ptr<VykCCustomVideoProcessDelegate> delegate, VykCVideoFormat format,
                                         VykCVideoBufferType type)
    : transform_filter_(std::make_shared<VykCTransformFilter>(context)),
      revert_filter_(std::make_shared<VykCTransformFilter>(context)) {
  const int alignment = format == VykCVideoFormatBGRA ? 1 : kYuvAlignment;
  // Null leaves the read-back out of the chain, so textures reach the application without a trip
  // through main memory.
  const BindableRef read_back =
      type == VykCVideoBufferTypeTexture ? nullptr : VykCRgbToYuvFilter::initWithContext(context, format, alignment);
  setTail(head()
              ->bindTo(transform_filter_)
              ->bindTo(read_back)
              ->bindTo(std::make_shared<VykCCustomConvertFilter>(context, std::move(delegate), type))
              ->bindTo(std::make_shared<VykCYuvToRgbFilter>(context))
              ->bindTo(revert_filter_));
}

void VykCCustomProcessor::enableOutputMirror(bool mirror) {
  // Both ends get the same mode because mirroring twice restores the picture: the application sees
  // it mirrored, while later stages get it the original way round.
  for (const auto& filter : {transform_filter_, revert_filter_})
    filter->frameCoords.mirrorMode = mirror ? MirrorMode::kEnable : MirrorMode::kDisable;
}

}  // namespace mistra::video
