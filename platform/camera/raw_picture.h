#pragma once

#include <span>

#include "platform/codec/pixel_buffer.h"

namespace platform::camera {

// A picture as a V4L2 device hands it over.
struct RawFormat {
  uint32_t fourcc = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytes_per_row = 0;
};

// As NV12 in video range. Null when the bytes are too few, damaged or of another size.
codec::PixelBufferRef ConvertRawPicture(const RawFormat& format, std::span<const uint8_t> bytes,
                                        codec::PixelBufferPool& pool);

}  // namespace platform::camera
