/*
 * Translates between the application's frames and the SDK's own. copyFromVideoFrame fills a public
 * frame from an inner one, copyToVideoFrame puts a changed picture back into an inner frame, and
 * the convertToInnerFrame methods build a new inner frame from what the application supplies. Byte
 * buffers are shared on the way, not copied.
 */
#include "rtc/sdk/wavo/apple/wavo_frames.h"

#include "rtc/mistra_base/log/log.h"
#include "rtc/sdk/wavo/apple/enum_conversions.h"
#include "rtc/video/frame/video_utils.h"

using namespace mistra::video;

namespace {

// As in EXIF, by quarter turns.
constexpr std::array<uint32_t, 4> kOrientations{1, 8, 3, 6};

FrameRef FrameOfBytes(const WavoVideoFrame& frame) {
  if (!platform::codec::IsPossibleSize(frame.width, frame.height)) return nullptr;
  const VykCVideoFormat format = WavoVideoFrame::convertToInnerFormat(frame.pixelFormat);
  // Widened before multiplying: in 32 bits, 65536 by 65536 would wrap to 0 and any buffer would
  // seem large enough.
  const size_t pixels = size_t{frame.width} * frame.height;
  // Assumes rows without padding. At 640 by 360 there are 230400 pixels, so BGRA needs 921600
  // bytes and the planar formats 345600.
  const size_t needed = format == VykCVideoFormatBGRA ? pixels * 4 : pixels * 3 / 2;
  if (frame.data.size() < needed) return nullptr;
  // Extra bytes at the end are cut off, so the inner frame has exactly the size its format calls
  // for.
  return VykCVideoFrame::initWithDataFrame({frame.data.SubBuffer(0, needed), frame.width, frame.height, format},
                                           frame.timestamp);
}

}  // namespace

int WavoVideoFrame::convertFormat(VykCVideoFormat format) {
  if (format == VykCVideoFormatUnknown) return kNoFormat;
  if (format == VykCVideoFormatBGRA) return kBgra;
  return VykCVideoUtils::isI420(format) ? kI420 : kNv12;
}

// Not an exact inverse of convertFormat: a texture, 7, becomes BGRA, which converts back to 6.
// Numbers outside the enum end as NV12.
VykCVideoFormat WavoVideoFrame::convertToInnerFormat(int format) {
  if (format == kNoFormat) return VykCVideoFormatUnknown;
  if (format == kI420) return VykCVideoFormatI420FullRange;
  return format == kBgra || format == kTexture2D ? VykCVideoFormatBGRA : VykCVideoFormatNV12FullRange;
}

void WavoVideoFrame::copyFromVideoFrame(const VykCVideoFrame& frame) {
  switch (frame.type) {
    case VykCVideoFrameTypePixelBuffer:
      bufferType = kPixelBuffer;
      pixelFormat = convertFormat(frame.format());
      pixelBuffer = frame.pixelBuffer;
      break;
    case VykCVideoFrameTypeTexture:
      bufferType = kTexture;
      pixelFormat = kTexture2D;
      textureId = frame.textureData->texture;
      break;
    case VykCVideoFrameTypeData:
      bufferType = kData;
      pixelFormat = convertFormat(frame.format());
      data = frame.dataFrame->data;
      break;
    // Only size and time are filled in for an encoded frame; a fresh public frame keeps kNoBuffer.
    case VykCVideoFrameTypeEncoded:
      MISTRA_LOG(kError, "Encoded video frame do not support callback yet");
  }
  width = frame.width();
  height = frame.height();
  timestamp = frame.pts;
}

void WavoVideoFrame::copyToVideoFrame(VykCVideoFrame& frame) const {
  if (bufferType == kNoBuffer) MISTRA_LOG(kError, "Unknown buffer type");
  if (bufferType == kPixelBuffer && pixelBuffer) frame.pixelBuffer = pixelBuffer;
  // The target keeps its own size and format, so a shorter buffer would leave it describing bytes
  // that are not there.
  if (bufferType == kData && frame.dataFrame && frame.dataFrame->data.size() == data.size())
    frame.dataFrame->data = data;
  if (bufferType == kTexture && frame.textureData) frame.textureData->texture = textureId;
}

FrameRef WavoVideoFrame::convertToInnerFrame() const {
  FrameRef frame;
  if (bufferType == kNoBuffer) MISTRA_LOG(kError, "Unknown buffer type");
  if (bufferType == kPixelBuffer) frame = VykCVideoFrame::initWithPixelBuffer(pixelBuffer, timestamp);
  if (bufferType == kData) frame = FrameOfBytes(*this);
  if (bufferType == kTexture) frame = VykCVideoFrame::initWithTexture(textureId, width, height);
  // The rotation counts quarter turns, so 1 gives orientation 8. The test is needed because
  // FrameOfBytes can return null.
  if (frame) frame->orientation = mistra::wavo::EntryOf(kOrientations, rotation);
  return frame;
}

mistra::audio::AudioFrame WavoAudioFrame::convertToInnerFrame() const {
  mistra::audio::AudioFrame frame(0, sampleRate, channels);
  frame.data = data;
  frame.timestamp_ms = timestamp;
  return frame;
}
