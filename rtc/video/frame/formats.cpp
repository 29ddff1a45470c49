/*
 * Maps the SDK's angles and enum values onto this module's own, giving each unlisted input a
 * fallback instead of an error.
 */
#include "rtc/video/frame/formats.h"

namespace mistra::video {

VykCVideoRotation convertAngleToRotation(int degrees) {
  const bool known = degrees == 90 || degrees == 180 || degrees == 270;
  // 270 / 90 gives 3, the value of VykCVideoRotation270; 360 and -90 both give no rotation.
  return known ? static_cast<VykCVideoRotation>(degrees / 90) : VykCVideoRotation0;
}

VykCVideoFormat convertPixelFormat(PixelFormat format) {
  if (format == PixelFormat::kI420) return VykCVideoFormatI420VideoRange;
  if (format == PixelFormat::kNv12) return VykCVideoFormatNV12VideoRange;
  return format == PixelFormat::kRgba || format == PixelFormat::kBgra ? VykCVideoFormatBGRA : VykCVideoFormatUnknown;
}

VykCVideoBufferType convertBufferType(BufferType type) {
  if (type == BufferType::kByteBuffer) return VykCVideoBufferTypeData;
  // Whatever is neither bytes nor a pixel buffer counts as a texture.
  return type == BufferType::kPixelBuffer ? VykCVideoBufferTypePixelBuffer : VykCVideoBufferTypeTexture;
}

}  // namespace mistra::video
