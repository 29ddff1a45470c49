/*
 * Wraps textures or raw bytes from the SDK as frames. The buffer type alone picks the path, and a
 * frame that could not be built comes back as a null result, so a NativePixelFrame made here has a
 * frame inside.
 */
#include "rtc/video/frame/native_pixel_frame.h"

#include "rtc/mistra_base/time/presentation_timestamp.h"

namespace mistra::video {
namespace {

class NativePixelFrameFactoryMac final : public NativePixelFrameFactory {
 public:
  std::unique_ptr<NativePixelFrame> Create(BufferType type, PixelFormat format, uint32_t width, uint32_t height,
                                           const void* data, size_t length, int32_t texture, uint64_t pts) override {
    FrameRef frame;
    // The texture path ignores the data, format and pts, so its frame keeps a pts of 0;
    // initWithTexture checks the size itself.
    if (type == BufferType::kTexture2D) {
      frame = VykCVideoFrame::initWithTexture(texture, width, height);
    } else if (data && platform::codec::IsPossibleSize(width, height)) {
      const CopyOnWriteBuffer bytes(static_cast<const uint8_t*>(data), length);
      // The frame holds 32-bit milliseconds, so only the low half of the pts is kept.
      frame = VykCVideoFrame::initWithDataFrame({bytes, width, height, convertPixelFormat(format)},
                                                pts != 0 ? pts : PTS::NowMs());
    }
    return frame ? std::make_unique<NativePixelFrame>(std::move(frame)) : nullptr;
  }

  std::unique_ptr<NativePixelFrame> Create(const NativePixelFrame*) override { return nullptr; }
};

}  // namespace

std::unique_ptr<NativePixelFrameFactory> CreateNativePixelFrameFactory() {
  return std::make_unique<NativePixelFrameFactoryMac>();
}

}  // namespace mistra::video
