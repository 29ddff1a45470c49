#pragma once

#include "rtc/video/frame/frame.h"

namespace mistra::video {

// A picture as the rest of the SDK sees it.
struct NativePixelFrame {
  explicit NativePixelFrame(FrameRef wrapped) : frame(std::move(wrapped)) {}

  uint64_t GetPts() const { return frame->pts; }
  uint32_t GetWidth() const { return frame->width(); }
  uint32_t GetHeight() const { return frame->height(); }
  // The plane's width in samples, not its bytes per row; 0 without a pixel buffer.
  int GetStrideOfPlane(int plane) const {
    return frame->pixelBuffer ? frame->pixelBuffer->format().PlaneWidth(plane) : 0;
  }

  FrameRef frame;
};

class NativePixelFrameFactory {
 public:
  virtual ~NativePixelFrameFactory() = default;

  // Wraps a 2D texture, or else copies the bytes; their pts of 0 means now. Null for an impossible size.
  virtual std::unique_ptr<NativePixelFrame> Create(BufferType type, PixelFormat format, uint32_t width, uint32_t height,
                                                   const void* data, size_t length, int32_t texture, uint64_t pts) = 0;
  // Copying a frame is not supported: always null.
  virtual std::unique_ptr<NativePixelFrame> Create(const NativePixelFrame* other) = 0;
};

std::unique_ptr<NativePixelFrameFactory> CreateNativePixelFrameFactory();

}  // namespace mistra::video
