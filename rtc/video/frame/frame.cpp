/*
 * Builds frames around one kind of payload each and answers questions about their size and format.
 * Every factory goes through NewFrame, which sets the type and time, and then attaches its
 * payload. The getters look at which payload is present rather than at the type.
 */
#include "rtc/video/frame/frame.h"

#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/time/presentation_timestamp.h"
#include "rtc/video/frame/video_utils.h"
#include "rtc/video/gl/frame_buffer.h"

namespace mistra::video {
namespace {

FrameRef NewFrame(VykCVideoFrameType type, uint32_t pts) {
  auto frame = std::make_shared<VykCVideoFrame>();
  frame->type = type;
  frame->pts = pts;
  return frame;
}

}  // namespace

FrameRef VykCVideoFrame::initWithPixelBuffer(PixelBufferRef buffer, uint32_t pts) {
  if (!buffer) return nullptr;
  auto frame = NewFrame(VykCVideoFrameTypePixelBuffer, pts);
  frame->pixelBuffer = std::move(buffer);
  return frame;
}

FrameRef VykCVideoFrame::initWithSampleBuffer(PixelBufferRef buffer) {
  return initWithPixelBuffer(std::move(buffer), PTS::NowMs());
}

FrameRef VykCVideoFrame::initWithTexture(uint32_t texture, uint32_t width, uint32_t height) {
  if (!platform::codec::IsPossibleSize(width, height)) {
    MISTRA_LOG(kError, "Invalid texture data");
    return nullptr;
  }
  // A bare texture brings no time, so pts stays 0 unless the caller sets it.
  auto frame = NewFrame(VykCVideoFrameTypeTexture, 0);
  frame->textureData = VykCVideoTextureFrame{texture, width, height};
  return frame;
}

FrameRef VykCVideoFrame::initWithFrameBuffer(const std::shared_ptr<VykCGlFrameBuffer>& frame_buffer, uint32_t pts) {
  if (!frame_buffer) {
    MISTRA_LOG(kError, "Invalid frameBuffer");
    return nullptr;
  }
  // Reuses the texture path for its size check, then replaces the pts of 0.
  auto frame = initWithTexture(frame_buffer->texture(), frame_buffer->size().width, frame_buffer->size().height);
  if (!frame) return nullptr;
  frame->pts = pts;
  // The reference is weak: the frame does not keep the frame buffer alive, so a holder must lock
  // it to learn whether it still exists.
  frame->textureData->frameBuffer = frame_buffer;
  return frame;
}

FrameRef VykCVideoFrame::initWithDataFrame(VykCVideoDataFrame data, uint32_t pts) {
  auto frame = NewFrame(VykCVideoFrameTypeData, pts);
  frame->dataFrame = std::move(data);
  return frame;
}

FrameRef VykCVideoFrame::initWithEncodedData(std::unique_ptr<VideoFrame> encoded) {
  if (!encoded) return nullptr;
  // Both times are read out before the move below, which leaves the pointer null.
  auto frame = NewFrame(VykCVideoFrameTypeEncoded, encoded->pts);
  frame->dts = encoded->dts;
  frame->encodedData = std::move(encoded);
  return frame;
}

// With no pixel buffer, texture or data the size is empty, as for encoded frames.
Size VykCVideoFrame::size() const {
  if (pixelBuffer) return VykCVideoUtils::sizeOfPixelBuffer(pixelBuffer.get());
  if (textureData) return MakeSize(textureData->width, textureData->height);
  return dataFrame ? MakeSize(dataFrame->width, dataFrame->height) : Size{};
}

VykCVideoFormat VykCVideoFrame::format() const {
  if (pixelBuffer) return VykCVideoUtils::formatOfPixelBuffer(*pixelBuffer);
  return dataFrame ? dataFrame->format : VykCVideoFormatUnknown;
}

}  // namespace mistra::video
